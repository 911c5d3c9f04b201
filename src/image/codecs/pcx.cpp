// ZSoft PCX: reads one plane of 1, 2, 4 or 8 bits, two to four planes of 1 bit (up to 16
// colours) and three or four planes of 8 bits (the fourth is alpha); writes 1-bit, 4-bit
// planar, 8-bit with the 256-colour palette at the end, and 24-bit (32 with alpha) pictures.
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

constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kRunLengthEncoding = 1;
constexpr uint8_t kPaletteMarker = 12;  // precedes the 256-colour palette after the rows
constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kMaxRun = 63;
constexpr int32_t kWriterDpi = 120;

struct PcxHeader {
  uint32_t bits = 0;  // per pixel and plane
  uint32_t planes = 0;
  int64_t width = 0;
  int64_t height = 0;
  uint32_t bytes_per_line = 0;  // of one plane
  int32_t dpi_x = 0;
  int32_t dpi_y = 0;
  const uint8_t* palette16 = nullptr;  // 16 entries of red, green, blue
};

enum class Layout { Indexed, Planar, Rgb };

// The layouts we read; the picture depth follows from them.
bool LayoutOf(const PcxHeader& h, Layout* layout, int32_t* file_bpp) {
  if (h.planes == 1 && (h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8)) {
    *layout = Layout::Indexed;
    *file_bpp = int32_t(h.bits);
    return true;
  }
  if (h.bits == 1 && h.planes >= 2 && h.planes <= 4) {
    *layout = Layout::Planar;  // bit i of each index in plane i
    *file_bpp = int32_t(h.planes);
    return true;
  }
  if (h.bits == 8 && (h.planes == 3 || h.planes == 4)) {
    *layout = Layout::Rgb;
    *file_bpp = 24;
    return true;
  }
  return false;
}

// Run-length bytes: a byte of 192 or more repeats the next byte (its low six bits) times.
// A run may go on past the end of a line into the next one.
struct RunState {
  uint32_t left = 0;
  uint8_t value = 0;
};

bool DecodeLine(StreamReader& r, RunState* s, uint8_t* out, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (s->left > 0) {
      size_t take = std::min<size_t>(s->left, n - i);
      std::memset(out + i, s->value, take);
      s->left -= uint32_t(take);
      i += take;
      continue;
    }
    uint8_t b = r.get_u8();
    if (b >= 0xC0) {
      s->left = b & 0x3F;
      s->value = r.get_u8();
    } else {
      out[i++] = b;
    }
    if (r.bad()) {
      std::memset(out + i, 0, n - i);
      return false;
    }
  }
  return true;
}

// Keeps only the bits of the first `bits` bits of the last byte; DIB padding stays zero.
void ClearTail(uint8_t* row, int64_t width, uint32_t bpp) {
  const uint64_t used_bits = uint64_t(width) * bpp;
  if (used_bits % 8) row[used_bits / 8] &= uint8_t(0xFF << (8 - used_bits % 8));
}

// One decoded scan line (planes x bytes_per_line bytes) into memory row y.
void StoreLine(const uint8_t* line, const PcxHeader& h, Layout layout, Image* im, int32_t y) {
  uint8_t* dst = RowAt(im, y);
  const size_t width = size_t(im->width);
  const size_t bpl = h.bytes_per_line;
  switch (layout) {
    case Layout::Indexed:
      if (h.bits == 2) {
        // Two bits per pixel into nibbles.
        std::memset(dst, 0, size_t(im->stride));
        for (size_t x = 0; x < width; x++) {
          uint32_t v = (line[x >> 2] >> (6 - 2 * (x & 3))) & 3;
          dst[x >> 1] |= uint8_t((x & 1) ? v : v << 4);
        }
      } else {
        // 1, 4 and 8 bits are packed as in the picture's rows.
        const size_t bytes = (width * h.bits + 7) / 8;
        std::memcpy(dst, line, bytes);
        ClearTail(dst, im->width, h.bits);
      }
      break;
    case Layout::Planar: {
      std::memset(dst, 0, size_t(im->stride));
      for (size_t x = 0; x < width; x++) {
        const size_t byte = x >> 3;
        const int bit = 7 - int(x & 7);
        uint32_t v = 0;
        for (uint32_t p = 0; p < h.planes; p++)
          v |= uint32_t((line[p * bpl + byte] >> bit) & 1) << p;
        dst[x >> 1] |= uint8_t((x & 1) ? v : v << 4);
      }
      break;
    }
    case Layout::Rgb: {
      const uint8_t* red = line;
      const uint8_t* green = line + bpl;
      const uint8_t* blue = line + 2 * bpl;
      for (size_t x = 0; x < width; x++) {
        dst[x * 3] = blue[x];
        dst[x * 3 + 1] = green[x];
        dst[x * 3 + 2] = red[x];
      }
      if (h.planes == 4) std::memcpy(im->alpha + size_t(y) * width, line + 3 * bpl, width);
      break;
    }
  }
}

