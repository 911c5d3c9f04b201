// Compuserve GIF: reads the first image of a GIF87a or GIF89a file that fits its logical
// screen (interlaced or not, local or global colour table); writes one GIF89a image from a
// 1-, 4- or 8-bit picture, or from a 24-bit one reduced to 256 colours, LZW-compressed or
// with one code per pixel. The LZW coder is our own; the writer keeps its state per save.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/byte_order.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/codecs/writer_support.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "image/pass_preview.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr int kMaxCodes = 4096;  // 12-bit codes
constexpr int kMaxCodeWidth = 12;

// ---- reading ----

// Passes over data sub-blocks: length bytes until a zero one. False when the data ends first.
bool SkipSubBlocks(StreamReader& r) {
  uint8_t block[255];
  for (;;) {
    const uint8_t n = r.get_u8();
    if (r.bad()) return false;
    if (n == 0) return true;
    if (r.read_n(block, n) < n) return false;
  }
}

// An extension after its 0x21 introducer. False when it is damaged or cut short.
bool ReadExtension(StreamReader& r, CodecIo* io) {
  const uint8_t label = r.get_u8();
  if (r.bad()) return false;
  switch (label) {
    case 0xF9: {  // graphic control: read, not applied
      const uint8_t n = r.get_u8();
      if (r.bad() || r.read_n(io->scratch, n) < n) return false;
      return SkipSubBlocks(r);
    }
    case 0xFF: {  // application: an 11-byte identifier, then its data
      const uint8_t n = r.get_u8();
      if (r.bad() || n != 11 || r.read_n(io->scratch, 11) < 11) return false;
      return SkipSubBlocks(r);
    }
    default:  // comments, plain text and the unknown
      return SkipSubBlocks(r);
  }
}

// LZW codes, least significant bit first, from the data sub-blocks. A zero-length block
// gives the end code; the end of the data gives -1. A block cut short by the end of the data
// still gives the codes it holds.
class CodeReader {
 public:
  explicit CodeReader(StreamReader& r) : r_(r) {}

  int Next(int width, int end_code) {
    while (bits_ < width) {
      if (pos_ == len_) {
        if (last_) return -1;
        const uint8_t n = r_.get_u8();
        if (r_.bad()) return -1;
        if (n == 0) return end_code;
        len_ = static_cast<int>(r_.read_n(block_, n));
        pos_ = 0;
        if (len_ < n) last_ = true;
        if (len_ == 0) return -1;
      }
      acc_ |= uint32_t(block_[pos_++]) << bits_;
      bits_ += 8;
    }
    const int code = static_cast<int>(acc_ & ((1u << width) - 1));
    acc_ >>= width;
    bits_ -= width;
    return code;
  }

 private:
  StreamReader& r_;
  uint8_t block_[255];
  int len_ = 0;
  int pos_ = 0;
  uint32_t acc_ = 0;
  int bits_ = 0;
  bool last_ = false;
};

// Collects decoded indices into rows: from the top down, or in the four interlace passes.
class RowSink {
 public:
  RowSink(Image* image, bool interlaced) : im_(image), interlaced_(interlaced) {
    mask_ = image->bpp == 8 ? 0xFF : (1u << image->bpp) - 1;
  }

