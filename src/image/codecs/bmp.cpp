// Windows bitmaps: reads 1/4/8/16/24/32-bit files with the Windows (40-byte) or OS/2
// (12-byte) header, RLE8, RLE4, bit fields and top-down rows, also without the 14-byte file
// header; writes the Image block as it lies in memory behind a file header.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/dib_pixels.h"
#include "image/image.h"
#include "image/image_transform.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr uint32_t kNone = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr size_t kChunk = size_t(4) << 20;  // rows read between abort checks

struct BmpHeader {
  bool os2 = false;
  int64_t width = 0;
  int64_t height = 0;  // negative: top-down rows
  uint32_t planes = 0;
  uint32_t bit_count = 0;
  uint32_t compression = kNone;
  uint32_t image_size = 0;
  int32_t x_ppm = 0;
  int32_t y_ppm = 0;
  uint32_t colours = 0;
  // The later, longer headers (52 bytes and up) carry the channel masks themselves.
  bool masks_in_header = false;
  uint32_t masks[3] = {};
};

// Reads the information header; false when it is not one we take.
bool ReadHeader(StreamReader& r, BmpHeader* h) {
  uint8_t b[40];
  uint32_t size = r.get_le32();
  if (r.bad()) return false;
  if (size == 12) {
    if (r.read_n(b + 4, 8) < 8) return false;
    h->os2 = true;
    h->width = Le16(b + 4);
    h->height = Le16(b + 6);
    h->planes = Le16(b + 8);
    h->bit_count = Le16(b + 10);
    return true;
  }
  // 40 is the classic header; 52, 56, 108 and 124 extend it with masks, colour space and
  // profile data, which we read past. Those longer headers are what most writers emit today.
  const bool extended = size == 52 || size == 56 || size == 108 || size == 124;
  if ((size != 40 && !extended) || r.read_n(b + 4, 36) < 36) return false;
  if (extended) {
    h->masks_in_header = true;
    for (uint32_t& m : h->masks) m = r.get_le32();
    if (!r.skip(size - 52) || r.bad()) return false;
  }
  h->width = static_cast<int32_t>(Le32(b + 4));
  h->height = static_cast<int32_t>(Le32(b + 8));
  h->planes = Le16(b + 12);
  h->bit_count = Le16(b + 14);
  h->compression = Le32(b + 16);
  h->image_size = Le32(b + 20);
  h->x_ppm = static_cast<int32_t>(Le32(b + 24));
  h->y_ppm = static_cast<int32_t>(Le32(b + 28));
  h->colours = Le32(b + 32);
  switch (h->compression) {
    case kNone:
    case kBitFields:
      return true;
    case kRle8:
      return h->height >= 0 && h->bit_count == 8;
    case kRle4:
      return h->height >= 0 && h->bit_count == 4;
    default:
      return false;
  }
}

int32_t DpiOf(int32_t ppm) {
  if (ppm <= 0) return 96;  // the file gives none
  double dpi = std::floor(ppm * 0.0254 + 0.5);
  return static_cast<int32_t>(std::clamp(dpi, 1.0, 1000000.0));
}

// Reads bytes straight into the rows, in chunks so an abort is noticed.
int ReadRows(StreamReader& r, PictureInfo* info, uint8_t* dst, uint64_t bytes) {
  while (bytes > 0) {
    if (AbortRequested(info)) return 0;
    size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, kChunk));
    if (r.read_n(dst, n) < n) return 0;
    dst += n;
    bytes -= n;
  }
  return 1;
}

// Run-length coordinates saturate at the picture's edge: beyond it pixels are dropped.
struct RlePosition {
  int64_t x = 0;
  int64_t y = 0;
  void Advance(int64_t dx, int64_t dy, const Image* im) {
    x = std::min<int64_t>(x + dx, im->width);
    y = std::min<int64_t>(y + dy, im->height);
  }
};

