#pragma once

#include <stdexcept>
#include <string>

#include "python/object.h"

namespace zek::py {

// A Python exception on its way through C++. what() is its text form.
class Error : public std::runtime_error {
 public:
  static Error takePending();

  // Whether it is of this built-in class: is("ImportError").
  bool is(const char* className) const;
  const Object& exception() const { return exception_; }

 private:
  Error(const std::string& text, Object exception)
      : std::runtime_error(text), exception_(std::move(exception)) {}

  Object exception_;
};

// Throws an exception of a built-in class.
[[noreturn]] void raise(const char* className, const std::string& message);

// Runs the step, and tells whether it ended without an exception of this built-in class. Any
// other exception passes.
template <class Step>
bool runsWithout(const char* className, Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const Error& error) {
    if (!error.is(className)) throw;
    return false;
  }
}

// For the edge where Python calls us: runs the step and, if it throws, leaves the matching Python
// exception pending and answers false.
bool runForPython(const std::function<void()>& step);

}  // namespace zek::py
