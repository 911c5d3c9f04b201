// Windows icons: every image of the directory becomes a frame, in directory order. Bitmap
// entries (1/4/8/24/32 bits; a 32-bit one keeps its alpha) are read as they lie, the AND mask
// is not used; PNG entries are decoded through the PNG row of the decoder table when there is
// one and skipped otherwise. Entries that are not images we read are skipped, and the frames
// of one file share a pixel budget, so a small file cannot make us allocate without bound.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_cursor.h"
#include "base/text.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

constexpr uint32_t kDirectoryEntrySize = 16;
constexpr uint32_t kBitmapHeaderSize = 40;
// All frames of one icon together; real icons stay far below (ten 256 x 256 frames are 2^19).
constexpr uint64_t kIconPixelBudget = uint64_t(1) << 26;
// Bytes of one embedded PNG; more is not an icon we read.
constexpr uint32_t kMaxPngEntryBytes = uint32_t(64) << 20;
constexpr size_t kPngReadChunk = size_t(1) << 20;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct DirectoryEntry {
  uint32_t bytes = 0;   // size of the image data
  uint32_t offset = 0;  // where the image starts in the file
};

// What one entry holds, read from its first bytes.
struct EntryHeader {
  bool png = false;
  int64_t width = 0;
  int64_t height = 0;  // of the icon: half the bitmap header's height
  uint32_t bit_count = 0;
  uint32_t colours = 0;  // colour-table entries that follow the header
};

bool SupportedDepth(uint32_t bc) {
  return bc == 1 || bc == 4 || bc == 8 || bc == 24 || bc == 32;
}

// Bits per pixel of a PNG from its colour type and sample depth.
uint32_t PngBitsPerPixel(uint8_t depth, uint8_t colour_type) {
  static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  return colour_type < 7 ? uint32_t(depth) * kChannels[colour_type] : 0;
}

// Reads the start of an entry: a PNG signature with its IHDR, or a 40-byte bitmap header.
// False for anything else, and for sizes or depths we do not read.
bool ReadEntryHeader(StreamReader& r, EntryHeader* h) {
  uint8_t b[kBitmapHeaderSize];
  if (r.read_n(b, 8) < 8) return false;
  if (std::memcmp(b, kPngSignature, 8) == 0) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height, depth, colour type.
    uint8_t ihdr[18];
    if (r.read_n(ihdr, sizeof(ihdr)) < sizeof(ihdr)) return false;
    if (std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
    h->png = true;
    h->width = Be32(ihdr + 8);
    h->height = Be32(ihdr + 12);
    h->bit_count = PngBitsPerPixel(ihdr[16], ihdr[17]);
    return h->width > 0 && h->height > 0 && h->bit_count > 0;
  }
  if (Le32(b) != kBitmapHeaderSize) return false;
  if (r.read_n(b + 8, kBitmapHeaderSize - 8) < kBitmapHeaderSize - 8) return false;
  h->width = static_cast<int32_t>(Le32(b + 4));
  h->height = static_cast<int32_t>(Le32(b + 8)) / 2;  // colour rows and the AND mask
  h->bit_count = Le16(b + 14);
  const uint32_t compression = Le32(b + 16);
  const uint32_t used = Le32(b + 32);
  if (h->width <= 0 || h->height <= 0 || compression != 0 || !SupportedDepth(h->bit_count))
    return false;
  const uint32_t full = h->bit_count <= 8 ? 1u << h->bit_count : 0;
  // A shorter table is stored shorter: the rows follow the entries the header counts.
  h->colours = used > 0 && used < full ? used : full;
  return true;
}

// 32-bit rows: blue, green, red and alpha per pixel, bottom row first.
int ReadAlphaRows(StreamReader& r, PictureInfo* info, Image* im) {
  const size_t width = size_t(im->width);
  std::vector<uint8_t> row(width * 4);
  for (int32_t y = 0; y < im->height; y++) {
    if (AbortRequested(info)) return 0;
    if (r.read_n(row.data(), row.size()) < row.size()) return 0;
    uint8_t* dst = RowAt(im, y);
    uint8_t* alpha = im->alpha + size_t(y) * width;
    for (size_t x = 0; x < width; x++) {
      std::memcpy(dst + x * 3, &row[x * 4], 3);
      alpha[x] = row[x * 4 + 3];
    }
  }
  return 1;
}

int ReadBitmapEntry(StreamReader& r, PictureInfo* info, const EntryHeader& h, Image* im) {
  if (!CreateImage(im, int32_t(h.width), int32_t(h.height), int32_t(h.bit_count))) return 0;
  if (im->colours > 0) {
    if (int32_t(h.colours) != im->colours) SetColourCount(im, int32_t(h.colours));
    if (r.read_n(im->palette, size_t(im->palette_bytes)) < size_t(im->palette_bytes)) return 0;
    for (int32_t i = 0; i < im->colours; i++) im->palette[i * 4 + 3] = 0;  // reserved byte
  }
  if (h.bit_count == 32) {
    if (!AllocAlpha(im, 0, 1)) return 0;
    return ReadAlphaRows(r, info, im);
  }
  const size_t rows = size_t(im->stride) * size_t(im->height);
  return r.read_n(im->bits, rows) == rows;
}

