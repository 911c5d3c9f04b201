// X11 bitmaps, written only: C source text of the rows top first, each byte's bits least
// significant first, a set bit black.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/codecs/writer_support.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

// Mirrors the bit order by swapping nibbles, then bit pairs, then neighbouring bits: 0xB0 becomes
// 0x0B, then 0x0E, then 0x0D.
uint8_t ReverseBits(uint8_t b) {
  b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

int XbmSave(CodecIo* io, PictureInfo* info) {
  const Image* frame = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!frame || !frame->dib) return Fail(info, "No picture to save");
  OwnedImage held;
  const Image* im = PictureAtDepth(io, frame, 1, 1, &held);
  if (!im) return Fail(info, "Error dithering");
  WriteBuffer out = CodecOutput(io);
  // The fixed text takes 75 characters and two ints at most 11 each, so n stays below the buffer
  // size.
  char text[128];
  int n = std::snprintf(text, sizeof text,
                        "#define img_width %d\n#define img_height %d\n"
                        "static unsigned char img_bits[] = {\n",
                        im->width, im->height);
  out.Put(text, size_t(n));
  static const char kHex[] = "0123456789ABCDEF";
  const BlackEntries black = BlackEntriesOf(im);
  std::vector<uint8_t> row((size_t(im->width) + 7) / 8);
  // Row 0 is the bottom of the picture, so counting down writes the top first; a failed write ends
  // the loop early.
  for (int32_t y = im->height - 1; y >= 0 && !out.failed(); y--) {
    BilevelRow(RowAt(im, y), im->width, black, true, row.data());
    for (size_t i = 0; i < row.size(); i++) {
      // BilevelRow puts the leftmost pixel in the top bit, while this format wants it in the
      // lowest. With a width of 10, a second byte of 0xC0 becomes 0x03, its padding zeros now on
      // top.
      const uint8_t b = ReverseBits(row[i]);
      const bool row_end = i + 1 == row.size();
      char item[8] = {'0', 'x', kHex[b >> 4], kHex[b & 15]};
      size_t len = 4;
      if (!row_end) {
        item[len++] = ',';
        item[len++] = ' ';
      } else if (y > 0) {
        item[len++] = ',';
        item[len++] = '\n';
      } else {
        // Only row 0 ends without a comma, closing the initializer list.
        item[len++] = '\n';  // the very last byte
      }
      out.Put(item, len);
    }
  }
  out.Text("};\n");
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kXbmEncoder = {
    .Save = XbmSave,  // no option page, no reader
    .extensions = "*.xbm",
    .short_name = "XBM",
    .description = "X11 Bitmap",
};

}  // namespace glanc
