// Ordered dither: a 4 x 4 threshold matrix tiled over the picture by stored row and column.
#include <vector>

#include "process/dither_methods.h"
#include "process/parallel.h"

namespace glanc {
namespace {

constexpr uint8_t kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

int DitherOrdered(const GrayPlane& gray, Image* out) {
  const int32_t w = gray.width;
  ParallelFor(gray.height, 64, [&](int64_t begin, int64_t end) {
    std::vector<uint8_t> bits(static_cast<size_t>(w));
    for (int64_t t = begin; t < end; t++) {
      // The matrix row follows the stored row number (rows are stored bottom first).
      const int32_t stored = gray.height - 1 - int32_t(t);
      const uint8_t* m = kMatrix[stored & 3];
      const uint8_t* row = gray.Row(int32_t(t));
      for (int32_t x = 0; x < w; x++) bits[size_t(x)] = m[x & 3] * 16 < row[x] ? 1 : 0;
      PutBitRow(out, int32_t(t), bits.data());
    }
  });
  return 1;
}

}  // namespace glanc
