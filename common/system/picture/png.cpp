/*
 * Reads and writes PNG pictures row by row through libpng, whose calls on the picture's data run
 * inside an ErrorTrap. A reader takes the header first, then settles how many interlace passes to
 * decode, and only then sets the conversions to 8-bit grey or RGBA, as each step needs what the
 * one before found. From there a plain picture streams straight into the caller's strips, while an
 * interlaced one is gathered into a grid at the first read and copied out of it. The writer sends
 * its header when it is made, then takes rows, and must be finished to end the file.
 */
#include "system/picture/png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "system/picture/budget.h"
#include "system/picture/error_trap.h"
#include "system/picture/stream.h"

namespace zek::sys {
namespace {

// libpng requires that its error handler never return, hence the escape through the trap whose
// address the codec was made with.
[[noreturn]] void fail(png_structp codec, png_const_charp message) {
  static_cast<ErrorTrap*>(png_get_error_ptr(codec))->escape(message);
}

// Of no concern: libpng goes on.
void warn(png_structp /*codec*/, png_const_charp /*message*/) {}

// Adam7 sends every eighth pixel each way first, then fills the gaps in six passes more. After
// each pass the pixels at hand form a grid: every eighth column and row after the first, every
// fourth column and eighth row after the second, and so on.
struct Pass {
  int firstColumn;
  int columnStep;
  int firstRow;
  int rowStep;
  Size grid;  // the steps of the grid that the passes up to this one make
};
// Each pass's places are multiples of the grid steps of that pass and of all later ones, so that
// readPasses can divide by the step without a remainder.
constexpr std::array<Pass, 7> kPasses{{{0, 8, 0, 8, {8, 8}},
                                       {4, 8, 0, 8, {4, 8}},
                                       {0, 4, 4, 8, {4, 4}},
                                       {2, 4, 0, 4, {2, 4}},
                                       {0, 2, 2, 4, {2, 2}},
                                       {1, 2, 0, 2, {1, 2}},
                                       {0, 1, 1, 2, {1, 1}}}};

// Counts first, first + step and so on below length. In a width of 10, the second pass has (10 - 4
// + 7) / 8 = 1 column, the one at 4, since 12 lies outside.
int countFrom(int first, int step, int length) {
  return std::max(0, (length - first + step - 1) / step);
}

// Takes a count of passes from 1 up, not an index. A picture of 100 by 50 has a grid of 25 by 13
// after three passes, with steps of 4 both ways.
Size gridAfter(int passes, Size size) {
  const Size step = kPasses.at(passes - 1).grid;
  return {countFrom(0, step.width, size.width), countFrom(0, step.height, size.height)};
}

// Owns libpng's two structures. The trap must outlive it, as libpng keeps the trap's address for
// reporting errors.
template <bool kReading>
class Codec {
 public:
  explicit Codec(ErrorTrap& trap)
      : codec_(kReading ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &trap, &fail, &warn)
                        : png_create_write_struct(PNG_LIBPNG_VER_STRING, &trap, &fail, &warn)),
        info_(codec_ != nullptr ? png_create_info_struct(codec_) : nullptr) {
    // Either allocation failing ends here with a null info_. The destructor does not run for an
    // object whose constructor throws, so what was made is freed by hand.
    if (info_ == nullptr) {
      destroy();
      throw std::bad_alloc();
    }
  }
  Codec(const Codec&) = delete;
  Codec& operator=(const Codec&) = delete;
  ~Codec() { destroy(); }

  png_structp codec() const { return codec_; }
  png_infop info() const { return info_; }

 private:
  void destroy() {
    if constexpr (kReading) {
      png_destroy_read_struct(&codec_, &info_, nullptr);
    } else {
      png_destroy_write_struct(&codec_, &info_);
    }
  }

  png_structp codec_;
  png_infop info_;
};

// The members' order matters: trap_ comes before png_, which is built with its address and is
// destroyed before it.
class Reader : public RowReader {
 public:
  Reader(const std::string& path, Size wanted) : file_(File::openRegular(path)), png_(trap_) {
    trap_.run([&] { readInfo(); });
    choosePasses(wanted);
    trap_.run([&] { transform(); });
  }

  // For an interlaced picture this is the size of the chosen grid, often smaller than the file's,
  // and callers must measure their strips by it.
  Size size() const override { return interlaced_ ? gridAfter(passes_, size_) : size_; }
  int channels() const override { return channels_; }

