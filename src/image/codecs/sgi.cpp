// Silicon Graphics images: reads verbatim files of one or two bytes per sample and run-length
// files of one byte, in one, three or four channels (the fourth is not shown); writes
// verbatim files of one byte per sample, gray for 1-bit pictures and RGB otherwise.
#include <algorithm>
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

constexpr uint16_t kMagic = 474;
constexpr int64_t kDataStart = 512;
constexpr uint32_t kMaxSide = 65535;

struct SgiHeader {
  uint32_t storage = 0;  // 0 verbatim, 1 run-length
  uint32_t bpc = 0;      // bytes per sample
  uint32_t dimension = 0;
  uint32_t x = 0, y = 0, z = 0;
  uint32_t minimum = 0, maximum = 0;
};

// Sample value to 8 bits: clamped to the header's range, which is stretched to 0-255 with
// rounding. A range that is not positive stands for the full range of the sample size.
std::vector<uint8_t> ScaleTable(const SgiHeader& h) {
  const uint32_t top = h.bpc == 1 ? 255 : 65535;
  uint32_t lo = h.minimum, hi = std::min(h.maximum, top);
  if (hi <= lo) lo = 0, hi = top;
  const uint32_t range = hi - lo;
  std::vector<uint8_t> t(size_t(top) + 1);
  for (uint32_t v = 0; v <= top; v++) {
    const uint32_t c = std::clamp(v, lo, hi) - lo;
    t[v] = uint8_t((uint64_t(c) * 255 + range / 2) / range);
  }
  return t;
}

// One run-length row: a count byte with n in its low 7 bits (0 ends the row); with the top
// bit n literal bytes follow, else one byte repeated n times. Output past the row is
// dropped, input is never read past the row's own bytes.
void DecodeRow(const uint8_t* in, size_t len, uint8_t* out, size_t width) {
  size_t i = 0, o = 0;
  while (i < len) {
    const uint8_t c = in[i++];
    const size_t n = c & 0x7F;
    if (n == 0) break;
    if (c & 0x80) {
      const size_t take = std::min(n, len - i);
      if (o < width) std::memcpy(out + o, in + i, std::min(take, width - o));
      i += take;
    } else {
      if (i >= len) break;
      if (o < width) std::memset(out + o, in[i], std::min(n, width - o));
      i++;
    }
    o += n;
  }
}

// Channel c of memory row y from 8-bit samples.
void StoreChannel(Image* im, int32_t y, uint32_t c, const uint8_t* samples) {
  uint8_t* dst = RowAt(im, y);
  const size_t w = size_t(im->width);
  if (im->bpp == 8) {
    std::memcpy(dst, samples, w);
    return;
  }
  const size_t at = 2 - c;  // red, green, blue into blue, green, red order
  for (size_t x = 0; x < w; x++) dst[x * 3 + at] = samples[x];
}

int ReadRunLength(StreamReader& r, PictureInfo* info, const SgiHeader& h, uint32_t channels,
                  const std::vector<uint8_t>& scale, bool straight, Image* im) {
  // Only the entries of the channels shown are kept: at most 3 x 65535 of each table.
  const size_t kept = size_t(channels) * h.y;
  std::vector<uint32_t> starts(kept), lengths(kept);
  if (!r.seek(kDataStart)) return 0;
  for (size_t i = 0; i < kept; i++) starts[i] = r.get_be32();
  if (!r.seek(kDataStart + int64_t(h.y) * h.z * 4)) return 0;
  for (size_t i = 0; i < kept; i++) lengths[i] = r.get_be32();
  if (r.bad()) return 0;
  // A row of x samples never needs more than this many bytes; longer lengths are cut.
  const size_t max_len = size_t(h.x) * 2 + 16;
  std::vector<uint8_t> in(max_len), out(h.x);
  for (uint32_t row = 0; row < h.y; row++) {
    if (AbortRequested(info)) return 0;
    for (uint32_t c = 0; c < channels; c++) {
      const size_t k = size_t(c) * h.y + row;
      const size_t len = std::min<size_t>(lengths[k], max_len);
      if (!r.seek(starts[k]) || r.read_n(in.data(), len) < len) return 0;
      std::fill(out.begin(), out.end(), 0);
      DecodeRow(in.data(), len, out.data(), out.size());
      if (!straight)
        for (uint8_t& v : out) v = scale[v];
      StoreChannel(im, int32_t(row), c, out.data());  // file rows run bottom up, as ours
    }
  }
  return 1;
}

int ReadVerbatim(StreamReader& r, PictureInfo* info, const SgiHeader& h, uint32_t channels,
                 const std::vector<uint8_t>& scale, bool straight, Image* im) {
  if (!r.seek(kDataStart)) return 0;
  std::vector<uint8_t> in(size_t(h.x) * h.bpc), out(h.x);
  // The channel planes follow one another; those after the third are not read.
  for (uint32_t c = 0; c < channels; c++) {
    for (uint32_t row = 0; row < h.y; row++) {
      if (AbortRequested(info)) return 0;
      if (r.read_n(in.data(), in.size()) < in.size()) return 0;
      if (straight) {
        StoreChannel(im, int32_t(row), c, in.data());
        continue;
      }
      for (size_t x = 0; x < out.size(); x++)
        out[x] = scale[h.bpc == 2 ? Be16(in.data() + x * 2) : in[x]];
      StoreChannel(im, int32_t(row), c, out.data());
    }
  }
  return 1;
}

int SgiLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  uint8_t b[108];
  if (r.read_n(b, sizeof b) < sizeof b) return 0;
  if (Be16(b) != kMagic) return 0;
  SgiHeader h;
  h.storage = b[2];
  h.bpc = b[3];
  h.dimension = Be16(b + 4);
  h.x = Be16(b + 6);
  h.y = Be16(b + 8);
  h.z = Be16(b + 10);
  h.minimum = Be32(b + 12);
  h.maximum = Be32(b + 16);
  if (h.x == 0 || h.y == 0) return 0;
  info->recognized = 1;
  char text[64];
  if (h.z != 1 && h.z != 3 && h.z != 4) {
    std::snprintf(text, sizeof text, "Invalid SGI ZSize: %u", h.z);
    return Fail(info, text);
  }
  // A one-dimensional image is a single channel whatever its z size says.
  const uint32_t channels = h.dimension == 1 ? 1 : std::min<uint32_t>(h.z, 3);
  const int32_t depth = channels == 1 ? 8 : 24;
  info->file_bpp = depth;  // the picture's depth: a fourth channel and a second byte drop out
  info->width = int32_t(h.x);
  info->height = int32_t(h.y);
  if (identify_only) return 1;

  if (h.bpc != 1 && h.bpc != 2) {
    std::snprintf(text, sizeof text, "Invalid SGI bytes/color: %u", h.bpc);
    return Fail(info, text);
  }
  const bool rle = h.storage == 1;
  if (rle && h.bpc == 2) return Fail(info, "Cannot decode SGI RLE image with 2 bytes/color");
  if (rle && h.dimension == 1) return Fail(info, "Cannot decode 1 dimensional SGI RLE image");

  Image* im = GetFrame(info, 0);
  if (!im || !CreateImage(im, int32_t(h.x), int32_t(h.y), depth)) return 0;
  if (depth == 8) MakeGrayPalette(im);
  const bool straight = h.bpc == 1 && h.minimum == 0 && (h.maximum == 255 || h.maximum == 0);
  const std::vector<uint8_t> scale = straight ? std::vector<uint8_t>() : ScaleTable(h);
  return rle ? ReadRunLength(r, info, h, channels, scale, straight, im)
             : ReadVerbatim(r, info, h, channels, scale, straight, im);
}

int SgiSave(CodecIo* io, PictureInfo* info) {
  const Image* im = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!im || !im->dib) return Fail(info, "No picture to save");
  if (uint32_t(im->width) > kMaxSide || uint32_t(im->height) > kMaxSide)
    return Fail(info, "SGI pictures are at most 65535 pixels wide and high");
  const bool bilevel = im->bpp == 1;
  const uint32_t z = bilevel ? 1 : 3;

  WriteBuffer out = CodecOutput(io);
  uint8_t header[kDataStart] = {};
  auto put16 = [&](int at, uint32_t v) {
    header[at] = uint8_t(v >> 8);
    header[at + 1] = uint8_t(v);
  };
  put16(0, kMagic);
  header[2] = 0;  // verbatim
  header[3] = 1;  // one byte per sample
  // Three channels need the third dimension: readers that honour it show a two-dimensional
  // file as gray.
  put16(4, bilevel ? 2 : 3);
  put16(6, uint32_t(im->width));
  put16(8, uint32_t(im->height));
  put16(10, z);
  // Samples are 0 and 255 for 1-bit pictures too, so the maximum is 255 throughout.
  put16(18, 255);
  out.Put(header, sizeof header);

  const size_t w = size_t(im->width);
  std::vector<uint8_t> line(w);
  if (bilevel) {
    const BlackEntries black = BlackEntriesOf(im);
    std::vector<uint8_t> bits((w + 7) / 8);
    for (int32_t y = 0; y < im->height && !out.failed(); y++) {  // bottom row first
      BilevelRow(RowAt(im, y), im->width, black, false, bits.data());
      for (size_t x = 0; x < w; x++) line[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
      out.Put(line.data(), w);
    }
    return out.Flush() ? 1 : 0;
  }
  std::vector<uint32_t> pixels(w);
  for (int shift = 16; shift >= 0; shift -= 8) {  // red, green, blue planes
    for (int32_t y = 0; y < im->height && !out.failed(); y++) {
      GetRow(im, y, pixels.data());
      for (size_t x = 0; x < w; x++) line[x] = uint8_t(pixels[x] >> shift);
      out.Put(line.data(), w);
    }
  }
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kSgiDecoder = {
    .Load = SgiLoad,  // its tables and rows live in the call: no AfterLoad needed
    .extensions = "*.rgb;*.sgi",
    .short_name = "RGB",
    .description = "Silicon Graphics",
};

extern const CodecEntry kSgiEncoder = {
    .Save = SgiSave,  // no option page
    .extensions = "*.sgi",
    .short_name = "SGI",
    .description = "Silicon Graphics",
};

}  // namespace glanc
