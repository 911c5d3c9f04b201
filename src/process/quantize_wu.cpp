// Wu's colour quantizer: a 32 x 32 x 32 histogram of the picture (5 bits per channel) with its
// cumulative moments, cut into boxes, each time splitting the box of largest variance where
// the summed variance of the two halves is smallest. Sums are 64-bit integers (a picture of
// 2^28 white pixels sums to 2^36 per channel) and variances double.
#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "image/image.h"
#include "process/parallel.h"
#include "process/quantize.h"
#include "process/row_reader.h"

namespace glanc {
namespace {

constexpr int kSide = 33;  // 32 levels and a zero border
constexpr size_t kCells = kSide * kSide * kSide;

// The cell of levels r, g, b (each 0..32) in a moment table.
inline size_t At(int r, int g, int b) {
  return size_t((r * kSide + g) * kSide + b);
}

// The five moment tables: pixel count, channel sums and the sum of squared magnitudes.
struct Moments {
  std::vector<int64_t> w, r, g, b, m2;
  bool Allocate() {
    try {
      for (auto* v : {&w, &r, &g, &b, &m2}) v->assign(kCells, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};

// A box of cells (r0, r1] x (g0, g1] x (b0, b1].
struct Box {
  int r0, r1, g0, g1, b0, b1;
  int volume;
};

enum Axis { kRed, kGreen, kBlue };

int64_t Volume(const Box& c, const std::vector<int64_t>& m) {
  return m[At(c.r1, c.g1, c.b1)] - m[At(c.r1, c.g1, c.b0)] - m[At(c.r1, c.g0, c.b1)] +
         m[At(c.r1, c.g0, c.b0)] - m[At(c.r0, c.g1, c.b1)] + m[At(c.r0, c.g1, c.b0)] +
         m[At(c.r0, c.g0, c.b1)] - m[At(c.r0, c.g0, c.b0)];
}

// The part of Volume that does not depend on the box's upper bound along axis.
int64_t Bottom(const Box& c, Axis axis, const std::vector<int64_t>& m) {
  switch (axis) {
    case kRed:
      return -m[At(c.r0, c.g1, c.b1)] + m[At(c.r0, c.g1, c.b0)] + m[At(c.r0, c.g0, c.b1)] -
             m[At(c.r0, c.g0, c.b0)];
    case kGreen:
      return -m[At(c.r1, c.g0, c.b1)] + m[At(c.r1, c.g0, c.b0)] + m[At(c.r0, c.g0, c.b1)] -
             m[At(c.r0, c.g0, c.b0)];
    default:
      return -m[At(c.r1, c.g1, c.b0)] + m[At(c.r1, c.g0, c.b0)] + m[At(c.r0, c.g1, c.b0)] -
             m[At(c.r0, c.g0, c.b0)];
  }
}

// The rest of Volume with the upper bound along axis at pos.
int64_t Top(const Box& c, Axis axis, int pos, const std::vector<int64_t>& m) {
  switch (axis) {
    case kRed:
      return m[At(pos, c.g1, c.b1)] - m[At(pos, c.g1, c.b0)] - m[At(pos, c.g0, c.b1)] +
             m[At(pos, c.g0, c.b0)];
    case kGreen:
      return m[At(c.r1, pos, c.b1)] - m[At(c.r1, pos, c.b0)] - m[At(c.r0, pos, c.b1)] +
             m[At(c.r0, pos, c.b0)];
    default:
      return m[At(c.r1, c.g1, pos)] - m[At(c.r1, c.g0, pos)] - m[At(c.r0, c.g1, pos)] +
             m[At(c.r0, c.g0, pos)];
  }
}

double Variance(const Box& c, const Moments& m) {
  const double w = double(Volume(c, m.w));
  if (w <= 0) return 0;
  const double r = double(Volume(c, m.r));
  const double g = double(Volume(c, m.g));
  const double b = double(Volume(c, m.b));
  return double(Volume(c, m.m2)) - (r * r + g * g + b * b) / w;
}

struct Sums {
  int64_t r, g, b, w;
};

// The largest summed between-part variance of cutting c along axis at first..last-1, and
// the cut (-1 when no cut leaves both parts non-empty).
double Maximize(const Box& c, Axis axis, int first, int last, int* cut, const Sums& whole,
                const Moments& m) {
  const Sums base{Bottom(c, axis, m.r), Bottom(c, axis, m.g), Bottom(c, axis, m.b),
                  Bottom(c, axis, m.w)};
  double best = 0;
  *cut = -1;
  for (int i = first; i < last; i++) {
    Sums half{base.r + Top(c, axis, i, m.r), base.g + Top(c, axis, i, m.g),
              base.b + Top(c, axis, i, m.b), base.w + Top(c, axis, i, m.w)};
    if (half.w == 0) continue;
    double value = (double(half.r) * double(half.r) + double(half.g) * double(half.g) +
                    double(half.b) * double(half.b)) /
                   double(half.w);
    Sums rest{whole.r - half.r, whole.g - half.g, whole.b - half.b, whole.w - half.w};
    if (rest.w == 0) continue;
    value += (double(rest.r) * double(rest.r) + double(rest.g) * double(rest.g) +
              double(rest.b) * double(rest.b)) /
             double(rest.w);
    if (value > best) {
      best = value;
      *cut = i;
    }
  }
  return best;
}

int VolumeOf(const Box& c) {
  return (c.r1 - c.r0) * (c.g1 - c.g0) * (c.b1 - c.b0);
}

// Cuts a into a and b; false when a cannot be cut.
bool Cut(Box* a, Box* b, const Moments& m) {
  const Sums whole{Volume(*a, m.r), Volume(*a, m.g), Volume(*a, m.b), Volume(*a, m.w)};
  int cut_r, cut_g, cut_b;
  const double max_r = Maximize(*a, kRed, a->r0 + 1, a->r1, &cut_r, whole, m);
  const double max_g = Maximize(*a, kGreen, a->g0 + 1, a->g1, &cut_g, whole, m);
  const double max_b = Maximize(*a, kBlue, a->b0 + 1, a->b1, &cut_b, whole, m);
  Axis axis;
  if (max_r >= max_g && max_r >= max_b) {
    axis = kRed;
    if (cut_r < 0) return false;  // not even on red: the box is one colour
  } else if (max_g >= max_r && max_g >= max_b) {
    axis = kGreen;
  } else {
    axis = kBlue;
  }
  b->r1 = a->r1;
  b->g1 = a->g1;
  b->b1 = a->b1;
  switch (axis) {
    case kRed:
      b->r0 = a->r1 = cut_r;
      b->g0 = a->g0;
      b->b0 = a->b0;
      break;
    case kGreen:
      b->g0 = a->g1 = cut_g;
      b->r0 = a->r0;
      b->b0 = a->b0;
      break;
    case kBlue:
      b->b0 = a->b1 = cut_b;
      b->r0 = a->r0;
      b->g0 = a->g0;
      break;
  }
  a->volume = VolumeOf(*a);
  b->volume = VolumeOf(*b);
  return true;
}

// Histogram of the picture's rows, in parts per thread; integer sums, so the order of the
// parts does not matter.
bool Histogram(const Image* source, Moments* m) {
  const int64_t min_rows = std::max<int64_t>(1, (int64_t(1) << 16) / std::max(source->width, 1));
  std::vector<std::unique_ptr<Moments>> parts;
  std::mutex lock;
  bool ok = true;
  ParallelFor(source->height, min_rows, [&](int64_t begin, int64_t end) {
    auto local = std::unique_ptr<Moments>(new (std::nothrow) Moments);
    if (!local || !local->Allocate()) {
      std::lock_guard<std::mutex> guard(lock);
      ok = false;
      return;
    }
    int64_t* w = local->w.data();
    int64_t* r = local->r.data();
    int64_t* g = local->g.data();
    int64_t* b = local->b.data();
    int64_t* m2 = local->m2.data();
    for (int64_t y = begin; y < end; y++) {
      const uint8_t* p = RowAt(source, int32_t(y));
      for (int32_t x = 0; x < source->width; x++, p += 3) {
        const int32_t blue = p[0], green = p[1], red = p[2];
        const size_t i = At((red >> 3) + 1, (green >> 3) + 1, (blue >> 3) + 1);
        w[i]++;
        r[i] += red;
        g[i] += green;
        b[i] += blue;
        m2[i] += red * red + green * green + blue * blue;
      }
    }
    std::lock_guard<std::mutex> guard(lock);
    parts.push_back(std::move(local));
  });
  if (!ok) return false;
  for (const auto& part : parts)
    for (size_t i = 0; i < kCells; i++) {
      m->w[i] += part->w[i];
      m->r[i] += part->r[i];
      m->g[i] += part->g[i];
      m->b[i] += part->b[i];
      m->m2[i] += part->m2[i];
    }
  return true;
}

// Three-dimensional prefix sums: cell (r, g, b) becomes the sum over all cells at or below it.
void Cumulate(std::vector<int64_t>& m) {
  for (int r = 1; r < kSide; r++)
    for (int g = 1; g < kSide; g++)
      for (int b = 1; b < kSide; b++) m[At(r, g, b)] += m[At(r, g, b - 1)];
  for (int r = 1; r < kSide; r++)
    for (int g = 1; g < kSide; g++)
      for (int b = 1; b < kSide; b++) m[At(r, g, b)] += m[At(r, g - 1, b)];
  for (int r = 1; r < kSide; r++)
    for (int g = 1; g < kSide; g++)
      for (int b = 1; b < kSide; b++) m[At(r, g, b)] += m[At(r - 1, g, b)];
}

// Per pixel: the box of its cell.
struct WuMap {
  std::vector<uint8_t> tag;  // 32 x 32 x 32, red major
};

void MapRows(const WuMap& map, const Image* source, Image* out, int32_t begin, int32_t end) {
  std::vector<uint8_t> indices(static_cast<size_t>(source->width));
  for (int32_t y = begin; y < end; y++) {
    const uint8_t* p = RowAt(source, y);
    for (int32_t x = 0; x < source->width; x++, p += 3)
      indices[size_t(x)] = map.tag[size_t((p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3))];
    WriteIndexRow(out, y, indices.data());
  }
}

}  // namespace

int BuildWuPalette(const Image* source, int colours, Quantized* result) {
  if (!source || source->bpp != 24 || colours < 1 || colours > 256) return 0;
  Moments m;
  if (!m.Allocate() || !Histogram(source, &m)) return 0;
  for (auto* v : {&m.w, &m.r, &m.g, &m.b, &m.m2}) Cumulate(*v);

  std::vector<Box> boxes(static_cast<size_t>(colours));
  std::vector<double> variance(size_t(colours), 0.0);
  boxes[0] = Box{0, 32, 0, 32, 0, 32, 32 * 32 * 32};
  int count = colours;
  int next = 0;
  for (int i = 1; i < count; i++) {
    if (Cut(&boxes[size_t(next)], &boxes[size_t(i)], m)) {
      // A box of one cell cannot be cut again.
      variance[size_t(next)] =
          boxes[size_t(next)].volume > 1 ? Variance(boxes[size_t(next)], m) : 0.0;
      variance[size_t(i)] = boxes[size_t(i)].volume > 1 ? Variance(boxes[size_t(i)], m) : 0.0;
    } else {
      variance[size_t(next)] = 0.0;
      i--;
    }
    next = 0;
    double largest = variance[0];
    for (int k = 1; k <= i; k++)
      if (variance[size_t(k)] > largest) {
        largest = variance[size_t(k)];
        next = k;
      }
    if (largest <= 0.0) {
      count = i + 1;
      break;
    }
  }

  auto map = std::make_shared<WuMap>();
  try {
    map->tag.assign(32 * 32 * 32, 0);
    result->table.assign(size_t(count), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (int k = 0; k < count; k++) {
    const Box& c = boxes[size_t(k)];
    for (int r = c.r0 + 1; r <= c.r1; r++)
      for (int g = c.g0 + 1; g <= c.g1; g++)
        for (int b = c.b0 + 1; b <= c.b1; b++)
          map->tag[size_t((r - 1) << 10 | (g - 1) << 5 | (b - 1))] = uint8_t(k);
    const int64_t w = Volume(c, m.w);
    if (w > 0) {
      const uint32_t red = uint32_t(Volume(c, m.r) / w);
      const uint32_t green = uint32_t(Volume(c, m.g) / w);
      const uint32_t blue = uint32_t(Volume(c, m.b) / w);
      result->table[size_t(k)] = red << 16 | green << 8 | blue;
    }
  }
  result->map = [map](const Image* s, Image* out, int32_t begin, int32_t end) {
    MapRows(*map, s, out, begin, end);
  };
  return 1;
}

}  // namespace glanc
