#include "process/error_measure.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "process/parallel.h"
#include "process/row_reader.h"

namespace glanc {

double MeasureError(const Image* before, const Image* after) {
  if (!before->dib || !after->dib || before->width != after->width ||
      before->height != after->height || before->width < 1 || before->height < 1)
    return -1;
  const int32_t w = before->width;
  const int32_t h = before->height;
  // Each row's sum is exact in 64 bits; the row means are summed per row, in row order, so
  // the threads only share the work of the sums.
  std::vector<int64_t> sums(size_t(h), 0);
  BgrRowReader ra(before), rb(after);
  ParallelFor(h, 64, [&](int64_t begin, int64_t end) {
    std::vector<uint8_t> sa(size_t(w) * 3), sb(size_t(w) * 3);
    for (int64_t y = begin; y < end; y++) {
      const uint8_t* a = ra.Row(int32_t(y), sa.data());
      const uint8_t* b = rb.Row(int32_t(y), sb.data());
      int64_t sum = 0;
      for (int32_t i = 0; i < w * 3; i++) {
        const int32_t d = int32_t(a[i]) - int32_t(b[i]);
        sum += d * d;
      }
      sums[size_t(y)] = sum;
    }
  });
  double total = 0;
  for (int64_t s : sums) total += double(s) / w;
  return total / h;
}

std::string FormatError(double mse) {
  const long long hundredths = static_cast<long long>(std::trunc(mse * 100.0));
  const long long whole = std::llabs(hundredths) / 100;
  const long long part = std::llabs(hundredths) % 100;
  char text[64];
  std::snprintf(text, sizeof(text), "MSE = %s%lld.%02lld", hundredths < 0 ? "-" : "", whole, part);
  return text;
}

}  // namespace glanc
