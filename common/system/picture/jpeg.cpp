#include "system/picture/jpeg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

// clang-format off: these two need <cstdio> first, and each other in this order.
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include "system/picture/budget.h"
#include "system/picture/error_trap.h"
#include "system/picture/scaler.h"
#include "system/picture/stream.h"

namespace zek::sys {
namespace {

constexpr int kQuality = 75;

// libjpeg reads and writes the planes of a picture in strips of whole blocks. A plane's strip is
// as many blocks high as its vertical sampling factor, and a block is DCTSIZE samples high, or less
// in a reduced decode; the picture's strip is that of its most sampled plane. So no strip of a
// plane has more rows than this.
constexpr int kMostStripRows = MAX_SAMP_FACTOR * DCTSIZE;
// Y, Cb and Cr: the most planes that are read and written as they stand.
constexpr std::size_t kMostPlanes = 3;
// The blocks of a plane's last strip and last column reach past the picture's edges, by less than
// a strip below and by less than the widest plane's run of blocks across, MAX_SAMP_FACTOR of them.
// Its margin holds both.
static_assert(kMostStripRows <= Plane::kMargin);

template <class Codec>
ErrorTrap& trapOf(Codec codec) {
  return *static_cast<ErrorTrap*>(codec->client_data);
}

[[noreturn]] void fail(j_common_ptr codec) {
  std::array<char, JMSG_LENGTH_MAX> message{};
  codec->err->format_message(codec, message.data());
  trapOf(codec).escape(message.data());
}

// libjpeg only warns of a damaged picture, and fills the rest with grey.
void warn(j_common_ptr codec, int level) {
  const int code = codec->err->msg_code;
  const bool harmless = code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR ||
                        code == JWRN_ADOBE_XFORM || code == JWRN_NOT_SEQUENTIAL;
  if (level < 0 && !harmless) fail(codec);
}

// Where libjpeg's errors, and its warnings of damage, leave a codec.
class JpegTrap : public ErrorTrap {
 public:
  JpegTrap() : ErrorTrap("libjpeg") {}

  template <class Codec>
  void attach(Codec& codec) {
    codec.err = jpeg_std_error(&manager_);
    codec.client_data = static_cast<ErrorTrap*>(this);
    manager_.error_exit = &fail;
    manager_.emit_message = &warn;
  }

 private:
  jpeg_error_mgr manager_{};
};

// Reads a file for libjpeg. Its own reader has so small a buffer that the fast path of the entropy
// decoder, which needs a whole unit's worst case at hand, is seldom taken.
class Source : public jpeg_source_mgr {
 public:
  explicit Source(const std::string& path) : jpeg_source_mgr{}, file_(File::openRegular(path)) {
    init_source = term_source = [](j_decompress_ptr /*codec*/) {};
    fill_input_buffer = &Source::fill;
    skip_input_data = &Source::skip;
    resync_to_restart = jpeg_resync_to_restart;
  }

 private:
  static boolean fill(j_decompress_ptr codec) {
    auto& self = *static_cast<Source*>(codec->src);
    self.next_input_byte = reinterpret_cast<const JOCTET*>(self.buffer_.data());
    self.bytes_in_buffer = 0;
    // A read error is told as what it is, not as the end of the file.
    trapOf(codec).guard([&] { self.bytes_in_buffer = self.file_.readSome(self.buffer_); });
    if (self.bytes_in_buffer == 0) ERREXIT(codec, JERR_INPUT_EOF);
    return TRUE;
  }

  static void skip(j_decompress_ptr codec, long count) {
    jpeg_source_mgr& self = *codec->src;
    for (std::size_t left = std::max(count, 0L); left > 0;) {
      if (self.bytes_in_buffer == 0) fill(codec);
      const std::size_t step = std::min(left, self.bytes_in_buffer);
      self.next_input_byte += step;
      self.bytes_in_buffer -= step;
      left -= step;
    }
  }

  File file_;
  std::vector<char> buffer_ = std::vector<char>(std::size_t{128} << 10U);
};

// The rows of each plane that belong to one strip of its blocks, in the form that libjpeg takes.
class Strip {
 public:
  void select(std::size_t index, RowSpan rows, int height) {
    for (int y = 0; y < height; ++y) rows_.at(index).at(y) = rows.row(y);
    planes_.at(index) = rows_.at(index).data();
  }
  JSAMPIMAGE image() { return planes_.data(); }

