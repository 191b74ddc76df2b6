#include "system/picture/resize.h"

#include <array>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libswscale/swscale.h>
}

#include "system/file.h"
#include "system/path.h"
#include "system/picture/jpeg.h"
#include "system/picture/png.h"
#include "system/picture_header.h"
#include "system/replace_file.h"
#include "system/text.h"

namespace zek::sys {
namespace {

constexpr int kLongestSide = 8192;

PictureFormat formatNamedBy(const std::string& path) {
  const std::string extension = extensionOf(path);
  if (extension == "jpg" || extension == "jpeg") return PictureFormat::jpeg;
  if (extension == "png") return PictureFormat::png;
  throw std::runtime_error("unknown file extension: " + literal(path));
}

Raster decode(const std::string& path, Size wanted, PictureFormat savedAs) {
  switch (readPictureHeader(path).format) {
    case PictureFormat::jpeg:
      return decodeJpeg(
          readFile(path), wanted,
          savedAs == PictureFormat::jpeg ? JpegLayout::planesIfPossible : JpegLayout::rgba);
    case PictureFormat::png:
      return decodePng(readFile(path));
    default:
      throw std::runtime_error("neither JPEG nor PNG: " + literal(path));
  }
}

Plane scaled(const Plane& source, Size size) {
  const AVPixelFormat format = source.channels() == 1 ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_RGBA;
  const std::unique_ptr<SwsContext, void (*)(SwsContext*)> scaler(
      sws_getContext(source.size().width, source.size().height, format, size.width, size.height,
                     format, SWS_LANCZOS | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                     nullptr),
      sws_freeContext);
  Plane target(size, source.channels());
  const std::array<const std::uint8_t*, 4> from{source.row(0)};
  const std::array<std::uint8_t*, 4> to{target.row(0)};
  const std::array<int, 4> fromStride{source.stride()};
  const std::array<int, 4> toStride{target.stride()};
  if (!scaler || sws_scale(scaler.get(), from.data(), fromStride.data(), 0, source.size().height,
                           to.data(), toStride.data()) != size.height) {
    throw std::runtime_error("the picture cannot be scaled");
  }
  return target;
}

}  // namespace

void resizePictureFile(const std::string& path, Size size) {
  if (size.width < 1 || size.height < 1 || size.width > kLongestSide ||
      size.height > kLongestSide) {
    throw std::invalid_argument("no picture can have that size");
  }
  const PictureFormat savedAs = formatNamedBy(path);
  Raster result;
  for (const Plane& plane : decode(path, size, savedAs)) {
    result.push_back(scaled(plane, result.empty() ? size : chromaSize(size)));
  }
  replaceFile(path, savedAs == PictureFormat::jpeg ? encodeJpeg(result) : encodePng(result));
}

}  // namespace zek::sys
