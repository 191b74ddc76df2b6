// An answer of the movie database, read whole before any of its values is shown.
#include <string>

#include "fuzz/fuzz.h"
#include "plugin/logic/json.h"

using namespace zek;
using movies::Json;

namespace {

// What was parsed can be walked: the reader refuses nesting deep enough to exhaust the stack.
void walk(const Json& value, int depth) {
  constexpr int kDeepest = 100;
  fuzz::require(depth <= kDeepest, "a value parsed is nested no deeper than the reader allows");
  const std::string shown = movies::textOf(value);
  if (value.is_string()) {
    fuzz::require(shown == value.get_ref<const std::string&>(), "a text is shown as it is");
  }
  if (value.is_array()) {
    fuzz::require(movies::elementsOf(value).size() == value.size(), "an array has its elements");
  }
  if (value.is_structured()) {
    for (const Json& element : value) walk(element, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::bytesOf(data, size);
  if (text.size() > movies::kLargestJson) return fuzz::kRefused;  // never downloaded
  try {
    walk(movies::parseJson(text), 0);
  } catch (const Json::exception&) {     // not JSON
  } catch (const std::runtime_error&) {  // nested too deep
  }
  return fuzz::kKept;
}
