// Translates text through a public translation page.
#include "python/module.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gt/page.h"
#include "host/host.h"
#include "python/error.h"
#include "python/interpreter.h"
#include "system/deployment.h"
#include "system/errors.h"
#include "system/http.h"

namespace zek::translation {
namespace {

using py::Object;

// From this many characters on, a text goes in two halves.
constexpr std::size_t kSplitLength = 5000;

constexpr const char* kBrowser =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36";

// What the pages of one call may still take: their bytes, read and in UTF-8, and the characters
// of their answers, which the interpreter may keep at four bytes each. Each form of a page lives
// only beside the next, so that a call needs about twice the bytes.
struct Allowance {
  static constexpr std::size_t kBytes = std::size_t{4} << 20U;

  std::size_t bytes = kBytes;
  std::size_t characters = kBytes / 4;
};

// A page is decoded in pieces of this size: as one text it would take the width of its widest
// character for each of its letters.
constexpr std::size_t kPiece = std::size_t{64} << 10U;

Object unescape(const Object& text) { return py::global("html").call("unescape", text); }

// None for a text that cannot go as UTF-8, such as a file name that is not.
std::optional<std::string> addressFor(const Object& text, const Languages& languages) {
  std::optional<std::string> address;
  py::runsWithout("UnicodeEncodeError", [&] {
    const Object bytes = text.isText() ? text.call("encode") : text;
    address = pageAddress(sys::deployment().translateHost, languages, bytes.bytesView());
  });
  return address;
}

sys::HttpRequest requestFor(const std::string& address, std::size_t largestAnswer) {
  const Object seconds = py::builtin("int")(host::Setting("tevrakzek", "SmallTimeout").value());
  sys::HttpRequest request{
      .url = address,
      .limit = sys::TimeLimit::overall(std::chrono::seconds(seconds.as<int>())),
      .largestAnswer = largestAnswer,
  };
  py::global("headers").call("items").forEach([&](const Object& header) {
    request.headers.emplace_back(header.item(0).str(), header.item(1).str());
  });
  return request;
}

// The page in UTF-8, decoded as it says.
std::string pageText(const sys::HttpResponse& response, std::size_t largest) {
  std::string charset = charsetOf(response.contentType, response.body);
  if (charset == kRefused) return response.body.empty() ? "" : "\uFFFD";
  if (charset == kUserDefined) {
    auto text = userDefinedText(response.body, largest);
    if (!text) throw sys::HttpError("the answer is too large");
    return *std::move(text);
  }
  // A codec that this interpreter lacks, as a receiver's may, leaves UTF-8. It takes no notice of
  // the name for no bytes.
  if (!py::runsWithout("LookupError",
                       [&] { Object::bytes("a").call("decode", charset, "replace"); })) {
    charset = "utf-8";
  }
  const Object decoder = py::importFrom("codecs", "getincrementaldecoder")(charset)("replace");
  const std::string_view body = response.body;
  std::string text;
  // No charset takes more than three bytes of UTF-8 for a byte, and growing would hold two copies.
  text.reserve(std::min(largest, 3 * body.size()));
  std::size_t at = 0;
  do {
    const std::string_view piece = body.substr(at, kPiece);
    at += piece.size();
    const Object decoded = decoder.call("decode", Object::bytes(piece), at == body.size());
    const Object encoded = decoded.call("encode", "utf-8", "surrogateescape");
    if (encoded.size() > largest - text.size()) throw sys::HttpError("the answer is too large");
    text += encoded.bytesView();
  } while (at < body.size());
  return text;
}

std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::ranges::count_if(utf8, [](char byte) { return (byte & 0xC0) != 0x80; }));
}

// Throws when the request fails; none for a page without an answer. What the page and its answer
// take is taken from what is left to the call.
std::optional<Object> fetchAnswer(sys::HttpClient& http, const std::string& address,
                                  Allowance& left) {
  const sys::HttpRequest request = requestFor(address, left.bytes);
  std::optional<std::string> answer;
  {
    sys::HttpResponse response = py::unlocked([&] { return http.fetchOk(request); });
    const std::string text = pageText(response, left.bytes);
    left.bytes -= std::max(response.body.size(), text.size());
    response = {};
    answer = answerIn(text);
  }
  if (!answer) return std::nullopt;
  const std::size_t length = characters(*answer);
  if (length > left.characters) throw sys::HttpError("the answer is too long");
  left.characters -= length;
  const Object escaped(*answer);
  answer.reset();
  return unescape(escaped);
}

// Asks for each address in turn over the connections of one client, and joins the answers by a
// blank. Whatever fails, even the client, gives the text back; so does a page without an answer.
Object answersOr(const Object& text, const std::vector<std::string>& addresses) {
  return sys::resultOr(text, [&] {
    sys::HttpClient http;
    Allowance left;
    const Object answers = Object::list({});
    for (const std::string& address : addresses)
      answers.append(fetchAnswer(http, address, left).value());
    return Object(" ").call("join", answers);
  });
}

Object translateWhole(const Object& text, const Languages& languages) {
  const auto address = addressFor(text, languages);
  return address ? answersOr(text, {*address}) : text;
}

Object translateInHalves(const Object& text, const Languages& languages) {
  const Object slice = py::builtin("slice");
  const std::size_t middle = (text.size() + 1) / 2;
  const Object head = text.item(slice(0, middle));
  const Object tail = text.item(slice(middle, Object()));
  // Quoting a half belongs to its request: what it throws gives the text back as well.
  const auto addresses = sys::resultOr<std::vector<std::string>>({}, [&] {
    return std::vector{addressFor(head, languages).value(), addressFor(tail, languages).value()};
  });
  return addresses.empty() ? text : answersOr(text, addresses);
}

// What cannot be translated, for whatever reason, comes back as it is.
Object translate(const Object& text, const Object& source, const Object& destination) {
  const Languages languages{source.str(), destination.str()};
  return text.size() < kSplitLength ? translateWhole(text, languages)
                                    : translateInHalves(text, languages);
}

void load() {
  py::setGlobal("html", py::import("html"));
  py::bindGlobals("Components.config", {"config"});
  const Object headers = Object::dict();
  headers.setItem("referer", "https://" + sys::deployment().translateHost + "/");
  headers.setItem("user-agent", kBrowser);
  py::setGlobal("headers", headers);

  py::define("unescape", unescape, "text");
  py::define("translate", translate, "ttx", "source_lang"_a = "auto",
             "destination_lang"_a = "auto");
}

}  // namespace
}  // namespace zek::translation

ZEK_MODULE(core, zek::translation::load)
