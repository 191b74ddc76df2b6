#pragma once

#include <stdexcept>
#include <string>

#include "system/geometry.h"

namespace zek::sys {

// The refusal of a picture that a decoder would have to hold in more memory than scaling may take.
// Another decoder, such as the host's, would hold it whole too.
class PictureTooCostly : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Scales a JPEG or PNG file, told by its content, to exactly this size with the Lanczos filter,
// and saves it over itself in the format that its name asks for. On failure the file stays as it
// was, and what is thrown names it and says why: a picture that would take more of the memory
// than kMostPictureBytes is a PictureTooCostly.
void resizePictureFile(const std::string& path, Size size);

}  // namespace zek::sys
