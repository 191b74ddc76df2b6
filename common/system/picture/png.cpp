#include "system/picture/png.h"

#include <png.h>

#include <stdexcept>

#include "system/picture/stream.h"

namespace zek::sys {
namespace {

struct Image : png_image {
  Image() : png_image{} { version = PNG_IMAGE_VERSION; }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image() { png_image_free(this); }

  void require(int succeeded) const {
    if (succeeded == 0) throw std::runtime_error(message);
  }
};

}  // namespace

Plane decodePng(const std::string& path) {
  const Stream input = streamOf(File::openRegular(path), "rb");
  Image image;
  image.require(png_image_begin_read_from_stdio(&image, input.get()));
  image.format = PNG_FORMAT_RGBA;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  Plane picture({static_cast<int>(image.width), static_cast<int>(image.height)}, kRgbaChannels);
  image.require(png_image_finish_read(&image, nullptr, picture.row(0), picture.stride(), nullptr));
  return picture;
}

void encodePng(const Plane& picture, const File& output) {
  Image image;
  image.width = picture.size().width;
  image.height = picture.size().height;
  image.format = PNG_FORMAT_RGBA;
  const Stream stream = streamOf(output, "wb");
  image.require(
      png_image_write_to_stdio(&image, stream.get(), 0, picture.row(0), picture.stride(), nullptr));
  if (std::fflush(stream.get()) != 0) throw OsError(errno);
}

}  // namespace zek::sys
