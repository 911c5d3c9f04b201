// The BMP reader (and whichever decoders the table tries before it) on arbitrary bytes,
// through the memory loader as archive members are read: a full load, every pixel read back,
// and an identifying load. One loader serves every input, so the last-decoder-first path and
// the reuse of frame 0's block are exercised as well.
// Seeds in corpus/bmp/ are the fixtures of tests/fixtures/image/codecs/bmp: ImageMagick's and
// netpbm's files (1/4/8/24/32 bits, RLE8, OS/2) and the crafted RLE4, bit-field, top-down and
// bare-DIB ones.
#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "image/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static glanc::PictureLoader loader;
  loader.identify_only = 0;
  if (loader.LoadMemory(data, size)) {
    const glanc::Image* im = &loader.info.frames[0];
    if (uint64_t(im->width) * uint64_t(im->height) <= (1u << 20)) {
      uint32_t sum = 0;
      for (int32_t y = 0; y < im->height; y++)
        for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im, x, y);
      if (sum == 0x12345678) loader.info.message[0] = 0;  // keeps the reads
    }
  }
  loader.identify_only = 1;
  loader.LoadMemory(data, size);
  return 0;
}
