#include "process/edges.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "image/image.h"
#include "image/image_transform.h"
#include "process/gaussian.h"
#include "process/parallel.h"
#include "process/real_param.h"
#include "process/row_reader.h"

namespace glanc {
namespace {

int Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return 0;
}

int64_t MinRows(int32_t width) {
  return std::max<int64_t>(1, (int64_t(1) << 15) / std::max(width, 1));
}

// The gray values of the picture, rows in storage order, width bytes each.
bool GrayPlane(const Image* source, std::vector<uint8_t>* plane) {
  const int32_t w = source->width;
  const int32_t h = source->height;
  try {
    plane->resize(size_t(w) * size_t(h));
  } catch (const std::bad_alloc&) {
    return false;
  }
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
      uint8_t* g = plane->data() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; x++, p += 3) g[x] = uint8_t(GrayOf(p[2], p[1], p[0]));
    }
  });
  return !short_of_memory;
}

// An 8-bit gray picture of source's size; rows are then written directly.
bool GrayResult(const Image* source, Image* out) {
  InitImage(out);
  if (!CreateImage(out, source->width, source->height, 8)) return false;
  MakeGrayPalette(out);
  return true;
}

}  // namespace

const ParamSpec kEdgeParams[kParamCount] = {
    {"method", 0, kEdgeMethodCount - 1, kEdgeCanny},
    {"blur radius", 0, 0, 0},  // a real number: read with ParseReal
    {"high threshold", 0, 255, 80},
    {"low threshold", 0, 255, 40},
};

int LaplaceEdges(const Image* source, Image* result, std::string* error) {
  if (!source || !source->dib) return Fail(error, "Cannot create edge bitmap");
  std::vector<uint8_t> gray;
  if (!GrayPlane(source, &gray)) return Fail(error, "Cannot allocate memory");
  Image out;
  if (!GrayResult(source, &out)) return Fail(error, "Cannot create edge bitmap");
  const int32_t w = source->width;
  const int32_t h = source->height;
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; y++) {
      const uint8_t* rows[5];
      for (int k = 0; k < 5; k++)
        rows[k] = gray.data() + size_t(std::clamp<int64_t>(y + k - 2, 0, h - 1)) * size_t(w);
      uint8_t* dst = RowAt(&out, int32_t(y));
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
  MoveImage(result, &out);
  return 1;
}

