// Average dither: white where the gray level is at or above the picture's mean.
#include <vector>

#include "process/dither_methods.h"
#include "process/parallel.h"

namespace glanc {

int DitherAverage(const GrayPlane& gray, Image* out) {
  const int32_t w = gray.width;
  // Partial sums per block of rows, added in order: exact in 64 bits at any thread count.
  const int64_t blocks = (gray.height + 63) / 64;
  std::vector<int64_t> sums(size_t(blocks), 0);
  ParallelFor(blocks, 1, [&](int64_t begin, int64_t end) {
    for (int64_t k = begin; k < end; k++) {
      int64_t sum = 0;
      const int32_t last = std::min<int32_t>(gray.height, int32_t(k + 1) * 64);
      for (int32_t t = int32_t(k) * 64; t < last; t++) {
        const uint8_t* row = gray.Row(t);
        uint32_t row_sum = 0;  // at most 255 x 2^28: fits 32 bits only per row
        for (int32_t x = 0; x < w; x++) row_sum += row[x];
        sum += row_sum;
      }
      sums[size_t(k)] = sum;
    }
  });
  int64_t total = 0;
  for (int64_t s : sums) total += s;
  const int64_t mean = total / (int64_t(w) * gray.height);
  ParallelFor(gray.height, 64, [&](int64_t begin, int64_t end) {
    std::vector<uint8_t> bits(static_cast<size_t>(w));
    for (int64_t t = begin; t < end; t++) {
      const uint8_t* row = gray.Row(int32_t(t));
      for (int32_t x = 0; x < w; x++) bits[size_t(x)] = row[x] >= mean ? 1 : 0;
      PutBitRow(out, int32_t(t), bits.data());
    }
  });
  return 1;
}

}  // namespace glanc
