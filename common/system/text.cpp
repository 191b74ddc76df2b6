/*
 * Reads text one character at a time through firstCharacter, which gives either a decoded code
 * point or one stray byte. Counting, trimming, quoting and comparing build on that step, so they
 * agree on where characters begin. Searching, splitting and percent-encoding work on plain bytes
 * instead. The one state kept between calls is the locale in foldedCase.
 */
#include "system/text.h"

#include <clocale>
#include <cwctype>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace zek::sys {
namespace {

struct Character {
  std::size_t size;
  std::optional<char32_t> code;  // none for a stray byte
};

// Needs a text that is not empty. The size returned is at least 1 and at most the text's own, so
// callers that step by it always reach the end.
Character firstCharacter(std::string_view text) {
  constexpr Character kStray{1, std::nullopt};
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return {1, lead};
  // 80 to BF only continue a sequence, C0 and C1 could only begin overlong ones, and anything
  // above F4 would pass U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return kStray;

  const std::size_t size = 2U + (lead >= 0xE0 ? 1U : 0U) + (lead >= 0xF0 ? 1U : 0U);
  if (text.size() < size) return kStray;
  // Keeps the payload bits of the lead byte. For E2 82 AC the size is 3 and the mask 0F, which
  // leaves 2; the two next bytes make that 82 and then 20AC, the euro sign.
  char32_t code = lead & (0x7FU >> size);
  for (const unsigned char next : text.substr(1, size - 1)) {
    // Only the lead byte is given up here, and the next one is read afresh: E2 82 41 yields two
    // stray bytes and then the letter A.
    if ((next & 0xC0U) != 0x80) return kStray;
    code = code << 6U | (next & 0x3FU);
  }
  // Two-byte forms need no test, since the lowest lead accepted, C2, already gives 80.
  const bool overlong = (size == 3 && code < 0x800) || (size == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return kStray;
  return {size, code};
}

// Calls visit(bytes, code) for each character in turn.
template <class Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const Character character = firstCharacter(text);
    visit(text.substr(0, character.size), character.code);
    text.remove_prefix(character.size);
  }
}

bool isWhiteSpace(char32_t code) {
  constexpr std::u32string_view kSingles = U"\x85\xA0\u1680\u2028\u2029\u202F\u205F\u3000";
  return (code >= 0x09 && code <= 0x0D) || (code >= 0x1C && code <= 0x20) ||
         (code >= 0x2000 && code <= 0x200A) || kSingles.find(code) != std::u32string_view::npos;
}

// The letter in lower case by the locale that knows every letter; an image without that locale
// has the ASCII letters alone.
char32_t foldedCase(char32_t code) {
  static const locale_t kUnicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (kUnicode != locale_t{}) {
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(code), kUnicode));
  }
  return code >= U'A' && code <= U'Z' ? static_cast<char32_t>(code - U'A' + U'a') : code;
}

std::string hexByte(unsigned char byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[byte >> 4U], kDigits[byte & 0xFU]};
}

std::string escaped(char32_t code, std::string_view bytes, char quote) {
  if (code == '\n') return "\\n";
  if (code == '\r') return "\\r";
  if (code == '\t') return "\\t";
  if (code == '\\' || code == static_cast<char32_t>(quote)) return "\\" + std::string(bytes);
  // The range ends at A0, so the code fits the single byte that hexByte takes: U+0085 becomes
  // \x85.
  const bool unprintable = code < 0x20 || (code >= 0x7F && code <= 0xA0);
  return unprintable ? "\\x" + lowerCase(hexByte(code)) : std::string(bytes);
}

}  // namespace

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  forEachCharacter(text, [&](auto, auto) { ++count; });
  return count;
}

std::size_t characterOffset(std::string_view text, std::size_t index) {
  std::size_t offset = 0;
  for (; index > 0 && offset < text.size(); --index) {
    offset += firstCharacter(text.substr(offset)).size;
  }
  return offset;
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    const Character character = firstCharacter(text);
    if (!character.code) return false;
    text.remove_prefix(character.size);
  }
  return true;
}

