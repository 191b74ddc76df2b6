#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// clang-format off: it needs <cstdio> first.
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <span>

#include "system/errors.h"
#include "system/file.h"
#include "system/picture/budget.h"
#include "system/picture/jpeg.h"
#include "system/picture/png.h"
#include "system/picture/resize.h"
#include "system/picture/scaler.h"
#include "system/picture_header.h"
#include "tests/unit/scratch.h"

namespace {

// While set, every allocation of this thread fails.
thread_local bool allocationsFail = false;

// Null where it fails. Whatever it gives, free() takes back.
void* allocate(std::size_t size,
               std::align_val_t alignment = std::align_val_t{alignof(std::max_align_t)}) noexcept {
  if (allocationsFail) return nullptr;
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t bytes = std::max<std::size_t>(size, 1);
  if (align <= alignof(std::max_align_t)) return std::malloc(bytes);
  return std::aligned_alloc(align, (bytes + align - 1) / align * align);
}

void* allocateOrThrow(std::size_t size,
                      std::align_val_t alignment = std::align_val_t{alignof(std::max_align_t)}) {
  void* memory = allocate(size, alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

// Every form that the library has, since each that is left out takes memory
// that the replaced delete would give to free, or the other way round: the
// sanitizers' own forms among them. The compiler takes these for the library's
// own, which malloc and free may not stand in for.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size, alignment);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t /*size*/,
                       std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t& /*unused*/) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t& /*unused*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*unused*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*unused*/) noexcept {
  std::free(memory);
}
#pragma GCC diagnostic pop

namespace zek::sys {
namespace {

using namespace std::string_literals;

// A whole picture, in RGBA, as the rows of a JPEG or PNG file of it come: grey
// in each colour.
Plane decodedWhole(const std::string& path, Size wanted) {
  const auto rows = path.ends_with(".png") ? readPngRows(path, wanted) : readJpegRows(path, wanted);
  Plane read(rows->size(), rows->channels());
  rows->read(read);
  if (rows->channels() == kRgbaChannels) return read;
  Plane picture(rows->size(), kRgbaChannels);
  for (int y = 0; y < picture.size().height; ++y) {
    for (int x = 0; x < picture.size().width; ++x) {
      const std::uint8_t grey = read.row(y)[x];
      std::ranges::copy(std::array{grey, grey, grey, std::uint8_t{255}},
                        picture.row(y) + std::ptrdiff_t{x} * kRgbaChannels);
    }
  }
  return picture;
}

void encodePng(const Plane& picture, const File& output) {
  const auto rows = writePngRows(output, picture.size(), picture.channels());
  rows->write(picture.rows(), picture.size().height);
  rows->finish();
}

struct JpegKind {
  const char* name;
  J_COLOR_SPACE colours = JCS_YCbCr;
  int across = 2;  // luma samples to one of chroma
  int down = 2;
  bool progressive = false;
};

// Red grows to the right and blue downwards, so that a misplaced plane shows.
// Each sample is taken at its pixel's centre, so that any scaling of the ramp
// is the ramp again.
double ramp(int at, int length) { return 255 * (at + 0.5) / length; }

Plane gradient(Size size) {
  Plane plane(size, kRgbaChannels);
  for (int y = 0; y < size.height; ++y) {
    std::uint8_t* sample = plane.row(y);
    for (int x = 0; x < size.width; ++x) {
      for (const double value : {ramp(x, size.width), 100.0, ramp(y, size.height), 255.0})
        *sample++ = static_cast<std::uint8_t>(value);
    }
  }
  return plane;
}

// The rows come one by one, so that a large picture need not be held.
using RowSource = std::function<std::uint8_t*(int y)>;

void writeJpeg(const char* path, Size size, const JpegKind& kind, bool metadata,
               const RowSource& rowAt) {
  std::FILE* file = std::fopen(path, "wb");
  jpeg_error_mgr errors{};
  jpeg_compress_struct codec{};
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = size.width;
  codec.image_height = size.height;
  codec.input_components = kRgbaChannels;
  // Ink is stored inverted, as it is in the files that Adobe's marker
  // announces, so that the gradient's red, green, blue and a white key make its
  // colours.
  const bool ink = kind.colours == JCS_CMYK || kind.colours == JCS_YCCK;
  codec.in_color_space = ink ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_set_defaults(&codec);
  jpeg_set_colorspace(&codec, kind.colours);
  codec.comp_info[0].h_samp_factor = kind.across;
  codec.comp_info[0].v_samp_factor = kind.down;
  if (kind.progressive) jpeg_simple_progression(&codec);
  jpeg_start_compress(&codec, TRUE);
  const std::vector<JOCTET> filler(60000, 0xFF);
  for (int i = 0; metadata && i < 3; ++i)
    jpeg_write_marker(&codec, JPEG_APP0 + 1, filler.data(), filler.size());
  for (int y = 0; y < size.height; ++y) {
    JSAMPROW row = rowAt(y);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  std::fclose(file);
}

void writeJpeg(const char* path, Size size, const JpegKind& kind, bool metadata = true) {
  const Plane source = gradient(size);
  writeJpeg(path, size, kind, metadata, [&](int y) { return source.row(y); });
}

void writePng(const char* path, Size size) {
  encodePng(gradient(size), File(path, O_WRONLY | O_CREAT | O_TRUNC, 0644));
}

struct PngKind {
  const char* name;
  int colours = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlaced = false;
};

bool isGrey(const PngKind& kind) {
  return kind.colours == PNG_COLOR_TYPE_PALETTE || (kind.colours & PNG_COLOR_MASK_COLOR) == 0;
}

double lumaOf(const std::uint8_t* rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

// A picture in any of the format's kinds. The palette is a ramp of greys.
void writePng(const char* path, const Plane& source, const PngKind& kind) {
  const Size size = source.size();
  std::FILE* file = std::fopen(path, "wb");
  png_structp codec = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(codec);
  png_init_io(codec, file);
  png_set_IHDR(codec, info, size.width, size.height, kind.depth, kind.colours,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> greys(256);
  for (int i = 0; i < 256; ++i) greys[i] = {png_byte(i), png_byte(i), png_byte(i)};
  if (kind.colours == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(codec, info, greys.data(), 256);
  png_write_info(codec, info);
  const bool grey = isGrey(kind);
  const bool alpha = (kind.colours & PNG_COLOR_MASK_ALPHA) != 0;
  std::vector<std::vector<png_byte>> rows(size.height);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const std::uint8_t* rgba = source.row(y) + std::ptrdiff_t{x} * kRgbaChannels;
      std::vector<int> samples(rgba, rgba + 3);
      if (grey) samples = {static_cast<int>(lumaOf(rgba))};
      if (alpha) samples.push_back(rgba[3]);
      for (const int sample : samples) {
        if (kind.depth == 16) rows[y].push_back(sample);
        rows[y].push_back(sample);
      }
    }
  }
  for (int pass = png_set_interlace_handling(codec); pass > 0; --pass) {
    for (auto& row : rows) png_write_row(codec, row.data());
  }
  png_write_end(codec, info);
  png_destroy_write_struct(&codec, &info);
  std::fclose(file);
}

// The gradient in any of the format's kinds.
void writePng(const char* path, Size size, const PngKind& kind) {
  writePng(path, gradient(size), kind);
}

// The mean distance of the samples, in colour or in grey, from those of the
// source's gradient at the same place, which is the source's ramp stretched and
// held at its ends.
double errorOf(const Plane& picture, Size source, bool grey) {
  const auto [width, height] = picture.size();
  const auto sampled = [](int at, int length, int from) {
    const double centre = (at + 0.5) * from / length - 0.5;
    return 255 * (std::clamp(centre, 0.0, from - 1.0) + 0.5) / from;
  };
  double sum = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::array<std::uint8_t, 3> rgb{
          static_cast<std::uint8_t>(sampled(x, width, source.width)), 100,
          static_cast<std::uint8_t>(sampled(y, height, source.height))};
      const std::uint8_t* sample = picture.row(y) + std::ptrdiff_t{x} * kRgbaChannels;
      for (int i = 0; i < 3; ++i) sum += std::abs(sample[i] - (grey ? lumaOf(rgb.data()) : rgb[i]));
    }
  }
  return sum / (3.0 * width * height);
}

// Pictures too large to be held in a test, made row by row: the gradient in
// flat bands of 64 rows, which encode small and fast.
Plane bandOf(int width, int y, int height) {
  Plane row({width, 1}, kRgbaChannels);
  for (int x = 0; x < width; ++x) {
    const double blue = ramp(y / 64 * 64, height);
    std::uint8_t* sample = row.row(0) + std::ptrdiff_t{x} * kRgbaChannels;
    for (const double value : {ramp(x / 64 * 64, width), 100.0, blue, 255.0})
      *sample++ = static_cast<std::uint8_t>(value);
  }
  return row;
}

void writeLargeJpeg(const char* path, Size size, const JpegKind& kind) {
  Plane band = bandOf(size.width, 0, size.height);
  writeJpeg(path, size, kind, false, [&](int y) {
    if (y % 64 == 0) band = bandOf(size.width, y, size.height);
    return band.row(0);
  });
}

void writeLargePng(const char* path, Size size, bool interlaced) {
  std::FILE* file = std::fopen(path, "wb");
  png_structp codec = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(codec);
  png_init_io(codec, file);
  png_set_IHDR(codec, info, size.width, size.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(codec, 1);
  png_write_info(codec, info);
  for (int pass = png_set_interlace_handling(codec); pass > 0; --pass) {
    Plane band = bandOf(size.width, 0, size.height);
    for (int y = 0; y < size.height; ++y) {
      if (y % 64 == 0) band = bandOf(size.width, y, size.height);
      png_write_row(codec, band.row(0));
    }
  }
  png_write_end(codec, info);
  png_destroy_write_struct(&codec, &info);
  std::fclose(file);
}

// What a step costs in a process of its own: the rise of the peak of memory,
// and the failure, if it fails.
struct Cost {
  std::int64_t peakRise = 0;
  std::string failure;
};

Cost costOf(const std::function<void()>& step) {
  const auto kibibytes = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
    }
    return 0LL;
  };
  std::array<int, 2> pipe{};
  if (::pipe(pipe.data()) != 0) throw std::runtime_error("no pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = kibibytes();
    const std::string failure = failureOf(step).value_or("");
    const std::string report = std::to_string((kibibytes() - before) * 1024) + "\n" + failure;
    const bool sent = ::write(pipe[1], report.data(), report.size()) > 0;
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe[1]);
  std::string report;
  std::array<char, 4096> chunk{};
  for (ssize_t count; (count = ::read(pipe[0], chunk.data(), chunk.size())) > 0;) {
    report.append(chunk.data(), count);
  }
  ::close(pipe[0]);
  ::waitpid(child, nullptr, 0);
  const std::size_t end = report.find('\n');
  return {std::stoll(report.substr(0, end)), report.substr(end + 1)};
}

// Under the sanitizer or an emulator, their own memory counts too.
bool measuresMemory() {
  const char* build = std::getenv("ZEK_BUILD");
  return build == nullptr || build == "release"s;
}

class Pictures : public InScratchFolder {
 protected:
  static void expectResized(const std::string& path, Size from, Size size, bool grey = false,
                            double most = 3) {
    resizePictureFile(path, size);
    const Plane result = decodedWhole(path, size);
    ASSERT_EQ(result.size(), size);
    EXPECT_LT(errorOf(result, from, grey), most);
  }
};

TEST_F(Pictures, EveryKindOfJpegIsScaledUpAndDown) {
  const std::vector<JpegKind> kinds{
      {"4:2:0"},
      {"4:2:2", JCS_YCbCr, 2, 1},
      {"4:4:0", JCS_YCbCr, 1, 2},
      {"4:4:4", JCS_YCbCr, 1, 1},
      {"4:1:1", JCS_YCbCr, 4, 1},
      {"progressive", JCS_YCbCr, 2, 2, true},
      {"grey", JCS_GRAYSCALE, 1, 1},
      {"grey, sampled oddly", JCS_GRAYSCALE, 2, 2},
      {"RGB", JCS_RGB, 1, 1},
      {"CMYK", JCS_CMYK, 1, 1},
      {"CMYK, progressive", JCS_CMYK, 1, 1, true},
      {"YCCK", JCS_YCCK, 2, 2},
  };
  for (const JpegKind& kind : kinds) {
    for (const Size source : {Size{185, 277}, Size{225, 320}, Size{801, 1203}, Size{1601, 2001}}) {
      SCOPED_TRACE(kind.name + " from "s + std::to_string(source.width));
      writeJpeg("picture.jpg", source, kind);
      expectResized("picture.jpg", source, {225, 320}, kind.colours == JCS_GRAYSCALE);
    }
  }
}

TEST_F(Pictures, EveryKindOfPngIsScaledUpAndDown) {
  const std::vector<PngKind> kinds{
      {"grey", PNG_COLOR_TYPE_GRAY},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA},
      {"palette", PNG_COLOR_TYPE_PALETTE},
      {"RGB"},
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA},
      {"RGB, 16 bits", PNG_COLOR_TYPE_RGB, 16},
      {"grey and alpha, 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
      {"RGB, interlaced", PNG_COLOR_TYPE_RGB, 8, true},
      {"palette, interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
  };
  for (const PngKind& kind : kinds) {
    for (const Size source : {Size{185, 277}, Size{801, 1203}}) {
      SCOPED_TRACE(kind.name + " from "s + std::to_string(source.width));
      writePng("picture.png", source, kind);
      expectResized("picture.png", source, {225, 320}, isGrey(kind));
    }
  }
}

// Shrinking twenty times and more along one side, and growing from a single
// pixel. Grown from two or three samples, the filter's ripple takes the colours
// further from the straight ramp.
TEST_F(Pictures, NoShapeIsTooExtreme) {
  struct Shape {
    Size from;
    Size to;
    double error = 3;
  };
  const std::vector<Shape> shapes{
      {{20000, 100}, {557, 832}}, {{100, 7001}, {225, 320}}, {{1280, 720}, {225, 1}},
      {{1280, 720}, {1, 100}},    {{1280, 720}, {1, 320}},   {{1, 1}, {8192, 1}},
      {{1, 1}, {1, 8192}},        {{8192, 1}, {1, 1}},       {{1920, 1080}, {1920, 1080}},
      {{2, 700}, {557, 832}, 25}, {{700, 3}, {17, 33}, 25},
  };
  for (const auto& [from, to, error] : shapes) {
    SCOPED_TRACE(std::to_string(from.width) + "x" + std::to_string(from.height) + " to " +
                 std::to_string(to.width) + "x" + std::to_string(to.height));
    writeJpeg("picture.jpg", from, {"4:4:4", JCS_YCbCr, 1, 1}, false);
    expectResized("picture.jpg", from, to, false, error);
    writeJpeg("picture.jpg", from, {"4:2:0"}, false);
    expectResized("picture.jpg", from, to, false, error);
    writePng("picture.png", from);
    expectResized("picture.png", from, to, false, error);
  }
}

// A flat picture scales flat to its last column, whatever lies beyond the rows
// that hold it: libswscale takes the colour of a pair of pixels, which in a row
// of odd width reaches past its end. Run under memcheck too, which fails on any
// read of memory that nothing wrote.
TEST_F(Pictures, AFlatPictureScalesFlatToItsLastColumn) {
  struct Case {
    Size from;
    Size to;
  };
  const std::vector<Case> cases{
      {{1281, 200}, {557, 832}}, {{4095, 200}, {1920, 1080}}, {{4095, 999}, {1920, 1080}}};
  const std::array<std::uint8_t, 4> colour{200, 30, 30, 255};
  for (const PngKind& kind : {PngKind{"RGB"}, PngKind{"RGBA", PNG_COLOR_TYPE_RGB_ALPHA}}) {
    for (const auto& [from, to] : cases) {
      SCOPED_TRACE(kind.name + " of "s + sizeText(from));
      Plane flat(from, kRgbaChannels);
      for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x)
          std::ranges::copy(colour, flat.row(y) + std::ptrdiff_t{x} * kRgbaChannels);
      }
      writePng("picture.png", flat, kind);
      resizePictureFile("picture.png", to);
      const Plane result = decodedWhole("picture.png", to);
      ASSERT_EQ(result.size(), to);
      for (int y = 0; y < to.height; ++y) {
        for (int x = 0; x < to.width; ++x) {
          const std::span pixel(result.row(y) + std::ptrdiff_t{x} * kRgbaChannels, kRgbaChannels);
          ASSERT_TRUE(std::ranges::equal(pixel, colour))
              << x << ", " << y << ": " << int{pixel[0]} << " " << int{pixel[1]} << " "
              << int{pixel[2]} << " " << int{pixel[3]};
        }
      }
    }
  }
}

