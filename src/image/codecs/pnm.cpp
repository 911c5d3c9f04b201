// Portable anymaps: one reader for all six kinds (plain and raw bitmaps, graymaps and
// pixmaps; raw samples of one byte, or two big-endian bytes when the maximum is above 255)
// and the bitmap, graymap and pixmap writers, raw or plain. The first option string picks
// the form: "1" (or empty, the option page's default) writes raw samples, anything else
// plain text.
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
#include "image/image_transform.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr uint32_t kMaxSample = 65535;
constexpr uint64_t kNumberCap = uint64_t(1) << 31;  // numbers saturate here as they are read
constexpr size_t kLineLimit = 70;                   // plain output lines stay shorter
constexpr int kEnd = -1;

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

// The characters of the header and of plain samples, with one of look-ahead: current() has
// already been taken from the source.
class Scanner {
 public:
  explicit Scanner(StreamReader& r) : r_(r) { Next(); }

  int current() const { return c_; }
  void Next() {
    c_ = r_.get_u8();
    if (r_.bad()) c_ = kEnd;
  }
  void SkipComment() {
    while (c_ != kEnd && c_ != '\n' && c_ != '\r') Next();
  }
  // Skips whitespace and comments; true when there was at least one.
  bool SkipSeparators() {
    bool any = false;
    for (;;) {
      if (IsSpace(c_)) {
        Next();
      } else if (c_ == '#') {
        SkipComment();
      } else {
        return any;
      }
      any = true;
    }
  }
  // A run of digits that ends in whitespace, a comment or, when end_ok, the end of the data.
  bool Number(uint32_t* value, bool end_ok) {
    if (!IsDigit(c_)) return false;
    uint64_t v = 0;
    while (IsDigit(c_)) {
      v = std::min(v * 10 + uint64_t(c_ - '0'), kNumberCap);
      Next();
    }
    *value = uint32_t(v);
    return IsSpace(c_) || c_ == '#' || (end_ok && c_ == kEnd);
  }
  // The next plain sample: separators, then a number capped at maxval.
  bool Sample(uint32_t maxval, uint32_t* value) {
    SkipSeparators();
    if (!Number(value, true)) return false;
    *value = std::min(*value, maxval);
    return true;
  }

 private:
  StreamReader& r_;
  int c_ = kEnd;
};

// Sample value to 8 bits, rounded to nearest as the netpbm tools scale.
std::vector<uint8_t> ScaleTable(uint32_t maxval) {
  std::vector<uint8_t> t(size_t(maxval) + 1);
  for (uint32_t v = 0; v <= maxval; v++) t[v] = uint8_t((uint64_t(v) * 255 + maxval / 2) / maxval);
  return t;
}

struct PnmHeader {
  int type = 0;  // 1-6
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t maxval = 1;
};

bool ReadHeader(Scanner* s, PnmHeader* h) {
  if (h->type < 1 || h->type > 6) return false;
  // The type digit must be followed by a separator: "P61 1" is not a header.
  if (!s->SkipSeparators() || !s->Number(&h->width, false)) return false;
  if (!s->SkipSeparators() || !s->Number(&h->height, false)) return false;
  const bool bitmap = h->type == 1 || h->type == 4;
  if (!bitmap && (!s->SkipSeparators() || !s->Number(&h->maxval, false))) return false;
  return h->width > 0 && h->height > 0 && h->maxval > 0;
}

