#include "system/picture_header.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "system/file.h"
#include "system/text.h"

namespace zek::sys {
namespace {

struct Claim {
  PictureFormat format;
  std::int64_t width;
  std::int64_t height;
};

std::uint32_t bigEndian(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const unsigned char byte : bytes) value = value << 8U | byte;
  return value;
}

std::uint32_t littleEndian(std::string_view bytes) {
  return bigEndian(std::string(bytes.rbegin(), bytes.rend()));
}

// Hops from segment to segment until the frame header, past thumbnails and other metadata.
std::optional<Claim> jpegClaim(File& file) {
  constexpr std::size_t kFrameHeaderSize = 9;
  constexpr int kMostSteps = 65536;
  std::int64_t offset = 2;
  for (int step = 0; step < kMostSteps; ++step) {
    file.seek(offset);
    const std::string segment = file.read(kFrameHeaderSize);
    if (segment.size() < kFrameHeaderSize) break;
    const std::uint32_t marker = bigEndian(segment.substr(0, 2));
    const bool isTable = marker == 0xFFC4 || marker == 0xFFC8 || marker == 0xFFCC;
    if ((marker & 0xFFF0U) == 0xFFC0 && !isTable) {
      return Claim{PictureFormat::jpeg, bigEndian(segment.substr(7, 2)),
                   bigEndian(segment.substr(5, 2))};
    }
    if (marker == 0xFFDA) break;  // picture data before any frame header
    const bool hasNoLength =
        marker <= 0xFF01 || (marker >= 0xFFD0 && marker <= 0xFFD9) || marker == 0xFFFF;
    offset += hasNoLength ? 1 : 2 + bigEndian(segment.substr(2, 2));
  }
  return std::nullopt;
}

Claim bmpClaim(std::string_view head) {
  constexpr std::uint32_t kOldHeaderSize = 12;
  if (littleEndian(head.substr(14, 4)) == kOldHeaderSize) {
    return {PictureFormat::bmp, littleEndian(head.substr(18, 2)), littleEndian(head.substr(20, 2))};
  }
  // A negative height means that the rows are stored from the top down.
  const std::int64_t height = static_cast<std::int32_t>(littleEndian(head.substr(22, 4)));
  return {PictureFormat::bmp, littleEndian(head.substr(18, 4)), std::abs(height)};
}

std::optional<Claim> claimOf(File file) {
  constexpr std::size_t kHeadSize = 26;
  const std::string head = file.read(kHeadSize);
  if (head.size() < kHeadSize) return std::nullopt;
  if (head.starts_with("\xFF\xD8\xFF")) return jpegClaim(file);
  if (head.starts_with("\x89PNG\r\n\x1A\n") && head.substr(12, 4) == "IHDR") {
    return Claim{PictureFormat::png, bigEndian(head.substr(16, 4)), bigEndian(head.substr(20, 4))};
  }
  if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) {
    return Claim{PictureFormat::gif, littleEndian(head.substr(6, 2)),
                 littleEndian(head.substr(8, 2))};
  }
  if (head.starts_with("BM")) return bmpClaim(head);
  return std::nullopt;
}

}  // namespace

PictureHeader readPictureHeader(const std::string& path) {
  const auto claim = claimOf(File::openRegular(path));
  if (!claim || claim->width == 0 || claim->height == 0) {
    throw std::runtime_error("cannot identify image file " + literal(path));
  }
  if (claim->width > kMostPixels / claim->height) {
    throw std::runtime_error("too many pixels in image file " + literal(path));
  }
  return {claim->format, {static_cast<int>(claim->width), static_cast<int>(claim->height)}};
}

}  // namespace zek::sys
