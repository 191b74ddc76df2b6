#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "system/picture/plane.h"

struct SwsContext;

namespace zek::sys {

// Scales one plane, strip by strip. The output is as high as the picture, but the memory of rows
// that are dropped as they become ready goes back, so that little of it is held at any time.
//
// libswscale, given a picture strip by strip, reads before the lines that it holds once a filter
// spans more than about 256 samples of the source, and a Lanczos filter spans six times the
// shrink: it would crash on a shrink of some 40 times. Nor does it make a context that grows a
// single sample into thousands. So a side that shrinks many times is first averaged over whole
// boxes of samples here, and a side of one sample is doubled.
class Scaler {
 public:
  // `lossyLanczos` is for a result that is then compressed with loss, in which a filter of
  // slightly other lobes is lost: it may take the lobes that libswscale runs fastest.
  enum class Filter { lanczos, lossyLanczos, average };

  // The rows best fed at once: each call of libswscale has a cost of its own.
  static constexpr int kRowsAtOnce = 32;

  Scaler(Size from, Size to, int channels, Filter filter = Filter::lanczos);
  Scaler(Scaler&&) noexcept = default;
  Scaler& operator=(Scaler&&) noexcept = default;
  Scaler(const Scaler&) = delete;
  Scaler& operator=(const Scaler&) = delete;
  ~Scaler();

  // Takes the next rows of the source. Those beyond its end are ignored.
  void feed(const Plane& strip);

  Size size() const { return output_.size(); }
  // The scaled rows that have not been dropped.
  RowSpan ready() const { return output_.rows(dropped_); }
  int readyRows() const { return scaled_ - dropped_; }
  bool isFinished() const { return scaled_ == output_.size().height; }
  void drop(int rows);

  // What a context of libswscale is made for.
  struct Recipe {
    Size from;
    Size to;
    int channels = 1;
    Filter filter = Filter::lanczos;
    // The Y, Cb and Cr planes of a Yuv420Scaler, of which `from` and `to` are the luma's.
    bool yuv420 = false;
    bool operator==(const Recipe&) const = default;
  };

 private:
  // How one side of the source is averaged before libswscale sees it: `count` boxes, each of whole
  // samples, or two of the same sample when the side has only one.
  struct Boxes {
    Boxes(int side, int to);
    bool isIdentity() const { return count == from; }
    int from;
    int count;
    int narrowest = 0;        // samples in the narrowest box, and one more in the others
    int widest = 0;           // samples in the widest box
    std::vector<int> begins;  // the first sample of each box
    std::vector<int> ends;    // and the one after its last
  };

  template <typename Sum>
  void average(const Plane& strip, int rows, std::vector<Sum>& sums);
  template <typename Sum>
  void emit(int box, const std::vector<Sum>& sums);
  void copy(const Plane& strip, int rows);
  void scale(int rows);

  Boxes across_;
  Boxes down_;
  Recipe recipe_;
  std::unique_ptr<SwsContext, void (*)(SwsContext*)> context_;
  Plane output_;
  int fed_ = 0;      // rows of the source
  int reduced_ = 0;  // rows given to libswscale
  int scaled_ = 0;
  int dropped_ = 0;
  // Only when averaging: the sums of the box row being gathered, in one of the two. They take 32
  // bits where no box can overflow them, and 64 only beyond: 32-bit ARM adds, multiplies and
  // divides in 64 bits in several instructions each.
  std::vector<std::uint32_t> narrowSums_;
  std::vector<std::uint64_t> wideSums_;
  int nextBox_ = 0;
  // The rows that libswscale is given next, averaged or copied from a strip: they are the
  // scaler's own, whose margins it may fill, where a strip may be read by others at once.
  Plane staged_;
  int stagedRows_ = 0;
};

// The size of a plane of chroma halved both ways.
inline Size halvedSize(Size picture) { return {(picture.width + 1) / 2, (picture.height + 1) / 2}; }

// Scales the Y, Cb and Cr planes of a picture whose chroma is halved both ways, as in most JPEGs,
// with the filter of Filter::lossyLanczos, in one context of libswscale: working out its filters,
// which takes longer than scaling a backdrop, is then done for the luma and once for both chroma
// planes, where the scaler of each plane on its own would also work out those of chroma that a
// grey plane never uses. The result is that of three Scalers, byte for byte on ARM; elsewhere the
// row of chroma before the last may differ by one, as libswscale's vector code for x86 rounds
// otherwise than its plain code, which writes the last two rows of each plane.
class Yuv420Scaler {
 public:
  static constexpr int kPlanes = 3;

  // Whether it can scale such a picture: one that a Scaler gives to libswscale as it is, with no
  // averaging first.
  static bool takes(Size from, Size to);

  Yuv420Scaler(Size from, Size to);
  Yuv420Scaler(const Yuv420Scaler&) = delete;
  Yuv420Scaler& operator=(const Yuv420Scaler&) = delete;
  ~Yuv420Scaler();

  // Takes the next rows of each plane, those of the chroma half as many as the luma's, rounded
  // up. Each strip but the last has an even number of rows.
  void feed(const std::vector<Plane>& strips);

  Size size(int plane) const { return output_.at(plane).size(); }
  RowSpan ready(int plane) const { return output_.at(plane).rows(dropped_.at(plane)); }
  int readyRows(int plane) const { return scaledRows(plane) - dropped_.at(plane); }
  bool isFinished(int plane) const { return scaledRows(plane) == size(plane).height; }
  void drop(int plane, int rows);

 private:
  int scaledRows(int plane) const;

  Scaler::Recipe recipe_;
  std::unique_ptr<SwsContext, void (*)(SwsContext*)> context_;
  std::array<Plane, kPlanes> output_;
  std::array<Plane, kPlanes> staged_;
  int fed_ = 0;     // rows of the luma
  int scaled_ = 0;  // and those made of it
  std::array<int, kPlanes> dropped_{};
};

}  // namespace zek::sys
