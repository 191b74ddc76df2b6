#include "system/picture/scaler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#if defined(__ARM_FEATURE_SIMD32)
#include <arm_acle.h>
#endif

extern "C" {
#include <libswscale/swscale.h>
}

#include "system/picture/budget.h"

namespace zek::sys {
namespace {

constexpr int kStagedRows = Scaler::kRowsAtOnce;  // averaged rows, given to libswscale together

// Far below the reach at which libswscale fails, and seldom met: the filter alone decides how
// nearly every picture looks. Beyond it, the boxes leave between one and a half and three times
// as many samples as are wanted, as the JPEG decoder's reduction does.
constexpr int kMostShrink = 8;

// Whether a side is first averaged over boxes.
bool shrinksTooFar(int side, int to) { return side > std::int64_t{kMostShrink} * to; }

// A box of up to this many 8-bit samples sums to less than 2^32, also with the half of its size
// that rounds its average: 255 n + n / 2 < 256 n.
constexpr std::int64_t kMostSamplesFor32Bits = std::numeric_limits<std::uint32_t>::max() / 256;

std::string sizesOf(const Scaler::Recipe& recipe) {
  return sizeText(recipe.from) + " to " + sizeText(recipe.to);
}

// libswscale runs the horizontal pass of a filter in NEON on 32-bit ARM only where the filter has
// a multiple of 8 taps. A shrink across of about 1.77 to 2.05 times gives the Lanczos filter of 3
// lobes 12 of them, so that most posters would be filtered in plain C; with lobes of 3.5 it has 16.
// Compressed to a JPEG, the result is then as close to that of the exact filter of 3 as before, by
// a few hundredths of a dB. Every other shrink keeps the filter of 3.
constexpr double kFewestNarrowTaps = 1.77;
constexpr double kMostNarrowTaps = 2.05;
constexpr double kWiderLanczos = 3.5;

std::array<double, 2> parametersOf(const Scaler::Recipe& recipe) {
  const double shrink = static_cast<double>(recipe.from.width) / recipe.to.width;
  const bool widened = recipe.filter == Scaler::Filter::lossyLanczos &&
                       shrink >= kFewestNarrowTaps && shrink <= kMostNarrowTaps;
  return {widened ? kWiderLanczos : SWS_PARAM_DEFAULT, SWS_PARAM_DEFAULT};
}

SwsContext* newContext(const Scaler::Recipe& recipe) {
  const int method = recipe.filter == Scaler::Filter::average ? SWS_AREA : SWS_LANCZOS;
  AVPixelFormat format = recipe.channels == 1 ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_RGBA;
  // Its chroma lies midway between the luma's samples both ways, as a JPEG's does.
  if (recipe.yuv420) format = AV_PIX_FMT_YUV420P;
  const std::array<double, 2> parameters = parametersOf(recipe);
  SwsContext* context = sws_getContext(
      recipe.from.width, recipe.from.height, format, recipe.to.width, recipe.to.height, format,
      method | SWS_FULL_CHR_H_INT, nullptr, nullptr, parameters.data());
  if (context == nullptr) {
    throw std::runtime_error("libswscale makes no context to scale " + sizesOf(recipe) +
                             " (out of memory, or sizes that it refuses)");
  }
  return context;
}

// Working out a Lanczos filter takes longer than scaling a backdrop with it, and pictures of one
// size come in runs: the five cast pictures of a title, one backdrop after another. So the
// contexts of the last finished picture's planes are kept for the next, under 1 MiB for a full-HD
// one. A context is lent to one scaler at a time, and starts afresh with each picture's first row.
// Thread-safe: the workers of several screens take and put back at once.
class Shelf {
 public:
  SwsContext* take(const Scaler::Recipe& recipe) {
    {
      const std::scoped_lock lock(mutex_);
      const auto kept =
          std::ranges::find_if(kept_, [&](const auto& each) { return each.first == recipe; });
      if (kept != kept_.end()) {
        SwsContext* context = kept->second;
        kept_.erase(kept);
        return context;
      }
    }
    return newContext(recipe);
  }