 private:
  std::array<std::array<JSAMPROW, kMostStripRows>, kMostPlanes> rows_{};
  std::array<JSAMPARRAY, kMostPlanes> planes_{};
};

// The height of a plane's blocks as decoded, and of the smallest of any plane's, which is that of
// the most sampled plane.
#if JPEG_LIB_VERSION >= 70
int blockHeight(const jpeg_component_info& component) { return component.DCT_v_scaled_size; }
int smallestBlockHeight(const jpeg_decompress_struct& codec) { return codec.min_DCT_v_scaled_size; }
#else
int blockHeight(const jpeg_component_info& component) { return component.DCT_scaled_size; }
int smallestBlockHeight(const jpeg_decompress_struct& codec) { return codec.min_DCT_scaled_size; }
#endif

Size sizeOf(JDIMENSION width, JDIMENSION height) {
  return {static_cast<int>(width), static_cast<int>(height)};
}

// The decoder's reduction is a box filter, which leaves the look of the result to the Lanczos
// filter that follows as long as ample detail is left.
unsigned reduction(Size size, Size wanted) {
  for (const int divisor : {8, 4, 2}) {
    if (hasAmpleDetail({size.width / divisor, size.height / divisor}, wanted)) return divisor;
  }
  return 1;
}

// The colour of white paper under the inks. The files that Adobe's marker announces store ink
// inverted, 255 for none, as nearly all CMYK and YCCK files do.
void inkToRgba(std::uint8_t* pixel, int width, bool inverted) {
  constexpr int kFull = 255;
  for (int x = 0; x < width; ++x, pixel += kRgbaChannels) {
    const auto paper = [&](int i) { return inverted ? pixel[i] : kFull - pixel[i]; };
    const int key = paper(3);
    for (int i = 0; i < 3; ++i)
      pixel[i] = static_cast<std::uint8_t>((paper(i) * key + 127) / kFull);
    pixel[3] = kFull;
  }
}

class Decoder {
 public:
  explicit Decoder(const std::string& path) : source_(path) { trap_.attach(codec_); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() { jpeg_destroy_decompress(&codec_); }

  void readHeader(Size wanted) {
    trap_.run([&] {
      jpeg_create_decompress(&codec_);
      codec_.src = &source_;
      jpeg_read_header(&codec_, TRUE);
    });
    const std::int64_t held = heldBytes();
    if (held > bytesToHold(static_cast<int>(codec_.image_width))) {
      refuseToHold((codec_.progressive_mode != FALSE ? "a progressive JPEG of "
                                                     : "a JPEG in several scans of ") +
                       sizeText(sizeOf(codec_.image_width, codec_.image_height)),
                   static_cast<int>(codec_.image_width), held);
    }
    codec_.scale_num = 1;
    codec_.scale_denom = reduction(sizeOf(codec_.image_width, codec_.image_height), wanted);
  }

  // Gives the number of channels.
  int startRows() {
    const bool grey = codec_.jpeg_color_space == JCS_GRAYSCALE;
    ink_ = codec_.jpeg_color_space == JCS_CMYK || codec_.jpeg_color_space == JCS_YCCK;
    if (grey) {
      codec_.out_color_space = JCS_GRAYSCALE;
    } else {
      codec_.out_color_space = ink_ ? JCS_CMYK : JCS_EXT_RGBA;
    }
    trap_.run([&] { jpeg_start_decompress(&codec_); });
    return grey ? 1 : kRgbaChannels;
  }

  Size outputSize() const { return sizeOf(codec_.output_width, codec_.output_height); }

  void readRows(const Plane& strip) {
    const int rows = std::min(strip.size().height,
                              static_cast<int>(codec_.output_height - codec_.output_scanline));
    for (int y = 0; y < rows; ++y) {
      JSAMPROW row = strip.row(y);
      trap_.run([&] { jpeg_read_scanlines(&codec_, &row, 1); });
      if (ink_) inkToRgba(row, strip.size().width, codec_.saw_Adobe_marker != FALSE);
    }
  }

  // A progressive JPEG, or one whose planes come in scans of their own, is held whole until its
  // last scan, as coefficients: two bytes for each sample of each plane, whatever is wanted.
  std::int64_t heldBytes() const {
    if (codec_.progressive_mode == FALSE && codec_.comps_in_scan == codec_.num_components) return 0;
    const auto roundedUp = [](JDIMENSION count, int multiple) {
      return (std::int64_t{count} + multiple - 1) / multiple * multiple;
    };
    std::int64_t bytes = 0;
    for (int i = 0; i < codec_.num_components; ++i) {
      const jpeg_component_info& plane = codec_.comp_info[i];
      bytes += roundedUp(plane.width_in_blocks, plane.h_samp_factor) *
               roundedUp(plane.height_in_blocks, plane.v_samp_factor) *
               static_cast<std::int64_t>(sizeof(JBLOCK));
    }
    return bytes;
  }

  bool hasUsualPlanes() const {
    return codec_.jpeg_color_space == JCS_YCbCr || codec_.jpeg_color_space == JCS_GRAYSCALE;
  }

  // Gives the size of each plane.
  std::vector<Size> startPlanes() {
    codec_.raw_data_out = TRUE;
    trap_.run([&] { jpeg_start_decompress(&codec_); });
    stripsAtOnce_ = std::max(1, Scaler::kRowsAtOnce / pictureStripRows());
    std::vector<Size> sizes;
    for (int i = 0; i < codec_.num_components; ++i) {
      const jpeg_component_info& component = codec_.comp_info[i];
      sizes.push_back(sizeOf(component.downsampled_width, component.downsampled_height));
      buffers_.emplace_back(Size{sizes.back().width, stripsAtOnce_ * planeStripRows(i)});
    }
    return sizes;
  }

  // Hands the next strips of the planes to their scalers, as many as they take at once. False
  // when there is none.
  template <class Planes>
  bool readStripsInto(Planes& scalers) {
    if (codec_.output_scanline >= codec_.output_height) return false;
    for (int strip = 0; strip < stripsAtOnce_ && codec_.output_scanline < codec_.output_height;
         ++strip) {
      for (std::size_t i = 0; i < buffers_.size(); ++i) {
        const int rows = planeStripRows(static_cast<int>(i));
        strip_.select(i, buffers_[i].rows(strip * rows), rows);
      }
      trap_.run([&] { jpeg_read_raw_data(&codec_, strip_.image(), pictureStripRows()); });
    }
    scalers.feed(buffers_);
    return true;
  }

 private:
  Source source_;
  bool ink_ = false;
  int planeStripRows(int plane) const {
    const jpeg_component_info& component = codec_.comp_info[plane];
    return component.v_samp_factor * blockHeight(component);
  }
  int pictureStripRows() const { return codec_.max_v_samp_factor * smallestBlockHeight(codec_); }

  std::vector<Plane> buffers_;  // each plane's strips, as many as are read at once
  int stripsAtOnce_ = 1;
  Strip strip_;
  JpegTrap trap_;
  jpeg_decompress_struct codec_{};
};

// The encoder reads each of a plane's rows up to the end of its last block, less than DCTSIZE
// samples past the plane's width, and takes a whole strip of rows. Repeating the edges keeps what
// lies beyond from bleeding into the picture.
void extendEdges(RowSpan rows, int width, int filledRows, int stripHeight) {
  for (int y = 0; y < stripHeight; ++y) {
    if (y >= filledRows) std::copy_n(rows.row(y - 1), width, rows.row(y));
    std::fill_n(rows.row(y) + width, DCTSIZE, rows.row(y)[width - 1]);
  }
}

class Encoder {
 public:
  explicit Encoder(const File& output) : output_(streamOf(output, "wb")) { trap_.attach(codec_); }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder() { jpeg_destroy_compress(&codec_); }

