#pragma once

#include <array>
#include <csetjmp>
#include <exception>
#include <string_view>

namespace zek::sys {

// Turns the errors of a C codec, and those of our own call backs that it runs, into exceptions.
// They travel by longjmp, because a C library on ARM has no unwind tables: run() sets the place
// to come back to, and escape() returns there from within the codec, which then throws.
class ErrorTrap {
 public:
  // `library` begins each message.
  explicit ErrorTrap(std::string_view library);

  // The step must have no local with a destructor.
  template <class Step>
  void run(const Step& step) {
    if (setjmp(escape_) != 0) throwMessage();
    step();
  }

  // From a call back of the codec, within run().
  [[noreturn]] void escape(std::string_view message);

  // Runs a step of ours in a call back of the codec. A failure escapes, with the failure's text.
  template <class Step>
  void guard(const Step& step) {
    if (!succeeds(step)) std::longjmp(escape_, 1);
  }

 private:
  template <class Step>
  bool succeeds(const Step& step) {
    try {
      step();
      return true;
    } catch (const std::exception& error) {
      keep(error.what(), false);
      return false;
    }
  }

  void keep(std::string_view message, bool fromLibrary);
  [[noreturn]] void throwMessage() const;

  std::jmp_buf escape_{};
  std::string_view library_;
  std::array<char, 512> message_{};  // NOLINT(readability-magic-numbers)
};

}  // namespace zek::sys
