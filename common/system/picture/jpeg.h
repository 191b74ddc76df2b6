#pragma once

#include <memory>
#include <string>

#include "system/file.h"
#include "system/picture/plane.h"
#include "system/picture/rows.h"

namespace zek::sys {

// Grey in one channel; any other colour model, CMYK and YCCK included, in RGBA. The size is reduced
// where that leaves ample detail for scaling to `wanted`. A JPEG that a decoder must hold whole is
// refused where it would take more than a picture may, here and by resizeJpegPlanes.
std::unique_ptr<RowReader> readJpegRows(const std::string& path, Size wanted);
// Grey from one channel, colour from RGBA, whose alpha is left out.
std::unique_ptr<RowWriter> writeJpegRows(const File& output, Size size, int channels);

// From JPEG to JPEG in the format's own planes (Y alone, or Y, Cb and Cr), which spares two colour
// conversions and half of the scaling, and strip by strip, which spares the memory of both
// pictures. False, with nothing written, for a JPEG that has other planes, such as CMYK.
bool resizeJpegPlanes(const std::string& path, Size size, const File& output);

}  // namespace zek::sys
