#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "system/geometry.h"

namespace zek::sys {

// A rectangle of 8-bit samples. Beyond its size it has room for the whole blocks that the JPEG
// codec and the vectorised scaler read and write.
class Plane {
 public:
  static constexpr int kMargin = 64;

  explicit Plane(Size size, int channels = 1)
      : size_(size),
        channels_(channels),
        stride_((size.width * channels / kMargin + 2) * kMargin),
        // Left uninitialised: pages that are never touched cost nothing.
        samples_(new std::uint8_t[static_cast<std::size_t>(stride_) * (size.height + kMargin)]) {}

  Size size() const { return size_; }
  int channels() const { return channels_; }
  int stride() const { return stride_; }
  std::uint8_t* row(int y) const { return &samples_[static_cast<std::size_t>(stride_) * y]; }

 private:
  Size size_;
  int channels_;
  int stride_;
  std::unique_ptr<std::uint8_t[]> samples_;  // NOLINT(modernize-avoid-c-arrays)
};

constexpr int kRgbaChannels = 4;

}  // namespace zek::sys
