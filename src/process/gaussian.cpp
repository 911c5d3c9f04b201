#include "process/gaussian.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "process/parallel.h"
#include "process/simd_clones.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GLANC_HAVE_AVX2_PATH 1
#endif

namespace glanc {
namespace {

// a / divisor for 0 <= a < 2^31 by one multiplication: m = ceil(2^(31 + l) / divisor) with
// 2^l >= divisor makes the error of the product below 1 / divisor, so the truncated
// quotient is exact; a * m stays below 2^63.
struct Divider {
  uint64_t multiplier;
  int shift;
  explicit Divider(uint32_t divisor) {
    int l = 0;
    while ((uint64_t(1) << l) < divisor) l++;
    shift = 31 + l;
    multiplier = ((uint64_t(1) << shift) + divisor - 1) / divisor;
  }
};

// Weights are symmetric, so the taps are summed in mirrored pairs.

// acc[q] = sum over j of weight[j] * rows[j][q], for n bytes; rows has taps entries. The
// bytes go in pieces small enough that their sums stay in the first-level cache through
// all the taps.
GLANC_SIMD_CLONES
void SumTaps(const uint8_t* const* rows, const int32_t* weight, int32_t taps, int32_t n,
             int32_t* acc) {
  constexpr int32_t kPiece = 512;
  const int32_t half = taps / 2;
  const int32_t wc = weight[half];
  for (int32_t p = 0; p < n; p += kPiece) {
    const int32_t e = std::min(n, p + kPiece);
    const uint8_t* centre = rows[half];
    for (int32_t q = p; q < e; q++) acc[q] = wc * int32_t(centre[q]);
    for (int32_t j = 0; j < half; j++) {
      const uint8_t* a = rows[j];
      const uint8_t* b = rows[taps - 1 - j];
      const int32_t w = weight[j];
      for (int32_t q = p; q < e; q++) acc[q] += w * (int32_t(a[q]) + int32_t(b[q]));
    }
  }
}

#ifdef GLANC_HAVE_AVX2_PATH
// 16 bytes widened to 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Widen(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// SumTaps for weights that fit 16 bits: the sums of mirrored byte pairs (at most 510) meet
// their weights two taps at a time in one multiply-add of 16-bit lanes, and 16 bytes' sums
// stay in registers through all the taps. Exact: every product and sum is an integer well
// inside 32 bits.
__attribute__((target("avx2"))) void SumTapsPaired(const uint8_t* const* rows,
                                                   const int32_t* weight, int32_t taps, int32_t n,
                                                   int32_t* acc) {
  const int32_t half = taps / 2;
  const int32_t wc = weight[half];
  const __m256i zero = _mm256_setzero_si256();
  int32_t q = 0;
  for (; q + 16 <= n; q += 16) {
    // a holds bytes 0-3 and 8-11 of the 16, b bytes 4-7 and 12-15 (the lanes of unpack).
    __m256i a = zero, b = zero;
    int32_t j = 0;
    for (; j + 1 < half; j += 2) {
      const __m256i s0 = _mm256_add_epi16(Widen(rows[j] + q), Widen(rows[taps - 1 - j] + q));
      const __m256i s1 = _mm256_add_epi16(Widen(rows[j + 1] + q), Widen(rows[taps - 2 - j] + q));
      const __m256i w =
          _mm256_set1_epi32(int32_t(uint32_t(weight[j + 1]) << 16) | int32_t(weight[j] & 0xFFFF));
      a = _mm256_add_epi32(a, _mm256_madd_epi16(_mm256_unpacklo_epi16(s0, s1), w));
      b = _mm256_add_epi32(b, _mm256_madd_epi16(_mm256_unpackhi_epi16(s0, s1), w));
    }
    // The pair left over, if any, goes with the centre tap.
    const __m256i s0 =
        j < half ? _mm256_add_epi16(Widen(rows[j] + q), Widen(rows[taps - 1 - j] + q)) : zero;
    const int32_t wj = j < half ? weight[j] : 0;
    const __m256i c = Widen(rows[half] + q);
    const __m256i w = _mm256_set1_epi32(int32_t(uint32_t(wc) << 16) | int32_t(wj & 0xFFFF));
    a = _mm256_add_epi32(a, _mm256_madd_epi16(_mm256_unpacklo_epi16(s0, c), w));
    b = _mm256_add_epi32(b, _mm256_madd_epi16(_mm256_unpackhi_epi16(s0, c), w));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + q), _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + q + 8),
                        _mm256_permute2x128_si256(a, b, 0x31));
  }
  for (; q < n; q++) {
    int32_t sum = wc * int32_t(rows[half][q]);
    for (int32_t k = 0; k < half; k++)
      sum += weight[k] * (int32_t(rows[k][q]) + int32_t(rows[taps - 1 - k][q]));
    acc[q] = sum;
  }
}
#endif

using SumTapsFn = void (*)(const uint8_t* const* rows, const int32_t* weight, int32_t taps,
                           int32_t n, int32_t* acc);

// The paired form where the processor has it and the weights fit, else the plain one.
SumTapsFn SumTapsFor(const GaussianKernel& kernel) {
#ifdef GLANC_HAVE_AVX2_PATH
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const bool small = std::all_of(kernel.weight, kernel.weight + kernel.taps,
                                 [](int32_t w) { return w >= 0 && w <= 32767; });
  if (avx2 && small) return SumTapsPaired;
#else
  (void)kernel;
#endif
  return SumTaps;
}

