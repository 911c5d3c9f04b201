/*
 * Computes each effect one pixel at a time as a function of the input raster. ApplyEffect copies
 * the input to the output, splits the region's rows into bands, and each band calls Pixel, which
 * picks the effect's function. These functions read the input and return a colour, so bands run
 * side by side without locks, and pixels outside the region still count as neighbours. Parameters
 * must arrive in range, since they set window sizes and divisors here without a check.
 */
#include "effects.h"

#include <algorithm>
#include <thread>

namespace glanc_effects {
namespace {

// Holds each channel in 0..255, so Emboss can pass sums that run past either end.
inline uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}
inline int R(uint32_t c) {
  return int(c >> 16 & 255);
}
inline int G(uint32_t c) {
  return int(c >> 8 & 255);
}
inline int B(uint32_t c) {
  return int(c & 255);
}

// The pixel at (x, y) with the coordinates held inside the picture.
inline uint32_t Clamped(const Raster& in, int32_t x, int32_t y) {
  x = std::clamp(x, 0, in.width - 1);
  y = std::clamp(y, 0, in.height - 1);
  return in.At(x, y);
}

// The gray step along the diagonal, around a middle gray: a flat area gives 128, and neighbours of
// 110 and 100 at depth 3 give 128 + 30 = 158.
uint32_t Emboss(const Raster& in, int32_t x, int32_t y, int depth) {
  const int d = GrayOf(Clamped(in, x + 1, y + 1)) - GrayOf(Clamped(in, x - 1, y - 1));
  const int v = 128 + d * depth;
  return Rgb(v, v, v);
}

uint32_t OilPaint(const Raster& in, int32_t x, int32_t y, int radius, int levels) {
  int count[256] = {};
  int sumR[256] = {}, sumG[256] = {}, sumB[256] = {};
  for (int32_t dy = -radius; dy <= radius; dy++) {
    for (int32_t dx = -radius; dx <= radius; dx++) {
      const uint32_t c = Clamped(in, x + dx, y + dy);
      // Gray 0..255 maps to bins 0..levels - 1: with 20 levels, 255 gives 5100 / 256 = 19.
      const int bin = GrayOf(c) * levels / 256;
      count[bin]++;
      sumR[bin] += R(c);
      sumG[bin] += G(c);
      sumB[bin] += B(c);
    }
  }
  // Bin 0 may be empty, but the window holds at least one pixel, so the winner's count is above
  // zero and the division is defined. A tie goes to the darker bin.
  int best = 0;
  for (int bin = 1; bin < levels; bin++)
    if (count[bin] > count[best]) best = bin;
  return Rgb(sumR[best] / count[best], sumG[best] / count[best], sumB[best] / count[best]);
}

uint32_t Pixelate(const Raster& in, int32_t x, int32_t y, int block) {
  // Blocks are counted from the picture's corner, not the region's. With block 8, x = 13 lies in
  // 8..15; in a picture 14 wide that block is cut to 6 columns, and n counts just those.
  const int32_t x0 = x / block * block, y0 = y / block * block;
  const int32_t x1 = std::min(x0 + block, in.width), y1 = std::min(y0 + block, in.height);
  int64_t r = 0, g = 0, b = 0;
  for (int32_t yy = y0; yy < y1; yy++) {
    for (int32_t xx = x0; xx < x1; xx++) {
      const uint32_t c = in.At(xx, yy);
      r += R(c);
      g += G(c);
      b += B(c);
    }
  }
  const int64_t n = int64_t(x1 - x0) * (y1 - y0);
  return Rgb(int(r / n), int(g / n), int(b / n));
}

uint32_t Sepia(uint32_t c, int amount) {
  const int r = R(c), g = G(c), b = B(c);
  // The weights are thousandths and can add up to more than 1: white gives 255 * 1351 / 1000 = 344
  // for red, hence the cap.
  const int sr = std::min(255, (393 * r + 769 * g + 189 * b) / 1000);
  const int sg = std::min(255, (349 * r + 686 * g + 168 * b) / 1000);
  const int sb = std::min(255, (272 * r + 534 * g + 131 * b) / 1000);
  return Rgb(r + (sr - r) * amount / 100, g + (sg - g) * amount / 100, b + (sb - b) * amount / 100);
}

// Darkens towards the corners: the factor falls with the square of the distance from the
// centre, to 1 - strength/100 at the corners. Fixed-point with 16 fraction bits.
uint32_t Vignette(const Raster& in, uint32_t c, int32_t x, int32_t y, int strength) {
  // Doubled coordinates keep the centre of an even width whole: width 4 gives dx of -3, -1, 1 and
  // 3. Only a 1 x 1 picture has far == 0.
  const int64_t cx2 = in.width - 1, cy2 = in.height - 1;  // twice the centre
  const int64_t dx = 2 * int64_t(x) - cx2, dy = 2 * int64_t(y) - cy2;
  const int64_t far = cx2 * cx2 + cy2 * cy2;
  const int64_t near = dx * dx + dy * dy;
  const int64_t loss = far == 0 ? 0 : (int64_t(strength) * 65536 / 100) * near / far;
  const int64_t keep = 65536 - loss;
  return Rgb(int(R(c) * keep >> 16), int(G(c) * keep >> 16), int(B(c) * keep >> 16));
}

uint32_t Median(const Raster& in, int32_t x, int32_t y, int size) {
  const int half = size / 2;
  // Room for a 5 x 5 window, the largest size allowed. Each channel takes its own median, so the
  // result may be a colour none of the neighbours has.
  int r[25], g[25], b[25];
  int n = 0;
  for (int32_t dy = -half; dy <= half; dy++) {
    for (int32_t dx = -half; dx <= half; dx++) {
      const uint32_t c = Clamped(in, x + dx, y + dy);
      r[n] = R(c);
      g[n] = G(c);
      b[n] = B(c);
      n++;
    }
  }
  std::nth_element(r, r + n / 2, r + n);
  std::nth_element(g, g + n / 2, g + n);
  std::nth_element(b, b + n / 2, b + n);
  return Rgb(r[n / 2], g[n / 2], b[n / 2]);
}

uint32_t Pixel(Effect effect, const EffectParams& p, const Raster& in, int32_t x, int32_t y) {
  switch (effect) {
    case Effect::kEmboss:
      return Emboss(in, x, y, p.a);
    case Effect::kOilPaint:
      return OilPaint(in, x, y, p.a, p.b);
    case Effect::kPixelate:
      return Pixelate(in, x, y, p.a);
    case Effect::kSepia:
      return Sepia(in.At(x, y), p.a);
    case Effect::kVignette:
      return Vignette(in, in.At(x, y), x, y, p.a);
    case Effect::kMedian:
      return Median(in, x, y, p.a);
  }
  return in.At(x, y);
}

}  // namespace

