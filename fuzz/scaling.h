// Scaling a downloaded poster, backdrop or portrait. The input's first bytes ask for the size and
// the format of the result, as a skin would; the rest is the file.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/fuzz.h"
#include "fuzz/scratch.h"
#include "system/file.h"
#include "system/picture/resize.h"
#include "system/picture_header.h"

namespace zek::fuzz {

// Both sides range from 1 to 8192, the ratio included; the area is kept to what a fuzzer can
// scale hundreds of times a second.
inline int scaledAsAsked(std::string_view input, std::string_view signature) {
  constexpr std::size_t kAsking = 3;
  constexpr std::int64_t kLargestResult = std::int64_t{1} << 22U;
  if (input.size() < kAsking || !input.substr(kAsking).starts_with(signature)) return kRefused;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(input[at]); };
  const int choice = byte(2);
  const sys::Size wanted{(1 + byte(0)) << (choice % 6), (1 + byte(1)) << (choice / 6 % 6)};
  if (std::int64_t{wanted.width} * wanted.height > kLargestResult) return kRefused;
  const bool asJpeg = choice / 36 % 2 == 0;

  const std::string_view content = input.substr(kAsking);
  const std::string path = scratch().holding(asJpeg ? "picture.jpg" : "picture.png", content);
  try {
    sys::resizePictureFile(path, wanted);
  } catch (const std::runtime_error&) {  // data that cannot be decoded
    require(sys::readFile(path) == content, "a picture that is not scaled stays as it was");
    require(scratch().count() == 1, "a failed scaling leaves no draft behind");
    return kKept;
  }
  const sys::PictureHeader result = sys::readPictureHeader(path);
  require(result.size == wanted, "a picture is scaled to the asked size");
  require(result.format == (asJpeg ? sys::PictureFormat::jpeg : sys::PictureFormat::png),
          "a scaled picture has the format that its name asks for");
  require(scratch().count() == 1, "a scaling leaves no draft behind");
  return kKept;
}

}  // namespace zek::fuzz