// One row of plain samples into memory row dst.
bool ReadPlainRow(Scanner& s, const PnmHeader& h, const std::vector<uint8_t>& scale, uint8_t* dst) {
  const uint32_t w = h.width;
  uint32_t v[3];
  switch (h.type) {
    case 1:
      std::memset(dst, 0, (size_t(w) + 7) / 8);
      for (uint32_t x = 0; x < w; x++) {
        // Each pixel is one digit, separators optional; any digit but 0 is black (index 0).
        s.SkipSeparators();
        if (!IsDigit(s.current())) return false;
        if (s.current() == '0') dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
        s.Next();
      }
      return true;
    case 2:
      for (uint32_t x = 0; x < w; x++) {
        if (!s.Sample(h.maxval, &v[0])) return false;
        dst[x] = scale[v[0]];
      }
      return true;
    default:
      for (uint32_t x = 0; x < w; x++) {
        for (int c = 0; c < 3; c++)
          if (!s.Sample(h.maxval, &v[c])) return false;
        dst[x * 3] = scale[v[2]];
        dst[x * 3 + 1] = scale[v[1]];
        dst[x * 3 + 2] = scale[v[0]];
      }
      return true;
  }
}

// One row of raw samples (already read into src) into memory row dst.
void StoreRawRow(const uint8_t* src, const PnmHeader& h, const std::vector<uint8_t>& scale,
                 uint8_t* dst) {
  const size_t w = h.width;
  const bool wide = h.maxval > 255;
  auto sample = [&](size_t i) -> uint8_t {
    uint32_t v = wide ? Be16(src + i * 2) : src[i];
    return scale[std::min(v, h.maxval)];
  };
  switch (h.type) {
    case 4: {
      // A set bit is black, index 0; the bits after the last pixel stay 0.
      const size_t bytes = (w + 7) / 8;
      for (size_t i = 0; i < bytes; i++) dst[i] = uint8_t(~src[i]);
      if (w % 8) dst[bytes - 1] &= uint8_t(0xFF << (8 - w % 8));
      break;
    }
    case 5:
      if (h.maxval == 255) {
        std::memcpy(dst, src, w);
      } else {
        for (size_t x = 0; x < w; x++) dst[x] = sample(x);
      }
      break;
    default:
      if (h.maxval == 255) {
        SwapRedBlue(src, dst, w);
      } else {
        for (size_t x = 0; x < w; x++) {
          dst[x * 3] = sample(x * 3 + 2);
          dst[x * 3 + 1] = sample(x * 3 + 1);
          dst[x * 3 + 2] = sample(x * 3);
        }
      }
  }
}

// The file ended (or a sample was not a number) before row rows_read: the rows not read are
// gray, so they stand apart from a dark picture, and the picture is marked damaged. A bitmap
// has no gray: its rows stay as the new picture has them.
int CutShort(PictureInfo* info, Image* im, uint32_t rows_read) {
  if (im->bpp >= 8) {
    for (int32_t y = 0; y < im->height - int32_t(rows_read); y++)
      std::memset(RowAt(im, y), 128, size_t(im->stride));
  }
  return Damaged(info, "");
}

int PnmLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  uint8_t magic[2];
  if (r.read_n(magic, 2) < 2 || magic[0] != 'P') return 0;
  PnmHeader h;
  h.type = magic[1] - '0';
  Scanner s(r);
  if (!ReadHeader(&s, &h)) return 0;
  info->recognized = 1;
  if (h.maxval > kMaxSample) return Fail(info, "PNM maximum value is above 65535");
  const bool bitmap = h.type == 1 || h.type == 4;
  const bool rgb = h.type == 3 || h.type == 6;
  const int32_t depth = bitmap ? 1 : rgb ? 24 : 8;
  info->width = int32_t(std::min<uint32_t>(h.width, INT32_MAX));
  info->height = int32_t(std::min<uint32_t>(h.height, INT32_MAX));
  // The stored depth, except that samples of two bytes (a maximum above 255) count double,
  // whether they are written raw or as text.
  info->file_bpp = h.maxval > 255 && !bitmap ? depth * 2 : depth;
  if (identify_only) return 1;

  Image* im = GetFrame(info, 0);
  if (h.width > INT32_MAX || h.height > INT32_MAX || !im ||
      !CreateImage(im, int32_t(h.width), int32_t(h.height), depth))
    return 0;
  if (depth == 8) MakeGrayPalette(im);
  const std::vector<uint8_t> scale = bitmap ? std::vector<uint8_t>() : ScaleTable(h.maxval);

  const bool plain = h.type <= 3;
  std::vector<uint8_t> raw;
  if (!plain) {
    // The single separator after the header is taken; a comment there runs to its line end.
    if (s.current() == '#') s.SkipComment();
    const uint64_t per_pixel = h.type == 4 ? 0 : h.type == 5 ? 1 : 3;
    const uint64_t bytes = h.type == 4 ? (uint64_t(h.width) + 7) / 8
                                       : uint64_t(h.width) * per_pixel * (h.maxval > 255 ? 2 : 1);
    raw.resize(size_t(bytes));  // the picture's own size bounds it
  }
  const bool report = h.height > 200;
  int done_percent = 0;
  for (uint32_t i = 0; i < h.height; i++) {
    if (AbortRequested(info)) return 0;
    uint8_t* dst = RowAt(im, int32_t(h.height - 1 - i));  // rows are stored top first
    const bool read =
        plain ? ReadPlainRow(s, h, scale, dst) : r.read_n(raw.data(), raw.size()) == raw.size();
    if (!read) return CutShort(info, im, i);
    if (!plain) StoreRawRow(raw.data(), h, scale, dst);
    if (report) {
      const int percent = int(uint64_t(i + 1) * 100 / h.height);
      while (done_percent < percent) io->Progress(io, ++done_percent);
    }
  }
  return 1;
}

// ---- writers ------------------------------------------------------------------------------

size_t Digits(uint8_t v, char* out) {
  size_t n = 0;
  if (v >= 100) out[n++] = char('0' + v / 100);
  if (v >= 10) out[n++] = char('0' + v / 10 % 10);
  out[n++] = char('0' + v % 10);
  return n;
}

// Plain output: tokens separated by single spaces, each line ended before it would reach
// kLineLimit characters, each row ended with a line feed.
class PlainLines {
 public:
  explicit PlainLines(WriteBuffer* out) : out_(out) { line_.reserve(kLineLimit + 16); }
  void Token(std::string_view t) {
    if (!line_.empty() && line_.size() + t.size() >= kLineLimit) End();
    line_.append(t);
    line_ += ' ';
  }
  // A sample of 0-255 as its decimal digits.
  void Number(uint8_t v) {
    char text[4];
    Token(std::string_view(text, Digits(v, text)));
  }
  // Red, green and blue as one token "r g b".
  void Triple(const uint8_t* rgb) {
    char text[12];
    size_t n = Digits(rgb[0], text);
    text[n++] = ' ';
    n += Digits(rgb[1], text + n);
    text[n++] = ' ';
    n += Digits(rgb[2], text + n);
    Token(std::string_view(text, n));
  }
  // Ends the pending line (its trailing space becomes the line feed).
  void End() {
    if (line_.empty()) return;
    line_.back() = '\n';
    out_->Text(line_);
    line_.clear();
  }

 private:
  WriteBuffer* out_;
  std::string line_;
};

enum class PnmKind { Bitmap, Graymap, Pixmap };

void PutHeader(WriteBuffer* out, PnmKind kind, bool binary, const Image* im) {
  const char digit = char((binary ? '4' : '1') + int(kind));
  char text[96];
  int n = std::snprintf(text, sizeof text, "P%c\n# Created by Glancerly\n%d %d\n%s", digit,
                        im->width, im->height, kind == PnmKind::Bitmap ? "" : "255\n");
  out->Put(text, size_t(n));
}

