/*
 * Turns, mirrors and recolours whole pictures at the stored depths of 1, 4, 8 and 24 bits. Mirror,
 * flip, negative and channel permutation change the picture in place and cannot fail. The quarter
 * turn and the gray copy need a new block, so they build a separate picture and move it over the
 * target only once it is complete. Where pixels change place, an alpha plane that covers the
 * picture is moved in the same way.
 */
#include "image/image_transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/image.h"
#include "image/owned_image.h"

namespace glanc {
namespace {

// The capacity is checked as well as the flag, since AllocAlpha can make a plane with fewer rows
// than the picture. Such a plane is skipped rather than read past its end.
bool HasPlane(const Image* im) {
  return im->has_alpha && im->alpha &&
         uint64_t(im->alpha_capacity) >= uint64_t(im->width) * uint64_t(im->height);
}

// Alpha rows are exactly width bytes apart, unlike pixel rows, which are padded to 4 bytes.
uint8_t* AlphaRow(Image* im, int32_t y) {
  return im->alpha + static_cast<size_t>(y) * size_t(im->width);
}

uint32_t IndexIn(const uint8_t* row, int32_t bpp, int32_t x) {
  if (bpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
  if (bpp == 4) return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
  return row[x];
}

// Below 8 bits this only switches bits on, so the target pixel has to be zero beforehand. Writing
// 5 at an odd x turns 0x30 into 0x35, but over an old 2 it would leave 7.
void PutIndex(uint8_t* row, int32_t bpp, int32_t x, uint32_t v) {
  if (bpp == 1) {
    if (v & 1) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
  } else if (bpp == 4) {
    row[x >> 1] |= uint8_t((x & 1) ? (v & 0x0F) : ((v & 0x0F) << 4));
  } else {
    row[x] = uint8_t(v);
  }
}

// The value of channel c (0 red, 1 green, 2 blue) of a blue, green, red triple.
uint8_t Channel(const uint8_t* p, int c) {
  return p[2 - c];
}

// All three values are read before any is written, as the sources and targets overlap. With r, g,
// b = 2, 1, 0 the bytes 10, 20, 30 become 30, 20, 10, swapping red and blue.
void PermuteTriple(uint8_t* p, int r, int g, int b) {
  uint8_t red = Channel(p, r);
  uint8_t green = Channel(p, g);
  uint8_t blue = Channel(p, b);
  p[0] = blue;
  p[1] = green;
  p[2] = red;
}

}  // namespace

void MirrorImage(Image* im) {
  if (!im->dib) return;
  const int32_t w = im->width;
  // One scratch row serves the whole picture; it stays empty at 8 and 24 bits, where whole pixels
  // are swapped in place.
  std::vector<uint8_t> temp(im->bpp < 8 ? size_t(im->stride) : 0);
  for (int32_t y = 0; y < im->height; y++) {
    uint8_t* row = RowAt(im, y);
    if (im->bpp == 24) {
      for (int32_t a = 0, b = w - 1; a < b; a++, b--)
        std::swap_ranges(row + a * 3, row + a * 3 + 3, row + b * 3);
    } else if (im->bpp == 8) {
      std::reverse(row, row + w);
    } else {
      // Bits and nibbles move within bytes; the row's padding stays zero at its end.
      std::fill(temp.begin(), temp.end(), 0);
      // Going pixel by pixel keeps the padding at the end: in a 10-pixel 1-bit row, new pixel 0 is
      // old pixel 9, whereas reversing the bytes would bring unused bits to the front.
      for (int32_t x = 0; x < w; x++)
        PutIndex(temp.data(), im->bpp, x, IndexIn(row, im->bpp, w - 1 - x));
      std::memcpy(row, temp.data(), temp.size());
    }
  }
  if (HasPlane(im))
    for (int32_t y = 0; y < im->height; y++) std::reverse(AlphaRow(im, y), AlphaRow(im, y) + w);
}

// Swaps rows from both ends towards the middle, so with an odd height the middle row stays put.
void FlipImage(Image* im) {
  if (!im->dib) return;
  for (int32_t a = 0, b = im->height - 1; a < b; a++, b--)
    std::swap_ranges(RowAt(im, a), RowAt(im, a) + im->stride, RowAt(im, b));
  if (HasPlane(im))
    for (int32_t a = 0, b = im->height - 1; a < b; a++, b--)
      std::swap_ranges(AlphaRow(im, a), AlphaRow(im, a) + im->width, AlphaRow(im, b));
}

int RotateImage(Image* im, bool left) {
  if (!im->dib) return 1;
  OwnedImage out;
  // Width and height trade places. The new rows start zeroed, which PutIndex depends on.
  if (!CreateImage(out.get(), im->height, im->width, im->bpp)) return 0;
  const bool alpha = HasPlane(im);
  if (alpha && !AllocAlpha(out.get(), 0, 1)) return 0;
  if (im->colours) {
    // Has to come before any pixel is written, because a shorter table moves the start of the
    // rows.
    SetColourCount(out.get(), im->colours);
    std::memcpy(out->palette, im->palette, size_t(im->palette_bytes));
  }
  out->gray = im->gray;
  out->background = im->background;
  out->transparent = im->transparent;
  out->palette_alpha = im->palette_alpha;
  out->reserved48 = im->reserved48;
  // New column c of row r comes from the old picture (rows count from the bottom):
  // left: old column r of row height - 1 - c; right: old column width - 1 - r of row c.
  // The new picture is made in square tiles, so the old rows a tile reads stay in cache.
  constexpr int32_t kTile = 64;
  const int32_t w = im->width;
  const int32_t h = im->height;
  for (int32_t r0 = 0; r0 < out->height; r0 += kTile)
    for (int32_t c0 = 0; c0 < out->width; c0 += kTile)
      for (int32_t r = r0; r < std::min(r0 + kTile, out->height); r++) {
        uint8_t* dst = RowAt(out.get(), r);
        uint8_t* dst_alpha = alpha ? AlphaRow(out.get(), r) : nullptr;
        // For a left turn of a 3 x 2 picture, new pixel (0, 0) at the bottom left comes from old
        // (0, 1), the top left. For a right turn it comes from old (2, 0), the bottom right.
        const int32_t sx = left ? r : w - 1 - r;
        for (int32_t c = c0; c < std::min(c0 + kTile, out->width); c++) {
          const int32_t sy = left ? h - 1 - c : c;
          const uint8_t* src = RowAt(im, sy);
          if (im->bpp == 24)
            std::memcpy(dst + c * 3, src + sx * 3, 3);
          else
            PutIndex(dst, im->bpp, c, IndexIn(src, im->bpp, sx));
          if (dst_alpha) dst_alpha[c] = im->alpha[size_t(sy) * size_t(w) + size_t(sx)];
        }
      }
  out.MoveTo(im);
  return 1;
}

// Palette pictures change only their table, so the pixel indices stay valid. The fourth byte of an
// entry and the padding of 24-bit rows are left alone.
void NegativeImage(Image* im) {
  if (!im->dib) return;
  if (im->bpp == 24) {
    for (int32_t y = 0; y < im->height; y++) {
      uint8_t* row = RowAt(im, y);
      for (int32_t i = 0; i < im->width * 3; i++) row[i] = uint8_t(255 - row[i]);
    }
    return;
  }
  for (int32_t i = 0; i < im->colours; i++) {
    uint8_t* p = im->palette + i * 4;
    p[0] = uint8_t(255 - p[0]);
    p[1] = uint8_t(255 - p[1]);
    p[2] = uint8_t(255 - p[2]);
  }
}

void PermuteChannels(Image* im, int r, int g, int b) {
  if (!im->dib || r < 0 || r > 2 || g < 0 || g > 2 || b < 0 || b > 2) return;
  if (im->bpp == 24) {
    for (int32_t y = 0; y < im->height; y++) {
      uint8_t* p = RowAt(im, y);
      for (int32_t x = 0; x < im->width; x++, p += 3) PermuteTriple(p, r, g, b);
    }
    return;
  }
  for (int32_t i = 0; i < im->colours; i++) PermuteTriple(im->palette + i * 4, r, g, b);
}

// The source is read in full before the destination is replaced, and a failure returns before the
// destination is touched.
int GrayCopy(Image* destination, const Image* source, std::string* message) {
  if (!source->dib) return 0;
  OwnedImage out;
  if (!CreateImage(out.get(), source->width, source->height, 8) ||
      (HasPlane(source) && !AllocAlpha(out.get(), 0, 0))) {
    if (message) *message = "Cannot create bitmap";
    return 0;
  }
  // With 256 entries the ramp has step 1, so an index equals its gray value and results can be
  // stored directly as pixels.
  MakeGrayPalette(out.get());
  if (source->bpp == 24) {
    for (int32_t y = 0; y < source->height; y++) {
      const uint8_t* p = RowAt(source, y);
      uint8_t* d = RowAt(out.get(), y);
      for (int32_t x = 0; x < source->width; x++, p += 3) d[x] = uint8_t(GrayOf(p[2], p[1], p[0]));
    }
  } else {
    // Each table colour is converted once: pure red gives 255 * 306 >> 10 = 76. Indices beyond the
    // table stay 0, which is black.
    uint8_t lut[256] = {};
    for (int32_t i = 0; i < source->colours && i < 256; i++) {
      const uint8_t* p = source->palette + i * 4;
      lut[i] = uint8_t(GrayOf(p[2], p[1], p[0]));
    }
    for (int32_t y = 0; y < source->height; y++) {
      const uint8_t* s = RowAt(source, y);
      uint8_t* d = RowAt(out.get(), y);
      for (int32_t x = 0; x < source->width; x++) d[x] = lut[IndexIn(s, source->bpp, x)];
    }
    // The old index means nothing in the gray ramp, so it is translated like the pixels: a
    // transparent entry of pure red becomes index 76.
    if (source->transparent >= 0 && source->transparent < source->colours)
      out->transparent = lut[source->transparent];
  }
  // CreateImage cleared this flag, so it is set only if AllocAlpha ran above, which required a
  // full plane in the source.
  if (out->has_alpha)
    std::memcpy(out->alpha, source->alpha, size_t(source->width) * size_t(source->height));
  out->background = source->background;
  out.MoveTo(destination);
  return 1;
}

}  // namespace glanc
