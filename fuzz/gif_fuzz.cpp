// The GIF reader (and the decoders the table tries before it) on arbitrary bytes, through
// the memory loader: a full load with every pixel read back, then an identifying load; and,
// for small pictures that loaded, a save through the GIF writer into memory in both modes,
// read back and compared, so the LZW coder meets every table shape the reader makes.
// Seeds in corpus/gif/ are the fixtures of tests/fixtures/image/codecs/gif: ImageMagick's files
// (interlaced, local table, GIF87a, 1-, 4- and 8-bit tables, animated, oversized first frame).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"

namespace {

int AppendWrite(glanc::CodecIo* io, const void* buffer, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(io->source);
  const auto* p = static_cast<const uint8_t*>(buffer);
  out->insert(out->end(), p, p + count);
  return 1;
}

void RoundTrip(const glanc::Image* im, const char* mode) {
  const int encoder = glanc::FindEncoder("GIF");
  if (encoder < 0) return;
  glanc::CodecIo io;
  glanc::FillCodecServices(&io);
  std::vector<uint8_t> bytes;
  io.Write = AppendWrite;
  io.source = &bytes;
  io.settings[0][0] = mode[0];
  glanc::PictureInfo info;
  glanc::InitPictureInfo(&info);
  glanc::Image* frame = glanc::GetFrame(&info, 0);
  if (frame && glanc::CopyImage(frame, im) && glanc::EncoderAt(encoder)->Save(&io, &info)) {
    glanc::PictureLoader back;
    if (!back.LoadMemory(bytes.data(), bytes.size())) std::abort();
    const glanc::Image* got = &back.info.frames[0];
    for (int32_t y = 0; y < im->height; y++)
      for (int32_t x = 0; x < im->width; x++)
        if (glanc::GetPixel(got, x, y) != glanc::GetPixel(im, x, y)) std::abort();
  }
  glanc::FreePictureInfo(&info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static glanc::PictureLoader loader;
  loader.identify_only = 0;
  if (loader.LoadMemory(data, size)) {
    const glanc::Image* im = &loader.info.frames[0];
    const uint64_t pixels = uint64_t(im->width) * uint64_t(im->height);
    if (pixels <= (1u << 20)) {
      uint32_t sum = 0;
      for (int32_t y = 0; y < im->height; y++)
        for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im, x, y);
      if (sum == 0x12345678) loader.info.message[0] = 0;  // keeps the reads
    }
    if (pixels <= (1u << 16) && im->bpp <= 8 && !im->has_alpha) {
      RoundTrip(im, "1");
      RoundTrip(im, "0");
    }
  }
  loader.identify_only = 1;
  loader.LoadMemory(data, size);
  return 0;
}
