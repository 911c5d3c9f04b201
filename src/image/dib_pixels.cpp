/*
 * Splits 16- and 32-bit pixels into blue, green and red bytes, using fields that are derived once
 * from the masks and then applied to each pixel of a row.
 */
#include "image/dib_pixels.h"

#include <bit>

#include "base/byte_order.h"

namespace glanc {

ChannelField FieldOfMask(uint32_t mask) {
  ChannelField f;
  f.mask = mask;
  // Without this return a zero mask would get a width of 32 - 32 - 32 = -32.
  if (mask == 0) return f;
  f.shift = std::countr_zero(mask);
  // For 0x03E0 the shift is 5 and the width 32 - 22 - 5 = 5.
  f.width = 32 - std::countl_zero(mask) - f.shift;
  return f;
}

PixelMasks MasksOf(uint32_t red, uint32_t green, uint32_t blue) {
  return PixelMasks{FieldOfMask(red), FieldOfMask(green), FieldOfMask(blue)};
}

PixelMasks Default16BitMasks() {
  return MasksOf(0x7C00, 0x03E0, 0x001F);
}

bool IsPlain32(const PixelMasks& m) {
  return m.red.mask == 0x00FF0000 && m.green.mask == 0x0000FF00 && m.blue.mask == 0x000000FF;
}

void PackedRowTo24(const uint8_t* src, int bytes_per_pixel, int32_t width, const PixelMasks& masks,
                   uint8_t* dst) {
  if (bytes_per_pixel == 4 && IsPlain32(masks)) {
    for (int32_t x = 0; x < width; x++, src += 4, dst += 3) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
    return;
  }
  // With the 5-5-5 masks, 0x7C00 is written as 0, 0, 248.
  for (int32_t x = 0; x < width; x++, src += bytes_per_pixel, dst += 3) {
    const uint32_t v = bytes_per_pixel == 2 ? Le16(src) : Le32(src);
    dst[0] = FieldValue(v, masks.blue);
    dst[1] = FieldValue(v, masks.green);
    dst[2] = FieldValue(v, masks.red);
  }
}

}  // namespace glanc
