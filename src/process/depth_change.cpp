/*
 * Widens a picture to 4, 8 or 24 bits in a fresh image and moves it into result once complete, so
 * a failure leaves result untouched. RunIncreaseBpp checks the batch parameter and then hands over
 * to IncreaseDepth.
 */
#include "process/depth_change.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/image.h"
#include "process/row_reader.h"

namespace glanc {

const ParamSpec kIncreaseBppParams[kParamCount] = {
    {"target depth", 4, 24, 24},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
};

int32_t NextDepthAbove(int32_t depth) {
  if (depth <= 3) return 4;
  if (depth <= 7) return 8;
  return 24;
}

int IncreaseDepth(const Image* source, int32_t bpp, Image* result, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  if (!source->dib) return fail("No picture");
  if ((bpp != 4 && bpp != 8 && bpp != 24) || bpp <= source->bpp) return fail("Invalid depth");
  Image out;
  InitImage(&out);
  // Alpha is carried over when its buffer covers width x height, since the copy at the end reads
  // that many bytes.
  const bool alpha =
      source->has_alpha && source->alpha &&
      uint64_t(source->alpha_capacity) >= uint64_t(source->width) * uint64_t(source->height);
  if (!CreateImage(&out, source->width, source->height, bpp) ||
      (alpha && !AllocAlpha(&out, 0, 0))) {
    FreeImage(&out);
    return fail("Cannot create bitmap");
  }
  const int32_t w = source->width;
  if (bpp == 24) {
    BgrRowReader reader(source);
    for (int32_t y = 0; y < source->height; y++) {
      uint8_t* dst = RowAt(&out, y);
      // The reader may return a pointer other than dst, in which case the pixels still have to be
      // copied.
      const uint8_t* row = reader.Row(y, dst);
      if (row != dst) std::memcpy(dst, row, size_t(w) * 3);
    }
  } else {
    // Pixel indices stay the same, so colours keep their table positions; the smaller count keeps
    // the copy inside both tables.
    const int32_t n = std::min(source->colours, out.colours);
    std::memcpy(out.palette, source->palette, size_t(n) * 4);
    std::vector<uint8_t> indices(static_cast<size_t>(w));
    for (int32_t y = 0; y < source->height; y++) {
      GetRowIndices(source, y, indices.data());
      WriteIndexRow(&out, y, indices.data());
    }
    out.transparent = source->transparent;
    out.gray = source->gray;
    out.palette_alpha = source->palette_alpha;
  }
  if (alpha) std::memcpy(out.alpha, source->alpha, size_t(w) * size_t(source->height));
  out.background = source->background;
  MoveImage(result, &out);
  return 1;
}

int RunIncreaseBpp(const OperationParams& params, const Image* source, Image* result,
                   std::string* error) {
  auto depth = ParamValue(params, 0, kIncreaseBppParams[0]);
  // The spec's range of 4 to 24 also spans values such as 5 or 16, so the exact depths are tested
  // here.
  if (!depth || (*depth != 4 && *depth != 8 && *depth != 24)) {
    if (error) *error = "Invalid depth";
    return 0;
  }
  // Tested before the call because IncreaseDepth treats a depth that is not higher as an error.
  if (!source->dib || source->bpp >= *depth) return 1;  // nothing to widen
  return IncreaseDepth(source, *depth, result, error);
}

}  // namespace glanc
