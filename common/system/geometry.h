#pragma once

namespace zek::sys {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// The screen that all skins are drawn for.
constexpr Size kFullHd{1920, 1080};

// Where a picture shown at its own size goes. One that fills the width stays at the top.
constexpr Point centredOnScreen(Size picture) {
  if (picture.width >= kFullHd.width) return {};
  return {kFullHd.width / 2 - picture.width / 2,
          picture.height < kFullHd.height ? kFullHd.height / 2 - picture.height / 2 : 0};
}

}  // namespace zek::sys
