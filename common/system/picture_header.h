#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "system/geometry.h"

namespace zek::sys {

// The most pixels of a picture that is loaded at its own size, which the host then holds whole.
constexpr std::int64_t kMostPixels = 64'000'000;

enum class PictureFormat { jpeg, png, gif, bmp };

struct PictureHeader {
  PictureFormat format{};
  Size size;
  int channels = 1;  // samples of a pixel as stored: one for grey or a palette's index
  int depth = 8;     // bits of a sample

  // What its samples take, decoded as they are stored; at most the largest int64_t, whatever a
  // header claims.
  std::int64_t storedBytes() const {
    const std::int64_t pixels = std::int64_t{size.width} * size.height;
    const std::int64_t perPixel = std::int64_t{channels} * ((depth + 7) / 8);
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    return perPixel > 0 && pixels > kMost / perPixel ? kMost : pixels * perPixel;
  }
};

// Tells a picture by its content, reading no more than its header. Nothing for a file that is no
// picture; the file's own errors are thrown.
std::optional<PictureHeader> inspectPicture(const std::string& path);

// The same for a picture to be loaded at its own size. Throws for a file that is no picture, and
// for one with more than kMostPixels.
PictureHeader readPictureHeader(const std::string& path);

}  // namespace zek::sys
