// Truevision Targa: reads colour-mapped (8-bit indices, map entries of 15, 16, 24 or 32
// bits from any first index), true-colour (15, 16, 24, 32 bits; 32 keeps its alpha) and gray
// pictures, raw or run-length, from either origin; writes raw mapped, 24- or 32-bit files.
// Targa has no signature, so the header checks are the whole detection test and are strict.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/codecs/writer_support.h"
#include "image/image.h"
#include "image/image_transform.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr uint8_t kMapped = 1;
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kGray = 3;
constexpr uint8_t kRunLength = 8;  // added to the three kinds above
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopDown = 0x20;
constexpr uint32_t kMaxMapEntries = 256;
constexpr size_t kRowBlock = size_t(4) << 20;  // raw rows read in one piece

struct TgaHeader {
  uint8_t id_length = 0;
  uint8_t map_type = 0;
  uint8_t image_type = 0;
  uint32_t map_first = 0;
  uint32_t map_length = 0;
  uint8_t map_entry_bits = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t depth = 0;
  uint8_t descriptor = 0;

  uint8_t kind() const { return image_type & 7; }
  bool run_length() const { return (image_type & kRunLength) != 0; }
};

bool PixelDepthOk(uint32_t bits) {
  return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes per stored pixel or map entry.
uint32_t BytesOf(uint32_t bits) {
  return (bits + 7) / 8;
}

// The whole detection test: every field must make sense for the kind of picture.
bool ParseHeader(const uint8_t* b, TgaHeader* h) {
  h->id_length = b[0];
  h->map_type = b[1];
  h->image_type = b[2];
  h->map_first = Le16(b + 3);
  h->map_length = Le16(b + 5);
  h->map_entry_bits = b[7];
  h->width = Le16(b + 12);
  h->height = Le16(b + 14);
  h->depth = b[16];
  h->descriptor = b[17];
  if (h->map_type > 1) return false;
  if (h->kind() < kMapped || h->kind() > kGray || (h->image_type & ~0x0B) != 0) return false;
  if (h->width == 0 || h->height == 0) return false;
  if (h->map_length > kMaxMapEntries) return false;
  if (h->map_type == 1 && h->map_length > 0 && !PixelDepthOk(h->map_entry_bits)) return false;
  switch (h->kind()) {
    case kMapped:
      // Indices of one byte; the map must be there and fit below 256.
      return h->depth == 8 && h->map_type == 1 && h->map_first + h->map_length <= kMaxMapEntries;
    case kTrueColour:
      return PixelDepthOk(h->depth);
    default:
      return h->depth == 8;
  }
}

// A 15- or 16-bit value as blue, green, red; the top bit (attribute) is not used.
void Expand16(uint32_t v, uint8_t* bgr) {
  bgr[0] = static_cast<uint8_t>((v << 3) & 0xF8);
  bgr[1] = static_cast<uint8_t>((v >> 2) & 0xF8);
  bgr[2] = static_cast<uint8_t>((v >> 7) & 0xF8);
}

int ReadColourMap(StreamReader& r, PictureInfo* info, const TgaHeader& h, Image* im) {
  const uint32_t entry_bytes = BytesOf(h.map_entry_bits);
  if (h.map_type == 0 || h.map_length == 0) return 1;
  if (h.kind() != kMapped) {
    if (!r.skip(uint64_t(h.map_length) * entry_bytes))
      return Fail(info, "Truncated Targa colour map");
    return 1;
  }
  uint8_t entry[4];
  for (uint32_t i = 0; i < h.map_length; i++) {
    if (r.read_n(entry, entry_bytes) < entry_bytes) return Fail(info, "Truncated Targa colour map");
    uint8_t* p = im->palette + (h.map_first + i) * 4;
    if (entry_bytes == 2)
      Expand16(Le16(entry), p);
    else
      std::memcpy(p, entry, 3);  // blue, green, red; a fourth byte (alpha) is not kept
  }
  return 1;
}

// Run-length packets may run on from one row into the next; the state carries over.
struct RleState {
  uint32_t left = 0;  // pixels left in the current packet
  bool run = false;
  uint8_t pixel[4] = {0, 0, 0, 0};
};

// n copies of a pixel of bpp bytes: the filled part is copied onto the rest, doubling each time.
void FillPixels(uint8_t* dst, const uint8_t* pixel, uint32_t bpp, uint32_t n) {
  if (bpp == 1) {
    std::memset(dst, pixel[0], n);
    return;
  }
  const size_t total = size_t(n) * bpp;
  std::memcpy(dst, pixel, bpp);
  for (size_t filled = bpp; filled < total;) {
    const size_t take = std::min(filled, total - filled);
    std::memcpy(dst + filled, dst, take);
    filled += take;
  }
}

// Fills one file row of width pixels of bpp bytes each from run-length packets.
bool DecodeRleRow(StreamReader& r, RleState* s, uint32_t bpp, uint32_t width, uint8_t* row) {
  uint32_t x = 0;
  while (x < width) {
    if (s->left == 0) {
      uint8_t packet = r.get_u8();
      s->run = (packet & 0x80) != 0;
      s->left = (packet & 0x7F) + 1u;
      if (s->run) r.read_n(s->pixel, bpp);
      if (r.bad()) {
        std::memset(row + size_t(x) * bpp, 0, size_t(width - x) * bpp);
        return false;
      }
    }
    const uint32_t n = std::min(s->left, width - x);
    uint8_t* dst = row + size_t(x) * bpp;
    if (s->run) {
      FillPixels(dst, s->pixel, bpp, n);
    } else if (r.read_n(dst, size_t(n) * bpp) < size_t(n) * bpp) {
      x += n;  // read_n zeroed what did not arrive
      std::memset(row + size_t(x) * bpp, 0, size_t(width - x) * bpp);
      return false;
    }
    s->left -= n;
    x += n;
  }
  return true;
}

// One file row (file pixel layout) into memory row y.
void StoreRow(const uint8_t* src, uint32_t depth, Image* im, int32_t y) {
  uint8_t* dst = RowAt(im, y);
  const size_t width = size_t(im->width);
  switch (depth) {
    case 8:
    case 24:
      if (src != dst) std::memcpy(dst, src, width * (depth / 8));
      break;
    case 15:
    case 16:
      for (size_t x = 0; x < width; x++) Expand16(Le16(src + x * 2), dst + x * 3);
      break;
    case 32: {
      uint8_t* alpha = im->alpha + size_t(y) * width;
      for (size_t x = 0; x < width; x++) {
        std::memcpy(dst + x * 3, src + x * 4, 3);
        alpha[x] = src[x * 4 + 3];
      }
      break;
    }
  }
}

int TgaLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  uint8_t b[18];
  if (r.read_n(b, sizeof(b)) < sizeof(b)) return 0;
  TgaHeader h;
  if (!ParseHeader(b, &h)) return 0;
  info->width = h.width;
  info->height = h.height;
  info->file_bpp = h.depth;
  if (!r.skip(h.id_length)) return 0;
  if (identify_only) return 1;

  info->recognized = 1;
  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, h.width, h.height, h.depth)) return 0;
  if (h.depth == 32 && !AllocAlpha(im, 0, 1)) return 0;
  if (!ReadColourMap(r, info, h, im)) return 0;
  if (h.kind() == kGray) MakeGrayPalette(im);

  const uint32_t bpp = BytesOf(h.depth);
  const size_t file_row = size_t(h.width) * bpp;
  // 8- and 24-bit pixels are stored as they lie: they are decoded straight into the picture.
  const bool direct = h.depth == 8 || h.depth == 24;
  std::vector<uint8_t> row(direct ? 0 : file_row);
  RleState rle;
  const bool top_down = (h.descriptor & kTopDown) != 0;
  // Raw bottom-up rows without padding lie in the file as in memory: read many at once.
  const int32_t rows_per_read =
      direct && !h.run_length() && !top_down && size_t(im->stride) == file_row
          ? int32_t(std::max<size_t>(1, kRowBlock / file_row))
          : 1;
  int ok = 1;
  for (int32_t i = 0; i < h.height && ok && rows_per_read > 1; i += rows_per_read) {
    if (AbortRequested(info)) return 0;
    const size_t bytes = size_t(std::min(rows_per_read, h.height - i)) * file_row;
    ok = r.read_n(RowAt(im, i), bytes) == bytes;
  }
  for (int32_t i = 0; i < h.height && ok && rows_per_read == 1; i++) {
    if (AbortRequested(info)) return 0;
    const int32_t y = top_down ? h.height - 1 - i : i;
    uint8_t* src = direct ? RowAt(im, y) : row.data();
    if (h.run_length())
      ok = DecodeRleRow(r, &rle, bpp, uint32_t(h.width), src);
    else
      ok = r.read_n(src, file_row) == file_row;
    // A short last row keeps the pixels that arrived (the rest read as zero).
    StoreRow(src, h.depth, im, y);
  }
  // Mirrored also after a partial read, so the rows that were read show the right way round.
  if (h.descriptor & kRightToLeft) MirrorImage(im);
  return ok;
}

