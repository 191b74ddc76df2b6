// What the editor's lines of a text would take in memory, told from its bytes before it opens.
#pragma once

#include <cstdint>
#include <string_view>

namespace zek::files {

// The editor holds each line as a text object of its own, which costs some 60 bytes beside its
// characters: short lines cost far more than their bytes. So a text is measured by its line ends
// as well as its size. The estimate is a bound, not a forecast: it errs on the high side.
class TextCost {
 public:
  // The bytes of the text in their order, in pieces of any size.
  void add(std::string_view bytes);

  // At most what the editor's peak of memory rises by, in bytes, as it opens the text so far.
  std::uint64_t bound() const;

  // What each byte costs at the least, whatever the text.
  static std::uint64_t leastPerByte();

 private:
  std::uint64_t bytes_ = 0;
  std::uint64_t lineEnds_ = 0;  // a line feed, a carriage return, or both in a row
  bool ascii_ = true;
  bool afterCarriageReturn_ = false;
};

}  // namespace zek::files