void SetPaletteRgb(Image* im, int32_t index, const uint8_t* rgb) {
  uint8_t* p = im->palette + index * 4;
  p[0] = rgb[2];
  p[1] = rgb[1];
  p[2] = rgb[0];
  p[3] = 0;
}

int PcxLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  uint8_t b[kHeaderSize];
  if (r.read_n(b, kHeaderSize) < kHeaderSize) return 0;
  if (b[0] != kManufacturer || b[2] != kRunLengthEncoding) return 0;
  PcxHeader h;
  h.bits = b[3];
  h.width = int64_t(Le16(b + 8)) - Le16(b + 4) + 1;
  h.height = int64_t(Le16(b + 10)) - Le16(b + 6) + 1;
  h.dpi_x = Le16(b + 12);
  h.dpi_y = Le16(b + 14);
  h.palette16 = b + 16;
  h.planes = b[65];
  h.bytes_per_line = Le16(b + 66);
  Layout layout;
  int32_t file_bpp = 0;
  if (h.planes == 0 || h.planes > 4) return 0;
  info->recognized = 1;  // the signature and the plane count fit: from here on it is ours
  if (!LayoutOf(h, &layout, &file_bpp))
    return Fail(info, "Unsupported PCX layout of bits and planes");
  if (h.width <= 0 || h.height <= 0) return Fail(info, "PCX picture has no pixels");
  // Each plane line must hold the row's bits.
  if (uint64_t(h.bytes_per_line) * 8 < uint64_t(h.width) * h.bits)
    return Fail(info, "PCX line length is shorter than the picture's rows");
  info->width = int32_t(h.width);
  info->height = int32_t(h.height);
  // The stored depth as it has always been reported: 24 for colour planes, the bits of a pixel
  // otherwise, 4 for four one-bit planes (two or three one-bit planes report 1, though the
  // picture they make has 4 bits).
  info->file_bpp = h.planes > 2 && h.bits == 8    ? 24
                   : h.planes == 4 && h.bits == 1 ? 4
                                                  : int32_t(h.bits);
  if (identify_only) return 1;

  info->dpi_x = h.dpi_x > 0 ? h.dpi_x : 96;
  info->dpi_y = h.dpi_y > 0 ? h.dpi_y : 96;
  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(h.width), int32_t(h.height), file_bpp)) return 0;
  if (layout == Layout::Rgb && h.planes == 4 && !AllocAlpha(im, 0, 1)) return 0;

  // Both sizes are below 2^16 x 4: the scan line fits easily.
  std::vector<uint8_t> line(size_t(h.bytes_per_line) * h.planes);
  RunState runs;
  const bool report = h.height > 200;
  int done_percent = 0;
  int ok = 1;
  for (int64_t i = 0; i < h.height; i++) {
    if (AbortRequested(info)) return 0;
    ok = DecodeLine(r, &runs, line.data(), line.size());
    StoreLine(line.data(), h, layout, im, int32_t(h.height - 1 - i));  // rows are top-down
    if (!ok) break;
    if (report) {
      int percent = int((i + 1) * 100 / h.height);
      while (done_percent < percent) io->Progress(io, ++done_percent);
    }
  }

  if (im->bpp == 1 && layout == Layout::Indexed) {
    // One-bit files often carry junk in the header palette: black and white it is.
    return ok;
  }
  if (layout == Layout::Indexed && h.bits == 8) {
    if (!ok) return 0;
    uint8_t marker = r.get_u8();
    if (r.bad() || marker != kPaletteMarker) return Fail(info, "PCX colour palette is missing");
    uint8_t rgb[256 * 3];
    if (r.read_n(rgb, sizeof(rgb)) < sizeof(rgb))
      return Fail(info, "PCX colour palette is cut short");
    for (int32_t c = 0; c < im->colours; c++) SetPaletteRgb(im, c, rgb + c * 3);
  } else if (im->colours > 0) {
    for (int32_t c = 0; c < im->colours && c < 16; c++) SetPaletteRgb(im, c, h.palette16 + c * 3);
  }
  return ok;
}

// One plane row run-length coded into out: a run of 2 to 63, or a single byte with both high
// bits set, takes a count byte before the value.
void PutRuns(WriteBuffer& out, const uint8_t* line, size_t n) {
  uint8_t* const start = out.Extend(2 * n);  // the most a row can take
  uint8_t* o = start;
  for (size_t i = 0; i < n;) {
    const uint8_t v = line[i];
    size_t run = 1;
    while (i + run < n && run < kMaxRun && line[i + run] == v) run++;
    if (run > 1 || v >= 0xC0) *o++ = uint8_t(0xC0 | run);
    *o++ = v;
    i += run;
  }
  out.Trim(2 * n - size_t(o - start));
  out.FlushWhenFull();
}

