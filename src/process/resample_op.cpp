/*
 * Turns a resample's four parameter strings into a kernel and a final size and passes them to
 * Resample. RunResample reads each string against its spec in the row, and BatchResampleSize
 * settles the size. PlanReducedResample uses the same row and size rule, so a change to either
 * reaches it too.
 */
#include "process/resample_op.h"

#include <algorithm>
#include <climits>

#include "process/edit_dialogs.h"
#include "process/operation_dialog.h"
#include "process/resample_kernels.h"
#include "process/resample_session.h"
#include "process/resampler.h"

namespace glanc {

// For example, 4000 x 3000 into 800 x 800 with aspect: 800 * 3000 is below 800 * 4000, so width
// limits and height becomes 800 * 3000 / 4000 = 600.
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
  const ParamSpec* spec = kResampleOperation.params;
  int32_t kernel, aspect, width, height;
  if (!ReadParam(params, 0, spec[0], &kernel, error) ||
      !ReadParam(params, 1, spec[1], &aspect, error) ||
      !ReadParam(params, 2, spec[2], &width, error) ||
      !ReadParam(params, 3, spec[3], &height, error))
    return 0;
  // 0 is the row's default for a side, below its smallest valid value of 1, so it can stand for
  // "not given".
  if (width == 0) width = source->width;
  if (height == 0) height = source->height;
  int32_t w = 0, h = 0;
  BatchResampleSize(source->width, source->height, width, height, aspect != 0, &w, &h);
  if (w == source->width && h == source->height) return 1;  // nothing to do
  // The row accepts kernel indices up to INT32_MAX; the clamp keeps them inside the kernel table.
  return Resample(source, std::min(kernel, kKernelCount - 1), w, h, result, error);
}

// Parameters are read by position, so their order here must match the indices used by the readers.
const OperationRow kResampleOperation = {
    .name = "Resample",
    .command = kCmdResample,
    .params = {{"kernel index", ParamType::kInteger, 0, INT32_MAX, kDefaultKernel,
                "Invalid resampling filter"},
               {"preserve aspect ratio", ParamType::kInteger, 0, 1, 1, "Invalid aspect ratio flag"},
               // Empty: the picture's own size.
               {"width", ParamType::kInteger, 1, kMaxResampleSize, 0, "Invalid width"},
               {"height", ParamType::kInteger, 1, kMaxResampleSize, 0, "Invalid height"}},
    .compute = WholePicture<RunResample>,
    .dialog = ShowSessionDialog<ResampleSession, &EditDialogs::Resample>,
};

}  // namespace glanc
