/*
 * Builds the text and the exception for failed system calls, and guards strings on their way to C.
 */
#include "system/errors.h"

#include <cerrno>
#include <system_error>

#include "system/text.h"

namespace zek::sys {
namespace {

std::string describe(int number, const std::vector<std::string>& paths) {
  std::string text =
      "[Errno " + std::to_string(number) + "] " + std::generic_category().message(number);
  const char* joint = ": ";
  for (const std::string& path : paths) {
    text += joint + literal(path);
    joint = " -> ";
  }
  return text;
}

}  // namespace

// The base is initialized first, so describe() reads the paths before they are moved away.
OsError::OsError(int number, std::vector<std::string> paths)
    : std::runtime_error(describe(number, paths)), number_(number), paths_(std::move(paths)) {}

void throwErrno(const std::string& path) {
  // Saved first, since building the path list may allocate and change errno.
  const int number = errno;
  throw OsError(number, {path});
}

const char* cString(const std::string& text) {
  if (text.find('\0') != std::string::npos) throw std::invalid_argument("embedded null byte");
  return text.c_str();
}

}  // namespace zek::sys
