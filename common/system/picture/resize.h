#pragma once

#include <string>

#include "system/geometry.h"

namespace zek::sys {

// Scales a JPEG or PNG file, told by its content, to exactly this size with the Lanczos filter,
// and saves it over itself in the format that its name asks for. On failure the file stays as it
// was, and what is thrown names it and says why: a picture that would take more of the memory
// than kMostPictureBytes is one.
void resizePictureFile(const std::string& path, Size size);

}  // namespace zek::sys