TEST_F(Pictures, TheContentTellsTheFormatToReadAndTheNameTheOneToWrite) {
  writePng("png.jpg", {300, 200});
  expectResized("png.jpg", {300, 200}, {557, 832});
  writeJpeg("jpeg.png", {300, 200}, {"4:2:0"});
  expectResized("jpeg.png", {300, 200}, {151, 99});
  writePng("grey.jpg", {300, 200}, {"", PNG_COLOR_TYPE_GRAY});
  expectResized("grey.jpg", {300, 200}, {557, 832}, true);
  writeJpeg("grey.png", {300, 200}, {"", JCS_GRAYSCALE, 1, 1});
  expectResized("grey.png", {300, 200}, {151, 99}, true);
  writeJpeg("cmyk.png", {300, 200}, {"", JCS_CMYK, 1, 1});
  expectResized("cmyk.png", {300, 200}, {151, 99});
}

TEST_F(Pictures, WhatCannotBeScaledStaysAsItIs) {
  const auto made = [&](const std::function<void()>& write) {
    write();
    return readFile("picture.jpg");
  };
  const std::string jpeg = made([] { writeJpeg("picture.jpg", {400, 300}, {"4:2:0"}); });
  const std::string cmyk = made([] { writeJpeg("picture.jpg", {400, 300}, {"", JCS_CMYK}); });
  const std::string png = made([] { writePng("picture.jpg", {400, 300}); });
  const PngKind interlacing{"", PNG_COLOR_TYPE_RGB, 8, true};
  const std::string interlaced = made([&] { writePng("picture.jpg", {400, 300}, interlacing); });
  const std::string huge =
      std::string(jpeg).replace(jpeg.find("\xFF\xC0") + 5, 4, "\x1F\x41\x1F\x40");
  std::string damaged = png;
  damaged[damaged.size() / 2] ^= 0x55;  // in the picture data, which then fails its checksum
  for (const std::string& content :
       {""s, "<html>Not found, and longer than a header</html>"s, huge,
        jpeg.substr(0, jpeg.size() - 1000), cmyk.substr(0, cmyk.size() - 1000),
        png.substr(0, png.size() / 2), interlaced.substr(0, interlaced.size() - 100), damaged}) {
    write("picture.jpg", content);
    const auto scale = [] { resizePictureFile("picture.jpg", {225, 320}); };
    const std::string failure = failureOf(scale).value_or("no failure");
    EXPECT_TRUE(failure.starts_with("cannot scale 'picture.jpg' to 225×320: ")) << failure;
    EXPECT_EQ(readFile("picture.jpg"), content);
    EXPECT_EQ(names(), Names{"picture.jpg"});
  }
}

