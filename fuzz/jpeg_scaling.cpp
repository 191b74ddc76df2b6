/*
 * Fuzzes picture scaling with inputs whose file begins as JPEG.
 */
#include "fuzz/scaling.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zek::fuzz::scaledAsAsked(zek::fuzz::bytesOf(data, size), "\xFF\xD8");
}
