#pragma once

#include <string>

#include "system/file.h"
#include "system/picture/plane.h"

namespace zek::sys {

// Both work on RGBA.
Plane decodePng(const std::string& path);
void encodePng(const Plane& picture, const File& output);

}  // namespace zek::sys
