/*
 * Keeps a picture as one allocated block of header, colour table and padded pixel rows, with the
 * alpha plane in an allocation of its own. CreateImage checks the size, reuses or replaces the
 * block, sets the pointers into it and writes the header; the row, column and pixel accessors then
 * work through those pointers. An Image has to pass through InitImage once before its first use,
 * because creating, moving, copying and freeing release whatever its pointers hold. A null dib
 * marks an empty picture, which the accessors leave alone or read as 0. The pixel cap and the
 * colour reducer are shared by the whole process and held in atomics.
 */
#include "image/image.h"

#include <atomic>

#include <sys/mman.h>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "base/byte_order.h"
#include "image/owned_image.h"

namespace glanc {
namespace {

// A block is reused when it is large enough and wastes less than this.
constexpr uint64_t kReuseSlack = 51200;

// Entries in a full table: 2, 16 and 256 for 1, 4 and 8 bits, and 0 for 24 bits, which has no
// table.
int32_t TableEntries(int32_t bpp) {
  return bpp <= 8 ? 1 << bpp : 0;
}

uint32_t Entry(const Image* image, uint32_t index) {
  if (index >= static_cast<uint32_t>(image->colours)) return 0;  // beyond the table: black
  const uint8_t* p = image->palette + index * 4;
  return Le32(p);
}

bool Inside(const Image* image, int32_t x, int32_t y) {
  return image->dib && x >= 0 && y >= 0 && x < image->width && y < image->height;
}

// Reads the size, depth, stride and colour count from the image, so those fields have to be set
// first. SetColourCount later patches the count at offset 32 alone.
void WriteHeader(Image* image) {
  uint8_t* h = image->dib;
  std::memset(h, 0, kDibHeaderSize);
  PutLe32(h, kDibHeaderSize);
  PutLe32(h + 4, static_cast<uint32_t>(image->width));
  PutLe32(h + 8, static_cast<uint32_t>(image->height));
  PutLe16(h + 12, 1);
  PutLe16(h + 14, static_cast<uint16_t>(image->bpp));
  PutLe32(h + 20, static_cast<uint32_t>(image->stride) * static_cast<uint32_t>(image->height));
  PutLe32(h + 32, static_cast<uint32_t>(image->colours));
}

// bits and palette point into the dib block, so all three are cleared together. The alpha plane
// stays allocated, and width and height keep their old values.
void DropBlock(Image* image) {
  std::free(image->dib);
  image->dib = image->bits = image->palette = nullptr;
  image->block_size = image->block_capacity = 0;
  image->colours = image->palette_bytes = 0;
}

// Zeroed memory for a block or plane. Large ones ask for huge pages before their first
// touch: a 6000 x 4000 picture then costs a few dozen page faults instead of 18000.
void* ZeroedBlock(uint64_t bytes) {
  void* p = std::calloc(1, bytes);
  constexpr uint64_t kHuge = uint64_t(2) << 20;
  if (p && bytes >= 4 * kHuge) {
    // The start is rounded up and the end down to 2 MB, so the advice covers only whole huge pages
    // inside the allocation. A 20 MB block at address 3 MB is advised from 4 MB to 22 MB. The
    // result is ignored because the memory is usable without huge pages.
    uintptr_t start = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
  return p;
}

// Set by each program at start; tests may set it from any thread.
std::atomic<ColourReducerFn> g_reducer{nullptr};

// Without a quantizer: pictures that already fit into 2^bpp colours map exactly.
int ReduceExactly(Image* destination, const Image* source, int32_t bpp) {
  const uint32_t limit = 1u << bpp;
  // Built apart from the destination, which stays as it was when a later step returns 0.
  OwnedImage out;
  if (!CreateImage(out.get(), source->width, source->height, bpp)) return 0;
  if (source->bpp <= 8) {
    if (static_cast<uint32_t>(source->colours) > limit) return 0;
    std::memcpy(out->palette, source->palette, size_t(source->colours) * 4);
    for (int32_t y = 0; y < source->height; y++)
      for (int32_t x = 0; x < source->width; x++) SetIndex(out.get(), x, y, GetIndex(source, x, y));
    out->transparent = source->transparent;
    out->gray = source->gray;
    out->palette_alpha = source->palette_alpha;
  } else {
    std::unordered_map<uint32_t, uint32_t> table;
    for (int32_t y = 0; y < source->height; y++) {
      const uint8_t* row = RowAt(source, y);
      for (int32_t x = 0; x < source->width; x++) {
        const uint8_t* p = row + x * 3;
        uint32_t rgb = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        // Colours are numbered in the order they are first met. With 4 bits the limit is 16, so
        // the seventeenth distinct colour gets number 16 and ends the attempt.
        auto [it, added] = table.try_emplace(rgb, static_cast<uint32_t>(table.size()));
        if (added) {
          if (it->second >= limit) return 0;
          PutLe32(out->palette + it->second * 4, rgb);
        }
        SetIndex(out.get(), x, y, it->second);
      }
    }
  }
  out->background = source->background;
  if (source->has_alpha && source->alpha) {
    // Rows 0 means the full height. Clearing is not asked for because the copy below overwrites
    // the whole plane.
    if (!AllocAlpha(out.get(), 0, 0)) return 0;
    std::memcpy(out->alpha, source->alpha, size_t(source->width) * size_t(source->height));
  }
  out.MoveTo(destination);
  return 1;
}

}  // namespace

int32_t StoredDepth(int32_t bpp) {
  if (bpp > 8) return 24;
  if (bpp > 4) return 8;
  if (bpp > 1) return 4;
  return 1;
}

namespace {
std::atomic<uint64_t> g_pixel_cap{kMaxImagePixels};
}  // namespace

// Relaxed order is enough here: the cap is a single number and no other data is published through
// it.
uint64_t PixelCap() {
  return g_pixel_cap.load(std::memory_order_relaxed);
}

void SetPixelCap(uint64_t pixels) {
  g_pixel_cap.store(pixels == 0 || pixels > kMaxImagePixels ? kMaxImagePixels : pixels,
                    std::memory_order_relaxed);
}

// For 5 x 2 pixels at 8 bits the stride is (40 + 31) / 32 * 4 = 8 and the block is 40 + 1024 + 16
// = 1080 bytes. Either output pointer may be null, and neither output is written on failure.
bool CheckImageSize(int64_t width, int64_t height, int32_t bpp, uint64_t* stride,
                    uint64_t* block_bytes) {
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return false;
  // Both are below 2^31, so the product cannot overflow 64 bits.
  if (uint64_t(width) * uint64_t(height) > PixelCap()) return false;
  uint64_t s = RowStride(uint64_t(width), uint32_t(bpp));
  // width * height <= 2^28 and s <= 3 * width + 4, so s * height stays far below 2^64.
  uint64_t total = kDibHeaderSize + uint64_t(TableEntries(bpp)) * 4 + s * uint64_t(height);
  // This limit also lets the block size fit the 32-bit fields and the stride fit an int32_t, which
  // the casts in CreateImage rely on.
  if (total > kMaxBlockBytes) return false;
  if (stride) *stride = s;
  if (block_bytes) *block_bytes = total;
  return true;
}

// Only overwrites the fields and frees nothing, so an image that still owns memory would leak it
// here. Transparent starts at -1 because 0 is a valid colour index.
void InitImage(Image* image) {
  std::memset(image, 0, sizeof(Image));
  image->transparent = -1;
}

// The alpha allocation is kept for AllocAlpha to reuse, though it no longer counts as a plane. The
// background and transparent fields are left as they were, so a caller that reuses an image sets
// them itself.
int CreateImage(Image* image, int32_t width, int32_t height, int32_t bpp) {
  bpp = StoredDepth(bpp);
  uint64_t stride = 0;
  uint64_t needed = 0;
  image->has_alpha = 0;  // a plane of an earlier size must not be read for this one
  if (!CheckImageSize(width, height, bpp, &stride, &needed)) {
    DropBlock(image);
    return 0;
  }
  // With a capacity of 100000, a need of 60000 reuses the block, since 60000 + 51200 is above the
  // capacity. A need of 40000 gives only 91200, so the block is replaced rather than leaving so
  // much of it idle.
  if (image->dib && needed <= image->block_capacity &&
      needed + kReuseSlack > image->block_capacity) {
    // Reused: what the last picture left in it must not show through.
    std::memset(image->dib + kDibHeaderSize, 0, needed - kDibHeaderSize);
  } else {
    DropBlock(image);
    image->dib = static_cast<uint8_t*>(ZeroedBlock(needed));
    if (!image->dib) return 0;
    image->block_capacity = static_cast<uint32_t>(needed);
  }
  image->block_size = static_cast<uint32_t>(needed);
  image->width = width;
  image->height = height;
  image->bpp = bpp;
  image->stride = static_cast<int32_t>(stride);
  image->colours = TableEntries(bpp);
  image->palette_bytes = image->colours * 4;
  image->palette = image->colours ? image->dib + kDibHeaderSize : nullptr;
  image->bits = image->dib + kDibHeaderSize + image->palette_bytes;
  image->gray = 0;
  image->palette_alpha = 0;
  WriteHeader(image);
  // Entry 0 is already black from the zeroed table, so only entry 1 needs writing.
  if (bpp == 1) PutLe32(image->palette + 4, 0x00FFFFFF);
  return 1;
}

// Moves the bits pointer but not the pixels, so call it before filling the rows. Cutting an 8-bit
// table from 256 to 16 entries moves the rows' start from offset 1064 to 104, and rows written
// earlier would be read from the wrong place.
void SetColourCount(Image* image, int32_t n) {
  if (n <= 0 || !image->dib || image->bpp > 8) return;
  if (n > TableEntries(image->bpp)) n = TableEntries(image->bpp);
  image->colours = n;
  image->palette_bytes = 4 * n;
  image->palette = image->dib + kDibHeaderSize;
  image->bits = image->dib + kDibHeaderSize + image->palette_bytes;
  image->block_size = kDibHeaderSize + uint32_t(image->palette_bytes) +
                      uint32_t(image->stride) * uint32_t(image->height);
  PutLe32(image->dib + 32, static_cast<uint32_t>(n));
}

void MakeGrayPalette(Image* image) {
  if (!image->dib || !image->palette || image->colours <= 0) return;
  // The whole-number step is 255 for 2 entries, 17 for 16 and 1 for 256, each ending at white.
  // Other counts can end lower: 100 entries give a step of 2 and a last value of 198.
  const int32_t step = image->colours > 1 ? 255 / (image->colours - 1) : 0;
  for (int32_t i = 0; i < image->colours; i++) {
    uint8_t v = static_cast<uint8_t>(step * i);
    uint8_t* p = image->palette + i * 4;
    p[0] = p[1] = p[2] = v;
  }
  image->gray = 1;
}

// A plane that has to grow is replaced by a zeroed one and loses its old contents, whatever clear
// says. One that is already large enough keeps its old bytes unless clear is set, so pass 0 only
// when every byte will be written.
int AllocAlpha(Image* image, int32_t rows, int clear) {
  if (rows == 0) rows = image->height;
  if (rows <= 0 || image->width <= 0) return 0;
  uint64_t bytes = uint64_t(rows) * uint64_t(image->width);
  if (bytes > kMaxImagePixels) return 0;
  if (bytes > image->alpha_capacity || !image->alpha) {
    std::free(image->alpha);
    image->alpha_capacity = 0;
    image->has_alpha = 0;
    image->alpha = static_cast<uint8_t*>(ZeroedBlock(bytes));
    if (!image->alpha) return 0;
    image->alpha_capacity = static_cast<uint32_t>(bytes);
  } else if (clear) {
    std::memset(image->alpha, 0, bytes);
  }
  image->has_alpha = 1;
  return 1;
}

// Can be called twice, as the pointers are nulled and freeing null does nothing. Size, depth and
// transparent index stay in the struct; InitImage resets those.
void FreeImage(Image* image) {
  DropBlock(image);
  std::free(image->alpha);
  image->alpha = nullptr;
  image->alpha_capacity = 0;
  image->has_alpha = 0;
}

void MoveImage(Image* destination, Image* source) {
  // Without this test a move onto itself would free the very block it is about to take over.
  if (destination == source) return;
  FreeImage(destination);
  std::memcpy(destination, source, sizeof(Image));
  // The destination now owns both allocations; resetting the source keeps them from being freed
  // twice.
  InitImage(source);
}

int CopyImage(Image* destination, const Image* source) {
  if (destination == source) return 1;
  FreeImage(destination);
  std::memcpy(destination, source, sizeof(Image));
  // The byte copy brought over the source's pointers. They are cleared before anything is
  // allocated, so that a failure further down cannot free the source's memory.
  destination->dib = destination->bits = destination->palette = destination->alpha = nullptr;
  destination->block_capacity = destination->alpha_capacity = 0;
  if (!source->dib) {
    destination->block_size = 0;
    destination->has_alpha = 0;
    return 1;
  }
  destination->dib = static_cast<uint8_t*>(std::malloc(source->block_size));
  if (!destination->dib) {
    InitImage(destination);
    return 0;
  }
  std::memcpy(destination->dib, source->dib, source->block_size);
  destination->block_capacity = source->block_size;
  // Pointers into the block are rebuilt from their offsets, which keeps a shortened colour table
  // and the rows behind it in place.
  destination->bits = destination->dib + (source->bits - source->dib);
  if (source->palette) destination->palette = destination->dib + (source->palette - source->dib);
  if (source->alpha && source->alpha_capacity) {
    destination->alpha = static_cast<uint8_t*>(std::malloc(source->alpha_capacity));
    if (!destination->alpha) {
      FreeImage(destination);
      InitImage(destination);
      return 0;
    }
    std::memcpy(destination->alpha, source->alpha, source->alpha_capacity);
    destination->alpha_capacity = source->alpha_capacity;
  } else {
    destination->has_alpha = 0;
  }
  return 1;
}

// Colour comes from the 24-bit triple or the table entry, and an alpha plane then replaces the top
// byte.
uint32_t GetPixel(const Image* image, int32_t x, int32_t y) {
  if (!Inside(image, x, y)) return 0;
  const uint8_t* row = RowAt(image, y);
  uint32_t v;
  if (image->bpp == 24) {
    const uint8_t* p = row + x * 3;
    v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  } else {
    v = Entry(image, IndexInRow(row, image->bpp, x));
  }
  if (image->has_alpha && image->alpha) {
    // The plane has one byte per pixel and no row padding: at width 100, pixel (5, 2) is byte 205.
    // A plane allocated for fewer rows reads as 0 past its end.
    uint64_t i = uint64_t(x) + uint64_t(y) * uint64_t(image->width);
    uint32_t a = i < image->alpha_capacity ? image->alpha[i] : 0;
    v = (v & 0x00FFFFFF) | (a << 24);
  }
  return v;
}

void SetPixelRgb(Image* image, int32_t x, int32_t y, uint32_t rgb) {
  if (image->bpp != 24 || !Inside(image, x, y)) return;
  uint8_t* p = RowAt(image, y) + x * 3;
  p[0] = uint8_t(rgb);
  p[1] = uint8_t(rgb >> 8);
  p[2] = uint8_t(rgb >> 16);
}

// A 0 can mean index 0, a 24-bit picture or a position outside, so callers that must tell them
// apart check first.
uint32_t GetIndex(const Image* image, int32_t x, int32_t y) {
  if (image->bpp > 8 || !Inside(image, x, y)) return 0;
  return IndexInRow(RowAt(image, y), image->bpp, x);
}

void SetIndex(Image* image, int32_t x, int32_t y, uint32_t index) {
  if (image->bpp > 8 || !image->palette || !Inside(image, x, y)) return;
  uint8_t* row = RowAt(image, y);
  switch (image->bpp) {
    case 1: {
      // The leftmost pixel is the highest bit: x = 10 lies in byte 1 under mask 0x20. The other
      // seven pixels of the byte are kept.
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = (index & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case 4:
      // Even x uses the high half of the byte and odd x the low half, so x = 5 is the low half of
      // byte 2.
      if (x & 1)
        row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (index & 0x0F));
      else
        row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
      break;
    default:
      row[x] = uint8_t(index);
  }
}

// The out array needs width entries. For 24-bit pictures its top bytes are kept, so they must hold
// something meaningful beforehand; for palette pictures the whole value is replaced. A row outside
// the picture leaves the array untouched.
void GetRow(const Image* image, int32_t y, uint32_t* out) {
  if (!image->dib || y < 0 || y >= image->height) return;
  const uint8_t* row = RowAt(image, y);
  if (image->bpp == 24) {
    for (int32_t x = 0; x < image->width; x++, row += 3)
      out[x] = (out[x] & 0xFF000000) | uint32_t(row[0]) | (uint32_t(row[1]) << 8) |
               (uint32_t(row[2]) << 16);
  } else {
    for (int32_t x = 0; x < image->width; x++)
      out[x] = Entry(image, IndexInRow(row, image->bpp, x));
  }
}

// Needs height entries, filled from the bottom row up, and treats the top byte as GetRow does.
void GetColumn(const Image* image, int32_t x, uint32_t* out) {
  if (!image->dib || x < 0 || x >= image->width) return;
  for (int32_t y = 0; y < image->height; y++) {
    const uint8_t* row = RowAt(image, y);
    if (image->bpp == 24) {
      const uint8_t* p = row + x * 3;
      out[y] =
          (out[y] & 0xFF000000) | uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    } else {
      out[y] = Entry(image, IndexInRow(row, image->bpp, x));
    }
  }
}

void GetRowIndices(const Image* image, int32_t y, uint8_t* out) {
  if (!image->dib || image->bpp > 8 || y < 0 || y >= image->height) return;
  const uint8_t* row = RowAt(image, y);
  if (image->bpp == 8) {
    std::memcpy(out, row, size_t(image->width));
    return;
  }
  for (int32_t x = 0; x < image->width; x++) out[x] = uint8_t(IndexInRow(row, image->bpp, x));
}

void GetColumnIndices(const Image* image, int32_t x, uint8_t* out) {
  if (!image->dib || image->bpp > 8 || x < 0 || x >= image->width) return;
  for (int32_t y = 0; y < image->height; y++)
    out[y] = uint8_t(IndexInRow(RowAt(image, y), image->bpp, x));
}

// The top byte of each value is ignored and the alpha plane is not changed.
void SetRow(Image* image, int32_t y, const uint32_t* in) {
  if (!image->dib || image->bpp != 24 || y < 0 || y >= image->height) return;
  uint8_t* p = RowAt(image, y);
  for (int32_t x = 0; x < image->width; x++, p += 3) {
    p[0] = uint8_t(in[x]);
    p[1] = uint8_t(in[x] >> 8);
    p[2] = uint8_t(in[x] >> 16);
  }
}

void SetColumn(Image* image, int32_t x, const uint32_t* in) {
  if (!image->dib || image->bpp != 24 || x < 0 || x >= image->width) return;
  for (int32_t y = 0; y < image->height; y++) {
    uint8_t* p = RowAt(image, y) + x * 3;
    p[0] = uint8_t(in[y]);
    p[1] = uint8_t(in[y] >> 8);
    p[2] = uint8_t(in[y] >> 16);
  }
}

int ReduceColours(Image* destination, const Image* source, int32_t bpp) {
  if (!source->dib || destination == source) return 0;
  if (bpp != 1 && bpp != 4 && bpp != 8) return 0;
  // The pointer is loaded once into a local, so a change from another thread between the test and
  // the call cannot lead to calling null.
  if (ColourReducerFn reducer = g_reducer.load()) return reducer(destination, source, bpp);
  return ReduceExactly(destination, source, bpp);
}

// Passing null brings back the exact conversion.
void SetColourReducer(ColourReducerFn reducer) {
  g_reducer = reducer;
}

}  // namespace glanc
