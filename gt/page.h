// The mobile page of the translation service: its address, and where the answer stands in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zek::translation {

struct Languages {
  std::string source;
  std::string destination;
};

std::string pageAddress(const std::string& host, const Languages& languages, std::string_view text);

// Two encodings of the web that no codec of Python's decodes. Pages in the first are refused: their
// text is one U+FFFD, as browsers show it. The second keeps ASCII and moves every other byte into
// the private range.
inline constexpr std::string_view kRefused = "replacement";
inline constexpr std::string_view kUserDefined = "x-user-defined";

// The codec of the page's encoding: the one that the header names, else the one that the page's
// head names, else UTF-8. A name counts only if it is one of the labels that the web's encoding
// standard gives, and a codec is named as Python's codecs know it.
std::string charsetOf(std::string_view contentType, std::string_view page);

// The text of a page in kUserDefined, in UTF-8; none if it would take more than `largest` bytes.
std::optional<std::string> userDefinedText(std::string_view bytes, std::size_t largest);

// The text of the first element of class "t0" or "result-container", still HTML-escaped.
std::optional<std::string> answerIn(std::string_view page);

}  // namespace zek::translation
