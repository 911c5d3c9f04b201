#include "process/resample_rows.h"

#include <cstring>

// The lane helpers are always inlined into each clone, so no vector crosses a call between
// code built for different targets (their calling conventions differ).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace glanc {
namespace {

// Eight 32-bit lanes; the compiler maps them to what the target has (two SSE registers, or
// one AVX2 register in the clone made for it).
typedef int32_t Lanes __attribute__((vector_size(32)));
typedef int16_t ShortLanes __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes Load(const int32_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

[[gnu::always_inline]] inline Lanes LoadShorts(const int16_t* p) {
  ShortLanes v;
  std::memcpy(&v, p, sizeof(v));
  return __builtin_convertvector(v, Lanes);
}

[[gnu::always_inline]] inline int32_t Total(Lanes v) {
  return v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
}

// A horizontal sum (16 fraction bits) to the intermediate value: below 0 gives 0, 255.0 or
// more gives 255.0.
inline int16_t ClampMid(int32_t v) {
  return static_cast<int16_t>(v < 0 ? 0 : v >= (255 << 16) ? kMidMax : v >> (16 - kMidBits));
}

}  // namespace

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define GLANC_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef GLANC_VECTOR_CLONES
#define GLANC_VECTOR_CLONES
#endif

GLANC_VECTOR_CLONES
void FilterPlanes(const ContributionTable& h, const int32_t* const* planes, int channels,
                  int32_t x0, int32_t width, int16_t* out) {
  const int32_t taps = h.taps;
  const int32_t padded = h.padded_taps;
  for (int32_t j = x0; j < x0 + width; j++, out += channels) {
    const int32_t start = h.run_start[j];
    if (start >= 0) {
      // Consecutive samples: a dot product of the padded weights with each plane.
      const int32_t* wt = h.padded_weight.data() + int64_t(j) * padded;
      if (channels == 3) {
        const int32_t* b = planes[0] + start;
        const int32_t* g = planes[1] + start;
        const int32_t* r = planes[2] + start;
        Lanes sb = {}, sg = {}, sr = {};
        for (int32_t k = 0; k < padded; k += kTapLanes) {
          const Lanes w = Load(wt + k);
          sb += w * Load(b + k);
          sg += w * Load(g + k);
          sr += w * Load(r + k);
        }
        out[0] = ClampMid(Total(sb));
        out[1] = ClampMid(Total(sg));
        out[2] = ClampMid(Total(sr));
      } else {
        const int32_t* v = planes[0] + start;
        Lanes s = {};
        for (int32_t k = 0; k < padded; k += kTapLanes) s += Load(wt + k) * Load(v + k);
        out[0] = ClampMid(Total(s));
      }
      continue;
    }
    // A mirrored edge: the taps one by one.
    const int32_t* wt = h.WeightOf(j);
    const int32_t* ix = h.IndexOf(j);
    for (int c = 0; c < channels; c++) {
      const int32_t* plane = planes[c];
      int32_t sum = 0;
      for (int32_t k = 0; k < taps; k++) sum += wt[k] * plane[ix[k]];
      out[c] = ClampMid(sum);
    }
  }
}

GLANC_VECTOR_CLONES
void SumRows(const int32_t* weights, const int16_t* const* rows, int32_t taps, int32_t n,
             int32_t* acc) {
  for (int32_t x = 0; x < n; x += kTapLanes) {
    Lanes sum = weights[0] * LoadShorts(rows[0] + x);
    for (int32_t k = 1; k < taps; k++) sum += weights[k] * LoadShorts(rows[k] + x);
    std::memcpy(acc + x, &sum, sizeof(sum));
  }
}

}  // namespace glanc
