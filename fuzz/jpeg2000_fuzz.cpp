// The JPEG 2000 plug-in's decoder on arbitrary bytes, its rows registered into tables of
// their own (no built-in rows), through the memory loader: a full load with every pixel read
// back, a reduced load as thumbnails ask for it, then an identifying load.
// Seeds in corpus/jpeg2000/ were made by opj_compress from 8x6 ImageMagick pictures: RGB
// lossless JP2, gray J2K, 16-bit gray, RGBA, 9/7 irreversible at rate 10, tiled 4x4 with
// two levels, and a cut-short codestream.
#include <cstddef>
#include <cstdint>

#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_loader.h"
#include "jpeg2000/jpeg2000_codec.h"

namespace {

bool RegisterRows() {
  glanc::CreateCodecTables(false);
  glanc_jpeg2000::AddJpeg2000Rows(glanc::AddDecoder, glanc::AddEncoder, nullptr, nullptr);
  glanc::FinishCodecTables();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = RegisterRows();
  static glanc::PictureLoader loader;
  (void)registered;
  for (int reduced = 0; reduced < 2; reduced++) {
    loader.identify_only = 0;
    loader.reduced = reduced;
    loader.wanted_width = 2;
    loader.wanted_height = 2;
    if (loader.LoadMemory(data, size)) {
      uint32_t sum = 0;
      const glanc::Image* im = &loader.info.frames[0];
      if (uint64_t(im->width) * uint64_t(im->height) <= (1u << 20))
        for (int32_t y = 0; y < im->height; y++)
          for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im, x, y);
      if (sum == 0x12345678) loader.info.message[0] = 0;  // keeps the reads
    }
  }
  loader.reduced = 0;
  loader.identify_only = 1;
  loader.LoadMemory(data, size);
  return 0;
}
