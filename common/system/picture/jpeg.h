#pragma once

#include <string>

#include "system/file.h"
#include "system/picture/plane.h"

namespace zek::sys {

// Both work on RGBA. The size is reduced where that leaves ample detail for scaling to `wanted`.
Plane decodeJpeg(const std::string& path, Size wanted);
void encodeJpeg(const Plane& picture, const File& output);

// From JPEG to JPEG in the format's own planes (Y alone, or Y, Cb and Cr), which spares two colour
// conversions and half of the scaling, and strip by strip, which spares the memory of both
// pictures. False, with nothing written, for the rare JPEG that has other planes.
bool resizeJpegPlanes(const std::string& path, Size size, const File& output);

}  // namespace zek::sys