// The scaler's contexts are kept for pictures of the same sizes. One that is
// used again, also after a picture that broke off, must give what a new one
// gives.
TEST_F(Pictures, AScalerUsedAgainScalesAsANewOne) {
  writeJpeg("original.jpg", {1280, 720}, {"4:2:0"});
  const std::string original = readFile("original.jpg");
  const auto resized = [&](const std::string& content) {
    write("picture.jpg", content);
    resizePictureFile("picture.jpg", {1920, 1080});
    return readFile("picture.jpg");
  };
  const std::string first = resized(original);
  EXPECT_ANY_THROW(resized(original.substr(0, original.size() / 2)));
  EXPECT_EQ(resized(original), first);
  EXPECT_EQ(resized(original), first);
}

TEST_F(Pictures, AFullDiskCostsNoPicture) {
  for (const char* name : {"picture.jpg", "picture.png"}) {
    writeJpeg(name, {400, 300}, {"4:2:0"});
    const std::string before = readFile(name);
    write("filler", std::string(2 << 20, 'x'));
    EXPECT_ANY_THROW(resizePictureFile(name, {16, 16}));
    EXPECT_EQ(readFile(name), before);
    std::filesystem::remove("filler");
  }
}

// One scaling may raise the peak of memory by 96 MiB at most, whatever the
// file. A picture that a decoder must hold whole and that would take more is
// refused before it is decoded, and stays as it is; real posters, an
// interlaced PNG for a small size, and a phone's photo are scaled.
TEST_F(Pictures, AScalingTakesAtMost96MiBWhateverThePicture) {
  constexpr std::int64_t kMost = std::int64_t{96} << 20;
  const JpegKind progressive{"", JCS_YCbCr, 2, 2, true};
  const JpegKind progressive444{"", JCS_YCbCr, 1, 1, true};
  const JpegKind progressiveCmyk{"", JCS_CMYK, 1, 1, true};
  const JpegKind baseline{"4:2:0"};
  const JpegKind* const interlacedPng = nullptr;
  const JpegKind plainPng{};
  struct Case {
    const char* file;
    Size picture;
    const JpegKind* jpeg;  // else a PNG, interlaced unless it is plainPng
    Size wanted;
    bool scaled;
  };
  const std::vector<Case> cases{
      {"picture.jpg", {8000, 8000}, &progressive, {557, 832}, false},
      {"picture.jpg", {8000, 8000}, &progressiveCmyk, {557, 832}, false},
      {"picture.jpg", {2000, 3000}, &progressive444, {557, 832}, true},
      {"picture.png", {2900, 2900}, &progressiveCmyk, {1920, 1080}, true},  // just within
      {"picture.jpg", {16320, 12240}, &baseline, {557, 832}, true},
      {"picture.png", {8000, 8000}, interlacedPng, {557, 832}, true},
      {"picture.png", {5000, 5000}, interlacedPng, {5000, 5000}, false},
      {"picture.png", {1000, 1500}, interlacedPng, {557, 832}, true},
      {"picture.png", {8000, 8000}, &plainPng, {8000, 8000}, true},
  };
  std::filesystem::current_path("/tmp");  // a disk with room for them
  for (const auto& [path, picture, jpeg, wanted, scaled] : cases) {
    SCOPED_TRACE(path + " of "s + std::to_string(picture.width) + "x" +
                 std::to_string(picture.height));
    if (jpeg == nullptr || jpeg == &plainPng) {
      writeLargePng(path, picture, jpeg == nullptr);
    } else {
      writeLargeJpeg(path, picture, *jpeg);
    }
    const std::string before = readFile(path);
    const Cost cost = costOf([file = path, to = wanted] { resizePictureFile(file, to); });
    if (measuresMemory()) {
      EXPECT_LE(cost.peakRise, kMost);
    }
    if (scaled) {
      EXPECT_EQ(cost.failure, "");
      EXPECT_EQ(readPictureHeader(path).size, wanted);
    } else {
      EXPECT_TRUE(cost.failure.starts_with("cannot scale '"s + path + "'")) << cost.failure;
      EXPECT_TRUE(cost.failure.ends_with("that scaling within 96 MiB leaves for it"))
          << cost.failure;
      // Told apart, since no other decoder could take it either.
      EXPECT_THROW(resizePictureFile(path, wanted), PictureTooCostly);
      EXPECT_EQ(readFile(path), before);
    }
    std::filesystem::remove(path);
  }
}

