#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

// clang-format off: it needs <cstdio> first.
#include <jpeglib.h>
// clang-format on

#include "system/file.h"
#include "system/picture/jpeg.h"
#include "system/picture/png.h"
#include "system/picture/resize.h"
#include "system/picture_header.h"
#include "tests/unit/scratch.h"

namespace zek::sys {
namespace {

using namespace std::string_literals;

struct JpegKind {
  const char* name;
  J_COLOR_SPACE colours = JCS_YCbCr;
  int across = 2;  // luma samples to one of chroma
  int down = 2;
  bool progressive = false;
};

// Red grows to the right and blue downwards, so that a misplaced plane shows.
Plane gradient(Size size) {
  Plane plane(size, kRgbaChannels);
  for (int y = 0; y < size.height; ++y) {
    std::uint8_t* sample = plane.row(y);
    for (int x = 0; x < size.width; ++x) {
      for (const int value : {255 * x / size.width, 100, 255 * y / size.height, 255})
        *sample++ = value;
    }
  }
  return plane;
}

void writeJpeg(const char* path, Size size, const JpegKind& kind) {
  std::FILE* file = std::fopen(path, "wb");
  jpeg_error_mgr errors{};
  jpeg_compress_struct codec{};
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = size.width;
  codec.image_height = size.height;
  codec.input_components = kRgbaChannels;
  codec.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&codec);
  jpeg_set_colorspace(&codec, kind.colours);
  codec.comp_info[0].h_samp_factor = kind.across;
  codec.comp_info[0].v_samp_factor = kind.down;
  if (kind.progressive) jpeg_simple_progression(&codec);
  jpeg_start_compress(&codec, TRUE);
  const std::vector<JOCTET> metadata(60000, 0xFF);
  for (int i = 0; i < 3; ++i)
    jpeg_write_marker(&codec, JPEG_APP0 + 1, metadata.data(), metadata.size());
  const Plane source = gradient(size);
  for (int y = 0; y < size.height; ++y) {
    JSAMPROW row = source.row(y);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  std::fclose(file);
}

void writePng(const char* path, Size size) {
  encodePng(gradient(size), File(path, O_WRONLY | O_CREAT | O_TRUNC, 0644));
}

// The mean distance of the samples from the gradient, in colour or in grey.
double errorOf(const Plane& picture, bool grey) {
  const auto [width, height] = picture.size();
  const Plane ideal = gradient(picture.size());
  double sum = 0;
  for (int y = 0; y < height; ++y) {
    for (int at = 0; at < width * kRgbaChannels; at += kRgbaChannels) {
      const std::uint8_t* rgb = ideal.row(y) + at;
      const double luma = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
      for (int i = 0; i < 3; ++i) sum += std::abs(picture.row(y)[at + i] - (grey ? luma : rgb[i]));
    }
  }
  return sum / (3.0 * width * height);
}

class Pictures : public InScratchFolder {
 protected:
  static void expectResized(const std::string& path, Size size, bool grey = false) {
    resizePictureFile(path, size);
    const Plane result = path.ends_with(".png") ? decodePng(path) : decodeJpeg(path, size);
    ASSERT_EQ(result.size(), size);
    EXPECT_LT(errorOf(result, grey), 3);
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
  };
  for (const JpegKind& kind : kinds) {
    for (const Size source : {Size{185, 277}, Size{225, 320}, Size{801, 1203}, Size{1601, 2001}}) {
      SCOPED_TRACE(kind.name + " from "s + std::to_string(source.width));
      writeJpeg("picture.jpg", source, kind);
      expectResized("picture.jpg", {225, 320}, kind.colours == JCS_GRAYSCALE);
    }
  }
}

TEST_F(Pictures, NoShapeIsTooExtreme) {
  for (const Size from : std::vector<Size>{{1, 1}, {2, 700}, {700, 3}, {1920, 1080}}) {
    for (const Size to : {Size{17, 33}, Size{557, 832}, Size{1920, 1080}}) {
      writeJpeg("picture.jpg", from, {"4:2:0"});
      resizePictureFile("picture.jpg", to);
      EXPECT_EQ(decodeJpeg("picture.jpg", to).size(), to);
    }
  }
}

TEST_F(Pictures, TheContentTellsTheFormatToReadAndTheNameTheOneToWrite) {
  writePng("png.jpg", {300, 200});
  expectResized("png.jpg", {557, 832});
  writeJpeg("jpeg.png", {300, 200}, {"4:2:0"});
  expectResized("jpeg.png", {151, 99});
}

TEST_F(Pictures, WhatCannotBeScaledStaysAsItIs) {
  writeJpeg("picture.jpg", {400, 300}, {"4:2:0"});
  const std::string jpeg = readFile("picture.jpg");
  writePng("picture.jpg", {400, 300});
  const std::string png = readFile("picture.jpg");
  const std::string huge =
      std::string(jpeg).replace(jpeg.find("\xFF\xC0") + 5, 4, "\x1F\x41\x1F\x40");
  for (const std::string& content :
       {""s, "<html>Not found, and longer than a header</html>"s, huge,
        jpeg.substr(0, jpeg.size() - 1000), png.substr(0, png.size() / 2)}) {
    write("picture.jpg", content);
    EXPECT_ANY_THROW(resizePictureFile("picture.jpg", {225, 320}));
    EXPECT_EQ(readFile("picture.jpg"), content);
    EXPECT_EQ(names(), Names{"picture.jpg"});
  }
}

// The scaler's contexts are kept for pictures of the same sizes. One that is used again, also
// after a picture that broke off, must give what a new one gives.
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

TEST_F(Pictures, TheHeaderAloneTellsTheSize) {
  const std::string padding(32, '\0');
  const std::string thumbnail = "\xFF\xE1\x00\x0B\xFF\xC0\x00\x11\x08\x00\x01\x00\x01"s;
  for (const std::string& header :
       {"\xFF\xD8"s + thumbnail + "\xFF\xD0\xFF\xFF\xC2\x00\x11\x08\x02\x58\x03\x20"s,
        "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x03\x20\0\0\x02\x58"s, "GIF89a\x20\x03\x58\x02"s,
        "BM............\x28\0\0\0\x20\x03\0\0\xA8\xFD\xFF\xFF"s}) {
    write("picture", header + padding);
    EXPECT_EQ(readPictureHeader("picture").size, (Size{800, 600}));
  }
}

}  // namespace
}  // namespace zek::sys
