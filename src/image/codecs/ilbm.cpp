// Amiga interleaved bitmaps (IFF ILBM): reads 1-8 bit planes through a colour map and 24 or
// 32 planes of true colour (the last eight are alpha), raw or ByteRun1-packed, with extra
// half-brite maps; writes palette pictures as uncompressed planes with their colour map.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/codecs/writer_support.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kByteRun1 = 1;
constexpr uint32_t kMaskPlane = 1;  // masking: an extra plane after the picture's planes
constexpr uint32_t kModeHam = 0x800;
constexpr uint32_t kModeHalfBrite = 0x80;
constexpr uint32_t kMaxSide = 65535;

struct Bmhd {
  uint32_t width = 0, height = 0;
  uint32_t planes = 0;
  uint32_t masking = 0;
  uint32_t compression = 0;
};

// The BODY's bytes: reads never pass the chunk's end.
class BodyReader {
 public:
  BodyReader(StreamReader& r, uint32_t length) : r_(r), left_(length) {}
  bool Read(uint8_t* dst, size_t n) {
    if (n > left_) return false;
    left_ -= uint32_t(n);
    return r_.read_n(dst, n) == n;
  }
  bool Byte(uint8_t* v) { return Read(v, 1); }

 private:
  StreamReader& r_;
  uint32_t left_;
};

// One plane row, raw or ByteRun1 (n 0-127: n + 1 literal bytes; 128: nothing; 129-255: the
// next byte 257 - n times). A run that would pass the row's end is damage.
bool ReadPlaneRow(BodyReader& body, uint32_t compression, uint8_t* out, size_t size) {
  if (compression == kCompressionNone) return body.Read(out, size);
  size_t o = 0;
  while (o < size) {
    uint8_t n;
    if (!body.Byte(&n)) return false;
    if (n < 128) {
      const size_t count = size_t(n) + 1;
      if (count > size - o || !body.Read(out + o, count)) return false;
      o += count;
    } else if (n > 128) {
      const size_t count = 257 - size_t(n);
      uint8_t v;
      if (count > size - o || !body.Byte(&v)) return false;
      std::memset(out + o, v, count);
      o += count;
    }
  }
  return true;
}

// Each byte of a plane row spread to eight bytes of 0 or 1, the leftmost pixel first in
// memory.
static_assert(std::endian::native == std::endian::little);
constexpr std::array<uint64_t, 256> kSpread = [] {
  std::array<uint64_t, 256> t{};
  for (uint32_t b = 0; b < 256; b++)
    for (uint32_t i = 0; i < 8; i++) t[b] |= uint64_t((b >> (7 - i)) & 1) << (8 * i);
  return t;
}();

// Planes first..first + count - 1 (at most 8) of one row as one byte per pixel, bit p of a
// value from plane first + p; eight pixels at a time into out (row_bytes x 8 bytes).
void GatherPlanes(const uint8_t* planes, size_t row_bytes, uint32_t first, uint32_t count,
                  uint8_t* out) {
  for (size_t byte = 0; byte < row_bytes; byte++) {
    uint64_t v = 0;
    for (uint32_t p = 0; p < count; p++) v |= kSpread[planes[(first + p) * row_bytes + byte]] << p;
    std::memcpy(out + byte * 8, &v, 8);
  }
}

// Bit planes of one row into memory row y: planes 0-7 are the bits of the index, or of red,
// then green, blue and (32 planes) alpha. values holds row_bytes x 8 bytes per channel.
void StoreRow(const uint8_t* planes, size_t row_bytes, uint32_t count, Image* im, int32_t y,
              uint8_t* values) {
  const size_t w = size_t(im->width);
  uint8_t* dst = RowAt(im, y);
  if (im->bpp <= 8) {
    GatherPlanes(planes, row_bytes, 0, count, values);
    if (im->bpp == 8) {
      std::memcpy(dst, values, w);
    } else if (im->bpp == 4) {
      for (size_t x = 0; x < w; x += 2)
        dst[x >> 1] = uint8_t(values[x] << 4 | (values[x + 1] & 15));
      if (w & 1) dst[w >> 1] &= 0xF0;
    } else {
      for (size_t x = 0; x < w; x++) dst[x >> 3] |= uint8_t((values[x] & 1) << (7 - (x & 7)));
    }
    return;
  }
  const size_t span = row_bytes * 8;
  for (uint32_t c = 0; c < count / 8; c++)
    GatherPlanes(planes, row_bytes, c * 8, 8, values + c * span);
  for (size_t x = 0; x < w; x++) {
    dst[x * 3] = values[2 * span + x];
    dst[x * 3 + 1] = values[span + x];
    dst[x * 3 + 2] = values[x];
  }
  if (im->has_alpha) std::memcpy(im->alpha + size_t(y) * w, values + 3 * span, w);
}

