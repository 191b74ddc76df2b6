#include "system/picture/jpeg.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// clang-format off: these two need <cstdio> first, and each other in this order.
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include "system/picture_header.h"

namespace zek::sys {
namespace {

constexpr int kQuality = 75;

// Turns libjpeg's errors into exceptions. They travel by longjmp, because a C library on ARM
// has no unwind tables.
class ErrorTrap {
 public:
  template <class Codec>
  void attach(Codec& codec) {
    codec.err = jpeg_std_error(&manager_);
    codec.client_data = this;
    manager_.error_exit = &ErrorTrap::fail;
    manager_.emit_message = &ErrorTrap::warn;
  }

  // The step must have no local with a destructor.
  template <class Step>
  void run(const Step& step) {
    if (setjmp(escape_) != 0) throw std::runtime_error(message_.data());
    step();
  }

 private:
  [[noreturn]] static void fail(j_common_ptr codec) {
    auto& self = *static_cast<ErrorTrap*>(codec->client_data);
    codec->err->format_message(codec, self.message_.data());
    std::longjmp(self.escape_, 1);
  }

  // libjpeg only warns of a damaged picture, and fills the rest with grey.
  static void warn(j_common_ptr codec, int level) {
    const int code = codec->err->msg_code;
    const bool harmless = code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR ||
                          code == JWRN_ADOBE_XFORM || code == JWRN_NOT_SEQUENTIAL;
    if (level < 0 && !harmless) fail(codec);
  }

  jpeg_error_mgr manager_{};
  std::jmp_buf escape_{};
  std::array<char, JMSG_LENGTH_MAX> message_{};
};

// The rows of each plane that belong to one strip of blocks, in the form that libjpeg takes.
class Strip {
 public:
  void select(std::size_t index, const Plane& plane, int strip, int height) {
    for (int y = 0; y < height; ++y) rows_.at(index).at(y) = plane.row(strip * height + y);
    planes_.at(index) = rows_.at(index).data();
  }
  JSAMPIMAGE image() { return planes_.data(); }

 private:
  std::array<std::array<JSAMPROW, Plane::kMargin>, 3> rows_{};
  std::array<JSAMPARRAY, 3> planes_{};
};

#if JPEG_LIB_VERSION >= 70
int blockHeight(const jpeg_component_info& component) { return component.DCT_v_scaled_size; }
#else
int blockHeight(const jpeg_component_info& component) { return component.DCT_scaled_size; }
#endif

Size sizeOf(JDIMENSION width, JDIMENSION height) {
  return {static_cast<int>(width), static_cast<int>(height)};
}

// The decoder's reduction is a box filter. With half as many pixels again as are wanted, the
// Lanczos filter that follows still decides how the result looks.
unsigned reduction(Size size, Size wanted) {
  for (const int divisor : {8, 4, 2}) {
    if (size.width / divisor >= wanted.width + wanted.width / 2 &&
        size.height / divisor >= wanted.height + wanted.height / 2) {
      return divisor;
    }
  }
  return 1;
}

class Decoder {
 public:
  Decoder() { trap_.attach(codec_); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() { jpeg_destroy_decompress(&codec_); }

  Raster decode(std::string_view bytes, Size wanted, JpegLayout layout) {
    Raster raster;
    trap_.run([&] {
      jpeg_create_decompress(&codec_);
      jpeg_mem_src(&codec_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      jpeg_read_header(&codec_, TRUE);
      if (std::int64_t{codec_.image_width} * codec_.image_height > kMostPixels) {
        throw std::runtime_error("too many pixels");
      }
      codec_.scale_num = 1;
      codec_.scale_denom = reduction(sizeOf(codec_.image_width, codec_.image_height), wanted);
      const bool planar =
          codec_.jpeg_color_space == JCS_YCbCr || codec_.jpeg_color_space == JCS_GRAYSCALE;
      if (planar && layout == JpegLayout::planesIfPossible) {
        readPlanes(raster);
      } else {
        readRgba(raster);
      }
    });
    return raster;
  }

 private:
  void readPlanes(Raster& raster) {
    codec_.raw_data_out = TRUE;
    jpeg_start_decompress(&codec_);
    for (int i = 0; i < codec_.num_components; ++i) {
      const jpeg_component_info& component = codec_.comp_info[i];
      raster.emplace_back(sizeOf(component.downsampled_width, component.downsampled_height));
    }
    Strip strip;
    for (int number = 0; codec_.output_scanline < codec_.output_height; ++number) {
      for (std::size_t i = 0; i < raster.size(); ++i) {
        const jpeg_component_info& component = codec_.comp_info[i];
        strip.select(i, raster[i], number, component.v_samp_factor * blockHeight(component));
      }
      jpeg_read_raw_data(&codec_, strip.image(), Plane::kMargin);
    }
  }

  void readRgba(Raster& raster) {
    codec_.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&codec_);
    raster.emplace_back(sizeOf(codec_.output_width, codec_.output_height), kRgbaChannels);
    for (int y = 0; y < raster.front().size().height; ++y) {
      JSAMPROW row = raster.front().row(y);
      jpeg_read_scanlines(&codec_, &row, 1);
    }
  }

  ErrorTrap trap_;
  jpeg_decompress_struct codec_{};
};

// The encoder reads whole blocks; repeating the edge keeps it from bleeding into the picture.
void extendEdges(const Plane& plane) {
  constexpr int kBlock = 2 * DCTSIZE;
  const auto [width, height] = plane.size();
  for (int y = 0; y < height; ++y)
    std::fill_n(plane.row(y) + width, kBlock, plane.row(y)[width - 1]);
  for (int y = 0; y < kBlock; ++y) {
    std::copy_n(plane.row(height - 1), width + kBlock, plane.row(height + y));
  }
}

class Encoder {
 public:
  Encoder() { trap_.attach(codec_); }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder() {
    jpeg_destroy_compress(&codec_);
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(bytes_);
  }

