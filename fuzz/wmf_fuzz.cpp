// The WMF reader and its record player on arbitrary bytes, through the memory loader as archive
// members are read. Input that is not a placeable metafile is taken as a record stream and put
// behind a placeable header and a WMF header, so the records are explored rather than the
// headers alone. Each input is drawn as a 96 x 96 thumbnail (a natural size may be huge) and
// identified. Seeds in corpus/wmf/ are made by tests/fixtures/metafile/make_corpus.py: figures,
// mapping modes, clipping and regions, text, bitmaps and pattern brushes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image.h"
#include "image/picture_loader.h"

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

std::vector<uint8_t> Wrapped(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 400, 300, 96, 0, 0};
  uint16_t sum = 0;
  for (uint16_t w : words) {
    Put16(out, w);
    sum ^= w;
  }
  Put16(out, sum);
  const uint32_t total = uint32_t((18 + size + 1) / 2);
  for (uint32_t w : {1u, 9u, 0x300u, total & 0xFFFF, total >> 16, 64u, 0u, 0u, 0u}) Put16(out, w);
  out.insert(out.end(), data, data + size);
  if (size % 2) out.push_back(0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static glanc::PictureLoader loader;
  const bool placeable =
      size >= 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A;
  std::vector<uint8_t> wrapped;
  if (!placeable) {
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
