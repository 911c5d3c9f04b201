#include "process/edges.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/image.h"
#include "image/image_transform.h"
#include "image/owned_image.h"
#include "process/edge_session.h"
#include "process/edit_dialogs.h"
#include "process/gaussian.h"
#include "process/operation_dialog.h"
#include "process/parallel.h"
#include "process/row_reader.h"
#include "process/simd_clones.h"

namespace glanc {
namespace {

int Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return 0;
}

int64_t MinRows(int32_t width) {
  return std::max<int64_t>(1, (int64_t(1) << 15) / std::max(width, 1));
}

// A picture-sized array whose every element the code writes before reading it, so it is
// not cleared first (the clearing alone would cost as much as a pass over it).
template <class T>
using Plane = std::unique_ptr<T[]>;
template <class T>
Plane<T> NewPlane(size_t count) {
  return Plane<T>(new (std::nothrow) T[count]);
}

// The gray values of the picture, rows in storage order, width bytes each.
bool GrayPlane(const Image* source, Plane<uint8_t>* plane) {
  const int32_t w = source->width;
  const int32_t h = source->height;
  *plane = NewPlane<uint8_t>(size_t(w) * size_t(h));
  if (!*plane) return false;
  BgrRowReader reader(source);
  std::atomic<bool> short_of_memory{false};
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    std::vector<uint8_t> scratch;
    try {
      scratch.resize(size_t(w) * 3);
    } catch (const std::bad_alloc&) {
      short_of_memory = true;
      return;
    }
    for (int64_t y = begin; y < end; y++) {
      const uint8_t* p = reader.Row(int32_t(y), scratch.data());
      uint8_t* g = plane->get() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; x++, p += 3) g[x] = uint8_t(GrayOf(p[2], p[1], p[0]));
    }
  });
  return !short_of_memory;
}

// The gradient of one row of smoothed values (up and down are the rows beside it, edge
// rows repeated): the magnitude |gx| + |gy| and the axis of the direction, 0 along x or 1
// along y within 22.5 degrees (tan 22.5 = 0.41421...), else 2 or 3 for the diagonal by the
// signs of the two parts.
GLANC_SIMD_CLONES
void GradientRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int32_t w,
                 int16_t* magnitude, int8_t* axis) {
  auto one = [&](int32_t x, int32_t l, int32_t r) {
    const int32_t gy = (down[l] + 2 * down[x] + down[r]) - (up[l] + 2 * up[x] + up[r]);
    const int32_t gx = (up[r] + 2 * mid[r] + down[r]) - (up[l] + 2 * mid[l] + down[l]);
    const int32_t ax = gx < 0 ? -gx : gx, ay = gy < 0 ? -gy : gy;
    magnitude[x] = int16_t(ax + ay);
    const int8_t diagonal = (gx ^ gy) < 0 ? 3 : 2;
    axis[x] = ay * 100000 <= ax * 41421 ? 0 : (ax * 100000 <= ay * 41421 ? 1 : diagonal);
  };
  // Edge pixels repeat beyond the picture.
  one(0, 0, w > 1 ? 1 : 0);
  for (int32_t x = 1; x < w - 1; x++) one(x, x - 1, x + 1);
  if (w > 1) one(w - 1, w - 2, w - 1);
}

// An 8-bit gray picture of source's size; rows are then written directly.
bool GrayResult(const Image* source, OwnedImage& out) {
  if (!CreateImage(out.get(), source->width, source->height, 8)) return false;
  MakeGrayPalette(out.get());
  return true;
}

}  // namespace

int LaplaceEdges(const Image* source, Image* result, std::string* error) {
  if (!source || !source->dib) return Fail(error, "Cannot create edge bitmap");
  Plane<uint8_t> gray;
  if (!GrayPlane(source, &gray)) return Fail(error, "Cannot allocate memory");
  OwnedImage out;
  if (!GrayResult(source, out)) return Fail(error, "Cannot create edge bitmap");
  const int32_t w = source->width;
  const int32_t h = source->height;
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; y++) {
      const uint8_t* rows[5];
      for (int k = 0; k < 5; k++)
        rows[k] = gray.get() + size_t(std::clamp<int64_t>(y + k - 2, 0, h - 1)) * size_t(w);
      uint8_t* dst = RowAt(out.get(), int32_t(y));
      for (int32_t x = 0; x < w; x++) {
        int32_t box = 0;
        for (int k = 0; k < 5; k++)
          for (int i = -2; i <= 2; i++) box += rows[k][std::clamp(x + i, 0, w - 1)];
        // 24 x centre minus the 24 neighbours is 25 x centre minus the whole box.
        const int32_t v = std::clamp(25 * int32_t(rows[2][x]) - box, 0, 255);
        dst[x] = uint8_t(255 - v);
      }
    }
  });
  out.MoveTo(result);
  return 1;
}