int SobelEdges(const Image* source, Image* result, std::string* error) {
  if (!source || !source->dib) return Fail(error, "Cannot create edge bitmap");
  if (source->width < 3 || source->height < 3) return Fail(error, "Image too small");
  std::vector<uint8_t> gray;
  if (!GrayPlane(source, &gray)) return Fail(error, "Cannot allocate memory");
  Image out;
  if (!GrayResult(source, &out)) return Fail(error, "Cannot create edge bitmap");
  const int32_t w = source->width;
  const int32_t h = source->height;
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; y++) {
      const uint8_t* up = gray.data() + size_t(std::max<int64_t>(y - 1, 0)) * size_t(w);
      const uint8_t* mid = gray.data() + size_t(y) * size_t(w);
      const uint8_t* down = gray.data() + size_t(std::min<int64_t>(y + 1, h - 1)) * size_t(w);
      uint8_t* dst = RowAt(&out, int32_t(y));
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
  MoveImage(result, &out);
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

  std::vector<uint8_t> gray, smooth;
  std::vector<int16_t> magnitude;
  std::vector<uint8_t> state;  // 0 nothing, 1 weak candidate, 2 edge
  if (!GrayPlane(source, &gray)) return Fail(error, "Cannot allocate memory");
  try {
    smooth.assign(gray.begin(), gray.end());
    magnitude.resize(count);
    state.assign(count, 0);
  } catch (const std::bad_alloc&) {
    return Fail(error, "Cannot allocate memory");
  }
  PlaneRows in{gray.data(), w, w, h, 1};
  PlaneRows out_rows{smooth.data(), w, w, h, 1};
  if (!GaussianSmooth(in, kernel, {0, 0, w - 1, h - 1}, out_rows))
    return Fail(error, "Cannot allocate memory");
  gray.clear();
  gray.shrink_to_fit();

  // Rows here are in storage order; "below" is the next lower stored row. The direction
  // tests only need the gradient's axis and the sign relation of its two parts.
  auto at = [&](int32_t x, int32_t y) {
    return int32_t(
        smooth[size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))]);
  };
  std::vector<int8_t> axis(count);  // 0 along x, 1 along y, 2 and 3 the diagonals
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int32_t y = int32_t(begin); y < int32_t(end); y++) {
      for (int32_t x = 0; x < w; x++) {
        const int32_t gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                           (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
        const int32_t gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                           (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        magnitude[i] = int16_t(std::abs(gx) + std::abs(gy));
        const int64_t ax = std::abs(gx), ay = std::abs(gy);
        // tan 22.5 degrees = 0.41421356...
        int8_t a;
        if (ay * 100000 <= ax * 41421)
          a = 0;
        else if (ax * 100000 <= ay * 41421)
          a = 1;
        else
          a = (gx > 0) == (gy > 0) ? 2 : 3;
        axis[i] = a;
      }
    }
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
  auto mag = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return int32_t(0);
    return int32_t(magnitude[size_t(y) * size_t(w) + size_t(x)]);
  };
  const int32_t hi = high, lo = low;
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int32_t y = int32_t(begin); y < int32_t(end); y++) {
      for (int32_t x = 0; x < w; x++) {
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        const int32_t f = magnitude[i];
        if (f == 0 || f < lo) continue;
        const int a = axis[i];
        const int dx = kAhead[a][0][0], dy = kAhead[a][0][1];
        const bool peak = f > mag(x - dx, y - dy) && f >= mag(x + dx, y + dy);
        if (peak) state[i] = f >= hi ? 2 : 1;
      }
    }
  });

  // A diagonal edge keeps two rows of maxima side by side (its diagonal neighbours are two
  // pixels further along the gradient): a diagonal pixel whose two neighbours ahead, beside
  // and below (or above), are both kept is left out. They touch each other diagonally, so
  // the line stays connected and becomes one pixel wide.
  std::vector<uint8_t> keep(state);
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    for (int32_t y = int32_t(begin); y < int32_t(end); y++) {
      for (int32_t x = 0; x < w; x++) {
        const size_t i = size_t(y) * size_t(w) + size_t(x);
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

  // Hysteresis: weak candidates joined to an edge (through weak ones) become edges.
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

  Image out;
  InitImage(&out);
  if (!CreateImage(&out, w, h, 1)) return Fail(error, "Cannot create edge bitmap");
  // The table is black, white: an edge is index 0, everything else 1.
  ParallelFor(h, MinRows(w), [&](int64_t begin, int64_t end) {
    std::vector<uint8_t> indices(static_cast<size_t>(w));
    for (int32_t y = int32_t(begin); y < int32_t(end); y++) {
      const uint8_t* s = state.data() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; x++) indices[size_t(x)] = s[x] == 2 ? 0 : 1;
      WriteIndexRow(&out, y, indices.data());
    }
  });
  MoveImage(result, &out);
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
  auto method = ParamValue(params, 0, kEdgeParams[0]);
  if (!method) return Fail(error, "Invalid method");
  double radius = kDefaultEdgeRadius;
  if (!params.text[1].empty()) {
    auto r = ParseReal(params.text[1]);
    if (!r) return Fail(error, "Invalid radius");
    radius = *r;
  }
  auto high = ParamValue(params, 2, kEdgeParams[2]);
  if (!high) return Fail(error, "Invalid high threshold");
  auto low = ParamValue(params, 3, kEdgeParams[3]);
  if (!low) return Fail(error, "Invalid low threshold");
  return DetectEdges(source, *method, radius, *high, *low, result, error);
}

}  // namespace glanc
