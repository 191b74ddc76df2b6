#pragma once

#include <cstdint>
#include <string>

#include "system/geometry.h"

namespace zek::sys {

// No receiver could hold a picture with more.
constexpr std::int64_t kMostPixels = 64'000'000;

enum class PictureFormat { jpeg, png, gif, bmp };

struct PictureHeader {
  PictureFormat format{};
  Size size;
};

// Tells a picture by its content, reading no more than its header. Throws for a file that is no
// picture, and for one with too many pixels.
PictureHeader readPictureHeader(const std::string& path);

}  // namespace zek::sys
