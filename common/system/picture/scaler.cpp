#include "system/picture/scaler.h"

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

extern "C" {
#include <libswscale/swscale.h>
}

namespace zek::sys {
namespace {

SwsContext* newContext(const Scaler::Recipe& recipe) {
  const int method = recipe.filter == Scaler::Filter::lanczos ? SWS_LANCZOS : SWS_AREA;
  const AVPixelFormat format = recipe.channels == 1 ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_RGBA;
  SwsContext* context = sws_getContext(recipe.from.width, recipe.from.height, format,
                                       recipe.to.width, recipe.to.height, format,
                                       method | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  if (context == nullptr) throw std::runtime_error("the picture cannot be scaled");
  return context;
}

// Working out a Lanczos filter takes longer than scaling a backdrop with it, and pictures of one
// size come in runs: the five cast pictures of a title, one backdrop after another. So the
// contexts of the last finished picture's planes are kept for the next, under 1 MiB for a full-HD
// one. A context is lent to one scaler at a time, and starts afresh with each picture's first row.
class Shelf {
 public:
  SwsContext* take(const Scaler::Recipe& recipe) {
    {
      const std::scoped_lock lock(mutex_);
      const auto kept = std::find_if(kept_.begin(), kept_.end(),
                                     [&](const auto& each) { return each.first == recipe; });
      if (kept != kept_.end()) {
        SwsContext* context = kept->second;
        kept_.erase(kept);
        return context;
      }
    }
    return newContext(recipe);
  }

  void put(const Scaler::Recipe& recipe, SwsContext* context) {
    SwsContext* oldest = nullptr;
    {
      const std::scoped_lock lock(mutex_);
      kept_.emplace_back(recipe, context);
      if (kept_.size() > kKept) {
        oldest = kept_.front().second;
        kept_.pop_front();
      }
    }
    sws_freeContext(oldest);
  }

 private:
  static constexpr std::size_t kKept = 3;  // one picture's planes
  std::mutex mutex_;
  std::deque<std::pair<Scaler::Recipe, SwsContext*>> kept_;
};

// Never destroyed: a worker may still give a context back while the process ends.
Shelf& shelf() {
  static auto* const kShelf = new Shelf;  // NOLINT(cppcoreguidelines-owning-memory)
  return *kShelf;
}

}  // namespace

Scaler::Scaler(Size from, Size to, int channels, Filter filter)
    : recipe_{from, to, channels, filter},
      context_(shelf().take(recipe_), sws_freeContext),
      output_(to, channels),
      sourceHeight_(from.height) {}

// A context left in the middle of a picture is not lent again.
Scaler::~Scaler() {
  if (context_ && isFinished()) shelf().put(recipe_, context_.release());
}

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
