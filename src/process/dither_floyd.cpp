// Floyd-Steinberg dither: serpentine rows from the top, each pixel's error spread 7/16 ahead
// and 3/16, 5/16, 1/16 behind, below and ahead on the next row.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "process/dither_methods.h"

namespace glanc {
namespace {

inline int16_t AddClamped(int16_t v, int32_t e) {
  return static_cast<int16_t>(std::clamp(int32_t(v) + e, 0, 255));
}

// Row t into buf with a guard at each end copied from the edge.
void LoadRow(const GrayPlane& gray, int32_t t, int16_t* buf) {
  const uint8_t* row = gray.Row(t);
  for (int32_t x = 0; x < gray.width; x++) buf[x + 1] = row[x];
  buf[0] = buf[1];
  buf[gray.width + 1] = buf[gray.width];
}

}  // namespace

int DitherFloydSteinberg(const GrayPlane& gray, Image* out) {
  const int32_t w = gray.width;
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
    if (t + 1 < gray.height)
      LoadRow(gray, t + 1, next.data());
    else
      std::fill(next.begin(), next.end(), int16_t(0));  // past the last row: discarded
    const bool right = (t & 1) == 0;
    const int step = right ? 1 : -1;
    for (int32_t i = 0; i < w; i++) {
      const int32_t x = right ? i : w - 1 - i;
      const int32_t p = x + 1;  // position in the guarded buffers
      const int32_t v = current[size_t(p)];
      const bool white = v > 128;
      bits[size_t(x)] = white ? 1 : 0;
      const int32_t error = white ? v - 255 : v;
      if (error == 0) continue;
      current[size_t(p + step)] = AddClamped(current[size_t(p + step)], error * 7 / 16);
      next[size_t(p - step)] = AddClamped(next[size_t(p - step)], error * 3 / 16);
      next[size_t(p)] = AddClamped(next[size_t(p)], error * 5 / 16);
      next[size_t(p + step)] = AddClamped(next[size_t(p + step)], error * 1 / 16);
    }
    PutBitRow(out, t, bits.data());
    std::swap(current, next);
  }
  return 1;
}

}  // namespace glanc
