// Ostromoukhov's dither: rows left to right from the top, the error spread to the right,
// below-left and below neighbours with coefficients that depend on the pixel's level.
#include <algorithm>
#include <new>
#include <vector>

#include "process/dither_methods.h"

namespace glanc {
namespace {

inline int16_t AddClamped(int16_t v, int32_t e) {
  return static_cast<int16_t>(std::clamp(int32_t(v) + e, 0, 255));
}

void LoadRow(const GrayPlane& gray, int32_t t, int16_t* buf) {
  const uint8_t* row = gray.Row(t);
  for (int32_t x = 0; x < gray.width; x++) buf[x + 1] = row[x];
}

}  // namespace

int DitherOstromoukhov(const GrayPlane& gray, Image* out) {
  const int32_t w = gray.width;
  // One guard at each end takes the shares that would leave the row; they are dropped.
  std::vector<int16_t> current, next;
  std::vector<uint8_t> bits;
  try {
    current.assign(size_t(w) + 2, 0);
    next.assign(size_t(w) + 2, 0);
    bits.assign(size_t(w), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  LoadRow(gray, 0, current.data());
  for (int32_t t = 0; t < gray.height; t++) {
    const bool last = t + 1 == gray.height;
    if (!last) LoadRow(gray, t + 1, next.data());
    for (int32_t x = 0; x < w; x++) {
      const int32_t p = x + 1;
      const int32_t v = current[size_t(p)];
      const bool white = v >= 128;
      bits[size_t(x)] = white ? 1 : 0;
      const int32_t error = white ? v - 255 : v;
      if (error == 0) continue;
      const OstromoukhovRow& c = kOstromoukhov[white ? 255 - v : v];
      current[size_t(p + 1)] = AddClamped(current[size_t(p + 1)], error * c.right / c.sum);
      if (last) continue;  // only the right neighbour on the last row
      next[size_t(p - 1)] = AddClamped(next[size_t(p - 1)], error * c.down_left / c.sum);
      next[size_t(p)] = AddClamped(next[size_t(p)], error * c.down / c.sum);
    }
    PutBitRow(out, t, bits.data());
    std::swap(current, next);
  }
  return 1;
}

}  // namespace glanc
