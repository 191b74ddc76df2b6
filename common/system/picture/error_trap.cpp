/*
 * Keeps the text of a failure in a fixed buffer inside the object, where it survives the jump back
 * to run() and is then thrown as an exception.
 */
#include "system/picture/error_trap.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace zek::sys {

// Only a view is kept, so the library's name must outlive the trap.
ErrorTrap::ErrorTrap(std::string_view library) : library_(library) {}

void ErrorTrap::escape(std::string_view message) {
  keep(message, true);
  std::longjmp(escape_, 1);
}

// Kept in place: the way back must not allocate, and skips every destructor.
void ErrorTrap::keep(std::string_view message, bool fromLibrary) {
  const std::array<std::string_view, 3> parts{fromLibrary ? library_ : "", fromLibrary ? ": " : "",
                                              message};
  auto* end = message_.begin();
  for (const std::string_view part : parts) {
    // One byte stays free for the terminator, so a text beyond 511 bytes is cut short.
    end = std::copy_n(part.begin(), std::min<std::size_t>(part.size(), message_.end() - 1 - end),
                      end);
  }
  *end = '\0';
}

void ErrorTrap::throwMessage() const { throw std::runtime_error(message_.data()); }

}  // namespace zek::sys
