// The selection of edit mode as the operations use it: corners put in order and clamped to
// the picture once, rows counted from the top as the user sees them. Stored rows (0 at the
// bottom) are reached only through StoredRow.
#pragma once

#include <cstdint>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// Columns x1..x2 and rows y1..y2 from the top, both inclusive, x1 <= x2, y1 <= y2.
struct PixelRect {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t Width() const { return x2 - x1 + 1; }
  int32_t Height() const { return y2 - y1 + 1; }
  bool operator==(const PixelRect&) const = default;
};

// The selection between two corners (in any order, possibly outside the picture) on a
// width x height picture. False when there is none: the corners coincide, or the rectangle
// misses the picture.
bool NormalizeSelection(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t width,
                        int32_t height, PixelRect* out);

// The stored row of a row counted from the top, and back (the same formula both ways).
constexpr int32_t StoredRow(int32_t row, int32_t height) {
  return height - 1 - row;
}

// The host's selection on picture; false when it has none (all corners 0).
bool HostSelection(const OperationHost* host, const Image* picture, PixelRect* out);
// Puts rect (or none) into the host's corners.
void SetHostSelection(OperationHost* host, const PixelRect* rect);

}  // namespace glanc
