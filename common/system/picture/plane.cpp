/*
 * Fills the space to the right of a plane's rows with their last pixel, and returns the memory of
 * rows that are done with to the system while the plane lives on.
 */
#include "system/picture/plane.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace zek::sys {

void Plane::extendRows(int count) const {
  const std::ptrdiff_t width = std::ptrdiff_t{size_.width} * channels_;
  // An empty row has no last pixel to repeat.
  if (width == 0) return;
  for (int y = 0; y < count; ++y) {
    std::uint8_t* const start = row(y);
    if (channels_ == 1) {
      std::fill(start + width, start + stride_, start[width - 1]);
      continue;
    }
    for (std::ptrdiff_t at = width; at + channels_ <= stride_; at += channels_) {
      std::memcpy(start + at, start + width - channels_, channels_);
    }
  }
}

void Plane::giveBackRowsBefore(int y) {
  static const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(samples_.get());
  const std::size_t firstWhole = (kPage - start % kPage) % kPage + kKeptBytes;
  const std::size_t from = std::max(givenBack_, firstWhole);
  const std::size_t end = static_cast<std::size_t>(stride_) * y;
  // Rounds down to whole pages, so the page that row y begins in stays: with 4096-byte pages,
  // 10000 bytes past firstWhole release 8192.
  const std::size_t to = end < firstWhole ? from : firstWhole + (end - firstWhole) / kPage * kPage;
  if (to <= from) return;
  // Only ever fails for an address that is not mapped, which these are.
  ::madvise(samples_.get() + from, to - from, MADV_DONTNEED);
  // The next call starts here, so no page is given back twice.
  givenBack_ = to;
}

}  // namespace zek::sys
