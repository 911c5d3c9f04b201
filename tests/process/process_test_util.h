// Small pictures for the processing tests: random, uniform and gradient pictures, pixel
// access through the colour table, and counting colours.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "image/image.h"
#include "image/owned_image.h"

namespace glanc::test {

using Picture = OwnedImage;

// Fills the picture with 24-bit noise: the top byte of each generator draw becomes one colour
// byte. The standard fixes the sequence of mt19937, so a seed gives the same picture with any
// library. Bytes that pad a row are not written here.
inline void MakeRandom(Picture* p, int32_t w, int32_t h, uint32_t seed) {
  CreateImage(p->get(), w, h, 24);
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < h; y++) {
    uint8_t* row = RowAt(p->get(), y);
    for (int32_t i = 0; i < w * 3; i++) row[i] = uint8_t(rng() >> 24);
  }
}

inline void MakeUniform(Picture* p, int32_t w, int32_t h, uint32_t rgb) {
  CreateImage(p->get(), w, h, 24);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) SetPixelRgb(p->get(), x, y, rgb);
}

// Smooth colours with a little noise, like a photograph.
inline void MakePhotoLike(Picture* p, int32_t w, int32_t h, uint32_t seed) {
  CreateImage(p->get(), w, h, 24);
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < h; y++) {
    uint8_t* row = RowAt(p->get(), y);
    for (int32_t x = 0; x < w; x++) {
      int noise = int(rng() % 9) - 4;
      // Red runs from 40 at the left edge to 220 at the right, before noise of -4 to 4. The
      // divisor is at least 1, so a picture one pixel wide does not divide by zero.
      int r = 40 + 180 * x / std::max(w - 1, 1) + noise;
      int g = 30 + 200 * y / std::max(h - 1, 1) + noise;
      // The sawtooth adds 0 to 98, so blue lies between 78 and 176 before the noise.
      int b = 128 + int(100 * ((x * 7 + y * 3) % 64) / 64.0) - 50 + noise;
      row[x * 3] = uint8_t(std::clamp(b, 0, 255));
      row[x * 3 + 1] = uint8_t(std::clamp(g, 0, 255));
      row[x * 3 + 2] = uint8_t(std::clamp(r, 0, 255));
    }
  }
}

inline void MakeGray(Picture* p, int32_t w, int32_t h, uint8_t level) {
  MakeUniform(p, w, h, uint32_t(level) * 0x010101u);
}

// Colours in use, 0x00RRGGBB.
inline std::set<uint32_t> ColoursOf(const Image* im) {
  std::set<uint32_t> s;
  for (int32_t y = 0; y < im->height; y++)
    for (int32_t x = 0; x < im->width; x++) s.insert(GetPixel(im, x, y) & 0xFFFFFF);
  return s;
}

// Sizes and depths must match before memory is compared, because the lengths come from `a` alone.
// Whole strides are compared, so padding counts too.
inline bool SameBlock(const Image* a, const Image* b) {
  if (a->width != b->width || a->height != b->height || a->bpp != b->bpp) return false;
  if (a->palette_bytes != b->palette_bytes) return false;
  if (a->palette_bytes && std::memcmp(a->palette, b->palette, size_t(a->palette_bytes)))
    return false;
  return std::memcmp(a->bits, b->bits, size_t(a->stride) * size_t(a->height)) == 0;
}

}  // namespace glanc::test