int PcxSave(CodecIo* io, PictureInfo* info) {
  const Image* im = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!im || !im->dib) return Fail(info, "No picture to save");
  if (im->width > 0x10000 || im->height > 0x10000)
    return Fail(info, "PCX pictures are at most 65536 pixels wide and high");
  const bool alpha = im->bpp == 24 && im->has_alpha && im->alpha;
  uint32_t bits = 8;
  uint32_t planes = 1;
  uint32_t palette_info = 0;
  switch (im->bpp) {
    case 1:
      bits = 1;
      break;
    case 4:
      bits = 1;
      planes = 4;
      break;
    case 24:
      planes = alpha ? 4 : 3;
      palette_info = 1;
      break;
  }
  uint32_t bpl = bits == 8 ? uint32_t(im->width) : (uint32_t(im->width) + 7) / 8;
  bpl += bpl & 1;  // lines have an even length

  uint8_t header[kHeaderSize] = {};
  header[0] = kManufacturer;
  header[1] = 5;  // version
  header[2] = kRunLengthEncoding;
  header[3] = uint8_t(bits);
  PutLe16(header + 8, uint32_t(im->width) - 1);
  PutLe16(header + 10, uint32_t(im->height) - 1);
  PutLe16(header + 12, kWriterDpi);
  PutLe16(header + 14, kWriterDpi);
  // A one-bit file shows under a fixed black and white palette; a picture whose first entry
  // is the brighter one is written with its bits inverted so that it looks the same.
  bool invert = false;
  if (im->bpp == 1) {
    std::memset(header + 16 + 3, 0xFF, 3);
    const uint8_t* p = im->palette;
    invert = im->colours >= 2 && GrayOf(p[2], p[1], p[0]) > GrayOf(p[6], p[5], p[4]);
  } else if (im->bpp == 4) {
    for (int32_t c = 0; c < im->colours && c < 16; c++) {
      const uint8_t* p = im->palette + c * 4;
      header[16 + c * 3] = p[2];
      header[16 + c * 3 + 1] = p[1];
      header[16 + c * 3 + 2] = p[0];
    }
  }
  header[65] = uint8_t(planes);
  PutLe16(header + 66, bpl);
  PutLe16(header + 68, palette_info);

  WriteBuffer out = CodecOutput(io);
  out.Put(header, kHeaderSize);
  std::vector<uint8_t> line(size_t(bpl) * planes);
  const size_t width = size_t(im->width);
  for (int32_t y = im->height - 1; y >= 0 && !out.failed(); y--) {
    const uint8_t* src = RowAt(im, y);
    std::fill(line.begin(), line.end(), 0);
    switch (im->bpp) {
      case 1: {
        const size_t bytes = (width + 7) / 8;
        for (size_t i = 0; i < bytes; i++) line[i] = invert ? uint8_t(~src[i]) : src[i];
        ClearTail(line.data(), im->width, 1);
        break;
      }
      case 4:
        for (size_t x = 0; x < width; x++) {
          const uint32_t v = (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4;
          for (uint32_t p = 0; p < 4; p++)
            if (v & (1u << p)) line[p * bpl + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
        }
        break;
      case 8:
        std::memcpy(line.data(), src, width);
        break;
      default:
        for (size_t x = 0; x < width; x++) {
          line[x] = src[x * 3 + 2];
          line[bpl + x] = src[x * 3 + 1];
          line[2 * bpl + x] = src[x * 3];
        }
        if (alpha) std::memcpy(&line[3 * bpl], im->alpha + size_t(y) * width, width);
    }
    for (uint32_t p = 0; p < planes; p++) PutRuns(out, &line[p * bpl], bpl);
  }
  if (im->bpp == 8) {
    out.Put(kPaletteMarker);
    for (int32_t c = 0; c < 256; c++) {
      const uint8_t* p = c < im->colours ? im->palette + c * 4 : nullptr;
      out.Put(p ? p[2] : 0);
      out.Put(p ? p[1] : 0);
      out.Put(p ? p[0] : 0);
    }
  }
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kPcxDecoder = {
    .Load = PcxLoad,  // its buffers live in the call: no AfterLoad needed
    .extensions = "*.pcx",
    .short_name = "PCX",
    .description = "Zsoft Paintbrush",
};

extern const CodecEntry kPcxEncoder = {
    .Save = PcxSave,  // no option page
    .extensions = "*.pcx",
    .short_name = "PCX",
    .description = "Zsoft Paintbrush",
};

}  // namespace glanc
