// What `du -sh` prints for a folder, which may be anything a name holds.
#include "fuzz/fuzz.h"
#include "main/logic/size_text.h"
#include "system/text.h"

using namespace zek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string output(fuzz::bytesOf(data, size));
  const auto text = files::diskUsageText(output);
  fuzz::require(text.has_value() == !sys::fields(output).empty(), "only no output has no size");
  fuzz::require(!text || !text->empty(), "a size is shown");
  return fuzz::kKept;
}
