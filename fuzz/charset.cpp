// The character sets that a web page or a text file is read in, and how bytes of no charset
// become text: a file name, a page decoded with replacements, a title from anywhere.
#include "fuzz/fuzz.h"
#include "gt/page.h"
#include "main/logic/encoding.h"
#include "system/text.h"

using namespace zek;

namespace {

// The content type up to the first line end, the page after it.
void checkCharsets(std::string_view input) {
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  const std::string_view contentType = input.substr(0, lineEnd);
  const std::string_view page = input.substr(std::min(lineEnd + 1, input.size()));
  const std::string charset = translation::charsetOf(contentType, page);
  fuzz::require(
      charset.find_first_of("\"' ;/>") == std::string::npos && charset == sys::lowerCase(charset),
      "a charset is one lower-case word");
  fuzz::require(!files::codecFor(charset, page).empty(), "every verdict names a codec");
}

void checkText(std::string_view bytes) {
  const std::size_t characters = sys::characterCount(bytes);
  const std::string valid = sys::validText(bytes);
  fuzz::require(sys::characterCount(valid) == characters && sys::validText(valid) == valid,
                "a stray byte becomes one replacement character");
  fuzz::require(sys::characterOffset(bytes, characters) == bytes.size(),
                "the characters cover the text");
  const std::string quoted = sys::literal(bytes);
  fuzz::require(
      quoted.size() >= 2 && quoted.front() == quoted.back() && sys::validText(quoted) == quoted,
      "a literal is valid text in quotes");
  fuzz::require(sys::contains(bytes, sys::trimmed(bytes)), "trimming only cuts off the ends");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::bytesOf(data, size);
  checkCharsets(input);
  checkText(input);
  return fuzz::kKept;
}
