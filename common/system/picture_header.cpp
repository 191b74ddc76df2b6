/*
 * Recognises a picture by its first bytes and takes its size, channels and sample depth from the
 * header, decoding no pixels. claimOf picks a parser by signature, and the parsers return a Claim
 * of raw numbers. inspectPicture alone checks the size and narrows it to int, so a Claim must not
 * be used before that. readPictureHeader adds exceptions and the pixel limit.
 */
#include "system/picture_header.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>

#include "system/file.h"
#include "system/text.h"

namespace zek::sys {
namespace {

// The sides are 64 bits wide so that an unsigned 32-bit field fits before its range is checked.
struct Claim {
  PictureFormat format;
  std::int64_t width;
  std::int64_t height;
  int channels = 1;
  int depth = 8;
};

// The loop variable is unsigned, as a signed char from 0x80 up would smear its sign over the
// higher bits. No bytes give 0.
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
  constexpr std::size_t kFrameHeaderSize = 10;
  constexpr int kMostSteps = 65536;
  std::int64_t offset = 2;
  // Each step moves on by at least one byte; the limit bounds the reads in a long file of junk.
  for (int step = 0; step < kMostSteps; ++step) {
    file.seek(offset);
    const std::string segment = file.read(kFrameHeaderSize);
    if (segment.size() < kFrameHeaderSize) break;
    const std::uint32_t marker = bigEndian(segment.substr(0, 2));
    const bool isTable = marker == 0xFFC4 || marker == 0xFFC8 || marker == 0xFFCC;
    if ((marker & 0xFFF0U) == 0xFFC0 && !isTable) {
      return Claim{PictureFormat::jpeg, bigEndian(segment.substr(7, 2)),
                   bigEndian(segment.substr(5, 2)), static_cast<unsigned char>(segment[9]),
                   static_cast<unsigned char>(segment[4])};
    }
    if (marker == 0xFFDA) break;  // picture data before any frame header
    const bool hasNoLength =
        marker <= 0xFF01 || (marker >= 0xFFD0 && marker <= 0xFFD9) || marker == 0xFFFF;
    // The length counts its own two bytes but not the marker's: at offset 2, a length of 16 leads
    // to 20. Without a length the search creeps on bytewise, through fill bytes too.
    offset += hasNoLength ? 1 : 2 + bigEndian(segment.substr(2, 2));
  }
  return std::nullopt;
}

Claim pngClaim(std::string_view head) {
  constexpr std::array<int, 7> kChannelsOfType{1, 1, 3, 1, 2, 1, 4};  // grey, RGB, palette, ...
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(head[at]); };
  return {PictureFormat::png, bigEndian(head.substr(16, 4)), bigEndian(head.substr(20, 4)),
          byte(25) < kChannelsOfType.size() ? kChannelsOfType.at(byte(25)) : 1, byte(24)};
}

// Up to eight bits a pixel are a palette's index, more are the samples of a pixel.
Claim bmpClaim(std::string_view head) {
  constexpr std::uint32_t kOldHeaderSize = 12;
  const bool old = littleEndian(head.substr(14, 4)) == kOldHeaderSize;
  // Clamping keeps substr from throwing: a newer header cut off after 26 bytes yields no bits,
  // hence a depth of 0.
  const std::size_t bitsAt = old ? 24 : 28;  // of a head that may end before them
  const std::int64_t bits = littleEndian(head.substr(std::min(bitsAt, head.size()), 2));
  const int channels = bits > 8 ? static_cast<int>(bits / 8) : 1;
  const int depth = bits > 8 ? 8 : static_cast<int>(bits);
  if (old) {
    return {PictureFormat::bmp, littleEndian(head.substr(18, 2)), littleEndian(head.substr(20, 2)),
            channels, depth};
  }
  // A negative height means that the rows are stored from the top down.
  const std::int64_t height = static_cast<std::int32_t>(littleEndian(head.substr(22, 4)));
  // The height was widened before abs, so even -2147483648 has a positive counterpart, which
  // inspectPicture then rejects as too large.
  return {PictureFormat::bmp, littleEndian(head.substr(18, 4)), std::abs(height), channels, depth};
}

std::optional<Claim> claimOf(File file) {
  // Enough for every fixed offset read below without a further check, and for the old BMP header,
  // whose bit count ends at byte 26.
  constexpr std::size_t kShortestHead = 26;
  constexpr std::size_t kPngHead = 29;
  constexpr std::size_t kBmpHead = 30;
  const std::string head = file.read(kBmpHead);
  if (head.size() < kShortestHead) return std::nullopt;
  if (head.starts_with("\xFF\xD8\xFF")) return jpegClaim(file);
  if (head.starts_with("\x89PNG\r\n\x1A\n") && head.substr(12, 4) == "IHDR") {
    return head.size() < kPngHead ? std::nullopt : std::optional(pngClaim(head));
  }
  if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) {
    return Claim{PictureFormat::gif, littleEndian(head.substr(6, 2)),
                 littleEndian(head.substr(8, 2))};
  }
  if (head.starts_with("BM")) return bmpClaim(head);
  return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> inspectPicture(const std::string& path) {
  constexpr std::int64_t kLongestSide = std::numeric_limits<int>::max();
  const auto claim = claimOf(File::openRegular(path));
  if (!claim || claim->width == 0 || claim->height == 0 || claim->width > kLongestSide ||
      claim->height > kLongestSide) {
    return std::nullopt;
  }
  return PictureHeader{claim->format,
                       {static_cast<int>(claim->width), static_cast<int>(claim->height)},
                       claim->channels,
                       claim->depth};
}

PictureHeader readPictureHeader(const std::string& path) {
  const auto header = inspectPicture(path);
  if (!header) throw std::runtime_error("cannot identify image file " + literal(path));
  // Dividing avoids overflow in the product, and inspectPicture has ruled out a height of 0. 8000
  // by 8000 just passes; 8001 by 8000 throws.
  if (header->size.width > kMostPixels / header->size.height) {
    throw std::runtime_error("too many pixels in image file " + literal(path));
  }
  return *header;
}

}  // namespace zek::sys
