// The reader of the desktop's shared thumbnails on arbitrary bytes: any file in
// $XDG_CACHE_HOME/thumbnails may have been written by another program. The bytes are put in
// a file of the fuzzer's own and read with a fixed stamp; a thumbnail that is accepted is
// written again and must read back. Seeds in corpus/thumbnail_cache/: thumbnails with the
// stamp's texts before and after the pixels, one with a stale time, and one whose text
// chunk states 1.6 GB in a file of 334 bytes (the reader once allocated all of it).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/image.h"
#include "tools/thumbnail_cache.h"

namespace {

std::string TempName(const char* tail) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/glanc-thumb-fuzz-" +
         std::to_string(::getpid()) + tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string in = TempName(".png"), out = TempName("-again.png");
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const glanc::ThumbnailStamp stamp{"file:///f", 1, 0};
  glanc::Image picture;
  glanc::InitImage(&picture);
  glanc::ThumbnailOrigin origin;
  if (glanc::ReadCachedThumbnail(in, stamp, &picture, &origin)) {
    // What was read is written and read again the same, the picture's recorded size too.
    glanc::Image again;
    glanc::InitImage(&again);
    glanc::ThumbnailOrigin back;
    if (glanc::WriteCachedThumbnail(out, stamp, &picture, origin) &&
        (!glanc::ReadCachedThumbnail(out, stamp, &again, &back) || back.width != origin.width ||
         back.height != origin.height || back.bpp != origin.bpp))
      std::abort();
    glanc::FreeImage(&again);
    std::remove(out.c_str());
  }
  glanc::FreeImage(&picture);
  std::remove(in.c_str());
  return 0;
}
