/*
 * Unpacks picture rows into blue, green, red triples and packs index rows back into the paletted
 * depths. The constructor copies the palette once into a table of 3-byte entries, and Row looks
 * each index up there, writing to the caller's scratch only for depths other than 24. ExpandTo24
 * builds on this by passing its destination row as the scratch.
 */
#include "process/row_reader.h"

#include <algorithm>
#include <cstring>

#include "image/image.h"
#include "image/owned_image.h"

namespace glanc {

BgrRowReader::BgrRowReader(const Image* image) : image_(image) {
  std::memset(table_, 0, sizeof(table_));
  if (image->bpp <= 8 && image->palette) {
    int32_t n = std::clamp(image->colours, 0, 256);
    // Palette entries lie 4 bytes apart and lose their fourth byte here: entry 2 moves from offset
    // 8 to offset 6.
    for (int32_t i = 0; i < n; i++) std::memcpy(table_ + i * 3, image->palette + i * 4, 3);
  }
}

const uint8_t* BgrRowReader::Row(int32_t y, uint8_t* scratch) const {
  const uint8_t* row = RowAt(image_, y);
  const int32_t w = image_->width;
  switch (image_->bpp) {
    case 24:
      return row;
    case 8:
      for (int32_t x = 0; x < w; x++) std::memcpy(scratch + x * 3, table_ + row[x] * 3, 3);
      break;
    case 4:
      for (int32_t x = 0; x < w; x++) {
        // The even pixel sits in the high half: byte 0x3A holds index 3, then 10.
        uint32_t i = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        std::memcpy(scratch + x * 3, table_ + i * 3, 3);
      }
      break;
    default:
      for (int32_t x = 0; x < w; x++) {
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
        uint32_t i = (row[x >> 3] >> (7 - (x & 7))) & 1;
        std::memcpy(scratch + x * 3, table_ + i * 3, 3);
      }
  }
  return scratch;
}

int ExpandTo24(const Image* source, Image* destination) {
  OwnedImage out;
  if (!source->dib || !CreateImage(out.get(), source->width, source->height, 24)) return 0;
  BgrRowReader reader(source);
  for (int32_t y = 0; y < source->height; y++) {
    uint8_t* dst = RowAt(out.get(), y);
    const uint8_t* row = reader.Row(y, dst);
    // Only a 24-bit source returns its own row; other depths were already expanded into dst.
    if (row != dst) std::memcpy(dst, row, size_t(source->width) * 3);
  }
  out.MoveTo(destination);
  return 1;
}

void WriteIndexRow(Image* image, int32_t y, const uint8_t* indices) {
  uint8_t* row = RowAt(image, y);
  const int32_t w = image->width;
  switch (image->bpp) {
    case 8:
      std::memcpy(row, indices, size_t(w));
      break;
    case 4:
      for (int32_t x = 0; x < w; x += 2) {
        uint8_t hi = uint8_t((indices[x] & 15) << 4);
        row[x >> 1] = x + 1 < w ? uint8_t(hi | (indices[x + 1] & 15)) : hi;
      }
      break;
    default:
      for (int32_t x = 0; x < w; x += 8) {
        uint8_t byte = 0;
        // Bits past the width stay 0: at width 10 the second byte uses only its top two.
        for (int32_t k = 0; k < 8 && x + k < w; k++)
          byte = uint8_t(byte | ((indices[x + k] & 1) << (7 - k)));
        row[x >> 3] = byte;
      }
  }
}

}  // namespace glanc