  void read(const Plane& strip) override {
    const int rows = std::min(strip.size().height, size().height - next_);
    if (interlaced_) {
      const Plane& grid = readPasses();
      for (int y = 0; y < rows; ++y) {
        std::copy_n(grid.row(next_ + y), size().width * channels_, strip.row(y));
      }
    } else {
      trap_.run([&] {
        for (int y = 0; y < rows; ++y) png_read_row(png_.codec(), strip.row(y), nullptr);
      });
    }
    next_ += rows;
  }

 private:
  void readInfo() {
    // The Reader itself is the pointer that readData gets back, and it must be set before the
    // first read. PNG keeps both sides below 2^31, so they fit an int.
    png_set_read_fn(png_.codec(), this, &Reader::readData);
    png_read_info(png_.codec(), png_.info());
    size_ = {static_cast<int>(png_get_image_width(png_.codec(), png_.info())),
             static_cast<int>(png_get_image_height(png_.codec(), png_.info()))};
    interlaced_ = png_get_interlace_type(png_.codec(), png_.info()) != PNG_INTERLACE_NONE;
  }

  // An interlaced picture is held, but only as far as its passes have ample detail for the size
  // wanted, or less if that is too much and the size wanted is still there.
  void choosePasses(Size wanted) {
    // A negative limit refuses even a picture read row by row. An interlaced one needs no test
    // here: whatever it holds exceeds a negative limit, so it reaches refuseToHold below.
    const std::int64_t most = bytesToHold(size_.width);
    if (!interlaced_) {
      if (most < 0) {
        throw std::runtime_error("a PNG of " + sizeText(size_) +
                                 " is too wide for its rows to be scaled within the memory");
      }
      return;
    }
    // Counted in four channels, as transform() has not yet told grey from colour. In 64 bits,
    // because 30000 by 20000 pixels already take 2.4 billion bytes.
    const auto heldAfter = [&](int passes) {
      const Size grid = gridAfter(passes, size_);
      return std::int64_t{grid.width} * grid.height * kRgbaChannels;
    };
    passes_ = 1;
    while (passes_ < std::ssize(kPasses) && !hasAmpleDetail(gridAfter(passes_, size_), wanted)) {
      ++passes_;
    }
    const auto covers = [&](Size grid) {
      return grid.width >= wanted.width && grid.height >= wanted.height;
    };
    // Gives up ample detail but never the size wanted. For 300 by 200 out of 1600 by 1200, five
    // passes (800 by 600) may fall to four (800 by 300) or three (400 by 300), but not to two,
    // which have only 150 rows.
    while (passes_ > 1 && heldAfter(passes_) > most && covers(gridAfter(passes_ - 1, size_))) {
      --passes_;
    }
    if (heldAfter(passes_) > most) {
      refuseToHold("an interlaced PNG of " + sizeText(size_), size_.width, heldAfter(passes_));
    }
  }

