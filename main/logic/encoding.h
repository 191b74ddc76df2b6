#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "system/text.h"

namespace zek::files {

// The host's C++ calls and its settings file refuse any other text.
using sys::isUtf8;

// Whether a setting may hold the text: the receiver writes its settings file as UTF-8, one
// unescaped "key=value" on each line, and reads it back taking "\r" for a line end as well.
inline bool isStorable(std::string_view text) {
  return isUtf8(text) && text.find_first_of("\r\n") == std::string_view::npos;
}

// A folder whose path can be stored as it stands; else the nearest one above it, ending in "/".
inline std::string nearestStorableFolder(std::string folder) {
  while (!isStorable(folder)) folder.erase(folder.find_last_of('/', folder.size() - 2) + 1);
  return folder;
}

// The codec for bytes of which the detector gave this verdict.
inline std::string codecFor(const std::string& verdict, std::string_view bytes) {
  // The detector confuses the ISO pages with their Windows twins, which have letters where the ISO
  // pages have controls (0x80-0x9F). The twin is taken only when it has a letter for every byte:
  // each leaves a few of that range undefined, and a text with one of them is truly ISO.
  struct Twin {
    std::string_view iso;
    std::string_view windows;
    std::string_view undefined;
  };
  static constexpr std::array kTwins{Twin{"ISO-8859-1", "cp1252", "\x81\x8D\x8F\x90\x9D"},
                                     Twin{"ISO-8859-2", "cp1250", "\x81\x83\x88\x90\x98"}};
  const auto isControl = [](unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; };
  if (const auto* twin = std::ranges::find(kTwins, verdict, &Twin::iso); twin != kTwins.end()) {
    const bool hasControls = std::ranges::any_of(bytes, isControl);
    const bool twinDecodes = bytes.find_first_of(twin->undefined) == std::string_view::npos;
    return hasControls && twinDecodes ? std::string(twin->windows) : verdict;
  }
  if (verdict == "MAC-CENTRALEUROPE") return "mac_latin2";
  return verdict.empty() ? "utf-8" : verdict;
}

}  // namespace zek::files