// A finished scaler keeps its context for the next picture, which may fail
// just when memory is short: then the context is freed, and nothing leaves the
// destructor, which would end the host. The shelf's queue allocates only now
// and then, as it moves along, so it is made to move: with four sizes in turn
// no context is found there, and each one kept pushes out the oldest.
TEST(Scaler, AContextThatCannotBeKeptIsFreed) {
  const Plane strip({64, 16});
  for (int round = 0; round < 64; ++round) {
    std::optional<Scaler> scaler(std::in_place, Size{64, 16}, Size{20 + round % 4, 8}, 1);
    scaler->feed(strip);
    ASSERT_TRUE(scaler->isFinished());
    allocationsFail = true;
    scaler.reset();
    allocationsFail = false;
  }
  writeJpeg("/tmp/picture.jpg", {400, 300}, {"4:2:0"});
  resizePictureFile("/tmp/picture.jpg", {20, 8});
  EXPECT_EQ(readPictureHeader("/tmp/picture.jpg").size, (Size{20, 8}));
  std::filesystem::remove("/tmp/picture.jpg");
}

// A picture that shrinks to a single pixel is averaged over one box, whose
// rounded mean libswscale passes on as it is. The sums take 32 bits up to a box
// of 2^24 - 1 samples and 64 beyond: 2^24 + 2^16 white samples, with the half
// box that rounds, would wrap in 32.
TEST(Scaler, ABoxOfAnySizeGivesItsRoundedMean) {
  // Fills row y of the picture.
  using Content = std::function<void(std::span<std::uint8_t> row, int y)>;
  const Content white = [](std::span<std::uint8_t> row, int) { std::ranges::fill(row, 255); };
  std::vector<std::uint8_t> pool(1 << 17);
  std::ranges::generate(pool, std::mt19937(1));
  const Content noise = [&pool](std::span<std::uint8_t> row, int y) {
    const std::size_t offset = static_cast<std::size_t>(y) * 1009 % (pool.size() - row.size());
    std::ranges::copy(std::span(pool).subspan(offset, row.size()), row.begin());
  };
  // Ones in the first `count` samples of the picture, noughts in the rest.
  const auto ones = [](int count) -> Content {
    return [count](std::span<std::uint8_t> row, int y) {
      const auto width = static_cast<int>(row.size());
      std::ranges::fill(row, 0);
      std::fill_n(row.begin(), std::clamp(count - y * width, 0, width), 1);
    };
  };
  const Content channels = [](std::span<std::uint8_t> row, int) {
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = std::array{255, 0, 128, 1}[i % 4];
  };
  struct Case {
    const char* name;
    Size size;
    Content content;
    int channels = 1;
  };
  const std::vector<Case> cases{
      {"the largest box in 32 bits", {4097, 4095}, white},
      {"past what 32 bits hold", {4112, 4096}, white},
      {"noise in 64 bits", {4096, 4096}, noise},
      {"noise", {1000, 999}, noise},
      {"noise in the smallest box", {9, 9}, noise},
      {"a half rounds up", {10, 10}, ones(50)},
      {"just below a half rounds down", {9, 9}, ones(40)},
      {"just above it rounds up", {9, 9}, ones(41)},
      {"RGBA", {1000, 999}, noise, kRgbaChannels},
      {"RGBA past what 32 bits hold", {4112, 4096}, channels, kRgbaChannels},
  };
  for (const auto& [name, size, content, channelCount] : cases) {
    SCOPED_TRACE(name);
    Scaler scaler(size, {1, 1}, channelCount);
    const Plane strip({size.width, 16}, channelCount);
    std::vector<std::uint64_t> sums(channelCount);
    for (int top = 0; top < size.height; top += strip.size().height) {
      for (int y = 0; y < strip.size().height && top + y < size.height; ++y) {
        const std::span row(strip.row(y), std::size_t{1} * size.width * channelCount);
        content(row, top + y);
        for (std::size_t i = 0; i < row.size(); ++i) sums[i % channelCount] += row[i];
      }
      scaler.feed(strip);
    }
    ASSERT_TRUE(scaler.isFinished());
    const std::uint64_t area = std::uint64_t{1} * size.width * size.height;
    for (int channel = 0; channel < channelCount; ++channel) {
      EXPECT_EQ(std::uint64_t{scaler.ready().row(0)[channel]}, (sums[channel] + area / 2) / area)
          << channel;
    }
  }
}

