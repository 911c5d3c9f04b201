/*
 * Blurs or sharpens a picture with a Gaussian kernel, over the whole of it or inside a region.
 * RunBlur reads stored parameters and the dialog session passes its own; both meet in
 * BlurOrSharpen, which builds the kernel. Blur and sharpen then share Smooth24 and differ only in
 * the row function applied after smoothing. The result is always a new 24-bit image, and the
 * operation row at the end ties the computation to its command and dialog.
 */
#include "process/blur_sharpen.h"

#include <algorithm>
#include <cstring>

#include "image/image.h"
#include "image/owned_image.h"
#include "process/blur_session.h"
#include "process/edit_dialogs.h"
#include "process/operation_dialog.h"
#include "process/parallel.h"
#include "process/row_reader.h"
#include "process/simd_clones.h"

namespace glanc {
namespace {

// Returns 0 so that a caller can report and leave in one statement; error may be null.
int Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return 0;
}

// A view of the image's own pixels, not a copy, so the image must outlive it. The three channels
// make it fit for 24-bit images only.
PlaneRows RowsOf(const Image* im) {
  PlaneRows p;
  p.base = im->bits;
  p.stride = im->stride;
  p.width = im->width;
  p.height = im->height;
  p.channels = 3;
  return p;
}

// The region in stored rows: the selection is counted from the top.
PlaneRegion StoredRegion(const Image* im, const PixelRect* region) {
  if (!region) return {0, 0, im->width - 1, im->height - 1};
  // Rows are stored bottom-up, so the region's lower edge y2 gives the first stored row. In a
  // picture of 100 rows, rows 10 to 19 become 80 to 89. Both ends belong to the region.
  return {region->x1, StoredRow(region->y2, im->height), region->x2,
          StoredRow(region->y1, im->height)};
}

GLANC_SIMD_CLONES
// blurred[q] = clamp((source * 18000 - blurred * 8000) / 10000), truncating toward zero.
void UnsharpRow(const uint8_t* source, uint8_t* blurred, int32_t n) {
  for (int32_t q = 0; q < n; q++) {
    // Equal values give the source back; a difference is pushed further. Source 100 over blurred
    // 120 gives 84, and source 200 over blurred 100 gives 280, held at 255. The products stay far
    // below the int32_t limit.
    const int32_t v = (int32_t(source[q]) * 18000 - int32_t(blurred[q]) * 8000) / 10000;
    blurred[q] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
}

// The 24-bit blur (or unsharp mask, with finish) of source into result.
int Smooth24(const Image* source, const GaussianKernel& kernel, const PixelRect* region,
             RowFinish finish, Image* result, std::string* error) {
  if (!source || !source->dib) return Fail(error, "Cannot create bitmap");
  OwnedImage expanded, out;
  const Image* src = source;
  // The smoothing works on three bytes a pixel, so other depths are expanded first. The copy has
  // to live until the end, as src points into it.
  if (source->bpp != 24) {
    if (!ExpandTo24(source, expanded.get())) return Fail(error, "Cannot create bitmap");
    src = expanded.get();
  }
  const uint64_t plane = uint64_t(source->width) * uint64_t(source->height);
  // Alpha is carried over unblurred, and only when its buffer covers every pixel, since the copy
  // below reads the full plane.
  const bool alpha = source->has_alpha && source->alpha && source->alpha_capacity >= plane;
  if (!CreateImage(out.get(), src->width, src->height, 24) ||
      (alpha && !AllocAlpha(out.get(), 0, 0)))
    return Fail(error, "Cannot create bitmap");
  if (alpha) std::memcpy(out->alpha, source->alpha, size_t(plane));
  out->background = source->background;
  // Outside the region the pixels are copied: whole rows above and below it, the columns
  // left and right of it beside it.
  const PlaneRegion r = StoredRegion(src, region);
  const size_t row_bytes = size_t(src->width) * 3;
  // Byte offsets of the columns to keep. x1 is inside the region, hence the + 1: with 10 pixels
  // and a region from 2 to 5, bytes 0 to 5 and 18 to 29 are copied.
  const size_t left = size_t(r.x0) * 3, right = size_t(r.x1 + 1) * 3;
  // Works out as about 256 KB of pixels in rows: 87 rows for a width of 1000. The + 1 keeps the
  // divisor above zero, and the result is at least one row.
  ParallelFor(src->height, std::max<int64_t>(1, (1 << 18) / int64_t(row_bytes + 1)),
              [&](int64_t begin, int64_t end) {
                for (int64_t y = begin; y < end; y++) {
                  const uint8_t* from = RowAt(src, int32_t(y));
                  uint8_t* to = RowAt(out.get(), int32_t(y));
                  if (y < r.y0 || y > r.y1) {
                    std::memcpy(to, from, row_bytes);
                  } else {
                    std::memcpy(to, from, left);
                    std::memcpy(to + right, from + right, row_bytes - right);
                  }
                }
              });
  // Reads from src and writes to out, so no pixel is smoothed from an already smoothed neighbour.
  if (!GaussianSmooth(RowsOf(src), kernel, r, RowsOf(out.get()), finish))
    return Fail(error, "Not enough memory");
  // The caller's image is replaced only here, after every step has succeeded.
  out.MoveTo(result);
  return 1;
}

}  // namespace

int BlurPicture(const Image* source, const GaussianKernel& kernel, const PixelRect* region,
                Image* result, std::string* error) {
  // No finish function leaves the plain blur.
  return Smooth24(source, kernel, region, nullptr, result, error);
}

int SharpenPicture(const Image* source, const GaussianKernel& kernel, const PixelRect* region,
                   Image* result, std::string* error) {
  // Outside the region the mask would give the source back, so only the region is masked.
  return Smooth24(source, kernel, region, UnsharpRow, result, error);
}

int BlurOrSharpen(const Image* source, bool blur, double radius, const PixelRect* region,
                  Image* result, std::string* error) {
  GaussianKernel kernel;
  // A bad radius is refused before any image is allocated, with the kernel's own message.
  if (!MakeGaussianKernel(radius, &kernel, error)) return 0;
  return blur ? BlurPicture(source, kernel, region, result, error)
              : SharpenPicture(source, kernel, region, result, error);
}

int RunBlur(const OperationParams& params, const Image* source, const PixelRect* region,
            Image* result, std::string* error) {
  const ParamSpec* spec = kBlurOperation.params;
  int32_t mode;
  double radius;
  // The mode is read first, so its message is the one reported when both parameters are bad.
  if (!ReadParam(params, 0, spec[0], &mode, error) ||
      !ReadParam(params, 1, spec[1], &radius, error))
    return 0;
  return BlurOrSharpen(source, mode == 1, radius, region, result, error);
}

// The order of params is fixed: RunBlur and the dialog session both read the mode at index 0 and
// the radius at index 1.
const OperationRow kBlurOperation = {
    .name = "Blur",
    .command = kCmdBlurSharpen,
    .params = {{"blur (1) or sharpen (0)", ParamType::kInteger, 0, 1, 1, "Invalid blur mode"},
               // 0 < radius <= 10, checked by the kernel with its own messages.
               {"radius", ParamType::kReal, 0, 0, kDefaultBlurRadius, "Invalid radius"}},
    .compute = RunBlur,
    .dialog = ShowSessionDialog<BlurSession, &EditDialogs::Blur>,
};

}  // namespace glanc