GLANC_SIMD_CLONES
void DivideRow(const int32_t* acc, int32_t n, uint64_t multiplier, int shift, uint8_t* out) {
  for (int32_t q = 0; q < n; q++) {
    const uint32_t v = uint32_t((uint64_t(uint32_t(acc[q])) * multiplier) >> shift);
    out[q] = uint8_t(v > 255 ? 255 : v);
  }
}

struct Scratch {
  std::vector<uint8_t> extended;
  std::vector<int32_t> acc;
  std::vector<const uint8_t*> rows;
};

}  // namespace

int MakeGaussianKernel(double radius, GaussianKernel* kernel, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  // Also refuses NaN: every comparison with it is false.
  if (!(radius > 0)) return fail("Radius is too small");
  if (!(radius <= kMaxGaussianRadius)) return fail("Radius is too big");
  const int32_t taps = int32_t(5 * radius + 1) | 1;
  if (taps > kMaxGaussianTaps) return fail("Radius is too big");
  if (taps < 1) return fail("Radius is too small");
  GaussianKernel k;
  k.taps = taps;
  k.half = taps / 2;
  const double two_r2 = 2 * radius * radius;
  const double top = std::exp(double(k.half) * k.half / two_r2);
  int64_t sum = 0;
  for (int32_t i = -k.half; i <= k.half; i++) {
    k.weight[i + k.half] = int32_t(top * std::exp(-double(i) * i / two_r2));
    sum += k.weight[i + k.half];
  }
  k.sum = int32_t(std::max<int64_t>(sum, 1));
  *kernel = k;
  return 1;
}

int GaussianSmooth(const PlaneRows& src, const GaussianKernel& kernel, const PlaneRegion& region,
                   const PlaneRows& dst, RowFinish finish) {
  const int c = src.channels;
  const size_t pixel_bytes = size_t(c);  // a byte per channel
  const int32_t h = kernel.half;
  const int32_t taps = kernel.taps;
  const int32_t region_width = region.x1 - region.x0 + 1;
  const int32_t region_rows = region.y1 - region.y0 + 1;
  if (region_width < 1 || region_rows < 1) return 1;
  const int32_t n = region_width * c;
  const Divider divide(uint32_t(kernel.sum));
  const SumTapsFn sum_taps = SumTapsFor(kernel);
  // Each thread makes a band of output rows. The horizontally filtered rows it needs (its
  // band and h more at each end) pass through a ring of taps rows, each filtered once; a
  // band edge costs h rows filtered twice, and nothing the size of the picture is kept.
  const int64_t min_rows = std::max<int64_t>(4 * taps, (int64_t(1) << 18) / std::max(n, 1));
  std::atomic<bool> short_of_memory{false};
  ParallelFor(region_rows, min_rows, [&](int64_t begin, int64_t end) {
    Scratch s;
    std::vector<uint8_t> ring;
    std::vector<int32_t> tag;  // the source row a ring slot holds, -1 for none
    try {
      s.extended.resize(size_t(src.width + 2 * h) * size_t(c));
      s.acc.resize(size_t(n));
      s.rows.resize(size_t(taps));
      ring.resize(size_t(n) * size_t(taps));
      tag.assign(size_t(taps), -1);
    } catch (const std::bad_alloc&) {
      short_of_memory = true;
      return;
    }
    uint8_t* ext = s.extended.data();
    std::vector<const uint8_t*> across(static_cast<size_t>(taps));
    // The horizontally filtered region row r, made when the ring does not hold it.
    auto filtered = [&](int32_t r) -> const uint8_t* {
      const size_t slot = size_t(r % taps);
      uint8_t* out = ring.data() + slot * size_t(n);
      if (tag[slot] == r) return out;
      const uint8_t* row = src.Row(r);
      // h copies of the first pixel, the row, h copies of the last.
      for (int32_t i = 0; i < h; i++) {
        std::memcpy(ext + size_t(i) * pixel_bytes, row, pixel_bytes);
        std::memcpy(ext + size_t(h + src.width + i) * pixel_bytes,
                    row + size_t(src.width - 1) * pixel_bytes, pixel_bytes);
      }
      std::memcpy(ext + size_t(h) * pixel_bytes, row, size_t(src.width) * pixel_bytes);
      // Output column x takes extended columns x .. x + 2h.
      for (int32_t j = 0; j < taps; j++)
        across[size_t(j)] = ext + size_t(region.x0 + j) * pixel_bytes;
      sum_taps(across.data(), kernel.weight, taps, n, s.acc.data());
      DivideRow(s.acc.data(), n, divide.multiplier, divide.shift, out);
      tag[slot] = r;
      return out;
    };
    for (int64_t k = begin; k < end; k++) {
      const int32_t y = region.y0 + int32_t(k);
      // Rows outside the region are taken as they are, edge rows repeated beyond the ends.
      for (int32_t j = 0; j < taps; j++) {
        const int32_t r = std::clamp(y - h + j, 0, src.height - 1);
        s.rows[size_t(j)] = r >= region.y0 && r <= region.y1
                                ? filtered(r)
                                : src.Row(r) + size_t(region.x0) * pixel_bytes;
      }
      uint8_t* out = dst.Row(y) + size_t(region.x0) * pixel_bytes;
      sum_taps(s.rows.data(), kernel.weight, taps, n, s.acc.data());
      DivideRow(s.acc.data(), n, divide.multiplier, divide.shift, out);
      if (finish) finish(src.Row(y) + size_t(region.x0) * pixel_bytes, out, n);
    }
  });
  return short_of_memory ? 0 : 1;
}

}  // namespace glanc
