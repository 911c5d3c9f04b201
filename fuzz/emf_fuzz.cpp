// The EMF reader and its record player on arbitrary bytes, through the memory loader as archive
// members are read. Input that does not start with an EMF header record is taken as a record
// stream and put behind one (400 x 300 pixels, a 96-dpi reference device, 64 handles), so the
// records are explored rather than the header alone. Each input is drawn as a 96 x 96 thumbnail
// (a natural size may be huge) and identified. Seeds in corpus/emf/ are made by
// tests/fixtures/metafile/make_corpus.py: figures and Beziers, world transforms, paths and path
// clipping, regions, text, bitmaps and pattern brushes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image.h"
#include "image/picture_loader.h"

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; i++) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> Wrapped(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  const uint32_t total = uint32_t(88 + size);
  for (uint32_t v : {1u,       88u,   0u,   0u,  400u, 300u, 0u, 0u,   10583u, 7937u, 0x464D4520u,
                     0x10000u, total, 100u, 64u, 0u,   0u,   0u, 960u, 960u,   254u,  254u})
    Put32(out, v);
  out.insert(out.end(), data, data + size);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static glanc::PictureLoader loader;
  const bool enhanced = size >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 &&
                        data[3] == 0 && data[40] == 0x20 && data[41] == 0x45;
  std::vector<uint8_t> wrapped;
  if (!enhanced) {
    wrapped = Wrapped(data, size);
    data = wrapped.data();
    size = wrapped.size();
  }
  loader.identify_only = 0;
  loader.reduced = 1;
  loader.wanted_width = 96;
  loader.wanted_height = 96;
  if (loader.LoadMemory(data, size)) {
    const glanc::Image* im = &loader.info.frames[0];
    uint32_t sum = 0;
    for (int32_t y = 0; y < im->height; y++)
      for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im, x, y);
    if (sum == 0x12345678) loader.info.message[0] = 0;  // keeps the reads
  }
  loader.reduced = 0;
  loader.identify_only = 1;
  loader.LoadMemory(data, size);
  return 0;
}
