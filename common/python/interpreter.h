// What the interpreter offers: imports, built-ins, the console, text files, and its lock.
#pragma once

#include <string>
#include <string_view>

#include "python/object.h"

struct _ts;  // NOLINT(bugprone-reserved-identifier): the interpreter's own name for PyThreadState

namespace zek::py {

// Each leading "." goes up one package from this module, as in a relative import.
Object import(const std::string& module);

// from module import name
Object importFrom(const std::string& module, const char* name);

Object builtin(const char* name);

// Writes one line to the console. A console that cannot be written is no reason to fail.
void print(std::string_view line);

// The whole of a UTF-8 file, with "\n" for every kind of line end; see sys::readFile.
Object readText(const std::string& path, std::size_t largest = std::string::npos);

// Releases the interpreter lock for its lifetime.
class Unlock {
 public:
  Unlock();
  Unlock(const Unlock&) = delete;
  Unlock& operator=(const Unlock&) = delete;
  ~Unlock();

 private:
  _ts* state_;
};

// Runs a step that may block while other threads go on. The step must not touch Python.
template <class Step>
auto unlocked(Step&& step) {
  const Unlock unlock;
  return std::forward<Step>(step)();
}

}  // namespace zek::py
