/*
 * Decides from a picture's size whether a resample can start from a reduced decode, and sets the
 * loader up for it. PrepareReducedResample loads only the header, lets PlanReducedResample choose
 * a divisor, then changes both the loader's request and the step's strings, which belong together.
 */
#include "process/reduced_resample.h"

#include "image/picture_loader.h"
#include "process/op_params.h"
#include "process/resample_op.h"

namespace glanc {

std::optional<ReducedResample> PlanReducedResample(const OperationStrings& strings, int32_t width,
                                                   int32_t height) {
  if (width < 2 || height < 2) return std::nullopt;
  const OperationParams params{{strings[0], strings[1], strings[2], strings[3]}};
  const ParamSpec* spec = kResampleOperation.params;
  const auto kernel = ParamValue(params, 0, spec[0]);
  const auto aspect = ParamValue(params, 1, spec[1]);
  auto w = ParamValue(params, 2, spec[2]);
  auto h = ParamValue(params, 3, spec[3]);
  constexpr int kPointKernel = 0;
  if (!kernel || *kernel == kPointKernel || !aspect || !w || !h) return std::nullopt;
  int32_t newWidth = 0, newHeight = 0;
  BatchResampleSize(width, height, *w > 0 ? *w : width, *h > 0 ? *h : height, *aspect != 0,
                    &newWidth, &newHeight);
  // The decoders round a reduced size up and take the larger of the two ratios: asking for
  // the divided size (rounded down) gets exactly that divisor on both axes.
  for (int32_t divisor : {8, 4, 2}) {
    // Both axes must still cover the final size. For 4000 x 3000 to 900 x 675, 8 gives 500 x 375,
    // too small; 4 gives 1000 x 750 and is taken.
    if (width / divisor < newWidth || height / divisor < newHeight) continue;
    ReducedResample plan;
    plan.wantedWidth = width / divisor;
    plan.wantedHeight = height / divisor;
    plan.exact = strings;
    // Aspect goes off because the size is final; fitting it again to the reduced picture's rounded
    // sides could change it.
    plan.exact[1] = "0";
    plan.exact[2] = ParamText(newWidth);
    plan.exact[3] = ParamText(newHeight);
    return plan;
  }
  return std::nullopt;
}

bool PrepareReducedResample(PictureLoader& loader, const std::function<bool(PictureLoader&)>& load,
                            OperationStrings* strings) {
  loader.identify_only = 1;
  std::optional<ReducedResample> plan;
  if (load(loader)) plan = PlanReducedResample(*strings, loader.info.width, loader.info.height);
  loader.Release();
  loader.identify_only = 0;
  if (!plan) {
    // Without a plan the next load must read the whole picture.
    loader.reduced = 0;
    return false;
  }
  loader.reduced = kReducedAccurate;
  loader.wanted_width = plan->wantedWidth;
  loader.wanted_height = plan->wantedHeight;
  *strings = plan->exact;
  return true;
}

}  // namespace glanc
