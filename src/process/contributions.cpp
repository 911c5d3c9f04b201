#include "process/contributions.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "process/resample_kernels.h"

namespace glanc {
namespace {

// A table larger than this many taps is refused: it would only come from a reduction of a
// picture far beyond the size caps.
constexpr int64_t kMaxTableTaps = int64_t(1) << 27;
constexpr int64_t kMaxMagnitude = int64_t(8) * kWeightOne;

int32_t MirroredIndex(int64_t j, int64_t n) {
  // The left edge mirrors about the first sample without repeating it, the right edge about
  // the border, repeating the last sample.
  if (j < 0) return static_cast<int32_t>(std::min(-j, n - 1));
  if (j >= n) return static_cast<int32_t>(std::max<int64_t>(2 * n - j - 1, 0));
  return static_cast<int32_t>(j);
}

// Turns the double weights of one entry into fixed point that sums to exactly kWeightOne.
void Normalise(const double* exact, int32_t taps, int32_t* w) {
  bool all_zero = true;
  for (int32_t k = 0; k < taps; k++) {
    w[k] = static_cast<int32_t>(std::trunc(exact[k] * kWeightOne));
    all_zero = all_zero && w[k] == 0;
  }
  if (all_zero) {
    // Every weight is below one step: scale them in double first, so the entry keeps its
    // shape instead of becoming a flat average.
    double sum = 0;
    double largest = 0;
    for (int32_t k = 0; k < taps; k++) sum += exact[k];
    if (std::isfinite(sum) && std::fabs(sum) > 1e-300) {
      for (int32_t k = 0; k < taps; k++) largest = std::max(largest, std::fabs(exact[k] / sum));
      if (largest <= 16.0)
        for (int32_t k = 0; k < taps; k++)
          w[k] = static_cast<int32_t>(std::trunc(exact[k] / sum * kWeightOne));
    }
  }
  int64_t sum = 0;
  for (int32_t k = 0; k < taps; k++) sum += w[k];
  const int64_t e = (sum - kWeightOne) / taps;  // truncates toward zero
  if (e != 0)
    for (int32_t k = 0; k < taps; k++) w[k] = static_cast<int32_t>(w[k] - e);
  // What the even spread leaves goes to the largest weight, so the entry sums exactly.
  sum = 0;
  int32_t largest = 0;
  int64_t magnitude = 0;
  for (int32_t k = 0; k < taps; k++) {
    sum += w[k];
    magnitude += std::abs(int64_t(w[k]));
    if (w[k] > w[largest]) largest = k;
  }
  w[largest] = static_cast<int32_t>(w[largest] + (kWeightOne - sum));
  if (magnitude + std::abs(kWeightOne - sum) >= kMaxMagnitude) {
    // Not reachable with the built-in kernels; kept so the pixel loops can trust 32 bits.
    for (int32_t k = 0; k < taps; k++) w[k] = 0;
    w[0] = kWeightOne;
  }
}

}  // namespace

int BuildContributions(int32_t destination_size, int32_t source_size, int kernel,
                       ContributionTable* table) {
  if (destination_size < 1 || source_size < 1 || kernel < 0) return 0;
  const ResampleKernel& k = KernelAt(std::min(kernel, kKernelCount - 1));
  const double scale = double(destination_size) / double(source_size);
  double width = k.support;
  double fscale = 1.0;
  if (scale < 1.0) {
    width = k.support / scale;
    fscale = scale;
  }
  const double taps_d = std::trunc(2.0 * width + 1.0);
  if (!(taps_d >= 1.0) || (taps_d + kTapLanes) * destination_size > double(kMaxTableTaps)) return 0;
  const int32_t taps = static_cast<int32_t>(taps_d);
  const int64_t total = int64_t(taps) * destination_size;

  try {
    table->index.assign(static_cast<size_t>(total), 0);
    table->weight.assign(static_cast<size_t>(total), 0);
    table->run_start.assign(static_cast<size_t>(destination_size), -1);
    std::vector<double> exact(static_cast<size_t>(taps));
    for (int32_t i = 0; i < destination_size; i++) {
      const double center = i / scale;  // no half-sample offset
      const int64_t left = static_cast<int64_t>(std::ceil(center - width));
      int32_t* idx = table->index.data() + int64_t(i) * taps;
      bool consecutive = left >= 0 && left + taps <= source_size;
      for (int32_t t = 0; t < taps; t++) {
        const int64_t j = left + t;
        const double x = center - double(j);
        exact[size_t(t)] = fscale * k.function(fscale * x);
        idx[size_t(t)] = MirroredIndex(j, source_size);
      }
      Normalise(exact.data(), taps, table->weight.data() + int64_t(i) * taps);
      if (consecutive) table->run_start[size_t(i)] = idx[0];
    }
  } catch (const std::bad_alloc&) {
    table->index.clear();
    table->weight.clear();
    table->run_start.clear();
    return 0;
  }
  try {
    const int32_t padded = (taps + kTapLanes - 1) / kTapLanes * kTapLanes;
    table->padded_weight.assign(size_t(padded) * size_t(destination_size), 0);
    for (int32_t i = 0; i < destination_size; i++)
      std::copy_n(table->weight.data() + int64_t(i) * taps, taps,
                  table->padded_weight.data() + int64_t(i) * padded);
    table->padded_taps = padded;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  table->destination_size = destination_size;
  table->source_size = source_size;
  table->taps = taps;
  return 1;
}

}  // namespace glanc