// However the rows come, in strips of any height, the scaled picture is the
// same byte for byte: the boxes gather across strips, and libswscale is given
// rows in strips of their own.
TEST(Scaler, TheStripsThatTheRowsComeInChangeNoByte) {
  struct Case {
    Size from;
    Size to;
    int channels;
    Scaler::Filter filter = Scaler::Filter::lanczos;
  };
  const std::vector<Case> cases{
      {{1000, 1500}, {557, 832}, 1},
      {{1000, 1500}, {557, 832}, 1, Scaler::Filter::lossyLanczos},
      {{9001, 700}, {557, 832}, 1},
      {{3001, 2999}, {225, 320}, kRgbaChannels},
      {{1281, 721}, {1920, 1080}, kRgbaChannels},
  };
  const auto scaled = [](const Case& each, int stripRows) {
    Scaler scaler(each.from, each.to, each.channels, each.filter);
    const Plane strip({each.from.width, stripRows}, each.channels);
    const auto rowBytes = static_cast<std::size_t>(each.to.width) * each.channels;
    std::vector<std::uint8_t> result;
    for (int top = 0; top < each.from.height; top += stripRows) {
      for (int y = 0; y < stripRows; ++y) {
        for (int x = 0; x < each.from.width * each.channels; ++x) {
          const auto at = static_cast<std::uint32_t>(x) * 2654435761U + (top + y) * 40503U;
          strip.row(y)[x] = static_cast<std::uint8_t>(at >> 13U);
        }
      }
      scaler.feed(strip);
      for (int y = 0; y < scaler.readyRows(); ++y) {
        result.insert(result.end(), scaler.ready().row(y), scaler.ready().row(y) + rowBytes);
      }
      scaler.drop(scaler.readyRows());
    }
    EXPECT_TRUE(scaler.isFinished());
    return result;
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(sizeText(each.from) + " to " + sizeText(each.to));
    const std::vector<std::uint8_t> whole = scaled(each, each.from.height);
    EXPECT_EQ(whole.size(), std::size_t{1} * each.to.width * each.to.height * each.channels);
    for (const int rows : {1, 7, 16, 32, 45}) EXPECT_TRUE(scaled(each, rows) == whole) << rows;
  }
}

