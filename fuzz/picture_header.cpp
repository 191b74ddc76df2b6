// The header of a picture from a web service or a disk, which decides whether it is shown.
#include <stdexcept>

#include "fuzz/fuzz.h"
#include "fuzz/scratch.h"
#include "system/picture_header.h"

using namespace zek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::scratch().holding("picture", fuzz::bytesOf(data, size));
  try {
    const sys::Size found = sys::readPictureHeader(path).size;
    fuzz::require(found.width > 0 && found.height > 0, "a picture has pixels");
    fuzz::require(std::int64_t{found.width} * found.height <= sys::kMostPixels,
                  "no picture has too many pixels");
  } catch (const std::runtime_error&) {  // no picture, or too large a one
  }
  return fuzz::kKept;
}
