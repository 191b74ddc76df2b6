#include "system/picture/budget.h"

#include <algorithm>
#include <stdexcept>

#include "system/picture/plane.h"
#include "system/picture/resize.h"

namespace zek::sys {
namespace {

constexpr std::int64_t kMebibyte = std::int64_t{1} << 20;
// The scaler's filters and rows, and the encoder's, for a result of up to 8192 × 8192, and the
// part of the result that stays.
constexpr std::int64_t kForScaling = 16 * kMebibyte + Plane::kKeptBytes;
// For each column of the source: a strip of its rows in RGBA, and the codec's own rows.
constexpr std::int64_t kForEachColumn = 256;

}  // namespace

std::int64_t bytesToHold(int width) {
  return kMostPictureBytes - kForScaling - kForEachColumn * width;
}

void refuseToHold(const std::string& picture, int width, std::int64_t bytes) {
  const auto mebibytes = [](std::int64_t count) { return std::to_string(count / kMebibyte); };
  throw PictureTooCostly(
      picture + " is held as it is decoded, in " + mebibytes(bytes + kMebibyte - 1) +
      " MiB: more than the " + mebibytes(std::max<std::int64_t>(bytesToHold(width), 0)) +
      " MiB that scaling within " + mebibytes(kMostPictureBytes) + " MiB leaves for it");
}

bool hasAmpleDetail(Size reduced, Size wanted) {
  return reduced.width >= wanted.width + wanted.width / 2 &&
         reduced.height >= wanted.height + wanted.height / 2;
}

std::string sizeText(Size size) {
  return std::to_string(size.width) + "×" + std::to_string(size.height);
}

}  // namespace zek::sys