// For a JPEG, a shrink across of 1.77 to 2.05 times takes the Lanczos filter
// of wider lobes, whose taps libswscale runs fastest; it barely differs, and
// every other shrink keeps the filter as it is.
TEST(Scaler, OnlyTheShrinksThatGainTakeTheWiderFilterForAJpeg) {
  const Size from{1000, 1500};
  const Plane picture(from);
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < from.width; ++x) {
      picture.row(y)[x] =
          static_cast<std::uint8_t>(128 + 100 * std::sin(x / 5.0) * std::cos(y / 9.0));
    }
  }
  const auto scaled = [&](Size to, Scaler::Filter filter) {
    Scaler scaler(from, to, 1, filter);
    scaler.feed(picture);
    EXPECT_TRUE(scaler.isFinished());
    std::vector<int> samples;
    for (int y = 0; y < to.height; ++y)
      samples.insert(samples.end(), scaler.ready().row(y), scaler.ready().row(y) + to.width);
    return samples;
  };
  for (const int width : {400, 480, 489, 557, 564, 667, 1000, 1500}) {
    SCOPED_TRACE(width);
    const Size to{width, 832};
    const std::vector<int> exact = scaled(to, Scaler::Filter::lanczos);
    const std::vector<int> wider = scaled(to, Scaler::Filter::lossyLanczos);
    const double shrink = 1000.0 / width;
    if (shrink < 1.77 || shrink > 2.05) {
      EXPECT_EQ(wider, exact);
      continue;
    }
    EXPECT_NE(wider, exact);
    double squares = 0;
    for (std::size_t i = 0; i < exact.size(); ++i)
      squares += (wider[i] - exact[i]) * (wider[i] - exact[i]);
    EXPECT_GT(10 * std::log10(255.0 * 255.0 * exact.size() / squares), 40);
  }
}