  void start(Size size, J_COLOR_SPACE colours, int components, bool raw) {
    trap_.run([&] {
      jpeg_create_compress(&codec_);
      jpeg_stdio_dest(&codec_, output_.get());
      codec_.image_width = size.width;
      codec_.image_height = size.height;
      codec_.in_color_space = colours;
      codec_.input_components = components;
      jpeg_set_defaults(&codec_);
      jpeg_set_quality(&codec_, kQuality, TRUE);
      // At this quality its rounding is lost in that of the quantisation: a few hundredths of a dB.
      codec_.dct_method = JDCT_IFAST;
      codec_.raw_data_in = raw ? TRUE : FALSE;
      jpeg_start_compress(&codec_, TRUE);
    });
  }

  void writeRow(JSAMPROW row) {
    trap_.run([&] { jpeg_write_scanlines(&codec_, &row, 1); });
  }

  // Takes the next strip of each plane from its scaler. False when one of them has none ready.
  template <class Planes>
  bool writeStripFrom(Planes& scalers) {
    // A plane's strip, and the picture's, which is that of its most sampled plane.
    const auto heightOf = [&](int i) { return codec_.comp_info[i].v_samp_factor * DCTSIZE; };
    const int planes = codec_.num_components;
    for (int i = 0; i < planes; ++i) {
      if (scalers.readyRows(i) < (scalers.isFinished(i) ? 1 : heightOf(i))) return false;
    }
    Strip strip;
    for (int i = 0; i < planes; ++i) {
      extendEdges(scalers.ready(i), scalers.size(i).width, scalers.readyRows(i), heightOf(i));
      strip.select(i, scalers.ready(i), heightOf(i));
    }
    const int rows = codec_.max_v_samp_factor * DCTSIZE;
    trap_.run([&] { jpeg_write_raw_data(&codec_, strip.image(), rows); });
    for (int i = 0; i < planes; ++i) scalers.drop(i, heightOf(i));
    return true;
  }

