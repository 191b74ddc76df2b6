/*
 * Builds the address of a translation request and reads what comes back. charsetOf looks for a
 * charset name in the header and then in the page, and turns it into a codec through the table of
 * labels. The caller decodes the page with that codec, or through userDefinedText, and only then
 * hands it to answerIn, which cuts the answer out. The functions share constants but no changing
 * state, and an empty optional says that something is absent or too large.
 */
#include "gt/page.h"

#include <algorithm>
#include <array>

#include "system/text.h"

namespace zek::translation {
namespace {

constexpr auto npos = std::string_view::npos;

// Takes the first "charset=", in capitals or not, and reads the name after it: text/html;
// charset="Shift_JIS" gives shift_jis. A later mark in the same text is not tried. The name may
// come out empty, as from "charset=;".
std::optional<std::string> declaredCharset(std::string_view text) {
  constexpr std::string_view kMark = "charset=";
  const std::string lower = sys::lowerCase(text);
  const std::size_t mark = lower.find(kMark);
  const std::size_t begin =
      mark == npos ? npos : lower.find_first_not_of("\"' ", mark + kMark.size());
  // Covers a missing mark as well as a mark with nothing after it; substr would throw on npos.
  if (begin == npos) return std::nullopt;
  // Without a closing character the count is npos less begin, still no less than what is left, and
  // substr stops at the end of the text.
  return lower.substr(begin, lower.find_first_of("\"' ;/>", begin) - begin);
}

// The encodings that a web page may be in, each with the labels that name it, as browsers read
// them, and the codec that decodes it. Any other name would be a codec that makes no text, or
// one that costs time out of all proportion to the page.
struct Encoding {
  std::string_view codec;
  // In lower case, with a blank before the first and after the last as well. codecNamed searches
  // for a label together with its blanks; without them iso8859-1 would be found inside iso8859-10,
  // which stands earlier in the table, and get the wrong codec.
  std::string_view labels;  // each between blanks
};

// The literals of one entry join into one text, so a blank must stand at each seam. The first
// entry with the label wins. The last two hold names for the caller to compare before it looks for
// a codec.
constexpr auto kEncodings = std::to_array<Encoding>({
    {"utf-8", " unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8 "},
    {"cp866", " 866 cp866 csibm866 ibm866 "},
    {"iso8859-2",
     " csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 "
     "latin2 "},
    {"iso8859-3",
     " csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 "
     "latin3 "},
    {"iso8859-4",
     " csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 "
     "latin4 "},
    {"iso8859-5",
     " csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 "
     "iso_8859-5:1988 "},
    {"iso8859-6",
     " arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 "
     "iso-8859-6-e iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987 "},
    {"iso8859-7",
     " csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 "
     "iso88597 iso_8859-7 iso_8859-7:1987 sun_eu_greek "},
    {"iso8859-8",
     " csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 "
     "iso88598 iso_8859-8 iso_8859-8:1988 visual csiso88598i iso-8859-8-i logical "},
    {"iso8859-10", " csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6 "},
    {"iso8859-13", " iso-8859-13 iso8859-13 iso885913 "},
    {"iso8859-14", " iso-8859-14 iso8859-14 iso885914 "},
    {"iso8859-15", " csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9 "},
    {"iso8859-16", " iso-8859-16 "},
    {"koi8-r", " cskoi8r koi koi8 koi8-r koi8_r "},
    {"koi8-u", " koi8-ru koi8-u "},
    {"mac-roman", " csmacintosh mac macintosh x-mac-roman "},
    {"cp874", " dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874 "},
    {"cp1250", " cp1250 windows-1250 x-cp1250 "},
    {"cp1251", " cp1251 windows-1251 x-cp1251 "},
    {"cp1252",
     " ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 "
     "iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252 "},
    {"cp1253", " cp1253 windows-1253 x-cp1253 "},
    {"cp1254",
     " cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 "
     "l5 latin5 windows-1254 x-cp1254 "},
    {"cp1255", " cp1255 windows-1255 x-cp1255 "},
    {"cp1256", " cp1256 windows-1256 x-cp1256 "},
    {"cp1257", " cp1257 windows-1257 x-cp1257 "},
    {"cp1258", " cp1258 windows-1258 x-cp1258 "},
    {"mac-cyrillic", " x-mac-cyrillic x-mac-ukrainian "},
    {"gb18030",
     " chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk "
     "gb18030 "},
    {"big5hkscs", " big5 big5-hkscs cn-big5 csbig5 x-x-big5 "},
    {"euc-jp", " cseucpkdfmtjapanese euc-jp x-euc-jp "},
    {"iso2022-jp", " csiso2022jp iso-2022-jp "},
    {"cp932", " csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis "},
    {"cp949",
     " cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 "
     "ksc_5601 windows-949 "},
    {"utf-16-be", " unicodefffe utf-16be "},
    {"utf-16-le", " csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le "},
    {kRefused, " csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement "},
    {kUserDefined, " x-user-defined "},
});

// The codec of an encoding that this label names, if it names one.
std::optional<std::string> codecNamed(std::string_view label) {
  // declaredCharset skips only quotes and spaces, so a tab or a line break may still stand around
  // the name.
  constexpr std::string_view kBlanks = "\t\n\f\r ";
  const std::size_t begin = label.find_first_not_of(kBlanks);
  // An empty name ends here too; substr would throw on npos.
  if (begin == npos) return std::nullopt;
  label = label.substr(begin, label.find_last_not_of(kBlanks) + 1 - begin);
  // A name from declaredCharset has no space inside, since it ends at one. With one, "866 cp866"
  // would match across two labels.
  const std::string word = ' ' + sys::lowerCase(label) + ' ';
  for (const Encoding& encoding : kEncodings) {
    if (sys::contains(encoding.labels, word)) return std::string(encoding.codec);
  }
  return std::nullopt;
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
  // The header comes first. With "charset=none" there and "charset=windows-1251" in the head of
  // the page, the first round finds no codec and the second returns cp1251. For a page shorter
  // than the head, substr yields what there is.
  for (const auto& declared :
       {declaredCharset(contentType), declaredCharset(page.substr(0, kHeadSize))}) {
    if (!declared) continue;
    // A name that is no label counts as no name, and the head of the page may name one then.
    if (auto codec = codecNamed(*declared)) return *codec;
  }
  return "utf-8";
}

std::optional<std::string> userDefinedText(std::string_view bytes, std::size_t largest) {
  std::string text;
  text.reserve(std::min(bytes.size(), largest));
  for (const char letter : bytes) {
    // Tested before each append, with the room that the longest form needs, so that the text never
    // passes the limit.
    if (text.size() + 3 > largest) return std::nullopt;
    // Where char is signed, a byte such as 0xE9 is negative and would pass for ASCII below.
    const auto byte = static_cast<unsigned char>(letter);
    if (byte < 0x80) {
      text += letter;
    } else {
      // Bytes 0x80 to 0xFF become U+F780 to U+F7FF. Byte 0xE9 gives U+F7E9, written as EF 9F A9.
      const char32_t code = 0xF780 + (byte - 0x80U);  // three bytes of UTF-8
      text += {static_cast<char>(0xE0U | (code >> 12U)),
               static_cast<char>(0x80U | ((code >> 6U) & 0x3FU)),
               static_cast<char>(0x80U | (code & 0x3FU))};
    }
  }
  return text;
}

// A plain scan: std::regex recurses for each character, and a long answer would overflow the stack.
std::optional<std::string> answerIn(std::string_view page) {
  constexpr std::string_view kAttribute = "class=\"";
  for (std::size_t at = page.find(kAttribute); at != npos; at = page.find(kAttribute, at + 1)) {
    const std::string_view rest = page.substr(at + kAttribute.size());
    // The closing quote and bracket are part of the match, so the class must be the whole value
    // and the last attribute of its tag.
    for (const std::string_view value : {"t0\">", "result-container\">"}) {
      if (!rest.starts_with(value)) continue;
      // Neither value contains this sign, so end is at least the length of the value and the
      // subtraction below cannot wrap. A nested tag ends the answer; an escaped sign does not.
      const std::size_t end = rest.find('<');
      // A page that breaks off inside the element has no answer, and no later element is tried. An
      // empty element gives an empty text instead.
      if (end == npos) return std::nullopt;
      return std::string(rest.substr(value.size(), end - value.size()));
    }
  }
  return std::nullopt;
}

}  // namespace zek::translation
