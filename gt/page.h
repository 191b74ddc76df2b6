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

// The character set that the header names, else the one that the page's head names, else UTF-8.
std::string charsetOf(std::string_view contentType, std::string_view page);

// The text of the first element of class "t0" or "result-container", still HTML-escaped.
std::optional<std::string> answerIn(std::string_view page);

}  // namespace zek::translation
