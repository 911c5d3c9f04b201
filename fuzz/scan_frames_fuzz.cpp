// The scanner's frame assembler on arbitrary frames and data: it either refuses with a
// message or makes a picture whose every pixel can be read. The input is a run of frames,
// each a 16-byte header (format 0-4, last frame, depth, chunk size; bytes per line, pixels
// per line and lines as little-endian 32-bit words) followed by a 16-bit data length and
// that many bytes, fed in pieces of the chunk size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "image/image.h"
#include "image/owned_image.h"
#include "scan/frame_assembler.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  glanc::FrameAssembler assembler;
  std::string why;
  size_t at = 0;
  bool ok = true;
  while (ok && size - at >= 18 && !assembler.PageComplete()) {
    const uint8_t* h = data + at;
    glanc::FrameParameters p;
    p.format = static_cast<glanc::FrameFormat>(h[0] % 5);
    p.lastFrame = h[1] & 1;
    p.depth = h[2];
    const size_t chunk = h[3] ? h[3] : 1;
    p.bytesPerLine = static_cast<int32_t>(Le32(h + 4));
    p.pixelsPerLine = static_cast<int32_t>(Le32(h + 8));
    p.lines = static_cast<int32_t>(Le32(h + 12));
    size_t length = size_t(h[16]) | size_t(h[17]) << 8;
    at += 18;
    length = std::min(length, size - at);
    ok = assembler.BeginFrame(p, &why);
    for (size_t i = 0; ok && i < length; i += chunk)
      ok = assembler.Add(data + at + i, std::min(chunk, length - i), &why);
    at += length;
    if (ok) ok = assembler.EndFrame(&why);
  }
  if (!ok && why.empty()) __builtin_trap();  // a refusal always says why
  glanc::OwnedImage im;
  if (ok && assembler.PageComplete()) {
    if (assembler.TakeImage(im.get(), &why)) {
      uint32_t sum = 0;
      for (int32_t y = 0; y < im->height; y++)
        for (int32_t x = 0; x < im->width; x++) sum += glanc::GetPixel(im.get(), x, y);
      if (sum == 0x12345678) why.clear();  // keeps the reads
    } else if (why.empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