  bool Allocate() {
    try {
      line_.assign(size_t(im_->width), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // False once a row would fall outside the picture: decoding stops there.
  bool Put(uint8_t v) {
    if (done_) return false;
    line_[size_t(fill_++)] = uint8_t(v & mask_);  // an index beyond the depth is cut to it
    if (fill_ == im_->width) {
      Store();
      fill_ = 0;
    }
    return true;
  }

  // Every row of the picture was stored.
  bool complete() const { return done_; }

  // A last partial line is stored as it stands.
  void Finish() {
    if (fill_ > 0 && !done_) {
      std::fill(line_.begin() + fill_, line_.end(), uint8_t(0));
      Store();
    }
    fill_ = 0;
  }

 private:
  void Store() {
    uint8_t* row = RowAt(im_, im_->height - 1 - row_);
    const int32_t w = im_->width;
    if (im_->bpp == 8) {
      std::memcpy(row, line_.data(), size_t(w));
    } else if (im_->bpp == 4) {
      for (int32_t x = 0; x < w; x += 2)
        row[x >> 1] = uint8_t(line_[size_t(x)] << 4 | (x + 1 < w ? line_[size_t(x) + 1] : 0));
    } else {
      for (int32_t x = 0; x < w; x += 8) {
        uint8_t b = 0;
        for (int32_t k = 0; k < 8 && x + k < w; k++)
          b = uint8_t(b | line_[size_t(x + k)] << (7 - k));
        row[x >> 3] = b;
      }
    }
    std::fill(line_.begin(), line_.end(), uint8_t(0));
    Advance();
  }

  void Advance() {
    static constexpr int32_t kStart[4] = {0, 4, 2, 1};
    static constexpr int32_t kStep[4] = {8, 8, 4, 2};
    if (!interlaced_) {
      if (++row_ >= im_->height) done_ = true;
      return;
    }
    row_ += kStep[pass_];
    while (row_ >= im_->height) {
      if (++pass_ == 4) {
        done_ = true;
        return;
      }
      // The passes so far hold every 8th, then 4th, then 2nd row.
      static constexpr int32_t kRowsDone[3] = {8, 4, 2};
      ReportGrid(im_, 1, kRowsDone[pass_ - 1]);
      row_ = kStart[pass_];  // a pass that starts beyond the height is passed over
    }
  }

  Image* im_;
  bool interlaced_;
  uint32_t mask_;
  std::vector<uint8_t> line_;
  int32_t fill_ = 0;
  int32_t row_ = 0;  // from the top of the picture
  int pass_ = 0;
  bool done_ = false;
};

struct LzwTables {
  uint16_t prefix[kMaxCodes];
  uint8_t suffix[kMaxCodes];
  uint8_t stack[kMaxCodes + 1];
};

// Decodes the image data into sink. Damage stops the decoding; what was decoded stays.
void DecodeImage(StreamReader& r, PictureInfo* info, RowSink* sink) {
  const int size = r.get_u8();
  if (r.bad() || size < 2 || size > 9) return;
  auto t = std::unique_ptr<LzwTables>(new (std::nothrow) LzwTables());
  if (!t) return;
  const int clear = 1 << size;
  const int end = clear + 1;
  for (int i = 0; i < clear; i++) t->suffix[i] = uint8_t(i);
  // A stream that does not begin with a clear code starts as if it did.
  int width = size + 1;
  int free = clear + 2;
  int limit = 1 << width;
  int old = -1;
  uint8_t first = 0;
  CodeReader codes(r);
  int bad_codes = 0;
  for (int64_t n = 0;; n++) {
    if ((n & 0xFFFF) == 0 && AbortRequested(info)) break;
    int code = codes.Next(width, end);
    if (code < 0 || code == end) break;
    if (code == clear) {
      width = size + 1;
      free = clear + 2;
      limit = 1 << width;
      old = -1;
      continue;
    }
    if (old < 0) {
      if (code >= free) code = 0;
      first = t->suffix[code];
      old = code;
      if (!sink->Put(first)) break;
      continue;
    }
    int incoming = code;
    int sp = 0;
    if (code >= free) {
      // The old string followed by its own first byte: the entry about to be made. A code
      // beyond it is damage; it is read the same way, and the entry stands for it after.
      if (code > free) {
        bad_codes++;
        incoming = free < kMaxCodes ? free : old;
      }
      t->stack[sp++] = first;
      code = old;
    }
    while (code >= clear && sp < kMaxCodes) {
      t->stack[sp++] = t->suffix[code];
      code = t->prefix[code];
    }
    first = t->suffix[code & (kMaxCodes - 1)];
    t->stack[sp++] = first;
    if (free < kMaxCodes) {
      t->prefix[free] = uint16_t(old);
      t->suffix[free] = first;
      free++;
      if (free >= limit && width < kMaxCodeWidth) {
        width++;
        limit <<= 1;
      }
    }
    old = incoming;
    bool more = true;
    while (sp > 0 && more) more = sink->Put(t->stack[--sp]);
    if (!more) break;
  }
  (void)bad_codes;
  sink->Finish();
}

// Passes over an image that is not decoded: its local table and its data.
bool SkipImage(StreamReader& r, uint8_t flags) {
  if (flags & 0x80) {
    const size_t bytes = size_t(2) << (flags & 7);
    uint8_t table[256 * 3];
    if (r.read_n(table, bytes * 3) < bytes * 3) return false;
  }
  r.get_u8();  // code size
  if (r.bad()) return false;
  return SkipSubBlocks(r);
}

int GifLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  uint8_t h[13];
  if (r.read_n(h, 13) < 13) return 0;
  if (std::memcmp(h, "GIF8", 4) != 0) return 0;
  const int32_t screen_width = Le16(h + 6);
  const int32_t screen_height = Le16(h + 8);
  const uint8_t screen_flags = h[10];
  int table_size = 2 << (screen_flags & 7);
  uint8_t table[256 * 3];
  bool have_table = false;
  if (screen_flags & 0x80) {
    if (r.read_n(table, size_t(table_size) * 3) < size_t(table_size) * 3) return 0;
    have_table = true;
  }
  info->recognized = 1;

  for (;;) {
    if (AbortRequested(info)) return 0;
    const uint8_t b = r.get_u8();
    if (r.bad() || b == 0x3B) break;
    if (b == 0x21) {
      if (!ReadExtension(r, io)) break;
      continue;
    }
    if (b != 0x2C) continue;  // stray bytes between blocks are passed over
    uint8_t d[9];
    if (r.read_n(d, 9) < 9) return Fail(info, "Corrupt GIF image descriptor");
    const int32_t left = Le16(d), top = Le16(d + 2);
    const int32_t width = Le16(d + 4), height = Le16(d + 6);
    const uint8_t flags = d[8];
    if (left + width > screen_width || top + height > screen_height || width == 0 || height == 0) {
      // Not on the screen: this image is passed over and the next one tried.
      if (!SkipImage(r, flags)) break;
      continue;
    }
    if (flags & 0x80) {
      table_size = 2 << (flags & 7);
      if (r.read_n(table, size_t(table_size) * 3) < size_t(table_size) * 3)
        return Fail(info, "Corrupt GIF colour table");
      have_table = true;
    }
    const int depth = table_size <= 2 ? 1 : table_size <= 16 ? 4 : 8;
    info->width = width;
    info->height = height;
    info->file_bpp = depth;
    if (identify_only) return 1;
    Image* im = GetFrame(info, 0);
    if (!im || !CreateImage(im, width, height, depth)) return Fail(info, "Cannot create bitmap");
    if (have_table) {
      const int n = std::min(table_size, im->colours);
      for (int i = 0; i < n; i++) {
        uint8_t* p = im->palette + i * 4;
        p[0] = table[i * 3 + 2];
        p[1] = table[i * 3 + 1];
        p[2] = table[i * 3];
        p[3] = 0;
      }
    }
    RowSink sink(im, (flags & 0x40) != 0);
    if (!sink.Allocate()) return Fail(info, "Cannot allocate memory");
    DecodeImage(r, info, &sink);
    if (AbortRequested(info)) return 0;
    // The file ended inside the image data: the rows decoded so far stay, marked so that
    // nobody takes them for the whole picture.
    if (r.bad() && !sink.complete()) return Damaged(info, "");
    return 1;
  }
  return Fail(info, "No picture in GIF file");
}

// ---- writing ----

// Packs codes least significant bit first into 254-byte sub-blocks, gathered with the rest
// of the file before they are written.
class CodePacker {
 public:
  explicit CodePacker(CodecIo* io) : out_(CodecOutput(io)), packet_(io->scratch) {}

  void Put(int code, int width) {
    acc_ |= uint32_t(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      packet_[fill_++] = uint8_t(acc_);
      acc_ >>= 8;
      bits_ -= 8;
      if (fill_ == 254) WritePacket();
    }
  }

  // The last bits and the last, shorter sub-block, then the zero-length block.
  void Finish() {
    if (bits_ > 0) {
      packet_[fill_++] = uint8_t(acc_);
      acc_ = 0;
      bits_ = 0;
    }
    if (fill_ > 0) WritePacket();
    const uint8_t zero = 0;
    Write(&zero, 1);
  }

  void Write(const void* data, size_t n) { out_.Put(data, n); }
  // Hands on what is gathered; false when any write failed.
  bool Flush() { return out_.Flush(); }

 private:
  void WritePacket() {
    const uint8_t n = uint8_t(fill_);
    Write(&n, 1);
    Write(packet_, size_t(fill_));
    fill_ = 0;
  }

  WriteBuffer out_;
  uint8_t* packet_;  // in the context's scratch space
  int fill_ = 0;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// The code stream of one image: code widths, the clear code and, when compressing, the
// string table as the classic hash of 5003 slots.
class LzwEncoder {
 public:
  LzwEncoder(CodePacker* out, int code_size)
      : out_(out),
        init_width_(code_size + 1),
        clear_(1 << code_size),
        end_(clear_ + 1),
        width_(init_width_),
        free_(clear_ + 2),
        max_code_((1 << init_width_) - 1) {}

  bool Allocate() {
    try {
      keys_.assign(kHashSize, -1);
      codes_.assign(kHashSize, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  void Compress(const Image* im) {
    Output(clear_);
    bool started = false;
    int prefix = 0;
    for (int32_t y = im->height - 1; y >= 0; y--) {
      const uint8_t* row = RowAt(im, y);
      for (int32_t x = 0; x < im->width; x++) {
        const int c = int(IndexInRow(row, im->bpp, x));
        if (!started) {
          prefix = c;
          started = true;
          continue;
        }
        const int32_t key = (int32_t(c) << 12) + prefix;
        int i = (c << 4) ^ prefix;
        bool found = false;
        if (keys_[size_t(i)] == key) {
          found = true;
        } else if (keys_[size_t(i)] >= 0) {
          const int step = i == 0 ? 1 : kHashSize - i;
          do {
            i -= step;
            if (i < 0) i += kHashSize;
            if (keys_[size_t(i)] == key) {
              found = true;
              break;
            }
          } while (keys_[size_t(i)] >= 0);
        }
        if (found) {
          prefix = codes_[size_t(i)];
          continue;
        }
        Output(prefix);
        prefix = c;
        if (free_ < kMaxCodes) {
          codes_[size_t(i)] = free_++;
          keys_[size_t(i)] = key;
        } else {
          // The table is full: start a new one.
          std::fill(keys_.begin(), keys_.end(), -1);
          free_ = clear_ + 2;
          clear_flag_ = true;
          Output(clear_);
        }
      }
    }
    if (started) Output(prefix);
    Output(end_);
  }

  // One code per pixel; the free code is counted as a decoder would count its table, so the
  // widths match what any decoder expects.
  void Store(const Image* im) {
    Output(clear_);
    for (int32_t y = im->height - 1; y >= 0; y--) {
      const uint8_t* row = RowAt(im, y);
      for (int32_t x = 0; x < im->width; x++) {
        Output(int(IndexInRow(row, im->bpp, x)));
        if (free_ > kMaxCodes - 1) {
          free_ = clear_ + 2;
          clear_flag_ = true;
          Output(clear_);
        } else {
          free_++;
        }
      }
    }
    Output(end_);
  }

 private:
  static constexpr int kHashSize = 5003;

  void Output(int code) {
    out_->Put(code, width_);
    if (clear_flag_) {
      width_ = init_width_;
      max_code_ = (1 << width_) - 1;
      clear_flag_ = false;
    } else if (free_ > max_code_) {
      width_++;
      max_code_ = width_ >= kMaxCodeWidth ? kMaxCodes : (1 << width_) - 1;
    }
  }

  CodePacker* out_;
  const int init_width_;
  const int clear_;
  const int end_;
  int width_;
  int free_;
  int max_code_;
  bool clear_flag_ = false;
  std::vector<int32_t> keys_;
  std::vector<int32_t> codes_;
};

int GifSave(CodecIo* io, PictureInfo* info) {
  Image* frame = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!frame || !frame->dib) return Fail(info, "No picture to save");
  if (frame->width > 65535 || frame->height > 65535) return Fail(info, "Picture too large for GIF");
  OwnedImage reduced;
  const Image* im = frame;
  if (frame->bpp > 8) {
    if (!io->ReduceColours || !io->ReduceColours(reduced.get(), frame, 8))
      return Fail(info, "Error converting to 256 colors");
    im = reduced.get();
  }
  // The colour table below holds 256 entries: only the palette depths have one to write.
  const int bpp = im->bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8) return Fail(info, "Error converting to 256 colors");
  const int entries = 1 << bpp;
  CodePacker out(io);

  uint8_t header[13] = {'G', 'I', 'F', '8', '9', 'a'};
  header[6] = uint8_t(im->width);
  header[7] = uint8_t(im->width >> 8);
  header[8] = uint8_t(im->height);
  header[9] = uint8_t(im->height >> 8);
  header[10] = bpp == 1 ? 0x80 : bpp == 4 ? 0xE3 : 0xE7;
  out.Write(header, sizeof(header));

  uint8_t table[256 * 3] = {};
  for (int i = 0; i < entries && i < im->colours; i++) {
    const uint8_t* p = im->palette + i * 4;
    table[i * 3] = p[2];
    table[i * 3 + 1] = p[1];
    table[i * 3 + 2] = p[0];
  }
  out.Write(table, size_t(entries) * 3);

  const uint8_t control[8] = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
  out.Write(control, sizeof(control));
  uint8_t descriptor[10] = {0x2C, 0, 0, 0, 0};
  descriptor[5] = uint8_t(im->width);
  descriptor[6] = uint8_t(im->width >> 8);
  descriptor[7] = uint8_t(im->height);
  descriptor[8] = uint8_t(im->height >> 8);
  descriptor[9] = 0;
  out.Write(descriptor, sizeof(descriptor));

  const uint8_t code_size = uint8_t(std::max(bpp, 2));
  out.Write(&code_size, 1);
  LzwEncoder encoder(&out, code_size);
  // An empty string is the option page's default, "Use compression" checked.
  const bool compress = io->settings[0][0] == '\0' || std::strcmp(io->settings[0], "1") == 0;
  if (compress) {
    if (!encoder.Allocate()) return Fail(info, "Cannot allocate memory");
    encoder.Compress(im);
  } else {
    encoder.Store(im);
  }
  out.Finish();
  const uint8_t trailer = 0x3B;
  out.Write(&trailer, 1);
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kGifDecoder = {
    .Load = GifLoad,  // per-load state only
    .extensions = "*.gif",
    .short_name = "GIF",
    .description = "Compuserve GIF",
};

extern const CodecEntry kGifEncoder = {
    .Save = GifSave,  // the "Use compression" page comes with the save dialog
    .extensions = "*.gif",
    .short_name = "GIF",
    .description = "Compuserve GIF",
};

}  // namespace glanc
