/*
 * Turns the parameter strings into a kernel and a target size, then hands them to Resample. Each
 * parameter is checked in order and the first bad one ends the run with its own message; blank
 * sizes are filled from the source before the aspect rule is applied.
 */
#include "process/resample_op.h"

#include <algorithm>
#include <climits>

#include "process/resample_kernels.h"
#include "process/resampler.h"

namespace glanc {

// The kernel index has no tight upper limit because RunResample clamps it to the last kernel.
const ParamSpec kResampleParams[kParamCount] = {
    {"kernel index", 0, INT32_MAX, kDefaultKernel},
    {"preserve aspect ratio", 0, 1, 1},
    {"width", 1, kMaxResampleSize, 0},  // 0: the picture's own width
    {"height", 1, kMaxResampleSize, 0},
};

// For a 400 x 300 picture and a 200 x 200 box, 200 x 300 = 60000 is below 200 x 400 = 80000, so
// width limits and height becomes 60000 / 400 = 150.
void BatchResampleSize(int32_t source_width, int32_t source_height, int32_t width, int32_t height,
                       bool aspect, int32_t* new_width, int32_t* new_height) {
  *new_width = width;
  *new_height = height;
  if (!aspect || source_width < 1 || source_height < 1) return;
  // width / source_width <= height / source_height, compared without rounding.
  if (int64_t(width) * source_height <= int64_t(height) * source_width) {
    *new_height =
        static_cast<int32_t>(std::max<int64_t>(1, int64_t(width) * source_height / source_width));
  } else {
    *new_width =
        static_cast<int32_t>(std::max<int64_t>(1, int64_t(height) * source_width / source_height));
  }
}

int RunResample(const OperationParams& params, const Image* source, Image* result,
                std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  if (!source || !source->dib) return fail("No picture");
  auto kernel = ParamValue(params, 0, kResampleParams[0]);
  if (!kernel) return fail("Invalid resampling filter");
  auto aspect = ParamValue(params, 1, kResampleParams[1]);
  if (!aspect) return fail("Invalid aspect ratio flag");
  auto width = ParamValue(params, 2, kResampleParams[2]);
  if (!width) return fail("Invalid width");
  auto height = ParamValue(params, 3, kResampleParams[3]);
  if (!height) return fail("Invalid height");
  // A blank side becomes a bound too: with aspect kept, giving a larger width alone leaves the
  // size unchanged.
  if (*width == 0) *width = source->width;
  if (*height == 0) *height = source->height;
  int32_t w = 0, h = 0;
  BatchResampleSize(source->width, source->height, *width, *height, *aspect != 0, &w, &h);
  if (w == source->width && h == source->height) return 1;  // nothing to do
  return Resample(source, std::min(*kernel, kKernelCount - 1), w, h, result, error);
}

}  // namespace glanc
