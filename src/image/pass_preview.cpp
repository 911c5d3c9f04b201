/*
 * Lets a decoder announce on its own thread that a coarse grid of pixels is final, and copies such
 * a grid into a small image. WatchPasses objects save and restore one thread-local pointer, so
 * nested ones must end in reverse order of creation. ReportGrid forwards to whichever watcher is
 * set, which may call SampleGrid from its callback.
 */
#include "image/pass_preview.h"

#include <cstring>

#include "image/image.h"

namespace glanc {
namespace {

thread_local PassWatcher* t_watcher = nullptr;

}  // namespace

WatchPasses::WatchPasses(PassWatcher* watcher) : previous_(t_watcher) {
  t_watcher = watcher;
}

WatchPasses::~WatchPasses() {
  t_watcher = previous_;
}

void ReportGrid(const Image* image, int32_t stepX, int32_t stepY) {
  if (t_watcher && image && image->dib) t_watcher->GridDone(*image, stepX, stepY);
}

int SampleGrid(Image* destination, const Image* source, int32_t stepX, int32_t stepY) {
  if (!source || !source->dib || stepX < 1 || stepY < 1) return 0;
  // Rounds up without overflow: width 10 with step 4 gives 9 / 4 + 1 = 3 columns, from x 0, 4 and
  // 8.
  const int32_t w = (source->width - 1) / stepX + 1;
  const int32_t h = (source->height - 1) / stepY + 1;
  const int32_t bpp = source->bpp == 24 ? 24 : 8;
  if (!CreateImage(destination, w, h, bpp)) return 0;
  if (bpp == 8) {
    SetColourCount(destination, source->colours);
    if (source->palette && destination->palette)
      std::memcpy(destination->palette, source->palette, size_t(source->colours) * 4);
  }
  destination->gray = source->gray;
  destination->background = source->background;
  destination->transparent = source->transparent;
  destination->palette_alpha = source->palette_alpha;
  const bool alpha = source->alpha && source->has_alpha;
  if (alpha && !AllocAlpha(destination, 0, 0)) {
    FreeImage(destination);
    return 0;
  }
  // Row y counted from the top is stored row height - 1 - y.
  for (int32_t y = 0; y < h; y++) {
    // With height 10 and stepY 4, y = 2 is row 8 from the top: stored row 1 in source, row 0 in
    // destination.
    const int32_t from = source->height - 1 - y * stepY;
    const uint8_t* in = RowAt(source, from);
    uint8_t* out = RowAt(destination, h - 1 - y);
    if (bpp == 24) {
      for (int32_t x = 0; x < w; x++) std::memcpy(out + 3 * x, in + 3 * int64_t(x) * stepX, 3);
    } else {
      // x * stepX never exceeds width - 1, so it fits 32 bits.
      for (int32_t x = 0; x < w; x++) out[x] = uint8_t(IndexInRow(in, source->bpp, x * stepX));
    }
    if (alpha) {
      const uint8_t* a = source->alpha + int64_t(from) * source->width;
      uint8_t* b = destination->alpha + int64_t(h - 1 - y) * w;
      for (int32_t x = 0; x < w; x++) b[x] = a[int64_t(x) * stepX];
    }
  }
  return 1;
}

}  // namespace glanc
