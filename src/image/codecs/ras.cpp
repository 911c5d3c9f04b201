// Sun raster files: reads the old, standard and RGB types at 1, 4, 8 and 24 bits, with or
// without an equal-planes colour map; writes palette pictures as 8 bits with a map and
// true-colour ones as 24 bits, in the standard type.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/codecs/writer_support.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr uint32_t kMagic = 0x59A66A95;
constexpr uint32_t kTypeOld = 0;
constexpr uint32_t kTypeStandard = 1;
constexpr uint32_t kTypeByteEncoded = 2;
constexpr uint32_t kTypeRgb = 3;         // as the standard type, 24-bit pixels red, green, blue
constexpr uint32_t kMapEqualPlanes = 1;  // all red values, then all green, then all blue
constexpr uint32_t kMaxMapEntries = 256;

struct RasHeader {
  uint32_t magic, width, height, depth, length, type, map_type, map_length;
};

// Rows are padded to 16 bits.
uint64_t FileRowBytes(uint64_t width, uint32_t depth) {
  return (width * depth + 15) / 16 * 2;
}

// An equal-planes map: each plane's entries are read from the plane's own start, at most
// 256 of them and no more than the picture's table holds; the rest is skipped.
bool ReadMap(StreamReader& r, const RasHeader& h, Image* im) {
  if (h.map_type != kMapEqualPlanes || im->colours == 0 || h.map_length == 0)
    return r.skip(h.map_length);
  const uint32_t per_plane = h.map_length / 3;
  const uint32_t take = std::min({per_plane, kMaxMapEntries, uint32_t(im->colours)});
  uint8_t planes[3][kMaxMapEntries];
  for (int p = 0; p < 3; p++) {
    if (r.read_n(planes[p], take) < take || !r.skip(per_plane - take)) return false;
  }
  if (!r.skip(h.map_length - per_plane * 3)) return false;
  for (uint32_t i = 0; i < take; i++) {
    uint8_t* e = im->palette + i * 4;
    e[0] = planes[2][i];
    e[1] = planes[1][i];
    e[2] = planes[0][i];
  }
  return true;
}

int RasLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  RasHeader h;
  uint32_t* fields[] = {&h.magic,  &h.width, &h.height,   &h.depth,
                        &h.length, &h.type,  &h.map_type, &h.map_length};
  for (uint32_t* f : fields) *f = r.get_be32();
  if (r.bad() || h.magic != kMagic) return 0;
  if (h.width == 0 || h.height == 0 || h.width > INT32_MAX || h.height > INT32_MAX) return 0;
  info->recognized = 1;
  info->file_bpp = int32_t(std::min<uint32_t>(h.depth, INT32_MAX));
  info->width = int32_t(h.width);
  info->height = int32_t(h.height);
  if (identify_only) return 1;

  char text[64];
  if (h.type == kTypeByteEncoded) return Fail(info, "Cannot decode RLE image");
  if (h.type != kTypeOld && h.type != kTypeStandard && h.type != kTypeRgb) {
    std::snprintf(text, sizeof text, "Unknown RAS type %u", h.type);
    return Fail(info, text);
  }
  if (h.depth != 1 && h.depth != 4 && h.depth != 8 && h.depth != 24) {
    std::snprintf(text, sizeof text, "Invalid RAS depth %u", h.depth);
    return Fail(info, text);
  }
  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(h.width), int32_t(h.height), int32_t(h.depth))) return 0;
  const bool mapped = h.map_type == kMapEqualPlanes && h.map_length > 0 && im->colours > 0;
  if (h.map_type != 0 && !ReadMap(r, h, im)) return 0;
  if (!mapped && im->bpp == 1) {
    // Without a map a set bit is black, as the format's own tools show it.
    std::memset(im->palette, 0xFF, 3);
    std::memset(im->palette + 4, 0, 3);
  } else if (!mapped && im->bpp <= 8) {
    MakeGrayPalette(im);
  }

  // Both sides are below 2^31 and the picture was created: the row fits in memory.
  std::vector<uint8_t> row(size_t(FileRowBytes(h.width, h.depth)));
  const size_t used = (size_t(h.width) * h.depth + 7) / 8;
  const uint32_t tail_bits = uint32_t(uint64_t(h.width) * h.depth % 8);
  const bool report = h.height > 200;
  int done_percent = 0;
  for (uint32_t i = 0; i < h.height; i++) {
    if (AbortRequested(info)) return 0;
    if (r.read_n(row.data(), row.size()) < row.size()) return 0;
    uint8_t* dst = RowAt(im, int32_t(h.height - 1 - i));  // rows are stored top first
    std::memcpy(dst, row.data(), used);                   // 24-bit pixels are blue, green, red
    if (tail_bits) dst[used - 1] &= uint8_t(0xFF << (8 - tail_bits));
    if (h.type == kTypeRgb && h.depth == 24)
      for (size_t x = 0; x < size_t(h.width); x++) std::swap(dst[x * 3], dst[x * 3 + 2]);
    if (report) {
      const int percent = int(uint64_t(i + 1) * 100 / h.height);
      while (done_percent < percent) io->Progress(io, ++done_percent);
    }
  }
  return 1;
}

int RasSave(CodecIo* io, PictureInfo* info) {
  const Image* im = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!im || !im->dib) return Fail(info, "No picture to save");
  const bool palette = im->bpp <= 8;
  const uint32_t depth = palette ? 8 : 24;
  const uint64_t row_bytes = FileRowBytes(uint64_t(im->width), depth);
  const uint64_t length = row_bytes * uint64_t(im->height);
  if (length > UINT32_MAX) return Fail(info, "Picture too large for a Sun raster file");
  const uint32_t entries = palette ? uint32_t(im->colours) : 0;

  WriteBuffer out = CodecOutput(io);
  // The standard type with its data length: the old type is not read by the other tools.
  const uint32_t header[8] = {
      kMagic,           uint32_t(im->width), uint32_t(im->height),          depth,
      uint32_t(length), kTypeStandard,       palette ? kMapEqualPlanes : 0, entries * 3};
  for (uint32_t v : header) PutBe32(out.Extend(4), v);
  for (int plane = 2; plane >= 0; plane--)  // red, green, blue: entries are blue, green, red
    for (uint32_t i = 0; i < entries; i++) out.Put(im->palette[i * 4 + uint32_t(plane)]);
  std::vector<uint8_t> line(size_t(row_bytes), 0);
  for (int32_t y = im->height - 1; y >= 0 && !out.failed(); y--) {
    if (palette)
      GetRowIndices(im, y, line.data());
    else
      std::memcpy(line.data(), RowAt(im, y), size_t(im->width) * 3);
    out.Put(line.data(), line.size());
  }
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kRasDecoder = {
    .Load = RasLoad,  // its row buffer lives in the call
    .extensions = "*.ras",
    .short_name = "RAS",
    .description = "Sun Raster file",
};

extern const CodecEntry kRasEncoder = {
    .Save = RasSave,  // no option page
    .extensions = "*.ras",
    .short_name = "RAS",
    .description = "Sun Raster file",
};

}  // namespace glanc
