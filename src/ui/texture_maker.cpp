/*
 * Fills a 256-entry colour ramp, then picks an entry for each pixel from its row and a
 * pseudo-random offset. The maker carries the seed from one tile to the next, so equal arguments
 * can give different noise.
 */
#include "ui/texture_maker.h"

#include <algorithm>

namespace glanc {

namespace {

int Channel(uint32_t c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}

// The weights must add up to 128, or the channels come out too dark or spill into each other.
uint32_t Mix(uint32_t a, uint32_t b, int wa, int wb) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0})
    out |= static_cast<uint32_t>((Channel(a, shift) * wa + Channel(b, shift) * wb) / 128) << shift;
  return out;
}

// Cap on tile sizes: tiles are 32 pixels wide and as high as a bar.
constexpr int kMaxTileSide = 4096;

}  // namespace

int TextureMaker::NextRandom() {
  seed = seed * 214013u + 2531011u;
  return static_cast<int>((seed >> 16) & 0x7FFF);
}

void MakeRamp(TextureMaker& maker, uint32_t shadow, uint32_t base, uint32_t highlight) {
  for (int k = 0; k < 128; k++) maker.ramp[static_cast<size_t>(k)] = Mix(shadow, base, 128 - k, k);
  for (int j = 1; j <= 128; j++)
    maker.ramp[static_cast<size_t>(127 + j)] = Mix(base, highlight, 128 - j, j);
}

std::vector<uint32_t> MakeTilePixels(TextureMaker& maker, int kind, uint32_t shadow, uint32_t base,
                                     uint32_t highlight, int width, int height, int noise) {
  if ((kind != kTextureRamp && kind != kTextureNoise) || width <= 0 || height <= 0 ||
      width > kMaxTileSide || height > kMaxTileSide)
    return {};
  noise = std::clamp(noise, 0, 127);
  // The ramp is refilled on each call, as the maker may last have served other colours.
  MakeRamp(maker, shadow, base, highlight);
  // r = q / (32767 / 2n) - n spreads q over -n..n.
  int step = noise > 0 ? 32767 / (2 * noise) : 0;
  auto nextNoise = [&] {
    int q = maker.NextRandom();
    return step > 0 ? q / step - noise : 0;
  };
  auto at = [&](int index) { return maker.ramp[static_cast<size_t>(std::clamp(index, 0, 255))]; };
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int i = 0; i < height; i++) {
    int y = kind == kTextureRamp ? height - 1 - i : i;
    int c = 0;
    if (kind == kTextureRamp) {
      // The cube flattens the middle, so most rows stay near the base colour. At height 100, c
      // runs from -125 in the bottom row to 119 at the top.
      int t = i * 255 / height - 127;
      c = t * t * t / 16384;
    }
    uint32_t* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int x = 0; x < width; x++) {
      int r = nextNoise();
      // Scaling c leaves room for the noise: with noise 10, -125 becomes -115 and the lowest index
      // is 3.
      row[x] = kind == kTextureRamp ? at(c * (128 - noise) / 128 + 128 + r) : at(128 + r);
    }
  }
  return pixels;
}

}  // namespace glanc