int TgaSave(CodecIo* io, PictureInfo* info) {
  const Image* im = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!im || !im->dib) return Fail(info, "No picture to save");
  const bool mapped = im->bpp <= 8;
  const bool alpha = !mapped && im->has_alpha && im->alpha;
  const uint32_t depth = mapped ? 8 : alpha ? 32 : 24;
  if (im->width > 0xFFFF || im->height > 0xFFFF)
    return Fail(info, "Targa pictures are at most 65535 pixels wide and high");
  uint8_t header[18] = {};
  header[1] = mapped ? 1 : 0;
  header[2] = mapped ? kMapped : kTrueColour;
  if (mapped) {
    PutLe16(header + 5, kMaxMapEntries);
    header[7] = 24;
  }
  PutLe16(header + 12, uint32_t(im->width));
  PutLe16(header + 14, uint32_t(im->height));
  header[16] = uint8_t(depth);
  // Bottom-up rows; a 32-bit file says its pixels carry 8 alpha bits.
  header[17] = alpha ? 8 : 0;
  WriteBuffer out = CodecOutput(io);
  out.Put(header, sizeof(header));
  if (mapped) {
    uint8_t* map = out.Extend(kMaxMapEntries * 3);
    std::memset(map, 0, kMaxMapEntries * 3);
    for (int32_t i = 0; i < im->colours && i < int32_t(kMaxMapEntries); i++)
      std::memcpy(map + size_t(i) * 3, im->palette + i * 4, 3);
  }
  const size_t width = size_t(im->width);
  const size_t row_bytes = width * (depth / 8);
  // 24-bit rows without padding lie in memory as in the file: written as one block.
  if (depth == 24 && size_t(im->stride) == row_bytes) {
    out.PutLarge(im->bits, row_bytes * size_t(im->height));
    return out.Flush() ? 1 : 0;
  }
  for (int32_t y = 0; y < im->height && !out.failed(); y++) {
    const uint8_t* src = RowAt(im, y);
    uint8_t* row = out.Extend(row_bytes);
    if (depth == 8 && im->bpp == 8) {
      std::memcpy(row, src, width);
    } else if (depth == 8) {
      GetRowIndices(im, y, row);
    } else if (depth == 24) {
      std::memcpy(row, src, width * 3);
    } else {
      const uint8_t* a = im->alpha + size_t(y) * width;
      for (size_t x = 0; x < width; x++) {
        std::memcpy(row + x * 4, src + x * 3, 3);
        row[x * 4 + 3] = a[x];
      }
    }
    out.FlushWhenFull();
  }
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kTgaDecoder = {
    .Load = TgaLoad,  // no Open/Close, no per-load buffers
    .extensions = "*.tga",
    .short_name = "TGA",
    .description = "Truevision Targa",
};

extern const CodecEntry kTgaEncoder = {
    .Save = TgaSave,  // no option page
    .extensions = "*.tga",
    .short_name = "TGA",
    .description = "Truevision Targa",
};

}  // namespace glanc
