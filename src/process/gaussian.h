// The Gaussian kernel of blur, sharpen and the Canny smoothing, and the separable pass that
// applies it to the rows of a picture: horizontally over the rows of a region, then
// vertically over its columns, edge pixels repeated beyond the ends of each row and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace glanc {

constexpr int kMaxGaussianTaps = 51;
// The largest radius any dialog or parameter string may ask for: 5 x 10 + 1 = 51 taps.
constexpr double kMaxGaussianRadius = 10.0;

struct GaussianKernel {
  int32_t taps = 1;  // always odd
  int32_t half = 0;  // taps / 2
  // weight[half + i] for i = -half..half; symmetric, the centre the largest.
  int32_t weight[kMaxGaussianTaps] = {1};
  int32_t sum = 1;  // at least 1
};

// The kernel for radius: taps = trunc(5 r + 1) made odd, weights trunc(M exp(-i^2 / 2r^2))
// with M = exp(half^2 / 2r^2) so the outermost come out near 1. 0 with "Radius is too
// small" for a radius not above 0 (or not a number) and "Radius is too big" above 10.
int MakeGaussianKernel(double radius, GaussianKernel* kernel, std::string* error);

// Rows of bytes, channels interleaved; row y at base + y * stride.
struct PlaneRows {
  uint8_t* base = nullptr;
  ptrdiff_t stride = 0;
  int32_t width = 0;
  int32_t height = 0;
  int channels = 3;  // 1 or 3
  uint8_t* Row(int32_t y) const { return base + ptrdiff_t(y) * stride; }
};

// Columns x0..x1 and rows y0..y1 of a plane, inclusive.
struct PlaneRegion {
  int32_t x0, y0, x1, y1;
};

// Runs on each finished region row: the source's bytes and the smoothed ones (n of each),
// which it may change (unsharp masking works this way, while the row is in cache).
using RowFinish = void (*)(const uint8_t* source, uint8_t* row, int32_t n);

// The region of destination becomes source smoothed with kernel: each region row filtered
// horizontally (weighted sums / sum, clamped to 0..255), then each region column of that
// filtered over the rows, with rows outside the region taken as they are in source.
// Destination has source's size and channels; only its region is written, and it may not
// overlap source. Rows are shared out over the worker threads; the bytes do not depend on
// their count. 0 when memory is short.
int GaussianSmooth(const PlaneRows& source, const GaussianKernel& kernel, const PlaneRegion& region,
                   const PlaneRows& destination, RowFinish finish = nullptr);

}  // namespace glanc