int SobelEdges(const Image* source, Image* result, std::string* error) {
  if (!source || !source->dib) return Fail(error, "Cannot create edge bitmap");
  if (source->width < 3 || source->height < 3) return Fail(error, "Image too small");
  Plane<uint8_t> gray;
  if (!GrayPlane(source, &gray)) return Fail(error, "Cannot allocate memory");
  OwnedImage out;
  if (!GrayResult(source, out)) return Fail(error, "Cannot create edge bitmap");
  const int32_t w = source->width;
  const int32_t h = source->height;
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; y++) {
      const uint8_t* up = gray.get() + size_t(std::max<int64_t>(y - 1, 0)) * size_t(w);
      const uint8_t* mid = gray.get() + size_t(y) * size_t(w);
      const uint8_t* down = gray.get() + size_t(std::min<int64_t>(y + 1, h - 1)) * size_t(w);
      uint8_t* dst = RowAt(out.get(), int32_t(y));
      for (int32_t x = 0; x < w; x++) {
        const int32_t l = std::max(x - 1, 0);
        const int32_t r = std::min(x + 1, w - 1);
        const int32_t across = (down[l] + 2 * down[x] + down[r]) - (up[l] + 2 * up[x] + up[r]);
        const int32_t along = (up[l] + 2 * mid[l] + down[l]) - (up[r] + 2 * mid[r] + down[r]);
        // Both directions count whatever their sign: a dark-to-light edge is as much an
        // edge as a light-to-dark one.
        const int32_t v = std::min(std::abs(across), 255) + std::min(std::abs(along), 255);
        dst[x] = uint8_t(std::max(255 - v, 0));
      }
    }
  });
  out.MoveTo(result);
  return 1;
}

int CannyEdges(const Image* source, double radius, int32_t high, int32_t low, Image* result,
               std::string* error) {
  if (!source || !source->dib) return Fail(error, "Cannot create edge bitmap");
  if (source->width < 3 || source->height < 3) return Fail(error, "Image too small");
  GaussianKernel kernel;
  if (!MakeGaussianKernel(radius, &kernel, error)) return 0;
  if (high < low) std::swap(high, low);
  const int32_t w = source->width;
  const int32_t h = source->height;
  const size_t count = size_t(w) * size_t(h);

  Plane<uint8_t> gray;
  if (!GrayPlane(source, &gray)) return Fail(error, "Cannot allocate memory");
  Plane<uint8_t> smooth = NewPlane<uint8_t>(count);
  if (!smooth) return Fail(error, "Cannot allocate memory");
  PlaneRows in{gray.get(), w, w, h, 1};
  PlaneRows out_rows{smooth.get(), w, w, h, 1};
  if (!GaussianSmooth(in, kernel, {0, 0, w - 1, h - 1}, out_rows))
    return Fail(error, "Cannot allocate memory");
  gray.reset();
  Plane<int16_t> magnitude = NewPlane<int16_t>(count);
  Plane<int8_t> axis = NewPlane<int8_t>(count);     // 0 along x, 1 along y, 2 and 3 diagonals
  Plane<uint8_t> state = NewPlane<uint8_t>(count);  // 0 nothing, 1 weak candidate, 2 edge
  Plane<uint8_t> keep = NewPlane<uint8_t>(count);
  if (!magnitude || !axis || !state || !keep) return Fail(error, "Cannot allocate memory");

  // Rows here are in storage order; "below" is the next lower stored row. The direction
  // tests only need the gradient's axis and the sign relation of its two parts.
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int32_t y = int32_t(begin); y < int32_t(end); y++)
      GradientRow(smooth.get() + size_t(std::max(y - 1, 0)) * size_t(w),
                  smooth.get() + size_t(y) * size_t(w),
                  smooth.get() + size_t(std::min(y + 1, h - 1)) * size_t(w), w,
                  magnitude.get() + size_t(y) * size_t(w), axis.get() + size_t(y) * size_t(w));
  });

  // Thinning: a pixel stays when its magnitude is a maximum along its gradient. Of two equal
  // neighbours across a symmetric edge only the one met first keeps it (strictly above the
  // neighbour behind, at least the one ahead), so an edge is one pixel wide.
  static constexpr int kAhead[4][3][2] = {
      {{1, 0}, {0, 0}, {0, 0}},
      {{0, 1}, {0, 0}, {0, 0}},
      {{1, 1}, {1, 0}, {0, 1}},
      {{-1, 1}, {-1, 0}, {0, 1}},
  };
  const ptrdiff_t ahead[4] = {1, w, ptrdiff_t(w) + 1, ptrdiff_t(w) - 1};
  auto mag = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return int32_t(0);
    return int32_t(magnitude[size_t(y) * size_t(w) + size_t(x)]);
  };
  const int32_t hi = high, lo = low;
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int32_t y = int32_t(begin); y < int32_t(end); y++) {
      const bool inner_row = y > 0 && y < h - 1;
      const int16_t* m = magnitude.get() + size_t(y) * size_t(w);
      const int8_t* ax = axis.get() + size_t(y) * size_t(w);
      uint8_t* st = state.get() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; x++) {
        const int32_t f = m[x];
        st[x] = 0;
        if (f == 0 || f < lo) continue;
        const int a = ax[x];
        bool peak;
        if (inner_row && x > 0 && x < w - 1) {
          peak = f > m[x - ahead[a]] && f >= m[x + ahead[a]];
        } else {
          const int dx = kAhead[a][0][0], dy = kAhead[a][0][1];
          peak = f > mag(x - dx, y - dy) && f >= mag(x + dx, y + dy);
        }
        if (peak) st[x] = f >= hi ? 2 : 1;
      }
    }
  });

  // A diagonal edge keeps two rows of maxima side by side (its diagonal neighbours are two
  // pixels further along the gradient): a diagonal pixel whose two neighbours ahead, beside
  // and below (or above), are both kept is left out. They touch each other diagonally, so
  // the line stays connected and becomes one pixel wide.
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int32_t y = int32_t(begin); y < int32_t(end); y++) {
      for (int32_t x = 0; x < w; x++) {
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        keep[i] = state[i];
        if (!state[i] || axis[i] < 2) continue;
        auto kept = [&](int k) {
          const int32_t nx = x + kAhead[axis[i]][k][0], ny = y + kAhead[axis[i]][k][1];
          return nx >= 0 && ny >= 0 && nx < w && ny < h &&
                 state[size_t(ny) * size_t(w) + size_t(nx)] != 0;
        };
        if (kept(1) && kept(2)) keep[i] = 0;
      }
    }
  });
  state.swap(keep);
  keep.reset();

  // Hysteresis: weak candidates joined to an edge (through weak ones) become edges.
  try {
    std::vector<size_t> stack;
    for (size_t i = 0; i < count; i++) {
      if (state[i] != 2) continue;
      stack.push_back(i);
      while (!stack.empty()) {
        const size_t p = stack.back();
        stack.pop_back();
        const int32_t px = int32_t(p % size_t(w)), py = int32_t(p / size_t(w));
        for (int32_t dy = -1; dy <= 1; dy++)
          for (int32_t dx = -1; dx <= 1; dx++) {
            const int32_t nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t q = size_t(ny) * size_t(w) + size_t(nx);
            if (state[q] == 1) {
              state[q] = 2;
              stack.push_back(q);
            }
          }
      }
    }
  } catch (const std::bad_alloc&) {
    return Fail(error, "Cannot allocate memory");
  }

  OwnedImage out;
  if (!CreateImage(out.get(), w, h, 1)) return Fail(error, "Cannot create edge bitmap");
  // The table is black, white: an edge is index 0, everything else 1.
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    std::vector<uint8_t> indices(static_cast<size_t>(w));
    for (int32_t y = int32_t(begin); y < int32_t(end); y++) {
      const uint8_t* s = state.get() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; x++) indices[size_t(x)] = s[x] == 2 ? 0 : 1;
      WriteIndexRow(out.get(), y, indices.data());
    }
  });
  out.MoveTo(result);
  return 1;
}

