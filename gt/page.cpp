#include "gt/page.h"

#include "system/text.h"

namespace zek::translation {
namespace {

constexpr auto npos = std::string_view::npos;

std::optional<std::string> declaredCharset(std::string_view text) {
  constexpr std::string_view kMark = "charset=";
  const std::string lower = sys::lowerCase(text);
  const std::size_t mark = lower.find(kMark);
  const std::size_t begin =
      mark == npos ? npos : lower.find_first_not_of("\"' ", mark + kMark.size());
  if (begin == npos) return std::nullopt;
  return lower.substr(begin, lower.find_first_of("\"' ;/>", begin) - begin);
}

}  // namespace

std::string pageAddress(const std::string& host, const Languages& languages,
                        std::string_view text) {
  const auto quoted = [](std::string_view value) { return sys::percentEncoded(value, "/"); };
  return "http://" + host + "/m?tl=" + quoted(languages.destination) +
         "&sl=" + quoted(languages.source) + "&q=" + quoted(text);
}

std::string charsetOf(std::string_view contentType, std::string_view page) {
  constexpr std::size_t kHeadSize = 1024;  // as far as a browser looks
  if (auto charset = declaredCharset(contentType)) return *charset;
  return declaredCharset(page.substr(0, kHeadSize)).value_or("utf-8");
}

// A plain scan: std::regex recurses for each character, and a long answer would overflow the stack.
std::optional<std::string> answerIn(std::string_view page) {
  constexpr std::string_view kAttribute = "class=\"";
  for (std::size_t at = page.find(kAttribute); at != npos; at = page.find(kAttribute, at + 1)) {
    const std::string_view rest = page.substr(at + kAttribute.size());
    for (const std::string_view value : {"t0\">", "result-container\">"}) {
      if (!rest.starts_with(value)) continue;
      const std::size_t end = rest.find('<');
      if (end == npos) return std::nullopt;
      return std::string(rest.substr(value.size(), end - value.size()));
    }
  }
  return std::nullopt;
}

}  // namespace zek::translation
