#pragma once

#include <string>
#include <string_view>

#include "system/picture/raster.h"

namespace zek::sys {

enum class JpegLayout { planesIfPossible, rgba };

// Decodes at a reduced size where that still leaves ample detail for scaling to `wanted`.
Raster decodeJpeg(std::string_view bytes, Size wanted, JpegLayout layout);

// The size that the Cb and Cr planes of a picture must have for encodeJpeg.
constexpr Size chromaSize(Size size) { return {(size.width + 1) / 2, (size.height + 1) / 2}; }

std::string encodeJpeg(const Raster& raster);

}  // namespace zek::sys
