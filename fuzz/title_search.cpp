// The answer of the title search, which lists what the user chooses from.
#include <cctype>

#include "fuzz/fuzz.h"
#include "plugin/logic/json.h"
#include "plugin/logic/title_search.h"

using namespace zek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer = fuzz::bytesOf(data, size);
  if (answer.size() > movies::kLargestJson) return fuzz::kRefused;  // never downloaded
  try {
    const auto hits = movies::hitsIn(movies::parseJson(answer), movies::textOf);
    for (const movies::Hit& hit : hits.value_or(std::vector<movies::Hit>{})) {
      fuzz::require(!hit.text.empty() && std::isdigit(static_cast<unsigned char>(hit.text[0])) != 0,
                    "a hit begins with its number");
    }
  } catch (const movies::Json::exception&) {  // not JSON, or of the wrong shape
  } catch (const std::runtime_error&) {       // nested too deep
  }
  return fuzz::kKept;
}
