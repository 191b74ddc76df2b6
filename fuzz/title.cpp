// The name of a programme in the guide, made into what the title search is asked for.
#include "plugin/logic/title.h"
#include "fuzz/fuzz.h"

using namespace zek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string cleaned = movies::cleanedTitle(fuzz::bytesOf(data, size));
  for (const char* cut : {".", "(", " - ", ","}) {
    fuzz::require(!sys::contains(cleaned, cut), "a cleaned title has nothing that is cut off");
  }
  return fuzz::kKept;
}