int DetectEdges(const Image* source, int method, double radius, int32_t high, int32_t low,
                Image* result, std::string* error) {
  switch (method) {
    case kEdgeCanny:
      return CannyEdges(source, radius, high, low, result, error);
    case kEdgeLaplace:
      return LaplaceEdges(source, result, error);
    case kEdgeSobel:
      return SobelEdges(source, result, error);
    default:
      return Fail(error, "Invalid method");
  }
}

int RunEdges(const OperationParams& params, const Image* source, Image* result,
             std::string* error) {
  const ParamSpec* spec = kEdgeOperation.params;
  int32_t method, high, low;
  double radius;
  if (!ReadParam(params, 0, spec[0], &method, error) ||
      !ReadParam(params, 1, spec[1], &radius, error) ||
      !ReadParam(params, 2, spec[2], &high, error) || !ReadParam(params, 3, spec[3], &low, error))
    return 0;
  return DetectEdges(source, method, radius, high, low, result, error);
}

const OperationRow kEdgeOperation = {
    .name = "Edge detector",
    .command = kCmdEdgeDetection,
    .params = {{"method", ParamType::kInteger, 0, kEdgeMethodCount - 1, kEdgeCanny,
                "Invalid method"},
               // Above 0, at most 10: checked by the smoothing kernel.
               {"blur radius", ParamType::kReal, 0, 0, kDefaultEdgeRadius, "Invalid radius"},
               {"high threshold", ParamType::kInteger, 0, 255, 80, "Invalid high threshold"},
               {"low threshold", ParamType::kInteger, 0, 255, 40, "Invalid low threshold"}},
    .compute = WholePicture<RunEdges>,
    .dialog = ShowSessionDialog<EdgeSession, &EditDialogs::Edge>,
};

}  // namespace glanc
