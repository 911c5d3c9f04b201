// Photoshop documents, read only: the flattened composite after the layers, in gray,
// indexed, RGB and CMYK modes with 8 or 16 bits per sample, raw or PackBits-packed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr uint32_t kModeGray = 1;
constexpr uint32_t kModeIndexed = 2;
constexpr uint32_t kModeRgb = 3;
constexpr uint32_t kModeCmyk = 4;
constexpr uint32_t kMaxChannels = 56;
constexpr uint32_t kIndexedTableBytes = 768;
constexpr size_t kCountChunk = size_t(1) << 16;  // byte counts read per piece

struct PsdHeader {
  uint32_t version = 0;
  uint32_t channels = 0;
  uint32_t height = 0;
  uint32_t width = 0;
  uint32_t depth = 0;
  uint32_t mode = 0;
};

// PackBits: n 0-127 copies n + 1 bytes, 128 is nothing, 129-255 repeats the next byte
// 257 - n times. Input stays inside the row's own bytes; output past the row is dropped.
void UnpackRow(const uint8_t* in, size_t len, uint8_t* out, size_t size) {
  size_t i = 0, o = 0;
  while (i < len && o < size) {
    const uint8_t n = in[i++];
    if (n < 128) {
      const size_t take = std::min<size_t>(n + 1, len - i);
      std::memcpy(out + o, in + i, std::min(take, size - o));
      i += take;
      o += take;
    } else if (n > 128) {
      if (i >= len) break;
      const size_t run = 257 - size_t(n);
      std::memset(out + o, in[i++], std::min(run, size - o));
      o += run;
    }
  }
}

// The channel's samples of one row as 8 bits: the high byte of 16-bit samples, rounded.
void NarrowRow(const uint8_t* row, size_t width, uint32_t depth, uint8_t* out) {
  if (depth == 8) {
    std::memcpy(out, row, width);
    return;
  }
  for (size_t x = 0; x < width; x++) {
    const uint32_t v = Be16(row + x * 2);
    out[x] = uint8_t((v * 255 + 32767) / 65535);
  }
}

// Samples of channel c into memory row y. Gray and indexed pictures have one channel;
// channels 0-2 of the others are red, green and blue. Channel 3 of CMYK is black, read
// last: Photoshop keeps CMYK inverted (255 is no ink), so a pixel is each stored value times
// the stored black, over 255.
void StoreSamples(Image* im, int32_t y, uint32_t c, const uint8_t* samples) {
  uint8_t* dst = RowAt(im, y);
  const size_t w = size_t(im->width);
  if (im->bpp == 8) {
    std::memcpy(dst, samples, w);
  } else if (c < 3) {
    for (size_t x = 0; x < w; x++) dst[x * 3 + 2 - c] = samples[x];
  } else {
    for (size_t x = 0; x < w * 3; x++)
      dst[x] = uint8_t((dst[x] * uint32_t(samples[x / 3]) + 127) / 255);
  }
}

int ReadChannels(StreamReader& r, PictureInfo* info, const PsdHeader& h, bool packed, uint32_t used,
                 Image* im) {
  const size_t row_bytes = size_t(h.width) * (h.depth / 8);
  const uint64_t rows = uint64_t(h.height);
  std::vector<uint16_t> counts;
  if (packed) {
    // One count per row of every channel; those of the channels shown are kept, read in
    // pieces so that a cut file stops early. At most 4 x 2^28 entries: the picture's own
    // size bounds them.
    const uint64_t kept = rows * used;
    counts.reserve(size_t(std::min<uint64_t>(kept, kCountChunk)));
    uint8_t piece[2 * 4096];
    for (uint64_t done = 0; done < kept;) {
      const size_t n = size_t(std::min<uint64_t>(kept - done, sizeof piece / 2));
      if (r.read_n(piece, n * 2) < n * 2) return 0;
      for (size_t i = 0; i < n; i++) counts.push_back(Be16(piece + i * 2));
      done += n;
    }
    if (!r.skip(rows * (h.channels - used) * 2)) return 0;
  }
  std::vector<uint8_t> in(packed ? 65535 : row_bytes), row(row_bytes), samples(h.width);
  for (uint32_t c = 0; c < used; c++) {
    for (uint64_t i = 0; i < rows; i++) {
      if (AbortRequested(info)) return 0;
      if (packed) {
        const size_t len = counts[size_t(c * rows + i)];
        if (r.read_n(in.data(), len) < len) return 0;
        std::fill(row.begin(), row.end(), 0);
        UnpackRow(in.data(), len, row.data(), row.size());
      } else if (r.read_n(row.data(), row_bytes) < row_bytes) {
        return 0;
      }
      NarrowRow(row.data(), h.width, h.depth, samples.data());
      const int32_t y = int32_t(rows - 1 - i);  // rows are stored top first
      StoreSamples(im, y, c, samples.data());
    }
  }
  return 1;
}

int PsdLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  uint8_t b[26];
  if (r.read_n(b, sizeof b) < sizeof b || std::memcmp(b, "8BPS", 4) != 0) return 0;
  PsdHeader h;
  h.version = Be16(b + 4);
  h.channels = Be16(b + 12);
  h.height = Be32(b + 14);
  h.width = Be32(b + 18);
  h.depth = Be16(b + 22);
  h.mode = Be16(b + 24);
  if (h.height == 0 || h.width == 0 || h.height > INT32_MAX || h.width > INT32_MAX) return 0;
  info->recognized = 1;
  info->width = int32_t(h.width);
  info->height = int32_t(h.height);
  const bool colour = h.mode == kModeRgb || h.mode == kModeCmyk;
  info->file_bpp = colour ? 24 : 8;  // the picture's depth, whatever channels the file has
  if (identify_only) return 1;

  char text[64];
  // Version 2 (large documents) lays out its lengths in 64 bits.
  if (h.version != 1) {
    std::snprintf(text, sizeof text, "PSD version %u not supported", h.version);
    return Fail(info, text);
  }
  if (h.mode != kModeGray && h.mode != kModeIndexed && !colour) {
    std::snprintf(text, sizeof text, "PSD mode %u not supported", h.mode);
    return Fail(info, text);
  }
  if (h.channels < 1 || h.channels > kMaxChannels) {
    std::snprintf(text, sizeof text, "PSD channel count %u not supported", h.channels);
    return Fail(info, text);
  }
  if (h.depth != 8 && h.depth != 16) {
    std::snprintf(text, sizeof text, "PSD depth %u not supported", h.depth);
    return Fail(info, text);
  }
  const uint32_t table_bytes = r.get_be32();
  if (r.bad()) return 0;
  if (table_bytes != 0 && table_bytes != kIndexedTableBytes)
    return Fail(info, "PSD colour table is damaged");
  uint8_t table[kIndexedTableBytes];
  if (table_bytes && r.read_n(table, kIndexedTableBytes) < kIndexedTableBytes) return 0;
  // Image resources, then layers and masks: both skipped.
  const uint32_t resources = r.get_be32();
  if (r.bad() || !r.skip(resources)) return 0;
  const uint32_t layers = r.get_be32();
  if (r.bad()) return 0;
  if (layers != 0 && !(layers & 0x80000000u) && !r.skip(layers)) return 0;
  const uint32_t compression = r.get_be16();
  if (r.bad()) return 0;
  if (compression > 1) {
    std::snprintf(text, sizeof text, "PSD Compression type %u not supported", compression);
    return Fail(info, text);
  }

  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(h.width), int32_t(h.height), colour ? 24 : 8)) return 0;
  // An indexed document without its table shows its indices as grays.
  if (h.mode == kModeGray || !table_bytes) MakeGrayPalette(im);
  if (h.mode == kModeIndexed && table_bytes)
    for (int i = 0; i < 256; i++) {
      uint8_t* e = im->palette + i * 4;
      e[0] = table[512 + i];
      e[1] = table[256 + i];
      e[2] = table[i];
    }
  const uint32_t used = !colour               ? 1
                        : h.mode == kModeCmyk ? std::min(h.channels, 4u)
                                              : std::min(h.channels, 3u);
  return ReadChannels(r, info, h, compression == 1, used, im);
}

}  // namespace

extern const CodecEntry kPsdDecoder = {
    .Load = PsdLoad,  // its buffers live in the call
    .extensions = "*.psd",
    .short_name = "PSD",
    .description = "Photoshop",
};

}  // namespace glanc