const CodecEntry* FindPngDecoder() {
  for (int i = 0; i < DecoderCount(); i++) {
    const CodecEntry* d = DecoderAt(i);
    if (EqualsNoCase(d->short_name, "PNG")) return d;
  }
  return nullptr;
}

// Reads up to bytes from the reader, growing the buffer with what actually arrives.
bool ReadEntryBytes(StreamReader& r, uint32_t bytes, std::vector<uint8_t>* out) {
  while (out->size() < bytes) {
    size_t take = std::min<size_t>(bytes - out->size(), kPngReadChunk);
    size_t at = out->size();
    out->resize(at + take);
    size_t got = r.read_n(out->data() + at, take);
    if (got < take) {
      out->resize(at + got);
      return false;
    }
  }
  return true;
}

// Decodes a PNG entry through the table's PNG row into im. 0 when there is no such row or the
// PNG does not decode.
int ReadPngEntry(StreamReader& r, const CodecEntry* png, const DirectoryEntry& e, Image* im) {
  if (e.bytes < 8 + 25 || e.bytes > kMaxPngEntryBytes) return 0;
  std::vector<uint8_t> data;
  if (!r.seek(e.offset)) return 0;
  ReadEntryBytes(r, e.bytes, &data);  // a short entry may still decode in part
  CodecIo sub;
  FillCodecServices(&sub);
  MemorySource source{data.data(), data.size(), 0};
  UseMemorySource(&sub, &source);
  PictureInfo pi;
  InitPictureInfo(&pi);
  int ok = 0;
  if (!png->Open || png->Open(&sub)) {
    ok = png->Load(&sub, &pi, 0, 0, 0, 0);
    if (png->AfterLoad) png->AfterLoad(&sub);
    if (png->Close) png->Close(&sub);
  }
  ok = ok && pi.frame_count > 0 && pi.frames[0].dib;
  if (ok) MoveImage(im, &pi.frames[0]);
  FreePictureInfo(&pi);
  return ok;
}

int IcoLoad(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  StreamReader r(io);
  const uint16_t reserved = r.get_le16();
  const uint16_t type = r.get_le16();
  const uint32_t count = r.get_le16();
  // Type 2 would be a cursor: not ours.
  if (r.bad() || reserved != 0 || type != 1 || count == 0) return 0;
  std::vector<uint8_t> directory(size_t(count) * kDirectoryEntrySize);
  if (r.read_n(directory.data(), directory.size()) < directory.size()) return 0;
  ByteCursor entries(directory.data(), directory.size());
  const uint64_t directory_end = 6 + uint64_t(count) * kDirectoryEntrySize;

  const CodecEntry* png = FindPngDecoder();
  uint64_t pixels_used = 0;
  int32_t frames = 0;
  bool saw_image = false;  // some entry starts like an image
  bool out_of_memory = false;
  int ok = 1;
  for (uint32_t i = 0; i < count && ok; i++) {
    if (AbortRequested(info)) return 0;
    DirectoryEntry e;
    entries.skip(8);  // size, colours, planes and depth: the entry's own header says them
    e.bytes = entries.get_le32();
    e.offset = entries.get_le32();
    EntryHeader h;
    r.clear_bad();
    // Entries we cannot read are skipped: an icon often carries more sizes than one needs.
    if (e.offset < directory_end || !r.seek(e.offset) || !ReadEntryHeader(r, &h)) continue;
    saw_image = true;
    if (h.png && !png && !identify_only) continue;
    const uint64_t pixels = uint64_t(h.width) * uint64_t(h.height);
    if (!CheckImageSize(h.width, h.height, 24, nullptr, nullptr) ||
        pixels > kIconPixelBudget - pixels_used)
      continue;
    if (frames == 0) {
      info->width = static_cast<int32_t>(h.width);
      info->height = static_cast<int32_t>(h.height);
      info->file_bpp = static_cast<int32_t>(h.bit_count);
      if (identify_only) {
        info->page_count = static_cast<int32_t>(count);
        return 1;
      }
      info->recognized = 1;
    }
    Image* im = GetFrame(info, frames);
    if (!im) {
      out_of_memory = true;
      break;
    }
    if (h.png) {
      if (!ReadPngEntry(r, png, e, im)) {
        FreeImage(im);
        InitImage(im);
        continue;  // a PNG that does not decode is skipped like any unreadable entry
      }
    } else {
      // A short read keeps what was read and ends the file: later entries lie beyond it.
      ok = ReadBitmapEntry(r, info, h, im);
      if (!im->dib) {
        out_of_memory = true;
        break;
      }
    }
    pixels_used += pixels;
    frames++;
  }
  // Frames past the last one made (an entry that failed) are dropped.
  for (int32_t i = frames; i < info->frame_count; i++) FreeImage(&info->frames[i]);
  info->frame_count = std::min(info->frame_count, std::max(frames, 1));
  if (frames == 0) {
    if (!saw_image) return 0;  // no entry looks like an image: not an icon of ours
    info->recognized = 1;
    if (out_of_memory) return 0;  // the loader reports the picture it could not create
    return Fail(info, "The icon holds no image that can be read");
  }
  info->page_count = frames;
  return ok;
}

}  // namespace

extern const CodecEntry kIcoDecoder = {
    .Load = IcoLoad,  // its buffers live in the call: no AfterLoad needed
    .extensions = "*.ico",
    .short_name = "ICO",
    .description = "Icon File",
};

}  // namespace glanc
