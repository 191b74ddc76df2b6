// Translates text through a public translation page.
#include "python/module.h"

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

// The most that the pages of one call may have together. Each form of a page lives only beside
// the next, so that a call needs about twice this.
constexpr std::size_t kLargestPages = std::size_t{4} << 20U;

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

// The page in UTF-8, decoded first as it says.
Object pageBytes(sys::HttpResponse response) {
  const std::string charset = charsetOf(response.contentType, response.body);
  Object page = Object::bytes(std::exchange(response.body, {}));
  const auto decode = [&](const std::string& name) { return page.call("decode", name, "replace"); };
  Object text;
  if (!py::runsWithout("LookupError", [&] { text = decode(charset); })) text = decode("utf-8");
  page = Object();
  return text.call("encode", "utf-8", "surrogateescape");
}

// Throws when the request fails; none for a page without an answer. The page's length is taken
// from what is left to the call.
std::optional<Object> fetchAnswer(sys::HttpClient& http, const std::string& address,
                                  std::size_t& left) {
  const sys::HttpRequest request = requestFor(address, left);
  sys::HttpResponse response = py::unlocked([&] { return http.fetchOk(request); });
  left -= response.body.size();
  std::optional<std::string> answer = answerIn(pageBytes(std::move(response)).bytesView());
  if (!answer) return std::nullopt;
  const Object escaped(*answer);
  answer.reset();
  return unescape(escaped);
}

Object translateWhole(const Object& text, const Languages& languages) {
  const auto address = addressFor(text, languages);
  if (!address) return text;
  return sys::resultOr(text, [&] {
    sys::HttpClient http;
    std::size_t left = kLargestPages;
    return fetchAnswer(http, *address, left).value();
  });
}

Object translateInHalves(const Object& text, const Languages& languages) {
  const Object slice = py::builtin("slice");
  const std::size_t middle = (text.size() + 1) / 2;
  const Object head = text.item(slice(0, middle));
  const Object tail = text.item(slice(middle, Object()));
  sys::HttpClient http;  // both halves go over its connection
  return sys::resultOr(text, [&] {
    std::size_t left = kLargestPages;
    const auto first = fetchAnswer(http, addressFor(head, languages).value(), left);
    const auto second = fetchAnswer(http, addressFor(tail, languages).value(), left);
    return Object(" ").call("join", Object::tuple({first.value(), second.value()}));
  });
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