  // Keeping one may fail, just when memory is short: then it is freed. Not by attempt(), whose
  // text of the failure would take memory too.
  void put(const Scaler::Recipe& recipe, SwsContext* context) noexcept {
    SwsContext* unkept = context;
    try {
      const std::scoped_lock lock(mutex_);
      kept_.emplace_back(recipe, context);
      unkept = nullptr;
      if (kept_.size() > kKept) {
        unkept = kept_.front().second;
        kept_.pop_front();
      }
    } catch (const std::exception&) {  // std::bad_alloc, or std::system_error from the lock
    }
    sws_freeContext(unkept);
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

// The sum of a run of grey samples. ARMv6's SIMD, which every ARMv7-A core has, NEON or not, adds
// four at once.
std::uint32_t sumOf(const std::uint8_t* sample, const std::uint8_t* end) {
  std::uint32_t sum = 0;
#if defined(__ARM_FEATURE_SIMD32)
  for (; end - sample >= 4; sample += 4) {
    std::uint32_t four = 0;
    std::memcpy(&four, sample, sizeof four);
    sum = __usada8(four, 0, sum);
  }
#endif
  for (; sample < end; ++sample) sum += *sample;
  return sum;
}

// Divides any 32-bit number by the same divisor, rounding down, by a multiplication: 32-bit ARM
// has no division, and the library's call takes dozens of instructions. The reciprocal, rounded
// down, leaves the quotient short by less than n / 2^32, so by 1 at most, which the remainder
// tells.
class Divisor {
 public:
  explicit Divisor(std::uint32_t divisor)
      : divisor_(divisor), reciprocal_(std::numeric_limits<std::uint32_t>::max() / divisor) {}
  std::uint32_t divisor() const { return divisor_; }
  std::uint32_t divide(std::uint32_t number) const {
    auto quotient = static_cast<std::uint32_t>((std::uint64_t{number} * reciprocal_) >> 32U);
    if (number - quotient * divisor_ >= divisor_) ++quotient;
    return quotient;
  }

 private:
  std::uint32_t divisor_;
  std::uint32_t reciprocal_;
};

// Adds a row of samples to the sums of the boxes across it. Each channel of a box is summed on its
// own first, in a register: the sums themselves might be any of the samples for all that the
// compiler knows, so it would store each addition.
template <int kChannels, typename Sum>
void addRowTo(Sum* sums, const std::uint8_t* row, const std::vector<int>& begins,
              const std::vector<int>& ends) {
  // Walked by pointer: the library's checks of each index would double the cost of small boxes.
  const int* end = ends.data();
  for (const int* begin = begins.data(); begin != begins.data() + begins.size(); ++begin, ++end) {
    if constexpr (kChannels == 1) {
      *sums++ += sumOf(row + *begin, row + *end);
      continue;
    }
    const std::uint8_t* last = row + std::ptrdiff_t{*end} * kChannels;
    for (int channel = 0; channel < kChannels; ++channel) {
      Sum sum = 0;
      for (const std::uint8_t* sample = row + std::ptrdiff_t{*begin} * kChannels + channel;
           sample < last; sample += kChannels) {
        sum += *sample;
      }
      *sums++ += sum;
    }
  }
}

}  // namespace

// Box b begins at sample b × from / count, rounded down: its whole part and its remainder grow by
// those of from / count from one box to the next, which spares a division in 64 bits for each
// box, several instructions each on 32-bit ARM.
Scaler::Boxes::Boxes(int side, int to) : from(side), count(side) {
  if (from == 1) count = 2;
  if (shrinksTooFar(from, to)) {
    count = static_cast<int>(from / (std::int64_t{2} * from / (std::int64_t{3} * to)));
  }
  begins.resize(count);
  ends.resize(count);
  if (from == 1) {
    std::ranges::fill(ends, 1);
    narrowest = widest = 1;
    return;
  }
  const int step = from / count;
  narrowest = step;
  const int remainderStep = from % count;
  int begin = 0;
  int remainder = 0;
  for (int box = 0; box < count; ++box) {
    begins[box] = begin;
    begin += step;
    remainder += remainderStep;
    if (remainder >= count) {
      ++begin;
      remainder -= count;
    }
    ends[box] = begin;
    widest = std::max(widest, ends[box] - begins[box]);
  }
}

Scaler::Scaler(Size from, Size to, int channels, Filter filter)
    : across_(from.width, to.width),
      down_(from.height, to.height),
      recipe_{{across_.count, down_.count}, to, channels, filter},
      context_(shelf().take(recipe_), sws_freeContext),
      output_(to, channels),
      staged_({across_.count, kStagedRows}, channels) {
  if (channels != 1 && channels != kRgbaChannels) {
    throw std::invalid_argument("a scaler takes 1 or 4 channels, not " + std::to_string(channels));
  }
  if (across_.isIdentity() && down_.isIdentity()) return;
  const auto sums = static_cast<std::size_t>(across_.count) * channels;
  if (std::int64_t{across_.widest} * down_.widest <= kMostSamplesFor32Bits) {
    narrowSums_.resize(sums);
  } else {
    wideSums_.resize(sums);
  }
}

// A context left in the middle of a picture is not lent again.
Scaler::~Scaler() {
  if (context_ && isFinished()) shelf().put(recipe_, context_.release());
}

void Scaler::feed(const Plane& strip) {
  const int rows = std::min(strip.size().height, down_.from - fed_);
  if (rows <= 0) return;
  if (!narrowSums_.empty()) {
    average(strip, rows, narrowSums_);
  } else if (!wideSums_.empty()) {
    average(strip, rows, wideSums_);
  } else {
    copy(strip, rows);
  }
  fed_ += rows;
  if (fed_ == down_.from && !isFinished()) {
    throw std::runtime_error("libswscale gave " + std::to_string(scaled_) + " of the " +
                             std::to_string(output_.size().height) + " rows in scaling " +
                             sizesOf(recipe_));
  }
}

template <typename Sum>
void Scaler::average(const Plane& strip, int rows, std::vector<Sum>& sums) {
  const auto addRow = recipe_.channels == 1 ? addRowTo<1, Sum> : addRowTo<kRgbaChannels, Sum>;
  for (int y = 0; y < rows; ++y) {
    addRow(sums.data(), strip.row(y), across_.begins, across_.ends);
    const int source = fed_ + y;
    bool emitted = false;
    for (; nextBox_ < down_.count && down_.ends[nextBox_] == source + 1; ++nextBox_) {
      emit(nextBox_, sums);
      emitted = true;
    }
    if (emitted) std::fill(sums.begin(), sums.end(), 0);
  }
  scale(stagedRows_);
  stagedRows_ = 0;
}

void Scaler::copy(const Plane& strip, int rows) {
  const std::size_t bytes = static_cast<std::size_t>(across_.count) * recipe_.channels;
  for (int top = 0; top < rows; top += kStagedRows) {
    const int count = std::min(kStagedRows, rows - top);
    for (int y = 0; y < count; ++y) std::copy_n(strip.row(top + y), bytes, staged_.row(y));
    scale(count);
  }
}

template <typename Sum>
void Scaler::emit(int box, const std::vector<Sum>& sums) {
  if (stagedRows_ == kStagedRows) {
    scale(stagedRows_);
    stagedRows_ = 0;
  }
  const Sum height = down_.ends[box] - down_.begins[box];
  std::uint8_t* sample = staged_.row(stagedRows_++);
  const Sum* sum = sums.data();
  if constexpr (std::is_same_v<Sum, std::uint32_t>) {
    // The boxes across are of two widths, one sample apart. Held in locals, which the stores of
    // bytes would otherwise make the compiler read again for each sample.
    const std::array<Divisor, 2> areas{Divisor(height * across_.narrowest),
                                       Divisor(height * (across_.narrowest + 1))};
    const int* begins = across_.begins.data();
    const int* ends = across_.ends.data();
    const int narrowest = across_.narrowest;
    const int channels = recipe_.channels;
    for (int column = 0; column < across_.count; ++column) {
      const bool wider = ends[column] - begins[column] != narrowest;
      const Divisor& area = wider ? areas[1] : areas[0];
      for (int i = 0; i < channels; ++i) {
        *sample++ = static_cast<std::uint8_t>(area.divide(*sum++ + area.divisor() / 2));
      }
    }
    return;
  }
  for (int column = 0; column < across_.count; ++column) {
    const Sum area = height * (across_.ends[column] - across_.begins[column]);
    for (int i = 0; i < recipe_.channels; ++i) *sample++ = (*sum++ + area / 2) / area;
  }
}

// Scales the first rows staged. libswscale takes the address of the picture's row 0 and writes
// each row in its place. It reads past the end of a row: the colour of the last pixel of an odd
// width is that of a pair.
void Scaler::scale(int rows) {
  if (rows == 0) return;
  staged_.extendRows(rows);
  const std::array<std::uint8_t*, 4> to{output_.row(0)};
  const std::array<const std::uint8_t*, 4> from{staged_.row(0)};
  const std::array<int, 4> fromStride{staged_.stride()};
  const std::array<int, 4> toStride{output_.stride()};
  const int made = sws_scale(context_.get(), from.data(), fromStride.data(), reduced_, rows,
                             to.data(), toStride.data());
  if (made < 0) {
    throw std::runtime_error("libswscale failed on rows " + std::to_string(reduced_) + " to " +
                             std::to_string(reduced_ + rows) + " in scaling " + sizesOf(recipe_));
  }
  reduced_ += rows;
  scaled_ += made;
}

void Scaler::drop(int rows) {
  dropped_ += std::min(rows, readyRows());
  output_.giveBackRowsBefore(dropped_);
}

bool Yuv420Scaler::takes(Size from, Size to) {
  const Size chromaFrom = halvedSize(from);
  const Size chromaTo = halvedSize(to);
  // Given to libswscale as it is: neither doubled, as a side of one sample is, nor averaged.
  const auto asItIs = [](Size plane, Size wanted) {
    return plane.width > 1 && plane.height > 1 && !shrinksTooFar(plane.width, wanted.width) &&
           !shrinksTooFar(plane.height, wanted.height);
  };
  // Both kinds of plane take one filter, which each would take on its own.
  const auto filterOf = [](Size plane, Size wanted) {
    return parametersOf({plane, wanted, 1, Scaler::Filter::lossyLanczos});
  };
  return asItIs(from, to) && asItIs(chromaFrom, chromaTo) &&
         filterOf(from, to) == filterOf(chromaFrom, chromaTo);
}

namespace {

Scaler::Recipe yuv420Recipe(Size from, Size to) {
  Scaler::Recipe recipe{from, to, 1, Scaler::Filter::lossyLanczos, true};
  if (!Yuv420Scaler::takes(from, to)) {
    throw std::invalid_argument("one context cannot scale the planes of " + sizesOf(recipe));
  }
  return recipe;
}

}  // namespace

Yuv420Scaler::Yuv420Scaler(Size from, Size to)
    : recipe_(yuv420Recipe(from, to)),
      context_(shelf().take(recipe_), sws_freeContext),
      output_{Plane(to), Plane(halvedSize(to)), Plane(halvedSize(to))},
      staged_{Plane({from.width, kStagedRows}), Plane({halvedSize(from).width, kStagedRows / 2}),
              Plane({halvedSize(from).width, kStagedRows / 2})} {
  static_assert(kStagedRows % 2 == 0, "each chroma row stands for two of the luma");
}

Yuv420Scaler::~Yuv420Scaler() {
  if (context_ && isFinished(0)) shelf().put(recipe_, context_.release());
}

int Yuv420Scaler::scaledRows(int plane) const {
  // libswscale writes a row of chroma with each even row of the luma.
  return plane == 0 ? scaled_ : (scaled_ + 1) / 2;
}

void Yuv420Scaler::feed(const std::vector<Plane>& strips) {
  if (strips.size() != kPlanes) throw std::invalid_argument("Y, Cb and Cr are three planes");
  const int rows = std::min(strips[0].size().height, recipe_.from.height - fed_);
  if (rows <= 0) return;
  if (rows % 2 != 0 && fed_ + rows != recipe_.from.height) {
    throw std::invalid_argument("only the last strip may end in the middle of a chroma row");
  }
  for (int plane = 1; plane < kPlanes; ++plane) {
    if (strips[plane].size().height < (rows + 1) / 2) {
      throw std::invalid_argument("a strip of chroma lacks rows");
    }
  }
  for (int top = 0; top < rows; top += kStagedRows) {
    const int count = std::min(kStagedRows, rows - top);
    std::array<const std::uint8_t*, 4> from{};
    std::array<int, 4> fromStride{};
    std::array<std::uint8_t*, 4> to{};
    std::array<int, 4> toStride{};
    for (int plane = 0; plane < kPlanes; ++plane) {
      const int first = plane == 0 ? top : top / 2;
      const int planeRows = plane == 0 ? count : (count + 1) / 2;
      const Plane& staged = staged_.at(plane);
      const auto bytes = static_cast<std::size_t>(staged.size().width);
      for (int y = 0; y < planeRows; ++y) {
        std::copy_n(strips[plane].row(first + y), bytes, staged.row(y));
      }
      staged.extendRows(planeRows);
      from.at(plane) = staged.row(0);
      fromStride.at(plane) = staged.stride();
      to.at(plane) = output_.at(plane).row(0);
      toStride.at(plane) = output_.at(plane).stride();
    }
    const int made = sws_scale(context_.get(), from.data(), fromStride.data(), fed_ + top, count,
                               to.data(), toStride.data());
    if (made < 0) {
      throw std::runtime_error("libswscale failed on rows " + std::to_string(fed_ + top) + " to " +
                               std::to_string(fed_ + top + count) + " in scaling " +
                               sizesOf(recipe_));
    }
    scaled_ += made;
  }
  fed_ += rows;
  if (fed_ == recipe_.from.height && !isFinished(0)) {
    throw std::runtime_error("libswscale gave " + std::to_string(scaled_) + " of the " +
                             std::to_string(size(0).height) + " rows in scaling " +
                             sizesOf(recipe_));
  }
}

void Yuv420Scaler::drop(int plane, int rows) {
  dropped_.at(plane) += std::min(rows, readyRows(plane));
  output_.at(plane).giveBackRowsBefore(dropped_.at(plane));
}

}  // namespace zek::sys
