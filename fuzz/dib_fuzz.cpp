// Packed bitmaps from outside the program (the clipboard, a scanner) on arbitrary bytes: the
// import either refuses with a message or makes a picture whose every pixel can be read.
// Seeds in corpus/dib/ are the BMP fixtures without their 14-byte file header.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/dib_import.h"
#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  glanc::Image im;
  glanc::InitImage(&im);
  std::string message;
  if (glanc::ImageFromPackedDib(&im, data, size, &message)) {
    if (uint64_t(im.width) * uint64_t(im.height) <= (1u << 20)) {
      uint32_t sum = 0;
      for (int32_t y = 0; y < im.height; y++)
        for (int32_t x = 0; x < im.width; x++) sum += glanc::GetPixel(&im, x, y);
      if (sum == 0x12345678) message.clear();  // keeps the reads
    }
  } else if (message.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  glanc::FreeImage(&im);
  return 0;
}
