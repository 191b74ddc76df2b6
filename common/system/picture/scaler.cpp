#include "system/picture/scaler.h"

#include <algorithm>
#include <array>
#include <stdexcept>

extern "C" {
#include <libswscale/swscale.h>
}

namespace zek::sys {
namespace {

SwsContext* newContext(Size from, Size to, int channels, Scaler::Filter filter) {
  const int method = filter == Scaler::Filter::lanczos ? SWS_LANCZOS : SWS_AREA;
  const AVPixelFormat format = channels == 1 ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_RGBA;
  SwsContext* context = sws_getContext(from.width, from.height, format, to.width, to.height, format,
                                       method | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  if (context == nullptr) throw std::runtime_error("the picture cannot be scaled");
  return context;
}

}  // namespace

Scaler::Scaler(Size from, Size to, int channels, Filter filter)
    : context_(newContext(from, to, channels, filter), sws_freeContext),
      output_(to, channels),
      sourceHeight_(from.height) {}

void Scaler::feed(const Plane& strip) {
  const int rows = std::min(strip.size().height, sourceHeight_ - fed_);
  if (rows == 0) return;
  // libswscale wants the address of the picture's row 0, and writes only rows that it has not
  // written yet. This is where row 0 would lie if no row had been dropped.
  const std::uintptr_t origin = reinterpret_cast<std::uintptr_t>(output_.row(0)) -
                                static_cast<std::uintptr_t>(output_.stride()) * dropped_;
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const std::array<std::uint8_t*, 4> to{reinterpret_cast<std::uint8_t*>(origin)};
  const std::array<const std::uint8_t*, 4> from{strip.row(0)};
  const std::array<int, 4> fromStride{strip.stride()};
  const std::array<int, 4> toStride{output_.stride()};
  const int made = sws_scale(context_.get(), from.data(), fromStride.data(), fed_, rows, to.data(),
                             toStride.data());
  fed_ += rows;
  scaled_ += made;
  if (made < 0 || (fed_ == sourceHeight_ && !isFinished())) {
    throw std::runtime_error("the picture cannot be scaled");
  }
}

void Scaler::drop(int rows) {
  rows = std::min(rows, readyRows());
  std::copy(output_.row(rows), output_.row(readyRows()), output_.row(0));
  dropped_ += rows;
}

}  // namespace zek::sys