int DecodeRle8(StreamReader& r, PictureInfo* info, Image* im) {
  RlePosition p;
  uint8_t literal[256];
  for (;;) {
    uint8_t n = r.get_u8();
    uint8_t v = r.get_u8();
    if (r.bad()) return 0;
    if (n > 0) {
      if (p.y < im->height && p.x < im->width) {
        int64_t count = std::min<int64_t>(n, im->width - p.x);
        std::memset(RowAt(im, int32_t(p.y)) + p.x, v, size_t(count));
      }
      p.Advance(n, 0, im);
      continue;
    }
    switch (v) {
      case 0:
        p.x = 0;
        p.Advance(0, 1, im);
        if (p.y >= im->height) return 1;  // every row is done
        if (AbortRequested(info)) return 0;
        break;
      case 1:
        return 1;
      case 2: {
        uint8_t dx = r.get_u8();
        uint8_t dy = r.get_u8();
        if (r.bad()) return 0;
        p.Advance(dx, dy, im);
        break;
      }
      default:
        if (r.read_n(literal, v + (v & 1)) < size_t(v + (v & 1))) return 0;
        if (p.y < im->height && p.x < im->width) {
          int64_t count = std::min<int64_t>(v, im->width - p.x);
          std::memcpy(RowAt(im, int32_t(p.y)) + p.x, literal, size_t(count));
        }
        p.Advance(v, 0, im);
    }
  }
}

int DecodeRle4(StreamReader& r, PictureInfo* info, Image* im) {
  RlePosition p;
  uint8_t literal[128];
  for (;;) {
    uint8_t n = r.get_u8();
    uint8_t v = r.get_u8();
    if (r.bad()) return 0;
    if (n > 0) {
      for (int i = 0; i < n && p.x < im->width; i++, p.x++)
        SetIndex(im, int32_t(p.x), int32_t(p.y), (i & 1) ? v & 0x0F : v >> 4);
      p.Advance(0, 0, im);
      continue;
    }
    switch (v) {
      case 0:
        p.x = 0;
        p.Advance(0, 1, im);
        if (p.y >= im->height) return 1;
        if (AbortRequested(info)) return 0;
        break;
      case 1:
        return 1;
      case 2: {
        uint8_t dx = r.get_u8();
        uint8_t dy = r.get_u8();
        if (r.bad()) return 0;
        p.Advance(dx, dy, im);
        break;
      }
      default: {
        size_t bytes = (size_t(v) + 1) / 2;
        size_t padded = bytes + (bytes & 1);
        if (r.read_n(literal, padded) < padded) return 0;
        for (int i = 0; i < v && p.x < im->width; i++, p.x++) {
          uint8_t b = literal[i >> 1];
          SetIndex(im, int32_t(p.x), int32_t(p.y), (i & 1) ? b & 0x0F : b >> 4);
        }
        p.Advance(0, 0, im);
      }
    }
  }
}

// 16- and 32-bit rows, one file row at a time into the 24-bit rows.
int ReadPackedRows(StreamReader& r, PictureInfo* info, Image* im, int bytes_per_pixel,
                   const PixelMasks& masks) {
  const uint64_t file_stride = RowStride(uint64_t(im->width), uint32_t(bytes_per_pixel * 8));
  // At most 4 x 2^28 bytes: the pixel cap holds the width.
  std::vector<uint8_t> row(static_cast<size_t>(file_stride));
  for (int32_t y = 0; y < im->height; y++) {
    if (AbortRequested(info)) return 0;
    if (r.read_n(row.data(), row.size()) < row.size()) return 0;
    PackedRowTo24(row.data(), bytes_per_pixel, im->width, masks, RowAt(im, y));
  }
  return 1;
}

int ReadPixels(StreamReader& r, PictureInfo* info, Image* im, const BmpHeader& h,
               const PixelMasks& masks, uint64_t image_size) {
  const uint64_t rows_size = uint64_t(im->stride) * uint64_t(im->height);
  switch (h.bit_count) {
    case 1:
    case 4:
    case 8:
      if (h.compression == kNone)
        return ReadRows(r, info, im->bits, std::min(image_size, rows_size));
      if (h.compression == kRle8) return DecodeRle8(r, info, im);
      if (h.compression == kRle4) return DecodeRle4(r, info, im);
      return Fail(info, "Unknown compression");
    case 16:
      return ReadPackedRows(r, info, im, 2, masks);
    case 24:
      if (h.compression != kNone) return Fail(info, "Unknown compression");
      return ReadRows(r, info, im->bits, std::min(image_size, rows_size));
    case 32:
      if (h.compression != kNone && h.compression != kBitFields)
        return Fail(info, "Unknown compression");
      return ReadPackedRows(r, info, im, 4, masks);
  }
  return Fail(info, "Unknown compression");
}

int BmpLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  uint8_t file_header[14];
  if (r.read_n(file_header, 14) < 14) return 0;
  uint32_t data_offset = 0;
  const bool bare = !(file_header[0] == 'B' && file_header[1] == 'M');
  if (bare) {
    if (!r.seek(0)) return 0;  // a bare DIB without its file header
  } else {
    data_offset = Le32(file_header + 10);
  }
  BmpHeader h;
  if (!ReadHeader(r, &h)) return 0;
  // A bare DIB has no signature: its plane count is the one check left.
  if (bare && h.planes != 1) return 0;
  const bool top_down = h.height < 0;
  const int64_t height = top_down ? -h.height : h.height;
  const uint32_t bc = h.bit_count;
  if (h.width <= 0 || height <= 0 || height > INT32_MAX) return 0;
  if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) return 0;
  uint64_t image_size = h.image_size;
  if (image_size == 0) image_size = uint64_t(height) * RowStride(uint64_t(h.width), bc);
  uint32_t colours = h.colours;
  if (colours == 0) colours = bc <= 8 ? 1u << bc : 0;

  info->width = static_cast<int32_t>(h.width);
  info->height = static_cast<int32_t>(height);
  info->file_bpp = static_cast<int32_t>(bc);
  if (identify_only) return 1;

  info->recognized = 1;
  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(h.width), int32_t(height), int32_t(bc))) return 0;
  info->dpi_x = DpiOf(h.x_ppm);
  info->dpi_y = DpiOf(h.y_ppm);

  // The channel masks follow the header directly.
  PixelMasks masks = bc == 32 ? MasksOf(0x00FF0000, 0x0000FF00, 0x000000FF) : Default16BitMasks();
  if (h.compression == kBitFields && (bc == 16 || bc == 32)) {
    if (h.masks_in_header) {
      masks = MasksOf(h.masks[0], h.masks[1], h.masks[2]);
    } else {
      uint32_t red = r.get_le32();
      uint32_t green = r.get_le32();
      uint32_t blue = r.get_le32();
      if (r.bad()) return 0;
      masks = MasksOf(red, green, blue);
    }
  }

  if (bc <= 8) {
    uint32_t count = std::min(colours, 1u << bc);
    if (int32_t(count) != im->colours) SetColourCount(im, int32_t(count));
    if (h.os2) {
      uint8_t entry[3];
      for (int32_t i = 0; i < im->colours; i++) {
        if (r.read_n(entry, 3) < 3) return 0;
        std::memcpy(im->palette + i * 4, entry, 3);
      }
    } else {
      if (r.read_n(im->palette, size_t(im->palette_bytes)) < size_t(im->palette_bytes)) return 0;
      // The fourth byte of a file's entry is reserved; ours carries no alpha.
      for (int32_t i = 0; i < im->colours; i++) im->palette[i * 4 + 3] = 0;
    }
  }
  if (AbortRequested(info)) return 0;

  if (data_offset != 0 && !r.seek(data_offset) && bc == 24)
    return Fail(info, "Data offset beyond the file");
  r.clear_bad();
  int ok = ReadPixels(r, info, im, h, masks, image_size);
  // Flipped also after a partial read, so the rows that were read show upright.
  if (top_down) FlipImage(im);
  return ok;
}

int BmpSave(CodecIo* io, PictureInfo* info) {
  Image* im = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!im || !im->dib) return Fail(info, "No picture to save");
  uint8_t header[14] = {'B', 'M'};
  const uint32_t file_size = im->block_size + 14;
  const uint32_t offset = uint32_t(im->palette_bytes) + 54;
  for (int i = 0; i < 4; i++) {
    header[2 + i] = uint8_t(file_size >> (8 * i));
    header[10 + i] = uint8_t(offset >> (8 * i));
  }
  return io->Write(io, header, sizeof(header)) && io->Write(io, im->dib, im->block_size);
}

}  // namespace

extern const CodecEntry kBmpDecoder = {
    .Load = BmpLoad,  // no Open/Close, no per-load buffers
    .extensions = "*.bmp",
    .short_name = "BMP",
    .description = "Windows Bitmap",
};

extern const CodecEntry kBmpEncoder = {
    .Save = BmpSave,  // no option page
    .extensions = "*.bmp",
    .short_name = "BMP",
    .description = "Windows Bitmap",
};

}  // namespace glanc
