// Plain integer points and rectangles shared by the toolkit's logic objects, which know
// nothing of the window system.
#pragma once

#include <algorithm>

namespace glanc {

struct IntPoint {
  int x = 0;
  int y = 0;
};

struct IntSize {
  int width = 0;
  int height = 0;
};

// Right and bottom are exclusive.
struct IntRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static IntRect FromSize(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
  }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(IntPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  bool operator==(const IntRect&) const = default;
};

}  // namespace glanc
