#pragma once

#include <string>

#include "system/geometry.h"

namespace zek::sys {

enum class PictureFormat { jpeg, png, gif, bmp };

struct PictureHeader {
  PictureFormat format{};
  Size size;
};

// Tells a picture by its content, reading no more than its header. Throws for a file that is no
// picture, and for one of more than 64 million pixels, which no receiver could hold.
PictureHeader readPictureHeader(const std::string& path);

}  // namespace zek::sys
