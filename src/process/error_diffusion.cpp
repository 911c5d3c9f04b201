/*
 * Reduces a 24-bit picture to colour table indices row by row, passing on to pixels not yet mapped
 * the part of each colour that the table could not match. Two row buffers carry this error:
 * current is being mapped while next holds the following source row plus what has been added to
 * it, and they swap after each row. The source picture is only read, since the error lives in
 * these copies.
 */
#include "process/error_diffusion.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/image.h"
#include "process/nearest_colour.h"
#include "process/row_reader.h"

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

}  // namespace

int DiffuseRows(const Image* source, const std::vector<uint32_t>& table, Image* out) {
  if (table.empty() || source->bpp != 24) return 0;
  const int32_t w = source->width;
  const int32_t h = source->height;
  std::vector<uint8_t> current, next, indices;
  ColourIndex index;
  // All the buffers and the index are made before the first row is written, so running out of
  // memory here leaves out untouched.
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
    const bool right = (y & 1) == 0;
    const int step = right ? 1 : -1;
    for (int32_t i = 0; i < w; i++) {
      const int32_t x = right ? i : w - 1 - i;
      uint8_t* p = current.data() + 3 * (x + 1);
      const uint32_t colour = PackBgr(p);
      const int k = search.Find(colour);
      indices[size_t(x)] = uint8_t(k);
      const uint32_t e = table[size_t(k)];
      const int32_t err[3] = {int32_t(p[0]) - int32_t(e & 255),
                              int32_t(p[1]) - int32_t((e >> 8) & 255),
                              int32_t(p[2]) - int32_t((e >> 16) & 255)};
      if (err[0] == 0 && err[1] == 0 && err[2] == 0) continue;
      uint8_t* ahead = p + 3 * step;
      uint8_t* below = next.data() + 3 * (x + 1);  // the next row's pixel at x
      for (int c = 0; c < 3; c++) {
        // Integer division truncates towards zero: an error of 20 sends on 8, 3, 6 and 1. At the
        // ends of a row the guard pixels take the shares that fall outside, so no edge test is
        // needed.
        ahead[c] = AddClamped(ahead[c], err[c] * 7 / 16);
        below[c - 3] = AddClamped(below[c - 3], err[c] * 3 / 16);
        below[c] = AddClamped(below[c], err[c] * 5 / 16);
        below[c + 3] = AddClamped(below[c + 3], err[c] * 1 / 16);
      }
    }
    WriteIndexRow(out, y, indices.data());
    std::swap(current, next);
  }
  return 1;
}

}  // namespace glanc
