#pragma once

#include <string>

#include "system/geometry.h"

namespace zek::sys {

// Scales a JPEG or PNG file, told by its content, to exactly this size with the Lanczos filter,
// and saves it over itself in the format that its name asks for. On failure it throws and the
// file stays as it was.
void resizePictureFile(const std::string& path, Size size);

}  // namespace zek::sys
