#include "process/resample_rows.h"

#include <cstring>

namespace glanc {
namespace {

// Eight 32-bit lanes; the compiler maps them to what the target has (two SSE registers, or
// one AVX2 register in the clone made for it). No vector crosses a function call: code built
// for different targets passes them differently, so loads and sums are written out in place.
typedef int32_t Lanes __attribute__((vector_size(32)));
typedef int16_t ShortLanes __attribute__((vector_size(16)));

#define GLANC_LOAD(lanes, pointer) std::memcpy(&(lanes), (pointer), sizeof(lanes))
#define GLANC_TOTAL(v) ((v)[0] + (v)[1] + (v)[2] + (v)[3] + (v)[4] + (v)[5] + (v)[6] + (v)[7])

// A horizontal sum (16 fraction bits) to the intermediate value: below 0 gives 0, 255.0 or
// more gives 255.0.
inline int16_t ClampMid(int32_t v) {
  return static_cast<int16_t>(v < 0 ? 0 : v >= (255 << 16) ? kMidMax : v >> (16 - kMidBits));
}

// The loops are written once and inlined into a plain and an AVX2 copy; the copy is chosen
// on the first call by what the processor has. (A resolver run by the dynamic loader would
// run before the sanitizers' own start-up.)
[[gnu::always_inline]] inline void FilterPlanesBody(const ContributionTable& h,
                                                    const int32_t* const* planes, int channels,
                                                    int32_t x0, int32_t width, int16_t* out) {
  const int32_t taps = h.taps;
  const int32_t padded = h.padded_taps;
  for (int32_t j = x0; j < x0 + width; j++, out += channels) {
    const int32_t start = h.run_start[size_t(j)];
    if (start >= 0) {
      // Consecutive samples: a dot product of the padded weights with each plane.
      const int32_t* wt = h.padded_weight.data() + int64_t(j) * padded;
      if (channels == 3) {
        const int32_t* b = planes[0] + start;
        const int32_t* g = planes[1] + start;
        const int32_t* r = planes[2] + start;
        Lanes sb = {}, sg = {}, sr = {};
        for (int32_t k = 0; k < padded; k += kTapLanes) {
          Lanes w, vb, vg, vr;
          GLANC_LOAD(w, wt + k);
          GLANC_LOAD(vb, b + k);
          GLANC_LOAD(vg, g + k);
          GLANC_LOAD(vr, r + k);
          sb += w * vb;
          sg += w * vg;
          sr += w * vr;
        }
        out[0] = ClampMid(GLANC_TOTAL(sb));
        out[1] = ClampMid(GLANC_TOTAL(sg));
        out[2] = ClampMid(GLANC_TOTAL(sr));
      } else {
        const int32_t* v = planes[0] + start;
        Lanes s = {};
        for (int32_t k = 0; k < padded; k += kTapLanes) {
          Lanes w, x;
          GLANC_LOAD(w, wt + k);
          GLANC_LOAD(x, v + k);
          s += w * x;
        }
        out[0] = ClampMid(GLANC_TOTAL(s));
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

[[gnu::always_inline]] inline void SumRowsBody(const int32_t* weights, const int16_t* const* rows,
                                               int32_t taps, int32_t n, int32_t* acc) {
  for (int32_t x = 0; x < n; x += kTapLanes) {
    Lanes sum = {};
    for (int32_t k = 0; k < taps; k++) {
      ShortLanes v;
      GLANC_LOAD(v, rows[k] + x);
      sum += weights[k] * __builtin_convertvector(v, Lanes);
    }
    std::memcpy(acc + x, &sum, sizeof(sum));
  }
}

void FilterPlanesPlain(const ContributionTable& h, const int32_t* const* planes, int channels,
                       int32_t x0, int32_t width, int16_t* out) {
  FilterPlanesBody(h, planes, channels, x0, width, out);
}
void SumRowsPlain(const int32_t* weights, const int16_t* const* rows, int32_t taps, int32_t n,
                  int32_t* acc) {
  SumRowsBody(weights, rows, taps, n, acc);
}

#if defined(__x86_64__)
#define GLANC_HAVE_AVX2_COPY 1
__attribute__((target("avx2"))) void FilterPlanesAvx2(const ContributionTable& h,
                                                      const int32_t* const* planes, int channels,
                                                      int32_t x0, int32_t width, int16_t* out) {
  FilterPlanesBody(h, planes, channels, x0, width, out);
}
__attribute__((target("avx2"))) void SumRowsAvx2(const int32_t* weights, const int16_t* const* rows,
                                                 int32_t taps, int32_t n, int32_t* acc) {
  SumRowsBody(weights, rows, taps, n, acc);
}
#endif

bool HaveAvx2() {
#if defined(GLANC_HAVE_AVX2_COPY)
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
#else
  return false;
#endif
}

}  // namespace

void FilterPlanes(const ContributionTable& h, const int32_t* const* planes, int channels,
                  int32_t x0, int32_t width, int16_t* out) {
#if defined(GLANC_HAVE_AVX2_COPY)
  if (HaveAvx2()) return FilterPlanesAvx2(h, planes, channels, x0, width, out);
#endif
  FilterPlanesPlain(h, planes, channels, x0, width, out);
}

void SumRows(const int32_t* weights, const int16_t* const* rows, int32_t taps, int32_t n,
             int32_t* acc) {
#if defined(GLANC_HAVE_AVX2_COPY)
  if (HaveAvx2()) return SumRowsAvx2(weights, rows, taps, n, acc);
#endif
  SumRowsPlain(weights, rows, taps, n, acc);
}

}  // namespace glanc
