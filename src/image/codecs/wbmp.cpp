// Wireless bitmaps of type 0: one bit per pixel, rows top first, a set bit white. Width and
// height are multi-byte integers (seven bits per byte, the top bit set on every byte but the
// last), so sizes from 128 up take two bytes.
#include <cstdint>
#include <vector>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/codecs/writer_support.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr uint32_t kMaxSide = 255;  // what the writer accepts

// Four bytes carry 28 bits, more than any picture side we take: a longer number is not a
// size of ours.
bool ReadMultiByte(StreamReader& r, uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) {
    const uint8_t b = r.get_u8();
    if (r.bad()) return false;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;
}

void PutMultiByte(WriteBuffer* out, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = uint8_t(v & 0x7F);
    v >>= 7;
  } while (v);
  while (n > 1) out->Put(uint8_t(bytes[--n] | 0x80));
  out->Put(bytes[0]);
}

// The header is a weak signature (a zero byte and two sizes), so the reader claims no file
// it cannot read whole, with one exception: a header of two zero bytes (type 0 has no
// extension headers, so its fixed byte is 0 as every writer makes it) followed by two sizes
// is a WBMP, and one that ends early is shown as far as it goes and marked damaged. None of
// the decoders after this one reads a file that starts so.
int WbmpLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  const uint8_t type = r.get_u8();
  const uint8_t fixed = r.get_u8();  // any value is read; 0 is what writers store
  if (r.bad() || type != 0) return 0;
  uint32_t width = 0, height = 0;
  if (!ReadMultiByte(r, &width) || !ReadMultiByte(r, &height) || width == 0 || height == 0)
    return 0;
  info->file_bpp = 1;
  info->width = int32_t(width);
  info->height = int32_t(height);
  if (identify_only) return 1;

  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(width), int32_t(height), 1)) return 0;
  const size_t bytes = (size_t(width) + 7) / 8;
  for (uint32_t i = 0; i < height; i++) {
    if (AbortRequested(info)) return 0;
    uint8_t* dst = RowAt(im, int32_t(height - 1 - i));  // rows are stored top first
    if (r.read_n(dst, bytes) < bytes) return fixed == 0 ? Damaged(info, "") : 0;
    if (width % 8) dst[bytes - 1] &= uint8_t(0xFF << (8 - width % 8));
  }
  return 1;
}

int WbmpSave(CodecIo* io, PictureInfo* info) {
  const Image* frame = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!frame || !frame->dib) return Fail(info, "No picture to save");
  if (uint32_t(frame->width) > kMaxSide || uint32_t(frame->height) > kMaxSide)
    return Fail(info, "WBMP is limited to 255x255 B/W image");
  OwnedImage held;
  const Image* im = PictureAtDepth(io, frame, 1, 1, &held);
  if (!im) return Fail(info, "Error converting to B/W");
  WriteBuffer out = CodecOutput(io);
  out.Put(0);  // type 0
  out.Put(0);  // fixed header
  PutMultiByte(&out, uint32_t(im->width));
  PutMultiByte(&out, uint32_t(im->height));
  const BlackEntries black = BlackEntriesOf(im);
  std::vector<uint8_t> row((size_t(im->width) + 7) / 8);
  for (int32_t y = im->height - 1; y >= 0; y--) {
    BilevelRow(RowAt(im, y), im->width, black, false, row.data());
    out.Put(row.data(), row.size());
  }
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kWbmpDecoder = {
    .Load = WbmpLoad,
    .extensions = "*.wbmp",
    .short_name = "WBMP",
    .description = "Wireless Bitmap",
};

extern const CodecEntry kWbmpEncoder = {
    .Save = WbmpSave,  // no option page
    .extensions = "*.wbmp",
    .short_name = "WBMP",
    .description = "Wireless Bitmap",
};

}  // namespace glanc
