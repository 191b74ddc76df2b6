// The mount table, whose mount points may be named by anyone who can mount a disk.
#include "system/mounts.h"
#include "fuzz/fuzz.h"

using namespace zek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> points = sys::parseMountPoints(fuzz::bytesOf(data, size));
  for (const std::string& point : points) {
    if (point == "/") continue;
    fuzz::require(sys::liesOnMount(point, points) && sys::liesOnMount(point + "/a", points),
                  "a mount point and what lies below it lie on a mount");
  }
  return fuzz::kKept;
}
