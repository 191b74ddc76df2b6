// The arithmetic of the label that scrolls a long name over its row.
#pragma once

#include <algorithm>
#include <string>

#include "system/geometry.h"
#include "system/text.h"

namespace zek::files::marquee {

// The blanks between the end of the name and its next beginning.
constexpr std::size_t kGap = 10;

// The most characters that a row shows by itself.
constexpr std::size_t nameLimit(bool folderRow) { return folderRow ? 50 : 45; }

constexpr sys::Point placeOver(int row, sys::Point pane, int paneHeight) {
  constexpr int kRowPitch = 80;
  constexpr int kIconWidth = 75;
  return {pane.x + kIconWidth, pane.y + row * kRowPitch % std::max(paneHeight, 1)};
}

// The text with its first `steps` characters moved to its end.
inline std::string rotated(const std::string& text, std::size_t steps) {
  const std::size_t cut = sys::characterOffset(text, steps);
  return text.substr(cut) + text.substr(0, cut);
}

}  // namespace zek::files::marquee