using PlaneRows = std::vector<std::vector<std::uint8_t>>;

// A plane of luma and two of chroma, of the luma's size.
std::vector<Plane> yuvPlanes(Size luma) {
  std::vector<Plane> planes;
  planes.emplace_back(luma);
  planes.emplace_back(halvedSize(luma));
  planes.emplace_back(halvedSize(luma));
  return planes;
}

void takeRows(PlaneRows& rows, RowSpan ready, int count, int width) {
  for (int y = 0; y < count; ++y) rows.emplace_back(ready.row(y), ready.row(y) + width);
}

std::array<PlaneRows, 3> scaledApart(const std::vector<Plane>& planes, Size to) {
  std::array<PlaneRows, 3> rows;
  for (int i = 0; i < 3; ++i) {
    Scaler scaler(planes[i].size(), i == 0 ? to : halvedSize(to), 1, Scaler::Filter::lossyLanczos);
    scaler.feed(planes[i]);
    EXPECT_TRUE(scaler.isFinished());
    takeRows(rows.at(i), scaler.ready(), scaler.readyRows(), scaler.size().width);
  }
  return rows;
}

// In strips as the decoder gives them.
std::array<PlaneRows, 3> scaledTogether(const std::vector<Plane>& planes, Size to) {
  constexpr int kStripRows = 32;
  const Size from = planes[0].size();
  Yuv420Scaler scaler(from, to);
  const std::vector<Plane> strips = yuvPlanes({from.width, kStripRows});
  std::array<PlaneRows, 3> rows;
  for (int top = 0; top < from.height; top += kStripRows) {
    for (int i = 0; i < 3; ++i) {
      const int first = i == 0 ? top : top / 2;
      const int count = std::min(strips[i].size().height, planes[i].size().height - first);
      for (int y = 0; y < count; ++y) {
        std::copy_n(planes[i].row(first + y), planes[i].size().width, strips[i].row(y));
      }
    }
    scaler.feed(strips);
    for (int i = 0; i < 3; ++i) {
      takeRows(rows.at(i), scaler.ready(i), scaler.readyRows(i), scaler.size(i).width);
      scaler.drop(i, scaler.readyRows(i));
    }
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(scaler.isFinished(i));
  return rows;
}

// The planes of a JPEG whose chroma is halved both ways come out of one
// context as they would out of a scaler each, fed in the strips of the decoder,
// the last of which may end in the middle of a chroma row. A picture that a
// scaler would average first, a chroma plane of one sample, or a shrink that
// gives the luma another filter than the chroma, is no such case.
TEST(Scaler, OneContextScalesHalvedChromaAsAScalerOfEachPlaneWould) {
#if defined(__arm__)
  constexpr int kRoundingSlack = 0;
#else
  // libswscale writes the last two rows of a plane with its plain code and the others with its
  // vector code, which on x86 rounds otherwise: the row of chroma before the last, which one
  // context writes with the vector code, may then differ by one. On ARM both round alike.
  constexpr int kRoundingSlack = 1;
#endif
  const std::vector<std::pair<Size, Size>> cases{
      {{1280, 720}, {1920, 1080}},
      {{1281, 721}, {1920, 1081}},
      {{1001, 1499}, {557, 831}},
      {{640, 360}, {185, 278}},
      {{3, 3}, {5, 7}},
      {{300, 201}, {2000, 1400}},
  };
  for (const auto& [from, to] : cases) {
    SCOPED_TRACE(sizeText(from) + " to " + sizeText(to));
    ASSERT_TRUE(Yuv420Scaler::takes(from, to));
    const std::vector<Plane> planes = yuvPlanes(from);
    for (int i = 0; i < 3; ++i) {
      for (int y = 0; y < planes[i].size().height; ++y) {
        for (int x = 0; x < planes[i].size().width; ++x) {
          const auto at = static_cast<std::uint32_t>(x + i * 7919) * 2654435761U + y * 40503U;
          planes[i].row(y)[x] = static_cast<std::uint8_t>(at >> 13U);
        }
      }
    }
    const std::array<PlaneRows, 3> apart = scaledApart(planes, to);
    const std::array<PlaneRows, 3> together = scaledTogether(planes, to);
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(together.at(i).size(), apart.at(i).size()) << i;
      for (std::size_t y = 0; y < apart.at(i).size(); ++y) {
        const auto& one = together.at(i)[y];
        const auto& other = apart.at(i)[y];
        const bool rounded = i > 0 && y + 2 == apart.at(i).size();
        const auto differ = [&](std::size_t x) { return std::abs(one[x] - other[x]); };
        for (std::size_t x = 0; x < other.size(); ++x) {
          EXPECT_LE(differ(x), rounded ? kRoundingSlack : 0) << "plane " << i << ", row " << y;
        }
      }
    }
  }
  EXPECT_FALSE(Yuv420Scaler::takes({9001, 700}, {557, 832}));
  EXPECT_FALSE(Yuv420Scaler::takes({2, 100}, {30, 30}));
  EXPECT_TRUE(Yuv420Scaler::takes({177, 300}, {100, 300}));
  EXPECT_FALSE(Yuv420Scaler::takes({205, 300}, {100, 300}));  // 2.05 and 103 / 50
}