// The region must lie inside the picture, as its coordinates index the pixels directly. Output
// must not be the input object, because neighbours are read while results are written.
void ApplyEffect(Effect effect, const EffectParams& params, const Raster& input,
                 const Region& region, int threads, Raster* output) {
  *output = input;
  const int32_t rows = region.y2 - region.y1 + 1;
  if (rows <= 0 || region.x2 < region.x1) return;
  auto band = [&](int32_t from, int32_t to) {
    for (int32_t y = region.y1 + from; y < region.y1 + to; y++)
      for (int32_t x = region.x1; x <= region.x2; x++)
        output->pixels[size_t(y) * size_t(input.width) + size_t(x)] =
            Pixel(effect, params, input, x, y);
  };
  const int n = std::clamp(threads, 1, std::max(1, rows));
  if (n == 1) {
    band(0, rows);
    return;
  }
  std::vector<std::thread> workers;
  // Ten rows on three threads split into 0..2, 3..5 and 6..9; the 64-bit product cannot overflow.
  // The calling thread takes the first band itself, and the joins must come before the return
  // because band refers to this call's variables.
  for (int i = 1; i < n; i++)
    workers.emplace_back(band, int32_t(int64_t(rows) * i / n),
                         int32_t(int64_t(rows) * (i + 1) / n));
  band(0, int32_t(int64_t(rows) / n));
  for (std::thread& t : workers) t.join();
}

}  // namespace glanc_effects
