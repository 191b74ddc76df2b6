#include "system/picture/png.h"

#include <png.h>

#include <stdexcept>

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

Raster decodePng(std::string_view bytes) {
  Image image;
  image.require(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  image.format = PNG_FORMAT_RGBA;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  Raster raster;
  const Plane& plane = raster.emplace_back(
      Size{static_cast<int>(image.width), static_cast<int>(image.height)}, kRgbaChannels);
  image.require(png_image_finish_read(&image, nullptr, plane.row(0), plane.stride(), nullptr));
  return raster;
}

std::string encodePng(const Raster& raster) {
  const Plane& plane = raster.front();
  Image image;
  image.width = plane.size().width;
  image.height = plane.size().height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::string bytes(size, '\0');
  image.require(png_image_write_to_memory(&image, bytes.data(), &size, 0, plane.row(0),
                                          plane.stride(), nullptr));
  bytes.resize(size);
  return bytes;
}

}  // namespace zek::sys