  std::string encode(const Raster& raster) {
    stream_ = ::open_memstream(&bytes_, &size_);
    if (stream_ == nullptr) throw std::bad_alloc();
    trap_.run([&] {
      jpeg_create_compress(&codec_);
      jpeg_stdio_dest(&codec_, stream_);
      codec_.image_width = raster.front().size().width;
      codec_.image_height = raster.front().size().height;
      if (raster.front().channels() == kRgbaChannels) {
        writeRgba(raster.front());
      } else {
        writePlanes(raster);
      }
      jpeg_finish_compress(&codec_);
    });
    return {bytes_, size_};
  }

 private:
  void start(J_COLOR_SPACE colours, int components, bool planar) {
    codec_.in_color_space = colours;
    codec_.input_components = components;
    jpeg_set_defaults(&codec_);
    jpeg_set_quality(&codec_, kQuality, TRUE);
    codec_.raw_data_in = planar ? TRUE : FALSE;
    jpeg_start_compress(&codec_, TRUE);
  }

  void writePlanes(const Raster& raster) {
    std::ranges::for_each(raster, extendEdges);
    start(raster.size() == 1 ? JCS_GRAYSCALE : JCS_YCbCr, static_cast<int>(raster.size()), true);
    Strip strip;
    for (int number = 0; codec_.next_scanline < codec_.image_height; ++number) {
      for (std::size_t i = 0; i < raster.size(); ++i) {
        strip.select(i, raster[i], number, codec_.comp_info[i].v_samp_factor * DCTSIZE);
      }
      jpeg_write_raw_data(&codec_, strip.image(), codec_.max_v_samp_factor * DCTSIZE);
    }
  }

  void writeRgba(const Plane& plane) {
    start(JCS_EXT_RGBA, kRgbaChannels, false);
    for (int y = 0; y < plane.size().height; ++y) {
      JSAMPROW row = plane.row(y);
      jpeg_write_scanlines(&codec_, &row, 1);
    }
  }

  ErrorTrap trap_;
  jpeg_compress_struct codec_{};
  std::FILE* stream_ = nullptr;
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

Raster decodeJpeg(std::string_view bytes, Size wanted, JpegLayout layout) {
  return Decoder().decode(bytes, wanted, layout);
}

std::string encodeJpeg(const Raster& raster) { return Encoder().encode(raster); }

}  // namespace zek::sys
