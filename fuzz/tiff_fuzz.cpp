// The TIFF reader on arbitrary bytes through the memory loader as archive members are read:
// an identifying load, then a full load with every pixel (and alpha) read back. The library
// seeks through the memory source, so offsets anywhere in the input are followed. One loader
// serves every input. Pictures over 2^24 pixels are only identified: they are legal, just
// slow to fill. Seeds in corpus/tiff/ are fixtures of tests/fixtures/image/codecs/tiff: tiled LZW
// gray, JPEG-compressed YCbCr, a 4-bit palette, CCITT group 4, gray with alpha, a turned RGB
// picture, BigTIFF and CIE L*a*b*.
#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "image/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static glanc::PictureLoader loader;
  loader.identify_only = 1;
  if (!loader.LoadMemory(data, size)) return 0;
  if (uint64_t(loader.info.width) * uint64_t(loader.info.height) > (1u << 24)) return 0;
  loader.identify_only = 0;
  loader.LoadMemory(data, size);
  if (loader.info.frame_count > 0 && loader.info.frames[0].dib) {
    const glanc::Image* im = &loader.info.frames[0];
    uint32_t sum = 0;
    for (int32_t y = 0; y < im->height; y++)
      for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im, x, y);
    if (sum == 0x12345678) loader.info.message[0] = 0;  // keeps the reads
  }
  return 0;
}
