#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace zek::files {

// The Python codec for bytes of which the detector gave this verdict.
inline std::string codecFor(const std::string& verdict, std::string_view bytes) {
  // The detector confuses these with their Windows twins, which have letters in this range.
  const bool hasControls =
      std::ranges::any_of(bytes, [](unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; });
  if (hasControls && verdict == "ISO-8859-1") return "cp1252";
  if (hasControls && verdict == "ISO-8859-2") return "cp1250";
  if (verdict == "MAC-CENTRALEUROPE") return "mac_latin2";
  return verdict.empty() ? "utf-8" : verdict;
}

}  // namespace zek::files
