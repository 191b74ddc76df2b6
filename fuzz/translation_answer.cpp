// The page that the translation service answers with, and the text taken from it.
#include "fuzz/fuzz.h"
#include "gt/page.h"
#include "system/text.h"

using namespace zek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page = fuzz::bytesOf(data, size);
  if (const auto answer = translation::answerIn(page)) {
    fuzz::require(sys::contains(page, *answer) && !sys::contains(*answer, "<"),
                  "the answer is the text of one element of the page");
  }
  return fuzz::kKept;
}
