#include "process/error_diffusion.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/image.h"
#include "process/nearest_colour.h"
#include "process/row_reader.h"
#include "process/simd_clones.h"

namespace glanc {
namespace {

inline uint8_t AddClamped(uint8_t v, int32_t e) {
  // The sum is limited to a byte: 250 with an error of 10 becomes 255, and the 5 beyond it is
  // dropped.
  return static_cast<uint8_t>(std::clamp(int32_t(v) + e, 0, 255));
}

// Loads row y into buf (blue, green, red) with one guard pixel at each end copied from the
// edge pixel.
void LoadRow(const Image* source, int32_t y, uint8_t* buf) {
  // buf must hold (w + 2) * 3 bytes; pixel x starts at 3 * (x + 1).
  const int32_t w = source->width;
  std::memcpy(buf + 3, RowAt(source, y), size_t(w) * 3);
  std::memcpy(buf, buf + 3, 3);
  std::memcpy(buf + 3 * (w + 1), buf + 3 * w, 3);
}

// One row in the direction step (+1 or -1): current holds the row with its errors so far,
// next the row after it, both with their guard pixels. The pixel ahead is carried from one
// step to the next in registers, so the chain from one pixel's error to the next pixel's
// search does not go through memory.
template <int step>
inline void DiffuseRow(NearestSearch& search, const uint32_t* table, int32_t w, uint8_t* current,
                       uint8_t* next, uint8_t* indices) {
  int32_t x = step > 0 ? 0 : w - 1;
  uint8_t* p = current + 3 * (x + 1);
  uint8_t v[3] = {p[0], p[1], p[2]};
  for (int32_t i = 0; i < w; i++, x += step, p += 3 * step) {
    const int k = search.Find(uint32_t(v[2]) << 16 | uint32_t(v[1]) << 8 | v[0]);
    indices[x] = uint8_t(k);
    const uint32_t e = table[k];
    const int32_t err[3] = {int32_t(v[0]) - int32_t(e & 255),
                            int32_t(v[1]) - int32_t((e >> 8) & 255),
                            int32_t(v[2]) - int32_t((e >> 16) & 255)};
    uint8_t* below = next + 3 * (x + 1);  // the next row's pixel at x
    const uint8_t* ahead = p + 3 * step;
    for (int c = 0; c < 3; c++) {
      v[c] = AddClamped(ahead[c], err[c] * 7 / 16);
      below[c - 3] = AddClamped(below[c - 3], err[c] * 3 / 16);
      below[c] = AddClamped(below[c], err[c] * 5 / 16);
      below[c + 3] = AddClamped(below[c + 3], err[c] * 1 / 16);
    }
  }
}

}  // namespace

// Each pixel's search needs the error of the pixel before it in the row, and the rows run
// in alternate directions, so a row's first pixel needs the previous row's last: the whole
// picture is one chain and runs on one thread. The loop is kept short instead.
GLANC_SIMD_CLONES int DiffuseRows(const Image* source, const std::vector<uint32_t>& table,
                                  Image* out) {
  if (table.empty() || source->bpp != 24) return 0;
  const int32_t w = source->width;
  const int32_t h = source->height;
  std::vector<uint8_t> current, next, indices;
  ColourIndex index;
  try {
    current.assign(size_t(w + 2) * 3, 0);
    next.assign(size_t(w + 2) * 3, 0);
    indices.assign(size_t(w), 0);
    index.Build(table.data(), static_cast<int>(table.size()));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  NearestSearch search(index);
  LoadRow(source, 0, current.data());
  for (int32_t y = 0; y < h; y++) {
    // The row above receives the error; past the last row it goes to a spare buffer.
    if (y + 1 < h)
      LoadRow(source, y + 1, next.data());
    else
      std::fill(next.begin(), next.end(), 0);
    if ((y & 1) == 0)
      DiffuseRow<1>(search, table.data(), w, current.data(), next.data(), indices.data());
    else
      DiffuseRow<-1>(search, table.data(), w, current.data(), next.data(), indices.data());
    WriteIndexRow(out, y, indices.data());
    std::swap(current, next);
  }
  return 1;
}

}  // namespace glanc
