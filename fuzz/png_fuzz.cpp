// The PNG reader, and the PNG writer on what it read, on arbitrary bytes through the memory
// loader as archive members are read: an identifying load, then a full load with every pixel
// (and alpha) read back, then the picture written again into memory with a level and a
// filter choice picked by the last byte. One loader serves every input, so the
// last-decoder-first path and the reuse of frame 0's block are exercised too. Pictures over
// 2^24 pixels are only identified. Seeds in corpus/png/ are fixtures of
// tests/fixtures/image/codecs/png: interlaced 2-bit gray and 16-bit gray with alpha, a 4-bit
// palette, 16-bit RGBA, palette alpha, a transparent RGB colour with a background; and a 4x4
// picture whose tEXt chunk states 1.5 GB (the library once allocated all of it).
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

void WriteBack(glanc::PictureInfo* info, uint8_t pick) {
  const glanc::CodecEntry* encoder = glanc::EncoderAt(glanc::FindEncoder("PNG"));
  if (!encoder) return;
  std::vector<uint8_t> out;
  glanc::CodecIo io;
  glanc::FillCodecServices(&io);
  io.Write = AppendToVector;
  io.source = &out;
  std::snprintf(io.settings[0], glanc::kSettingSize, "%d", pick % 10);
  std::snprintf(io.settings[1], glanc::kSettingSize, "%d", (pick >> 4) & 1);
  std::snprintf(io.settings[2], glanc::kSettingSize, "%d", (pick >> 3) & 30);
  encoder->Save(&io, info);
  if (encoder->Cleanup) encoder->Cleanup(&io);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static glanc::PictureLoader loader;
  loader.identify_only = 1;
  if (!loader.LoadMemory(data, size)) return 0;
  if (uint64_t(loader.info.width) * uint64_t(loader.info.height) > (1u << 24)) return 0;
  loader.identify_only = 0;
  const int ok = loader.LoadMemory(data, size);
  if (loader.info.frame_count > 0 && loader.info.frames[0].dib) {
    const glanc::Image* im = &loader.info.frames[0];
    uint32_t sum = 0;
    for (int32_t y = 0; y < im->height; y++)
      for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im, x, y);
    if (sum == 0x12345678) loader.info.message[0] = 0;  // keeps the reads
    if (ok) WriteBack(&loader.info, size > 0 ? data[size - 1] : 0);
  }
  return 0;
}
