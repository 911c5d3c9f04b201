// The four dithers over a gray plane; shared by dither.cpp and the method files.
#pragma once

#include <cstdint>
#include <vector>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// The picture as gray levels (601 G + 306 R + 117 B) >> 10, one byte per pixel, rows from the
// top of the picture down (row t is the picture's stored row height - 1 - t).
struct GrayPlane {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> level;
  const uint8_t* Row(int32_t t) const { return level.data() + int64_t(t) * width; }
};

// Each fills out, a 1-bit picture of the plane's size with the table black, white; the
// diffusing ones 0 when their row buffers cannot be had.
int DitherAverage(const GrayPlane& gray, Image* out);
int DitherFloydSteinberg(const GrayPlane& gray, Image* out);
int DitherOrdered(const GrayPlane& gray, Image* out);
int DitherOstromoukhov(const GrayPlane& gray, Image* out);

// Stores one top-down row t of 0/1 values into out.
void PutBitRow(Image* out, int32_t t, const uint8_t* bits);

struct OstromoukhovRow {
  int32_t right, down_left, down, sum;
};
extern const OstromoukhovRow kOstromoukhov[128];

}  // namespace glanc