// Any other number of channels would be read past the rows.
TEST(Scaler, TakesOneOrFourChannels) {
  for (const int channels : {0, 2, 3, 5}) {
    EXPECT_THROW(Scaler({100, 100}, {5, 5}, channels), std::invalid_argument) << channels;
  }
}

// The header alone tells the size, and what decoding the picture takes.
TEST_F(Pictures, TheHeaderAloneTellsTheSizeAndTheSamples) {
  struct Case {
    std::string header;
    int channels;
    int depth;
  };
  const std::string padding(32, '\0');
  const std::string thumbnail = "\xFF\xE1\x00\x0B\xFF\xC0\x00\x11\x08\x00\x01\x00\x01"s;
  const std::vector<Case> cases{
      {"\xFF\xD8"s + thumbnail + "\xFF\xD0\xFF\xFF\xC2\x00\x11\x08\x02\x58\x03\x20\x04"s, 4, 8},
      {"\xFF\xD8\xFF\xC1\x00\x0B\x0C\x02\x58\x03\x20\x01"s, 1, 12},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x03\x20\0\0\x02\x58\x10\x06\0\0\x01"s, 4, 16},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x03\x20\0\0\x02\x58\x08\x03\0\0\0"s, 1, 8},
      {"GIF89a\x20\x03\x58\x02"s, 1, 8},
      {"BM............\x28\0\0\0\x20\x03\0\0\xA8\xFD\xFF\xFF\x01\0\x20\0"s, 4, 8},
      {"BM............\x0C\0\0\0\x20\x03\x58\x02\x01\0\x04\0"s, 1, 4},
  };
  for (const auto& [header, channels, depth] : cases) {
    SCOPED_TRACE(header.substr(0, 4));
    write("picture", header + padding);
    const PictureHeader found = readPictureHeader("picture");
    EXPECT_EQ(found.size, (Size{800, 600}));
    EXPECT_EQ(std::pair(found.channels, found.depth), std::pair(channels, depth));
  }
  write("picture", "BM............\x28\0\0\0\x20\x03\0\0\xA8\xFD\xFF\xFF\x01"s);  // cut off
  EXPECT_EQ(readPictureHeader("picture").size, (Size{800, 600}));
}

// Only a picture loaded at its own size is held to the limit of pixels.
TEST_F(Pictures, APhonesPhotoIsAPictureTooLargeToLoadAtItsOwnSize) {
  write("picture", "\xFF\xD8\xFF\xC0\x00\x11\x08\x2F\xD0\x3F\xC0\x03"s + std::string(32, '\0'));
  EXPECT_EQ(inspectPicture("picture").value_or(PictureHeader{}).size, (Size{16320, 12240}));
  EXPECT_ANY_THROW(readPictureHeader("picture"));
  write("picture", "<html>Not found, and longer than a header</html>");
  EXPECT_FALSE(inspectPicture("picture"));
}

}  // namespace
}  // namespace zek::sys