int DecodeBody(StreamReader& r, PictureInfo* info, const Bmhd& h, uint32_t length, Image* im) {
  BodyReader body(r, length);
  const size_t row_bytes = (size_t(h.width) + 15) / 16 * 2;
  const uint32_t stored = h.planes + (h.masking == kMaskPlane ? 1 : 0);
  std::vector<uint8_t> planes(row_bytes * stored);
  std::vector<uint8_t> values(row_bytes * 8 * 4);  // a byte per pixel for up to 4 channels
  for (uint32_t i = 0; i < h.height; i++) {
    if (AbortRequested(info)) return 0;
    for (uint32_t p = 0; p < stored; p++)
      if (!ReadPlaneRow(body, h.compression, &planes[p * row_bytes], row_bytes)) return 0;
    // The mask plane is read past and not used.
    StoreRow(planes.data(), row_bytes, h.planes, im, int32_t(h.height - 1 - i),  // top row first
             values.data());
  }
  return 1;
}

int IlbmLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  uint8_t b[20];
  if (r.read_n(b, 12) < 12 || std::memcmp(b, "FORM", 4) != 0 || std::memcmp(b + 8, "ILBM", 4) != 0)
    return 0;
  Bmhd h;
  bool have_header = false;
  bool have_map = false;
  uint32_t mode = 0;
  Image* im = nullptr;
  char text[64];
  for (;;) {
    if (r.read_n(b, 8) < 8) break;
    const uint32_t length = Be32(b + 4);
    const uint64_t padded = uint64_t(length) + (length & 1);
    if (std::memcmp(b, "BMHD", 4) == 0 && !have_header) {
      if (length < 20 || r.read_n(b, 20) < 20) return 0;
      if (!r.skip(padded - 20)) return 0;
      h.width = Be16(b);
      h.height = Be16(b + 2);
      h.planes = b[8];
      h.masking = b[9];
      h.compression = b[10];
      have_header = true;
      info->recognized = 1;
      const uint32_t depth = h.planes <= 1 ? 1 : h.planes <= 4 ? 4 : h.planes <= 8 ? 8 : 24;
      info->file_bpp = int32_t(depth);
      info->width = int32_t(h.width);
      info->height = int32_t(h.height);
      if (identify_only) return 1;
      if (h.planes == 0 || (h.planes > 8 && h.planes != 24 && h.planes != 32)) {
        std::snprintf(text, sizeof text, "Unsupported IFF plane count: %u", h.planes);
        return Fail(info, text);
      }
      if (h.compression != kCompressionNone && h.compression != kByteRun1) {
        std::snprintf(text, sizeof text, "Unknown IFF compression: %u", h.compression);
        return Fail(info, text);
      }
      im = GetFrame(info, 0);
      if (!im || !CreateImage(im, int32_t(h.width), int32_t(h.height), int32_t(depth))) return 0;
      if (h.planes == 32 && !AllocAlpha(im, 0, 1)) return 0;
    } else if (std::memcmp(b, "CMAP", 4) == 0 && have_header) {
      if (length < 1) return 0;
      const uint32_t take = std::min({length, uint32_t(im->colours) * 3, 768u}) / 3 * 3;
      uint8_t rgb[768];
      if (r.read_n(rgb, take) < take || !r.skip(padded - take)) return 0;
      for (uint32_t i = 0; i < take / 3; i++) {
        uint8_t* e = im->palette + i * 4;
        e[0] = rgb[i * 3 + 2];
        e[1] = rgb[i * 3 + 1];
        e[2] = rgb[i * 3];
      }
      have_map = im->colours > 0;
    } else if (std::memcmp(b, "CAMG", 4) == 0) {
      uint8_t m[4] = {};
      const uint32_t take = std::min(length, 4u);
      if (r.read_n(m, take) < take || !r.skip(padded - take)) return 0;
      mode = Be32(m);
    } else if (std::memcmp(b, "BODY", 4) == 0) {
      if (!have_header) {
        info->recognized = 1;  // FORM ILBM is ours, even laid out wrongly
        return Fail(info, "IFF BODY comes before its BMHD");
      }
      if (mode & kModeHam) return Fail(info, "Cannot decode IFF HAM file");
      if (!have_map) {
        MakeGrayPalette(im);
      } else if ((mode & kModeHalfBrite) && h.planes == 6) {
        // Extra half-brite: entries 32-63 are 0-31 at half brightness.
        for (int i = 0; i < 32 * 4; i++) im->palette[32 * 4 + i] = uint8_t(im->palette[i] >> 1);
      }
      return DecodeBody(r, info, h, length, im);
    } else if (!r.skip(padded)) {
      break;
    }
  }
  if (!have_header) return 0;
  return Fail(info, "IFF BODY is missing");
}

