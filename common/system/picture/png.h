#pragma once

#include <string>
#include <string_view>

#include "system/picture/raster.h"

namespace zek::sys {

// Both work on one RGBA plane.
Raster decodePng(std::string_view bytes);
std::string encodePng(const Raster& raster);

}  // namespace zek::sys
