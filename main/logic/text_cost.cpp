#include "main/logic/text_cost.h"

namespace zek::files {
namespace {

// Measured on the editor's reading: a line of ASCII costs up to 64 bytes and its bytes up to 3
// each (a single long line is decoded piece by piece, and joined). Any other text is decoded
// whole first where it is not UTF-8, and a character beyond U+FFFF makes its line take 4 bytes
// for each of its characters.
struct Rates {
  std::uint64_t perLine;
  std::uint64_t perByte;
};
constexpr Rates kAscii{.perLine = 64, .perByte = 3};
constexpr Rates kOther{.perLine = 96, .perByte = 9};

}  // namespace

std::uint64_t TextCost::leastPerByte() { return kAscii.perByte; }

void TextCost::add(std::string_view bytes) {
  bytes_ += bytes.size();
  for (const char letter : bytes) {
    const auto byte = static_cast<unsigned char>(letter);
    ascii_ = ascii_ && byte < 0x80;
    // A line feed right after a carriage return ends the same line.
    if (byte == '\r' || (byte == '\n' && !afterCarriageReturn_)) ++lineEnds_;
    afterCarriageReturn_ = byte == '\r';
  }
}

std::uint64_t TextCost::bound() const {
  const Rates& rates = ascii_ ? kAscii : kOther;
  return (lineEnds_ + 1) * rates.perLine + bytes_ * rates.perByte;
}

}  // namespace zek::files
