// Reading the rows of a picture of any depth as blue, green, red bytes, the form the
// resampler, the quantizers and the dithers work on.
#pragma once

#include <cstdint>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

class BgrRowReader {
 public:
  // The picture must stay unchanged while the reader is used.
  explicit BgrRowReader(const Image* image);

  // Row y (0 = bottom) as width pixels of blue, green, red. A 24-bit row is returned where
  // it lies; other depths are looked up through the colour table into scratch, which must
  // hold 3 x width bytes. An index beyond the table reads black.
  const uint8_t* Row(int32_t y, uint8_t* scratch) const;

  // The colour table as blue, green, red triples, 256 entries (unused ones black).
  const uint8_t* Table() const { return table_; }

 private:
  const Image* image_;
  uint8_t table_[256 * 3];
};

// destination becomes a 24-bit copy of source (of any depth) through its colour table; no
// alpha plane. 0 when memory is short.
int ExpandTo24(const Image* source, Image* destination);

// Stores width indices (one byte each, masked to the depth) as row y of a 1-, 4- or 8-bit
// picture. Rows are separate bytes, so threads may write different rows at once.
void WriteIndexRow(Image* image, int32_t y, const uint8_t* indices);

// The colour of a table entry, or of a 24-bit pixel, as 0x00RRGGBB.
inline uint32_t PackBgr(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

}  // namespace glanc
