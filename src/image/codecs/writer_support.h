// Shared by the writers of the small formats (PNM, XBM, XPM, WBMP, Sun raster, SGI, ILBM):
// output gathered in a buffer and written in large pieces with every write checked, the
// reduction of a picture to a depth its format holds, which entry of a two-colour picture is
// the black one, and the red-blue swap of three-byte pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/byte_order.h"
#include "base/write_buffer.h"
#include "image/image.h"
#include "image/image_transform.h"
#include "image/owned_image.h"
#include "image/plugins/glanc_plugin.h"

namespace glanc {

// The buffer a writer gathers its file in, handed on to the codec's byte sink.
inline WriteBuffer CodecOutput(CodecIo* io) {
  return WriteBuffer(
      [](void* sink, const void* data, size_t n) {
        auto* codec = static_cast<CodecIo*>(sink);
        return codec->Write(codec, data, n) != 0;
      },
      io);
}

// The picture a writer saves: source itself when its depth is at most max_bpp, else source
// reduced to bpp bits in held by the picture model's colour reducer (the programs install
// Wu's quantizer, no dithering). Null when the reduction fails.
inline const Image* PictureAtDepth(CodecIo* io, const Image* source, int32_t max_bpp, int32_t bpp,
                                   OwnedImage* held) {
  if (source->bpp <= max_bpp) return source;
  if (!io->ReduceColours || !io->ReduceColours(held->get(), source, bpp)) return nullptr;
  return held->get();
}

// Which indices of a 1-bit picture are black. The darker entry is black and the other white;
// two entries alike in brightness are both black when they are dark and both white
// otherwise, so a plain picture stays plain. An entry beyond the table reads black.
struct BlackEntries {
  bool index0 = false;
  bool index1 = true;
};

inline BlackEntries BlackEntriesOf(const Image* im) {
  uint32_t rgb[2] = {0, 0};
  for (int32_t i = 0; i < 2; i++)
    if (i < im->colours) std::memcpy(&rgb[i], im->palette + i * 4, 3);
  auto power = [](uint32_t c) {
    const uint32_t b = c & 0xFF, g = (c >> 8) & 0xFF, r = (c >> 16) & 0xFF;
    return b * b + g * g + r * r;
  };
  const uint32_t p0 = power(rgb[0]);
  const uint32_t p1 = power(rgb[1]);
  BlackEntries k;
  if (p0 == p1) {
    const uint32_t c = rgb[0];
    k.index0 = k.index1 = GrayOf(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF) < 128;
  } else {
    k.index1 = p0 > p1;
    k.index0 = !k.index1;
  }
  return k;
}

// One row of a 1-bit picture as bits that are set for black pixels (set_black) or for white
// ones, most significant bit first; the bits after the last pixel are 0.
inline void BilevelRow(const uint8_t* row, int32_t width, BlackEntries k, bool set_black,
                       uint8_t* out) {
  const size_t bytes = (size_t(width) + 7) / 8;
  // Per index, whether its pixels give a set bit.
  const bool set0 = k.index0 == set_black;
  const bool set1 = k.index1 == set_black;
  for (size_t i = 0; i < bytes; i++) {
    const uint8_t b = row[i];
    out[i] = set0 ? (set1 ? 0xFF : uint8_t(~b)) : (set1 ? b : 0);
  }
  if (width % 8) out[bytes - 1] &= uint8_t(0xFF << (8 - width % 8));
}

// n three-byte pixels from red, green, blue to blue, green, red order or back; src and dst
// do not overlap. Also used by the readers of these formats.
inline void SwapRedBlue(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t n) {
  for (size_t x = 0; x < n; x++) {
    dst[x * 3] = src[x * 3 + 2];
    dst[x * 3 + 1] = src[x * 3 + 1];
    dst[x * 3 + 2] = src[x * 3];
  }
}

}  // namespace glanc
