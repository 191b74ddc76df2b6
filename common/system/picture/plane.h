#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "system/geometry.h"

namespace zek::sys {

// Rows that lie one after the other in a plane, from one of them on.
struct RowSpan {
  std::uint8_t* first;
  std::ptrdiff_t stride;
  std::uint8_t* row(int y) const { return first + stride * y; }
};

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
        samples_(new std::uint8_t[bytes()]) {}

  Size size() const { return size_; }
  int channels() const { return channels_; }
  int stride() const { return stride_; }
  std::uint8_t* row(int y) const { return &samples_[static_cast<std::size_t>(stride_) * y]; }
  RowSpan rows(int from = 0) const { return {row(from), stride_}; }

  // Repeats the last pixel of each of the first `count` rows over the margin beyond it, for a
  // reader of whole blocks that takes samples past the row's end into what it computes: so its
  // result depends on the picture alone, and never on memory that nothing wrote.
  void extendRows(int count) const;

  // The rows before this one are done with: the memory of their whole pages goes back to the
  // system, and they read as anything from now on. The first kKeptBytes stay, as the memory of
  // a plane that the next picture of the same size is likely to be given, without faulting in
  // each page again: all of a full-HD plane but a few rows.
  void giveBackRowsBefore(int y);

  static constexpr std::size_t kKeptBytes = std::size_t{8} << 20U;

 private:
  std::size_t bytes() const { return static_cast<std::size_t>(stride_) * (size_.height + kMargin); }

  Size size_;
  int channels_;
  int stride_;
  std::unique_ptr<std::uint8_t[]> samples_;  // NOLINT(modernize-avoid-c-arrays)
  std::size_t givenBack_ = 0;                // bytes from the start, up to a page's edge
};

constexpr int kRgbaChannels = 4;

}  // namespace zek::sys
