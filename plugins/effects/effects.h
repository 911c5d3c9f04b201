// The effects kit's pictures and computations, apart from the plug-in records: a picture is
// rows of 0x00RRGGBB pixels, top row first. Every effect computes each output row from the
// input alone, so any number of threads gives the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glanc_effects {

struct Raster {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width * height, row after row from the top

  uint32_t At(int32_t x, int32_t y) const {
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
};

// The part of the picture an effect changes, both ends inclusive; outside it the output is
// the input.
struct Region {
  int32_t x1, y1, x2, y2;
};

enum class Effect { kEmboss, kOilPaint, kPixelate, kSepia, kVignette, kMedian };

struct EffectParams {
  int a = 0;  // Emboss depth, Oil paint radius, Pixelate block, Sepia amount, Vignette strength,
              // Median size
  int b = 0;  // Oil paint levels
};

// One effect of input into output (made the same size), on region, with threads workers.
void ApplyEffect(Effect effect, const EffectParams& params, const Raster& input,
                 const Region& region, int threads, Raster* output);

// The gray value of a colour, (red * 306 + green * 601 + blue * 117) / 1024.
inline int GrayOf(uint32_t c) {
  return int(((c >> 16 & 255) * 306 + (c >> 8 & 255) * 601 + (c & 255) * 117) / 1024);
}

}  // namespace glanc_effects