std::string validText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  forEachCharacter(text, [&](auto bytes, auto code) { result += code ? bytes : "\uFFFD"; });
  return result;
}

std::string literal(std::string_view text) {
  // Double quotes serve only a text with an apostrophe and no double quote, such as it's; with
  // both kinds, single quotes are used and each apostrophe is escaped.
  const char quote = contains(text, "'") && !contains(text, "\"") ? '"' : '\'';
  std::string result(1, quote);
  forEachCharacter(text, [&](auto bytes, auto code) {
    result += code ? escaped(*code, bytes, quote) : "\\udc" + lowerCase(hexByte(bytes.front()));
  });
  return result + quote;
}

std::string trimmed(std::string_view text) {
  const char* begin = nullptr;
  const char* end = nullptr;
  forEachCharacter(text, [&](auto bytes, auto code) {
    // White space moves neither pointer, so what lies between two other characters stays. A stray
    // byte does not count as white space.
    if (code && isWhiteSpace(*code)) return;
    if (begin == nullptr) begin = bytes.data();
    end = bytes.data() + bytes.size();
  });
  return begin == nullptr ? std::string() : std::string(begin, end);
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& letter : result) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  }
  return result;
}

bool equalButForCase(std::string_view first, std::string_view second) {
  // Stray bytes lie above every code point, so that none can match a letter.
  constexpr char32_t kStrayBase = 0x110000;
  // Folds code point by code point, so texts of different character counts never match.
  const auto folded = [](std::string_view text) {
    std::u32string codes;
    forEachCharacter(text, [&](std::string_view bytes, std::optional<char32_t> code) {
      const auto stray = static_cast<unsigned char>(bytes.front());
      codes.push_back(code ? foldedCase(*code) : static_cast<char32_t>(kStrayBase + stray));
    });
    return codes;
  };
  return folded(first) == folded(second);
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string before(std::string_view text, std::string_view mark) {
  return std::string(text.substr(0, text.find(mark)));
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  // An empty separator would be found at 0 and remove nothing, so the loop would never end.
  if (separator.empty()) throw std::invalid_argument("empty separator");
  std::vector<std::string> pieces;
  for (;;) {
    const std::size_t end = text.find(separator);
    pieces.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + separator.size());
  }
}

std::vector<std::string> fields(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\v\f";
  std::vector<std::string> pieces;
  for (std::size_t begin = text.find_first_not_of(kBlanks); begin != std::string_view::npos;) {
    const std::size_t end = text.find_first_of(kBlanks, begin);
    pieces.emplace_back(text.substr(begin, end - begin));
    // After a field that reaches the end of the text, end is npos; the search from there finds
    // nothing, which ends the loop.
    begin = text.find_first_not_of(kBlanks, end);
  }
  return pieces;
}

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  std::string_view joint;
  // The joint is still empty at the first piece, so the replacement goes only between pieces. An
  // empty from throws in split.
  for (const std::string& piece : split(text, from)) {
    result.append(joint).append(piece);
    joint = to;
  }
  return result;
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string result;
  for (; times > 0; --times) result += text;
  return result;
}

std::string percentEncoded(std::string_view text, std::string_view keep) {
  return percentEncodedIf(text, [keep](unsigned char byte) {
    const auto among = [letter = static_cast<char>(byte)](std::string_view set) {
      return set.find(letter) != std::string_view::npos;
    };
    // The percent sign is not plain unless keep has it, so encoded text is encoded again: %20
    // becomes %2520.
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || among("_.-~") || among(keep);
    return !plain;
  });
}

std::string percentEncodedIf(std::string_view text,
                             const std::function<bool(unsigned char)>& escapes) {
  std::string result;
  result.reserve(text.size());
  for (const char letter : text) {
    const auto byte = static_cast<unsigned char>(letter);
    if (escapes(byte)) {
      result += '%' + hexByte(byte);
    } else {
      result += letter;
    }
  }
  return result;
}

}  // namespace zek::sys
