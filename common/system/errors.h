#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zek::sys {

// A failed system call. It reaches Python as OSError, and its text is the one Python would give:
// "[Errno 16] Device or resource busy: 'a' -> 'b'".
class OsError : public std::runtime_error {
 public:
  explicit OsError(int number, std::vector<std::string> paths = {});

  int number() const { return number_; }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  int number_;
  std::vector<std::string> paths_;
};

// Throws the OsError that errno describes.
[[noreturn]] void throwErrno(const std::string& path);

// The text as a C string. Refuses one with a NUL, at which the system would silently cut it.
const char* cString(const std::string& text);

// Runs the step and gives the text of its failure, if it fails.
template <class Step>
std::optional<std::string> failureOf(Step&& step) {
  try {
    std::forward<Step>(step)();
    return std::nullopt;
  } catch (const std::exception& error) {
    return error.what();
  }
}

// Runs a step whose failure needs no explanation, and tells whether it ran to its end.
template <class Step>
bool attempt(Step&& step) {
  return !failureOf(std::forward<Step>(step));
}

// What the step gives, or the fallback if it fails.
template <class T, class Step>
T resultOr(T fallback, Step&& step) {
  attempt([&] { fallback = std::forward<Step>(step)(); });
  return fallback;
}

}  // namespace zek::sys
