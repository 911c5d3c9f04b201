/*
 * Widens pictures to 4, 8 or 24 bits and makes gray copies, and ties both to their operation rows.
 * The Run functions check parameters and picture, then pass the work to IncreaseDepth or GrayCopy.
 * IncreaseDepth builds its picture in a local image and moves it to the caller's result as the
 * last step, so a failure leaves result untouched.
 */
#include "process/depth_change.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/image.h"
#include "image/image_transform.h"
#include "image/owned_image.h"
#include "process/edit_dialogs.h"
#include "process/increase_bpp_session.h"
#include "process/operation_dialog.h"
#include "process/row_reader.h"

namespace glanc {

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
  OwnedImage out;
  // The alpha plane counts only if it holds a byte for every pixel, since the copy below reads
  // width x height bytes. The product is taken in 64 bits so that large sizes cannot wrap.
  const bool alpha =
      source->has_alpha && source->alpha &&
      uint64_t(source->alpha_capacity) >= uint64_t(source->width) * uint64_t(source->height);
  if (!CreateImage(out.get(), source->width, source->height, bpp) ||
      (alpha && !AllocAlpha(out.get(), 0, 0))) {
    return fail("Cannot create bitmap");
  }
  const int32_t w = source->width;
  if (bpp == 24) {
    BgrRowReader reader(source);
    for (int32_t y = 0; y < source->height; y++) {
      uint8_t* dst = RowAt(out.get(), y);
      // Row may return a pointer other than the buffer it was given; only then is a copy needed,
      // three bytes per pixel.
      const uint8_t* row = reader.Row(y, dst);
      if (row != dst) std::memcpy(dst, row, size_t(w) * 3);
    }
  } else {
    // The smaller count bounds the copy, so it neither reads past the source's colours nor writes
    // past the new table's. Each entry takes 4 bytes.
    const int32_t n = std::min(source->colours, out->colours);
    std::memcpy(out->palette, source->palette, size_t(n) * 4);
    // Rows pass through one byte per pixel, which lets source and result pack their indices
    // differently.
    std::vector<uint8_t> indices(static_cast<size_t>(w));
    for (int32_t y = 0; y < source->height; y++) {
      GetRowIndices(source, y, indices.data());
      WriteIndexRow(out.get(), y, indices.data());
    }
    // The indices keep their values, so the transparent index still names the same colour.
    out->transparent = source->transparent;
    out->gray = source->gray;
    out->palette_alpha = source->palette_alpha;
  }
  if (alpha) std::memcpy(out->alpha, source->alpha, size_t(w) * size_t(source->height));
  out->background = source->background;
  out.MoveTo(result);
  return 1;
}

int RunIncreaseBpp(const OperationParams& params, const Image* source, Image* result,
                   std::string* error) {
  const ParamSpec& spec = kIncreaseBppOperation.params[0];
  int32_t depth;
  if (!ReadParam(params, 0, spec, &depth, error)) return 0;
  // The range check of the parameter alone would let through depths such as 5 or 16.
  if (depth != 4 && depth != 8 && depth != 24) {
    if (error) *error = spec.invalid;
    return 0;
  }
  if (!source->dib || source->bpp >= depth) return 1;  // nothing to widen
  return IncreaseDepth(source, depth, result, error);
}

int RunGrayScale(const OperationParams&, const Image* source, Image* result, std::string* error) {
  if (!source || !source->dib) {
    if (error) *error = "Cannot create bitmap";
    return 0;
  }
  return GrayCopy(result, source, error);
}

namespace {

// The menu's run asks only about a picture with a deeper depth above it.
bool HasDeeperDepth(const Image* picture) {
  // 8 bits is the last depth with a step above it, namely 24.
  return picture && picture->dib && picture->bpp <= 8;
}

}  // namespace

const OperationRow kIncreaseBppOperation = {
    .name = "Increase Bpp",
    .command = kCmdIncreaseBpp,
    // 4, 8 or 24 within the range.
    .params = {{"target depth", ParamType::kInteger, 4, 24, 24, "Invalid depth"}},
    .compute = WholePicture<RunIncreaseBpp>,
    .dialog = ShowSessionDialog<IncreaseBppSession, &EditDialogs::IncreaseBpp>,
    // The dialog only chooses the depth; the run then widens the picture.
    .dialogApplies = false,
    .asksAbout = HasDeeperDepth,
};

const OperationRow kGrayScaleOperation = {
    .name = "Gray Scale",
    .command = kCmdGrayScale,
    .params = {},
    .compute = WholePicture<RunGrayScale>,
};

}  // namespace glanc