  // libjpeg flushes the stream, and fails if that does.
  void finish() {
    trap_.run([&] { jpeg_finish_compress(&codec_); });
  }

 private:
  Stream output_;
  JpegTrap trap_;
  jpeg_compress_struct codec_{};
};

// A reduced decode leaves the chroma planes as large as the luma. Over so many samples the Lanczos
// filter would cost more than all other scaling, for detail that the encoder then throws away.
Scaler::Filter chromaFilter(Size plane, Size half) {
  const bool ample = plane.width >= 3 * half.width && plane.height >= 3 * half.height;
  return ample ? Scaler::Filter::average : Scaler::Filter::lossyLanczos;
}

// The planes of a picture, each scaled on its own.
class SeparatePlanes {
 public:
  explicit SeparatePlanes(const std::vector<Size>& planes, Size picture) {
    for (const Size plane : planes) {
      scalers_.emplace_back(plane, scalers_.empty() ? picture : halvedSize(picture), 1,
                            scalers_.empty() ? Scaler::Filter::lossyLanczos
                                             : chromaFilter(plane, halvedSize(picture)));
    }
  }
  void feed(const std::vector<Plane>& strips) {
    for (std::size_t i = 0; i < scalers_.size(); ++i) scalers_[i].feed(strips.at(i));
  }
  Size size(int plane) const { return scalers_.at(plane).size(); }
  RowSpan ready(int plane) const { return scalers_.at(plane).ready(); }
  int readyRows(int plane) const { return scalers_.at(plane).readyRows(); }
  bool isFinished(int plane) const { return scalers_.at(plane).isFinished(); }
  void drop(int plane, int rows) { scalers_.at(plane).drop(rows); }

 private:
  std::vector<Scaler> scalers_;
};

// Whether the planes are the luma and chroma halved both ways, each of which one context scales
// as it would scale them apart.
bool takenTogether(const std::vector<Size>& planes, Size picture) {
  return planes.size() == Yuv420Scaler::kPlanes && planes[1] == halvedSize(planes[0]) &&
         planes[2] == planes[1] &&
         chromaFilter(planes[1], halvedSize(picture)) == Scaler::Filter::lossyLanczos &&
         Yuv420Scaler::takes(planes[0], picture);
}

}  // namespace

std::unique_ptr<RowReader> readJpegRows(const std::string& path, Size wanted) {
  class Rows : public RowReader {
   public:
    Rows(const std::string& path, Size wanted) : decoder_(path) {
      decoder_.readHeader(wanted);
      channels_ = decoder_.startRows();
    }
    Size size() const override { return decoder_.outputSize(); }
    int channels() const override { return channels_; }
    void read(const Plane& strip) override { decoder_.readRows(strip); }

   private:
    Decoder decoder_;
    int channels_ = 1;
  };
  return std::make_unique<Rows>(path, wanted);
}

std::unique_ptr<RowWriter> writeJpegRows(const File& output, Size size, int channels) {
  class Rows : public RowWriter {
   public:
    Rows(const File& output, Size size, int channels) : encoder_(output) {
      encoder_.start(size, channels == 1 ? JCS_GRAYSCALE : JCS_EXT_RGBA, channels, false);
    }
    void write(RowSpan rows, int count) override {
      for (int y = 0; y < count; ++y) encoder_.writeRow(rows.row(y));
    }
    void finish() override { encoder_.finish(); }

   private:
    Encoder encoder_;
  };
  return std::make_unique<Rows>(output, size, channels);
}

bool resizeJpegPlanes(const std::string& path, Size size, const File& output) {
  Decoder decoder(path);
  decoder.readHeader(size);
  if (!decoder.hasUsualPlanes()) return false;

  const std::vector<Size> planes = decoder.startPlanes();
  const auto transcode = [&](auto& scalers) {
    Encoder encoder(output);
    encoder.start(size, planes.size() == 1 ? JCS_GRAYSCALE : JCS_YCbCr,
                  static_cast<int>(planes.size()), true);
    while (decoder.readStripsInto(scalers)) {
      while (encoder.writeStripFrom(scalers)) {
      }
    }
    encoder.finish();
  };
  if (takenTogether(planes, size)) {
    Yuv420Scaler scalers(planes[0], size);
    transcode(scalers);
  } else {
    SeparatePlanes scalers(planes, size);
    transcode(scalers);
  }
  return true;
}

}  // namespace zek::sys