int IlbmSave(CodecIo* io, PictureInfo* info) {
  const Image* frame = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!frame || !frame->dib) return Fail(info, "No picture to save");
  if (uint32_t(frame->width) > kMaxSide || uint32_t(frame->height) > kMaxSide)
    return Fail(info, "IFF pictures are at most 65535 pixels wide and high");
  OwnedImage held;
  const Image* im = PictureAtDepth(io, frame, 8, 8, &held);
  if (!im) return Fail(info, "Error quantizing");

  const size_t w = size_t(im->width);
  std::vector<uint8_t> indices(w);
  // A pixel may use an index past a shortened table: the map covers it, in black.
  uint32_t count = uint32_t(std::max(im->colours, 1));
  for (int32_t y = 0; y < im->height; y++) {
    GetRowIndices(im, y, indices.data());
    for (uint8_t v : indices) count = std::max(count, uint32_t(v) + 1);
  }
  uint32_t planes = 1;
  while ((1u << planes) < count) planes++;
  const uint64_t row_bytes = (w + 15) / 16 * 2;
  const uint64_t body = row_bytes * planes * uint64_t(im->height);
  const uint32_t map_bytes = count * 3;
  const uint32_t map_padded = map_bytes + (map_bytes & 1);
  const uint64_t form = uint64_t(map_padded) + body + 60;
  if (form > UINT32_MAX) return Fail(info, "Picture too large for IFF");

  WriteBuffer out = CodecOutput(io);
  out.Text("FORM");
  PutBe32(out.Extend(4), uint32_t(form));
  out.Text("ILBMBMHD");
  PutBe32(out.Extend(4), 20);
  PutBe16(out.Extend(2), uint32_t(im->width));
  PutBe16(out.Extend(2), uint32_t(im->height));
  PutBe32(out.Extend(4), 0);                            // x, y
  const uint8_t flags[4] = {uint8_t(planes), 0, 0, 0};  // masking, compression, pad
  out.Put(flags, 4);
  PutBe16(out.Extend(2), 0);  // transparent colour
  out.Put(10);                // aspect
  out.Put(10);
  PutBe16(out.Extend(2), uint32_t(im->width));  // page size
  PutBe16(out.Extend(2), uint32_t(im->height));
  out.Text("CMAP");
  PutBe32(out.Extend(4), map_bytes);
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t* e = i < uint32_t(im->colours) ? im->palette + i * 4 : nullptr;
    const uint8_t rgb[3] = {uint8_t(e ? e[2] : 0), uint8_t(e ? e[1] : 0), uint8_t(e ? e[0] : 0)};
    out.Put(rgb, 3);
  }
  if (map_bytes & 1) out.Put(0);
  out.Text("CAMG");
  PutBe32(out.Extend(4), 4);
  PutBe32(out.Extend(4), 0);
  out.Text("BODY");
  PutBe32(out.Extend(4), uint32_t(body));
  std::vector<uint8_t> line(static_cast<size_t>(row_bytes));
  for (int32_t y = im->height - 1; y >= 0 && !out.failed(); y--) {
    GetRowIndices(im, y, indices.data());
    for (uint32_t p = 0; p < planes; p++) {
      std::fill(line.begin(), line.end(), 0);
      for (size_t x = 0; x < w; x++)
        if ((indices[x] >> p) & 1) line[x >> 3] |= uint8_t(0x80 >> (x & 7));
      out.Put(line.data(), line.size());
    }
  }
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kIlbmDecoder = {
    .Load = IlbmLoad,  // its plane rows live in the call: no AfterLoad needed
    .extensions = "*.iff",
    .short_name = "ILBM",
    .description = "Interleaved Bitmap",
};

extern const CodecEntry kIlbmEncoder = {
    .Save = IlbmSave,  // no option page
    .extensions = "*.iff",
    .short_name = "ILBM",
    .description = "Interleaved Bitmap",
};

}  // namespace glanc
