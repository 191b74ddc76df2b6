#pragma once

#include <cstdint>
#include <string>

#include "system/geometry.h"

namespace zek::sys {

// What the scaling of one picture may add to the peak of memory, whatever the file: a receiver has
// 512 MiB, most of it the host's.
constexpr std::int64_t kMostPictureBytes = std::int64_t{96} << 20;

// What a decoder may hold of a picture of this width. The rest is for what flows through it: a
// few rows of the picture at each step, the scaler and the encoder.
std::int64_t bytesToHold(int width);

// Throws the refusal of a picture of this width that would need more. `picture` says what it is:
// "a progressive JPEG of 8000×8000".
[[noreturn]] void refuseToHold(const std::string& picture, int width, std::int64_t bytes);

// Whether a picture reduced before scaling keeps the detail that the Lanczos filter then decides
// on: half as many pixels again as are wanted, each way.
bool hasAmpleDetail(Size reduced, Size wanted);

std::string sizeText(Size size);

}  // namespace zek::sys
