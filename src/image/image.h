// Operations on the in-memory picture: creation, colour table, alpha plane, pixel, row and
// column access, and the holder operations (init, free, move, copy). The CodecIo service
// slots call exactly these.
#pragma once

#include <cstdint>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

constexpr uint32_t kDibHeaderSize = 40;
// Caps on what a picture may need: more is refused as if memory were short.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 28;
constexpr uint64_t kMaxBlockBytes = uint64_t(1) << 31;

// The pixel cap that pictures are made under: kMaxImagePixels unless lowered for the process
// (glanc --max-pixels). A value of 0 or above kMaxImagePixels restores the default.
uint64_t PixelCap();
void SetPixelCap(uint64_t pixels);

// The stored depth for a requested one: above 8 gives 24, 5-8 gives 8, 2-4 gives 4, else 1.
int32_t StoredDepth(int32_t bpp);
// Bytes per row of a picture of width pixels at bpp bits, padded to 4 bytes.
constexpr uint64_t RowStride(uint64_t width, uint32_t bpp) {
  return (width * bpp + 31) / 32 * 4;
}
// Checks width x height at a stored depth against the caps; on success gives the row stride
// and the bytes of a block with a full colour table. Width and height must be positive.
bool CheckImageSize(int64_t width, int64_t height, int32_t bpp, uint64_t* stride,
                    uint64_t* block_bytes);

void InitImage(Image* image);
// Makes image a width x height picture of the stored depth for bpp. A block that fits closely
// is reused; otherwise a new zeroed one is allocated. The colour table and the pixel rows
// start zeroed either way (a 1-bit table starts black and white). 0 when memory is short or
// the size exceeds the caps; the image is then empty.
int CreateImage(Image* image, int32_t width, int32_t height, int32_t bpp);
// Shortens (or restores) the colour table to n entries, at most 2^bpp; the rows follow the
// table directly. n <= 0 or an image without a table does nothing.
void SetColourCount(Image* image, int32_t n);
void MakeGrayPalette(Image* image);
// Makes the alpha plane hold rows x width bytes (rows 0: the height). 0 when memory is short.
int AllocAlpha(Image* image, int32_t rows, int clear);
void FreeImage(Image* image);
void MoveImage(Image* destination, Image* source);
int CopyImage(Image* destination, const Image* source);

// Pixels as 0xAARRGGBB; alpha is 0 without an alpha plane. Outside the picture: 0. An index at
// or beyond the colour table reads black.
uint32_t GetPixel(const Image* image, int32_t x, int32_t y);
void SetPixelRgb(Image* image, int32_t x, int32_t y, uint32_t rgb);
uint32_t GetIndex(const Image* image, int32_t x, int32_t y);
// Masks the index to the depth; ignored outside the picture or without a colour table.
void SetIndex(Image* image, int32_t x, int32_t y, uint32_t index);
void GetRow(const Image* image, int32_t y, uint32_t* out);
void GetColumn(const Image* image, int32_t x, uint32_t* out);
void GetRowIndices(const Image* image, int32_t y, uint8_t* out);
void GetColumnIndices(const Image* image, int32_t x, uint8_t* out);
void SetRow(Image* image, int32_t y, const uint32_t* in);
void SetColumn(Image* image, int32_t x, const uint32_t* in);

// Makes destination a palette picture of bpp bits (1, 4 or 8) from source. Each program puts
// its colour quantizer in place with SetColourReducer at start; without one only pictures that
// already fit (a palette picture of at most 2^bpp entries, or a true-colour one with at most 2^bpp
// distinct colours) are converted exactly. 0 on failure.
int ReduceColours(Image* destination, const Image* source, int32_t bpp);
using ColourReducerFn = int (*)(Image* destination, const Image* source, int32_t bpp);
void SetColourReducer(ColourReducerFn reducer);

// Row y (0 = bottom) of the picture.
inline uint8_t* RowAt(Image* image, int32_t y) {
  return image->bits + static_cast<int64_t>(y) * image->stride;
}
inline const uint8_t* RowAt(const Image* image, int32_t y) {
  return image->bits + static_cast<int64_t>(y) * image->stride;
}
// The colour-table index of pixel x in a row of a 1-, 4- or 8-bit picture.
inline uint32_t IndexInRow(const uint8_t* row, int32_t bpp, int32_t x) {
  switch (bpp) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
      return row[x];
  }
}

}  // namespace glanc
