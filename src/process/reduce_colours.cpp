/*
 * Reduces a picture to a palette depth in a local image, adds the source's background and alpha
 * plane, and moves it to destination last, so a failed step leaves destination as it was.
 */
#include "process/reduce_colours.h"

#include <cstring>
#include <string>

#include "image/image.h"
#include "image/owned_image.h"
#include "process/reduce.h"

namespace glanc {

int WuReduceColours(Image* destination, const Image* source, int32_t bpp) {
  if (!source || !source->dib || destination == source) return 0;
  if (bpp != 1 && bpp != 4 && bpp != 8) return 0;
  OwnedImage out;
  std::string error;
  // Wu's method ignores the sampling factor, so 10 has no effect.
  if (!ReducePicture(source, bpp, kWu, false, 10, out.get(), &error)) return 0;
  out->background = source->background;
  if (source->has_alpha && source->alpha &&
      source->alpha_capacity >= uint64_t(source->width) * uint64_t(source->height)) {
    if (!AllocAlpha(out.get(), 0, 0)) return 0;
    std::memcpy(out->alpha, source->alpha, size_t(source->width) * size_t(source->height));
  }
  out.MoveTo(destination);
  return 1;
}

}  // namespace glanc
