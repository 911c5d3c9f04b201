#include "process/blur_sharpen.h"

#include <algorithm>
#include <cstring>

#include "image/image.h"
#include "process/parallel.h"
#include "process/real_param.h"
#include "process/row_reader.h"

namespace glanc {
namespace {

int Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return 0;
}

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
  return {region->x1, StoredRow(region->y2, im->height), region->x2,
          StoredRow(region->y1, im->height)};
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
// blurred[q] = clamp((source * 18000 - blurred * 8000) / 10000), truncating toward zero.
void UnsharpRow(const uint8_t* source, uint8_t* blurred, int32_t n) {
  for (int32_t q = 0; q < n; q++) {
    const int32_t v = (int32_t(source[q]) * 18000 - int32_t(blurred[q]) * 8000) / 10000;
    blurred[q] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
}

// result becomes the 24-bit blur of source; *expanded holds the 24-bit source when source
// was not 24-bit itself (the caller frees it). Returns the 24-bit source used.
const Image* Blur24(const Image* source, const GaussianKernel& kernel, const PixelRect* region,
                    Image* result, Image* expanded, std::string* error, int* ok) {
  *ok = 0;
  if (!source || !source->dib) {
    Fail(error, "Cannot create bitmap");
    return nullptr;
  }
  const Image* src = source;
  if (source->bpp != 24) {
    if (!ExpandTo24(source, expanded)) {
      Fail(error, "Cannot create bitmap");
      return nullptr;
    }
    src = expanded;
  }
  Image out;
  InitImage(&out);
  if (!CopyImage(&out, src)) {
    Fail(error, "Cannot create bitmap");
    return nullptr;
  }
  // A palette source's plane goes with the expanded pixels, unchanged.
  const uint64_t plane = uint64_t(source->width) * uint64_t(source->height);
  if (src != source && source->has_alpha && source->alpha && source->alpha_capacity >= plane) {
    if (!AllocAlpha(&out, 0, 0)) {
      FreeImage(&out);
      Fail(error, "Cannot create bitmap");
      return nullptr;
    }
    std::memcpy(out.alpha, source->alpha, size_t(plane));
  }
  out.transparent = -1;
  if (!GaussianSmooth(RowsOf(src), kernel, StoredRegion(src, region), RowsOf(&out))) {
    FreeImage(&out);
    Fail(error, "Not enough memory");
    return nullptr;
  }
  MoveImage(result, &out);
  *ok = 1;
  return src;
}

}  // namespace

const ParamSpec kBlurParams[kParamCount] = {
    {"blur (1) or sharpen (0)", 0, 1, 1},
    {"radius", 0, 0, 0},  // a real number: read with ParseReal
    {"", 0, 0, 0},
    {"", 0, 0, 0},
};

int BlurPicture(const Image* source, const GaussianKernel& kernel, const PixelRect* region,
                Image* result, std::string* error) {
  Image expanded;
  InitImage(&expanded);
  int ok = 0;
  Blur24(source, kernel, region, result, &expanded, error, &ok);
  FreeImage(&expanded);
  return ok;
}

int SharpenPicture(const Image* source, const GaussianKernel& kernel, const PixelRect* region,
                   Image* result, std::string* error) {
  Image expanded;
  InitImage(&expanded);
  Image blurred;
  InitImage(&blurred);
  int ok = 0;
  const Image* src = Blur24(source, kernel, region, &blurred, &expanded, error, &ok);
  if (ok) {
    // Outside the region the blurred pixel is the source's, and the mask gives it back.
    const PlaneRegion r = StoredRegion(src, region);
    const int32_t n = (r.x1 - r.x0 + 1) * 3;
    ParallelFor(
        r.y1 - r.y0 + 1, std::max(1, (1 << 15) / std::max(n, 1)), [&](int64_t begin, int64_t end) {
          for (int64_t k = begin; k < end; k++) {
            const int32_t y = r.y0 + int32_t(k);
            UnsharpRow(RowAt(src, y) + size_t(r.x0) * 3, RowAt(&blurred, y) + size_t(r.x0) * 3, n);
          }
        });
    MoveImage(result, &blurred);
  }
  FreeImage(&blurred);
  FreeImage(&expanded);
  return ok;
}

int BlurOrSharpen(const Image* source, bool blur, double radius, const PixelRect* region,
                  Image* result, std::string* error) {
  GaussianKernel kernel;
  if (!MakeGaussianKernel(radius, &kernel, error)) return 0;
  return blur ? BlurPicture(source, kernel, region, result, error)
              : SharpenPicture(source, kernel, region, result, error);
}

int RunBlur(const OperationParams& params, const Image* source, const PixelRect* region,
            Image* result, std::string* error) {
  auto mode = ParamValue(params, 0, kBlurParams[0]);
  if (!mode) return Fail(error, "Invalid blur mode");
  double radius = kDefaultBlurRadius;
  if (!params.text[1].empty()) {
    auto r = ParseReal(params.text[1]);
    if (!r) return Fail(error, "Invalid radius");
    radius = *r;
  }
  return BlurOrSharpen(source, *mode == 1, radius, region, result, error);
}

}  // namespace glanc
