// The small plug-ins the loader tests load, one source built once per variant (the
// TEST_PLUGIN_* definition): they use the public header alone, as every plug-in must.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glanc_plugin.h"

using namespace glanc;

namespace {

#if defined(TEST_PLUGIN_CODEC)
// "GLTP", width, height as bytes, then width x height gray bytes. It also claims every PNG
// file, so a test sees whether the built-in PNG reader came first.
int Load(CodecIo* io, PictureInfo* info, int, int, int, int identify_only) {
  uint8_t head[6];
  size_t got = 0;
  if (!io->Read(io, head, sizeof head, &got) || got != sizeof head) return 0;
  const bool png = std::memcmp(head, "\x89PNG", 4) == 0;
  if (!png && std::memcmp(head, "GLTP", 4) != 0) return 0;
  const int32_t w = png ? 1 : head[4], h = png ? 1 : head[5];
  info->width = w;
  info->height = h;
  info->file_bpp = 8;
  info->page_count = 1;
  if (identify_only) return 1;
  Image* frame = io->GetFrame(info, 0);
  if (!frame || !io->CreateImage(frame, w, h, 8)) return 0;
  io->MakeGrayPalette(frame);
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w; x++) {
      uint8_t v = 0;
      if (!png && (!io->Read(io, &v, 1, &got) || got != 1)) {
        info->recognized = 1;
        std::strcpy(info->message, "Test picture cut short");
        return 0;
      }
      io->SetIndex(frame, x, h - 1 - y, v);  // rows go bottom first
    }
  }
  return 1;
}

int Save(CodecIo* io, PictureInfo* info) {
  const Image* image = &info->frames[0];
  if (image->width > 255 || image->height > 255) {
    std::strcpy(info->message, "Too large for a test picture");
    return 0;
  }
  uint8_t head[6] = {
      'G', 'L', 'T', 'P', static_cast<uint8_t>(image->width), static_cast<uint8_t>(image->height)};
  if (!io->Write(io, head, sizeof head)) return 0;
  for (int32_t y = 0; y < image->height; y++) {
    for (int32_t x = 0; x < image->width; x++) {
      const uint32_t c = io->GetPixel(image, x, image->height - 1 - y);
      const uint8_t v = static_cast<uint8_t>(
          ((c >> 16 & 255) * 306 + (c >> 8 & 255) * 601 + (c & 255) * 117) / 1024);
      if (!io->Write(io, &v, 1)) return 0;
    }
  }
  return 1;
}
#endif

#if defined(TEST_PLUGIN_OPS_A) || defined(TEST_PLUGIN_OPS_B) || defined(TEST_PLUGIN_EXCESS) || \
    defined(TEST_PLUGIN_OLD_VERSION)
// Turns the picture into its negative through the host's pixel slots.
int Invert(OperationHost* host, Image* result, Image* source) {
  if (!host->CopyImage(result, source)) return 0;
  for (int32_t y = 0; y < result->height; y++)
    for (int32_t x = 0; x < result->width; x++)
      host->SetPixelRgb(result, x, y, ~host->GetPixel(result, x, y) & 0xFFFFFF);
  return 1;
}
#endif

// When the library is released it appends its name to $GLANC_TEST_PLUGIN_LOG, so a test
// sees the order of release.
struct ReleaseLog {
  ~ReleaseLog() {
    const char* path = std::getenv("GLANC_TEST_PLUGIN_LOG");
    if (!path) return;
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "%s\n", TEST_PLUGIN_NAME);
      std::fclose(f);
    }
  }
} g_releaseLog;

}  // namespace

#if defined(TEST_PLUGIN_CODEC)
// A name the program has too: the plug-in must reach its own, never the program's.
namespace glanc {
__attribute__((noinline)) int DecoderCount() {
  return -7;
}
}  // namespace glanc
#endif

GLANC_PLUGIN_EXPORT void GetPluginVersion(int* version) {
#if defined(TEST_PLUGIN_OLD_VERSION)
  *version = 3;
#else
  *version = kPluginVersion;
#endif
}

#if defined(TEST_PLUGIN_CODEC)
GLANC_PLUGIN_EXPORT void AddCodec(AddDecoderFn add_decoder, AddEncoderFn add_encoder) {
  const char* description = glanc::DecoderCount() == -7 ? "Test picture" : "Test picture (clash)";
  add_decoder(nullptr, Load, nullptr, nullptr, "*.gltp", "TESTFMT", description);
  add_encoder(nullptr, nullptr, Save, nullptr, "*.gltp", "TESTFMT", description);
}
#endif

#if defined(TEST_PLUGIN_OPS_A)
GLANC_PLUGIN_EXPORT void AddMod(RegisterOperationFn register_operation) {
  register_operation("zeta invert", Invert, nullptr);
}
#endif

#if defined(TEST_PLUGIN_OPS_B)
GLANC_PLUGIN_EXPORT void AddMod(RegisterOperationFn register_operation) {
  register_operation("Alpha invert", Invert, nullptr);
  register_operation("beta invert", Invert, nullptr);
}
#endif

#if defined(TEST_PLUGIN_OLD_VERSION)
// Never called: the version is refused first.
GLANC_PLUGIN_EXPORT void AddMod(RegisterOperationFn register_operation) {
  register_operation("old invert", Invert, nullptr);
}
GLANC_PLUGIN_EXPORT void AddCodec(AddDecoderFn, AddEncoderFn) {}
#endif

#if defined(TEST_PLUGIN_EXCESS)
int NeverLoads(CodecIo*, PictureInfo*, int, int, int, int) {
  return 0;
}

// More operations than commands exist for, and rows that cannot work.
GLANC_PLUGIN_EXPORT void AddMod(RegisterOperationFn register_operation) {
  char name[16];
  for (int i = 0; i < 1005; i++) {
    std::strcpy(name, "op 0000");
    name[3] = static_cast<char>('0' + i / 1000);
    name[4] = static_cast<char>('0' + i / 100 % 10);
    name[5] = static_cast<char>('0' + i / 10 % 10);
    name[6] = static_cast<char>('0' + i % 10);
    register_operation(name, Invert, nullptr);
  }
  register_operation("", Invert, nullptr);
  register_operation("no run", nullptr, nullptr);
}
GLANC_PLUGIN_EXPORT void AddCodec(AddDecoderFn add_decoder, AddEncoderFn add_encoder) {
  add_decoder(nullptr, nullptr, nullptr, nullptr, "*.x", "NOLOAD", "no load slot");
  add_encoder(nullptr, nullptr, nullptr, nullptr, "*.x", "NOSAVE", "no save slot");
  add_decoder(nullptr, NeverLoads, nullptr, nullptr, "*.x", "", "no short name");
}
#endif
