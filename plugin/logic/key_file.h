#pragma once

#include <string>
#include <string_view>

#include "system/text.h"

namespace zek::movies {

// The movie database key in the text of cfg.cfg: the value of the last "tmdb...=" line.
inline std::string apiKeyIn(std::string_view keyFile) {
  std::string key;
  for (const std::string& line : sys::split(keyFile, "\n")) {
    const auto pieces = sys::split(line, "=");
    if (pieces.size() >= 2 && line.starts_with("tmdb")) key = pieces[1];
  }
  return sys::trimmed(key);
}

}  // namespace zek::movies
