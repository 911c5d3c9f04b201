// Pixels of 16- and 32-bit bitmaps, described by one bit mask per channel, turned into the
// 24-bit rows of an Image. Shared by the BMP reader and the packed-DIB conversion.
#pragma once

#include <cstdint>

namespace glanc {

// A channel's field: where it sits and how wide it is, derived from its mask.
struct ChannelField {
  uint32_t mask = 0;
  int shift = 0;  // position of the lowest set bit
  int width = 0;  // from the lowest to the highest set bit; 0 for a zero mask
};

ChannelField FieldOfMask(uint32_t mask);

// The field's value as 8 bits: narrower fields are shifted up with the low bits 0 (a 5-bit
// 31 gives 248), wider ones keep their top 8 bits; a zero mask gives 0.
inline uint8_t FieldValue(uint32_t pixel, const ChannelField& f) {
  if (f.width == 0) return 0;
  uint32_t v = (pixel & f.mask) >> f.shift;
  return static_cast<uint8_t>(f.width >= 8 ? v >> (f.width - 8) : v << (8 - f.width));
}

struct PixelMasks {
  ChannelField red, green, blue;
};
PixelMasks MasksOf(uint32_t red, uint32_t green, uint32_t blue);
// The masks a 16-bit bitmap has without bit fields: 5-5-5.
PixelMasks Default16BitMasks();
// True for the plain blue, green, red, x byte order of a 32-bit pixel.
bool IsPlain32(const PixelMasks& masks);

// One row of width little-endian pixels of bytes_per_pixel (2 or 4) into 24-bit pixels.
void PackedRowTo24(const uint8_t* src, int bytes_per_pixel, int32_t width, const PixelMasks& masks,
                   uint8_t* dst);

}  // namespace glanc
