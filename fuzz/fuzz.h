// What the fuzz targets share. Each target feeds one parser of outside input, and checks what that
// parser promises beyond not crashing; a broken promise aborts, which the fuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zek::fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The fuzzer's own verdicts for LLVMFuzzerTestOneInput.
constexpr int kKept = 0;
constexpr int kRefused = -1;  // not worth a place in the corpus

inline void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace zek::fuzz
