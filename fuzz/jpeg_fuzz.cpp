// The JPEG reader, and the JPEG writer on what it read, on arbitrary bytes through the memory
// loader as archive members are read: an identifying load, then a full or a reduced load (the
// last byte picks which, and the wanted size) with every pixel read back, then the picture
// written again into memory. One loader serves every input, so the library object kept between
// loads and the last-decoder-first path are exercised too. Pictures over 2^24 pixels are only
// identified: they are legal, just slow to fill. Seeds in corpus/jpeg/ are fixtures of
// tests/fixtures/image/codecs/jpeg: 4:2:0, gray, progressive, restart markers, arithmetic coding,
// CMYK.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_loader.h"

namespace {

int AppendToVector(glanc::CodecIo* io, const void* buffer, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(io->source);
  const auto* p = static_cast<const uint8_t*>(buffer);
  out->insert(out->end(), p, p + count);
  return 1;
}

void WriteBack(glanc::PictureInfo* info, const char* quality, const char* gray) {
  const glanc::CodecEntry* encoder = glanc::EncoderAt(glanc::FindEncoder("JPG"));
  if (!encoder) return;
  std::vector<uint8_t> out;
  glanc::CodecIo io;
  glanc::FillCodecServices(&io);
  io.Write = AppendToVector;
  io.source = &out;
  std::snprintf(io.settings[0], glanc::kSettingSize, "%s", quality);
  std::snprintf(io.settings[1], glanc::kSettingSize, "%s", gray);
  encoder->Save(&io, info);
  if (encoder->Cleanup) encoder->Cleanup(&io);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static glanc::PictureLoader loader;
  loader.identify_only = 1;
  loader.reduced = 0;
  if (!loader.LoadMemory(data, size)) return 0;
  if (uint64_t(loader.info.width) * uint64_t(loader.info.height) > (1u << 24)) return 0;
  const uint8_t pick = size > 0 ? data[size - 1] : 0;
  loader.identify_only = 0;
  loader.reduced = pick & 1;
  loader.wanted_width = loader.wanted_height = pick >> 1;
  const int ok = loader.LoadMemory(data, size);
  if (loader.info.frame_count > 0 && loader.info.frames[0].dib) {
    const glanc::Image* im = &loader.info.frames[0];
    uint32_t sum = 0;
    for (int32_t y = 0; y < im->height; y++)
      for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im, x, y);
    if (sum == 0x12345678) loader.info.message[0] = 0;  // keeps the reads
    if (ok) WriteBack(&loader.info, (pick & 2) ? "" : "90", (pick & 4) ? "1" : "0");
  }
  return 0;
}
