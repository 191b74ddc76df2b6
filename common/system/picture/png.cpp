#include "system/picture/png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>

#include "system/picture/stream.h"
#include "system/picture_header.h"

namespace zek::sys {
namespace {

// Turns libpng's errors into exceptions. They travel by longjmp, because a C library on ARM has no
// unwind tables. Its warnings are of no concern: it goes on.
class ErrorTrap {
 public:
  // The step must have no local with a destructor.
  template <class Step>
  void run(const Step& step) {
    if (setjmp(escape_) != 0) throw std::runtime_error(message_.data());
    step();
  }

  [[noreturn]] static void fail(png_structp codec, png_const_charp message) {
    auto& self = *static_cast<ErrorTrap*>(png_get_error_ptr(codec));
    std::snprintf(self.message_.data(), self.message_.size(), "%s", message);
    std::longjmp(self.escape_, 1);
  }

  static void warn(png_structp /*codec*/, png_const_charp /*message*/) {}

 private:
  std::jmp_buf escape_{};
  std::array<char, 200> message_{};  // NOLINT(readability-magic-numbers)
};

template <bool kReading>
class Codec {
 public:
  explicit Codec(ErrorTrap& trap)
      : codec_(kReading ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &trap, &ErrorTrap::fail,
                                                 &ErrorTrap::warn)
                        : png_create_write_struct(PNG_LIBPNG_VER_STRING, &trap, &ErrorTrap::fail,
                                                  &ErrorTrap::warn)),
        info_(codec_ != nullptr ? png_create_info_struct(codec_) : nullptr) {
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

class Reader : public RowReader {
 public:
  Reader(const std::string& path, bool rgba)
      : input_(streamOf(File::openRegular(path), "rb")), png_(trap_) {
    trap_.run([&] { start(rgba); });
  }

  Size size() const override { return size_; }
  int channels() const override { return channels_; }

  void read(const Plane& strip) override {
    const int rows = std::min(strip.size().height, size_.height - next_);
    if (passes_ > 1) {
      readWhole();
      for (int y = 0; y < rows; ++y) {
        std::copy_n(whole_->row(next_ + y), size_.width * channels_, strip.row(y));
      }
    } else {
      trap_.run([&] {
        for (int y = 0; y < rows; ++y) png_read_row(png_.codec(), strip.row(y), nullptr);
      });
    }
    next_ += rows;
  }

 private:
  // Every kind comes out in 8 bits: palettes and low depths expanded, 16 bits rounded, and
  // transparency as alpha.
  void start(bool rgba) {
    png_structp codec = png_.codec();
    png_infop info = png_.info();
    png_init_io(codec, input_.get());
    png_read_info(codec, info);
    if (std::int64_t{png_get_image_width(codec, info)} * png_get_image_height(codec, info) >
        kMostPixels) {
      png_error(codec, "too many pixels");
    }
    const int type = png_get_color_type(codec, info);
    const bool grey = (type & PNG_COLOR_MASK_COLOR) == 0 && (type & PNG_COLOR_MASK_ALPHA) == 0 &&
                      png_get_valid(codec, info, PNG_INFO_tRNS) == 0 && !rgba;
    png_set_expand(codec);
    png_set_scale_16(codec);
    if (!grey) {
      png_set_gray_to_rgb(codec);
      png_set_add_alpha(codec, 0xFF, PNG_FILLER_AFTER);
    }
    passes_ = png_set_interlace_handling(codec);
    png_read_update_info(codec, info);
    size_ = {static_cast<int>(png_get_image_width(codec, info)),
             static_cast<int>(png_get_image_height(codec, info))};
    channels_ = grey ? 1 : kRgbaChannels;
    if (png_get_rowbytes(codec, info) != static_cast<std::size_t>(size_.width) * channels_) {
      png_error(codec, "unexpected row size");
    }
  }

  void readWhole() {
    if (whole_) return;
    whole_.emplace(size_, channels_);
    const Plane& whole = *whole_;
    trap_.run([&] {
      for (int pass = 0; pass < passes_; ++pass) {
        for (int y = 0; y < size_.height; ++y) png_read_row(png_.codec(), whole.row(y), nullptr);
      }
    });
  }

  ErrorTrap trap_;
  Stream input_;
  Codec<true> png_;
  Size size_;
  int channels_ = 1;
  int passes_ = 1;
  int next_ = 0;
  std::optional<Plane> whole_;
};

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

  void write(const Plane& rows, int count) override {
    trap_.run([&] {
      for (int y = 0; y < count; ++y) png_write_row(png_.codec(), rows.row(y));
    });
  }

  void finish() override {
    trap_.run([&] { png_write_end(png_.codec(), png_.info()); });
    if (std::fflush(output_.get()) != 0) throw OsError(errno);
  }

 private:
  ErrorTrap trap_;
  Stream output_;
  Codec<false> png_;
};

}  // namespace

std::unique_ptr<RowReader> readPngRows(const std::string& path, bool rgba) {
  return std::make_unique<Reader>(path, rgba);
}

std::unique_ptr<RowWriter> writePngRows(const File& output, Size size, int channels) {
  return std::make_unique<Writer>(output, size, channels);
}

Plane decodePng(const std::string& path) {
  Reader rows(path, true);
  Plane picture(rows.size(), kRgbaChannels);
  rows.read(picture);
  return picture;
}

void encodePng(const Plane& picture, const File& output) {
  Writer rows(output, picture.size(), picture.channels());
  rows.write(picture, picture.size().height);
  rows.finish();
}

}  // namespace zek::sys