int PnmSave(CodecIo* io, PictureInfo* info, PnmKind kind) {
  const Image* frame = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!frame || !frame->dib) return Fail(info, "No picture to save");
  OwnedImage held;
  const Image* im = frame;
  if (kind == PnmKind::Bitmap) {
    im = PictureAtDepth(io, frame, 1, 1, &held);
    if (!im) return Fail(info, "Error converting to B/W");
  }
  // An empty string is the option page's default, "Save as binary" checked.
  const bool binary = io->settings[0][0] == '\0' || std::strcmp(io->settings[0], "1") == 0;
  WriteBuffer out = CodecOutput(io);
  PlainLines lines(&out);
  PutHeader(&out, kind, binary, im);

  const size_t w = size_t(im->width);
  // At most 2^28 pixels: the row buffers fit.
  std::vector<uint32_t> pixels(kind == PnmKind::Bitmap ? 0 : w);
  std::vector<uint8_t> bytes(kind == PnmKind::Pixmap ? w * 3 : w);
  const BlackEntries black = kind == PnmKind::Bitmap ? BlackEntriesOf(im) : BlackEntries();
  for (int32_t y = im->height - 1; y >= 0 && !out.failed(); y--) {
    switch (kind) {
      case PnmKind::Bitmap:
        BilevelRow(RowAt(im, y), im->width, black, true, bytes.data());
        if (binary) {
          out.Put(bytes.data(), (w + 7) / 8);
        } else {
          for (size_t x = 0; x < w; x++)
            lines.Token((bytes[x >> 3] >> (7 - (x & 7))) & 1 ? "1" : "0");
          lines.End();
        }
        break;
      case PnmKind::Graymap:
        GetRow(im, y, pixels.data());
        for (size_t x = 0; x < w; x++) {
          const uint32_t c = pixels[x];
          bytes[x] = uint8_t(GrayOf((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        }
        if (binary) {
          out.Put(bytes.data(), w);
        } else {
          for (size_t x = 0; x < w; x++) lines.Number(bytes[x]);
          lines.End();
        }
        break;
      case PnmKind::Pixmap:
        if (im->bpp == 24 && binary) {
          SwapRedBlue(RowAt(im, y), out.Extend(w * 3), w);
          out.FlushWhenFull();
          break;
        }
        if (im->bpp == 24) {
          SwapRedBlue(RowAt(im, y), bytes.data(), w);
        } else {
          GetRow(im, y, pixels.data());
          for (size_t x = 0; x < w; x++) {
            const uint32_t c = pixels[x];
            bytes[x * 3] = uint8_t(c >> 16);
            bytes[x * 3 + 1] = uint8_t(c >> 8);
            bytes[x * 3 + 2] = uint8_t(c);
          }
        }
        if (binary) {
          out.Put(bytes.data(), w * 3);
        } else {
          for (size_t x = 0; x < w; x++) lines.Triple(&bytes[x * 3]);
          lines.End();
        }
        break;
    }
  }
  return out.Flush() ? 1 : 0;
}

int PbmSave(CodecIo* io, PictureInfo* info) {
  return PnmSave(io, info, PnmKind::Bitmap);
}
int PgmSave(CodecIo* io, PictureInfo* info) {
  return PnmSave(io, info, PnmKind::Graymap);
}
int PpmSave(CodecIo* io, PictureInfo* info) {
  return PnmSave(io, info, PnmKind::Pixmap);
}

}  // namespace

extern const CodecEntry kPnmDecoder = {
    .Load = PnmLoad,  // all six kinds; buffers live in the call
    .extensions = "*.ppm",
    .short_name = "PPM",
    .description = "Portable Pixmap",
};

// The three writers share one option page; their row buffers live in the call.
extern const CodecEntry kPbmEncoder = {
    .Save = PbmSave,
    .extensions = "*.pbm",
    .short_name = "PBM",
    .description = "Portable Bitmap",
};

extern const CodecEntry kPgmEncoder = {
    .Save = PgmSave,
    .extensions = "*.pgm",
    .short_name = "PGM",
    .description = "Portable Graymap",
};

extern const CodecEntry kPpmEncoder = {
    .Save = PpmSave,
    .extensions = "*.ppm",
    .short_name = "PPM",
    .description = "Portable Pixelmap",
};

}  // namespace glanc