  // Every kind comes out in 8 bits: palettes and low depths expanded, 16 bits rounded, and
  // transparency as alpha.
  void transform() {
    png_structp codec = png_.codec();
    png_infop info = png_.info();
    const int type = png_get_color_type(codec, info);
    // A grey picture with a tRNS chunk has transparency too, and so goes out as RGBA.
    const bool grey = (type & PNG_COLOR_MASK_COLOR) == 0 && (type & PNG_COLOR_MASK_ALPHA) == 0 &&
                      png_get_valid(codec, info, PNG_INFO_tRNS) == 0;
    png_set_expand(codec);
    png_set_scale_16(codec);
    if (!grey) {
      png_set_gray_to_rgb(codec);
      // Pixels without alpha become opaque; those that have it, from the file or from the
      // expansion of tRNS, keep theirs.
      png_set_add_alpha(codec, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(codec, info);
    channels_ = grey ? 1 : kRgbaChannels;
    // Rows are decoded straight into planes laid out for this many bytes, so a longer row would
    // write over what follows.
    if (png_get_rowbytes(codec, info) != static_cast<std::size_t>(size_.width) * channels_) {
      png_error(codec, "unexpected row size");
    }
  }

  // The passes come as the small pictures that they are, and each pixel goes to its place in
  // the grid, which is read once and given.
  const Plane& readPasses() {
    if (grid_) return *grid_;
    const Plane& grid = grid_.emplace(size(), channels_);
    // Wide enough for a row of any pass, the last one's being as wide as the picture.
    const Plane row({size_.width, 1}, channels_);
    const Size step = kPasses.at(passes_ - 1).grid;
    trap_.run([&] {
      for (int pass = 0; pass < passes_; ++pass) {
        const Pass& each = kPasses.at(pass);
        const int width = countFrom(each.firstColumn, each.columnStep, size_.width);
        const int height = countFrom(each.firstRow, each.rowStep, size_.height);
        // libpng skips a pass without pixels by itself, so asking for its rows would take those of
        // the next. A picture 4 wide has no second pass, which starts at column 4.
        for (int y = 0; width > 0 && y < height; ++y) {
          png_read_row(png_.codec(), row.row(0), nullptr);
          // With five passes chosen the step is 2 by 2: row 1 of the third pass is the picture's
          // row 4 + 8 = 12, and lands in the grid's row 6.
          std::uint8_t* target = grid.row((each.firstRow + y * each.rowStep) / step.height);
          for (int x = 0; x < width; ++x) {
            const int column = (each.firstColumn + x * each.columnStep) / step.width;
            std::copy_n(row.row(0) + std::ptrdiff_t{x} * channels_, channels_,
                        target + std::ptrdiff_t{column} * channels_);
          }
        }
      }
    });
    return grid;
  }

  // libpng cannot be told of a short read: it gets all of length or an error. What readFully
  // throws would have to cross libpng's C frames, so it goes through the trap's guard.
  static void readData(png_structp codec, png_bytep data, std::size_t length) {
    auto& self = *static_cast<Reader*>(png_get_io_ptr(codec));
    self.trap_.guard([&] { self.readFully({reinterpret_cast<char*>(data), length}); });
  }

  // A read error is told as what it is, not as the end of the file.
  void readFully(std::span<char> bytes) {
    while (!bytes.empty()) {
      if (buffered_.empty()) {
        // Refilled only once used up, since buffered_ is a view into buffer_ and a refill
        // overwrites it. Nothing read means the end of the file.
        buffered_ = std::span(buffer_).first(file_.readSome(buffer_));
        if (buffered_.empty()) throw std::runtime_error("the PNG ends early");
      }
      const std::size_t count = std::min(bytes.size(), buffered_.size());
      std::copy_n(buffered_.begin(), count, bytes.begin());
      bytes = bytes.subspan(count);
      buffered_ = buffered_.subspan(count);
    }
  }

  ErrorTrap trap_{"libpng"};
  File file_;
  std::vector<char> buffer_ = std::vector<char>(std::size_t{64} << 10U);
  std::span<char> buffered_;
  Codec<true> png_;
  Size size_;
  bool interlaced_ = false;
  int passes_ = kPasses.size();
  int channels_ = 1;
  int next_ = 0;
  std::optional<Plane> grid_;
};

// As in Reader, trap_ precedes png_; output_ does too, so the stream is still open while libpng's
// structures are freed.
class Writer : public RowWriter {
 public:
  Writer(const File& output, Size size, int channels)
      : output_(streamOf(output, "wb")), png_(trap_) {
    trap_.run([&] {
      png_init_io(png_.codec(), output_.get());
      png_set_IHDR(png_.codec(), png_.info(), size.width, size.height, 8,
                   channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB_ALPHA,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png_.codec(), png_.info());
    });
  }

  // A count of 0 writes nothing, which happens when the scaler has no row ready yet.
  void write(RowSpan rows, int count) override {
    trap_.run([&] {
      for (int y = 0; y < count; ++y) png_write_row(png_.codec(), rows.row(y));
    });
  }

  void finish() override {
    trap_.run([&] { png_write_end(png_.codec(), png_.info()); });
    // The last bytes may still lie in the stream's buffer, so a full disk may show only here.
    if (std::fflush(output_.get()) != 0) throw OsError(errno);
  }

 private:
  ErrorTrap trap_{"libpng"};
  Stream output_;
  Codec<false> png_;
};

}  // namespace

// A file that cannot be opened or has a bad header fails here; damage in the pixels shows only in
// read().
std::unique_ptr<RowReader> readPngRows(const std::string& path, Size wanted) {
  return std::make_unique<Reader>(path, wanted);
}

std::unique_ptr<RowWriter> writePngRows(const File& output, Size size, int channels) {
  return std::make_unique<Writer>(output, size, channels);
}

}  // namespace zek::sys
