// The SGI reader (and whichever decoders the table tries before it) on arbitrary bytes, through the
// memory loader as archive members are read: a full load with every pixel of every frame
// read back, then an identifying load. One loader serves every input, so the
// last-decoder-first path and the reuse of frame 0's block are exercised as well.
// Seeds in corpus/sgi/ are fixtures of tests/fixtures/image/codecs/sgi: verbatim and run-length
// files in one, three and four channels, and 16-bit samples.
#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "image/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static glanc::PictureLoader loader;
  loader.identify_only = 0;
  if (loader.LoadMemory(data, size)) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < loader.info.frame_count; i++) {
      const glanc::Image* im = &loader.info.frames[i];
      if (uint64_t(im->width) * uint64_t(im->height) > (1u << 20)) continue;
      for (int32_t y = 0; y < im->height; y++)
        for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im, x, y);
    }
    if (sum == 0x12345678) loader.info.message[0] = 0;  // keeps the reads
  }
  loader.identify_only = 1;
  loader.LoadMemory(data, size);
  return 0;
}
