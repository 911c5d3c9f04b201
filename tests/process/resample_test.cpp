/*
 * Checks picture resizing at three levels: the weight tables, the resampler that applies them, and
 * the batch step that turns text parameters into a size. A slow reference in double precision
 * builds its own tables from the kernel formulas, runs a horizontal and then a vertical pass, and
 * sets the bytes the resampler may miss by one level at most. Other tests need no reference
 * because the answer is known: uniform pictures stay uniform, and a band equals the same part of
 * the whole. The last tests cover the reduced read, where a picture is loaded smaller before it is
 * resized.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "process/contributions.h"
#include "process/parallel.h"
#include "process/reduced_resample.h"
#include "process/resample_kernels.h"
#include "process/resample_op.h"
#include "process/resampler.h"
#include "process_test_util.h"

namespace glanc {
namespace {

using test::Picture;

// ---- an independent reference in double precision ----

double Sinc(double x) {
  // At zero the quotient would be 0/0, so its limit 1 is returned instead.
  return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// Kernels 0 and 1 share the box formula and differ only in their support. The interval is open on
// one side, so a sample at x = 0.5 counts and one at x = -0.5 does not; two samples equally far
// from the centre are never both taken.
double RefKernel(int k, double x) {
  const double t = std::fabs(x);
  switch (k) {
    case 0:
    case 1:
      return (x > -0.5 && x <= 0.5) ? 1 : 0;
    case 2:
      return std::max(0.0, 1 - t);
    case 3:
      return t < 0.5 ? 0.75 - t * t : t < 1.5 ? 0.5 * (t - 1.5) * (t - 1.5) : 0;
    case 4:
      // For small z, J1(z) is close to z / 2, so the quotient tends to (pi * t / 2) / (2 * t) = pi
      // / 4, the value returned at zero.
      return x == 0 ? std::numbers::pi / 4 : std::cyl_bessel_j(1.0, std::numbers::pi * t) / (2 * t);
    case 5:
      return t < 1 ? t * t * t / 2 - t * t + 2.0 / 3 : t < 2 ? std::pow(2 - t, 3) / 6 : 0;
    case 6:
      return t < 1 ? 2 * t * t * t - 3 * t * t + 1 : 0;
    case 7:
      return std::exp(-2 * x * x) * std::sqrt(2 / std::numbers::pi);
    case 8: {  // Mitchell-Netravali, B = C = 1/3, in its usual symmetric form
      const double B = 1.0 / 3, C = 1.0 / 3;
      if (t < 1)
        return ((12 - 9 * B - 6 * C) * t * t * t + (-18 + 12 * B + 6 * C) * t * t + (6 - 2 * B)) /
               6;
      if (t < 2)
        return ((-B - 6 * C) * t * t * t + (6 * B + 30 * C) * t * t + (-12 * B - 48 * C) * t +
                (8 * B + 24 * C)) /
               6;
      return 0;
    }
    case 9:
      return t < 3 ? Sinc(t) * Sinc(t / 3) : 0;
    default:
      // The last kernel has no window and never ends by itself; the support of 4 in the table
      // below is what cuts it off.
      return Sinc(x);
  }
}

// Reach of each kernel to either side of its centre, in source samples when enlarging. The entries
// follow the kernel numbers, so a new kernel needs its support here and its formula above. Support
// 0 still gives one tap, which is point sampling.
const double kSupport[kKernelCount] = {0, 0.5, 1, 1.5, 3.2383, 2, 1, 1.25, 2, 3, 4};

struct RefEntry {
  std::vector<int> index;
  std::vector<double> weight;
};

// Weights for making n samples out of N. Shrinking widens the kernel: 16 from 64 with the triangle
// has scale 0.25, width 1 / 0.25 = 4 and 9 taps, and entry 1 is centred on sample 4 and reads
// samples 0 to 8. When enlarging, the width stays that of the kernel.
std::vector<RefEntry> RefTable(int n, int N, int k) {
  const double scale = double(n) / N;
  const double width = scale < 1 ? kSupport[k] / scale : kSupport[k];
  const int taps = int(2 * width + 1);
  std::vector<RefEntry> t(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    const double center = i / scale;
    const int left = int(std::ceil(center - width));
    double sum = 0;
    for (int j = left; j < left + taps; j++) {
      const double x = center - j;
      // A stretched kernel covers more samples, so its values are scaled down to keep the sum near
      // 1. In the 16 from 64 example the middle weight is 0.25 and its neighbours are 0.1875.
      double w = scale < 1 ? scale * RefKernel(k, scale * x) : RefKernel(k, x);
      // The two edges mirror differently: with N = 4, -1 reads sample 1, while 4 reads 3 and 5
      // reads 2, so only the right edge repeats its last sample. The limits keep the index valid
      // when the kernel reaches past a very short row; with N = 1 they leave only sample 0.
      int s = j < 0 ? std::min(-j, N - 1) : j >= N ? std::max(2 * N - j - 1, 0) : j;
      t[size_t(i)].index.push_back(s);
      t[size_t(i)].weight.push_back(w);
      sum += w;
    }
    // The even spread of what is missing to 1.0, as the fixed-point table does it.
    for (double& w : t[size_t(i)].weight) w -= (sum - 1) / taps;
  }
  return t;
}

// Fractions are cut, not rounded, so 99.9 becomes 99. Values of 256 and above are caught before
// the conversion, which could not hold them in a byte.
uint8_t RefClamp(double v) {
  return v < 0 ? 0 : v >= 256 ? 255 : uint8_t(std::floor(v));
}

// The reference resample of a 24-bit picture: horizontal pass clamped to 0..255, then the
// vertical pass, truncated to a byte at the end.
std::vector<uint8_t> RefResample(const Image* src, int k, int w, int h) {
  auto ht = RefTable(w, src->width, k);
  auto vt = RefTable(h, src->height, k);
  std::vector<double> mid(size_t(w) * src->height * 3);
  for (int y = 0; y < src->height; y++) {
    const uint8_t* row = RowAt(src, y);
    for (int x = 0; x < w; x++)
      for (int c = 0; c < 3; c++) {
        double v = 0;
        for (size_t t = 0; t < ht[size_t(x)].index.size(); t++)
          v += ht[size_t(x)].weight[t] * row[ht[size_t(x)].index[t] * 3 + c];
        // Kernels with negative lobes overshoot at hard edges. The overshoot has to be cut here,
        // between the passes, because the vertical weights would otherwise mix it into
        // neighbouring rows and change the result by more than rounding.
        mid[(size_t(y) * w + x) * 3 + c] = std::clamp(v, 0.0, 255.0);
      }
  }
  std::vector<uint8_t> out(size_t(w) * h * 3);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w * 3; x++) {
      // The vertical pass treats the three channels alike, so x counts bytes of a row and not
      // pixels.
      double v = 0;
      for (size_t t = 0; t < vt[size_t(y)].index.size(); t++)
        v += vt[size_t(y)].weight[t] * mid[size_t(vt[size_t(y)].index[t]) * w * 3 + x];
      out[size_t(y) * w * 3 + x] = RefClamp(v);
    }
  return out;
}

// ---- the tables ----

TEST(Contributions, EveryEntrySumsToOneWithEveryKernel) {
  // Each pair is the size made and the size it is made from, so {1, 1000} is an extreme reduction
  // and {1000, 7} a strong enlargement. Sizes of 1 to 3 samples make the taps run past both edges.
  const int sizes[][2] = {{16, 64}, {21, 64},  {64, 64},  {96, 64}, {256, 64}, {1, 1000},
                          {3, 1},   {1000, 7}, {7, 1000}, {5, 2},   {1, 5}};
  for (int k = 0; k < kKernelCount; k++)
    for (auto& s : sizes) {
      ContributionTable t;
      ASSERT_TRUE(BuildContributions(s[0], s[1], k, &t)) << k;
      for (int i = 0; i < s[0]; i++) {
        int64_t sum = 0;
        for (int j = 0; j < t.taps; j++) {
          sum += t.WeightOf(i)[j];
          ASSERT_GE(t.IndexOf(i)[j], 0);
          ASSERT_LT(t.IndexOf(i)[j], s[1]);
        }
        // The sum must be exact, not close: a weight total off by one unit could move a uniform
        // area to the next level once fractions are cut. UniformPicturesStayExact depends on this.
        ASSERT_EQ(sum, kWeightOne) << KernelAt(k).name << " " << s[0] << " from " << s[1];
      }
    }
}

TEST(Contributions, RefusesBadSizesAndNegativeKernels) {
  ContributionTable t;
  EXPECT_FALSE(BuildContributions(0, 10, 2, &t));
  EXPECT_FALSE(BuildContributions(10, 0, 2, &t));
  // A negative kernel number is refused, but one past the end is not: 99 must give the same
  // weights as the last kernel.
  EXPECT_FALSE(BuildContributions(10, 10, -1, &t));
  // Beyond the table: the last kernel.
  ContributionTable a, b;
  ASSERT_TRUE(BuildContributions(7, 20, 99, &a));
  ASSERT_TRUE(BuildContributions(7, 20, kKernelCount - 1, &b));
  EXPECT_EQ(a.weight, b.weight);
}

TEST(Contributions, EdgesMirror) {
  // Triangle enlarging 4 -> 8: entry 0 centres on sample 0, its left tap mirrors to 1.
  ContributionTable t;
  // Scale 2 and support 1 give int(2 * 1 + 1) = 3 taps. Entry 0 is centred on 0 and starts at -1;
  // entry 7 is centred on 7 / 2 = 3.5 and starts at ceil(2.5) = 3.
  ASSERT_TRUE(BuildContributions(8, 4, kTriangleKernel, &t));
  ASSERT_EQ(t.taps, 3);
  EXPECT_EQ(t.IndexOf(0)[0], 1);  // j = -1 mirrors to 1, not repeating sample 0
  // run_start keeps the first tap as it was before mirroring, so it may be negative, unlike the
  // values from IndexOf.
  EXPECT_EQ(t.run_start[0], -1);
  // The last entry: centre 3.5, taps 3, 4, 5 -> 3, 3, 2 (right edge repeats the last).
  EXPECT_EQ(t.IndexOf(7)[1], 3);
  EXPECT_EQ(t.IndexOf(7)[2], 2);
}

// ---- the resampler against the reference ----

TEST(Resample, EveryKernelAndScaleIsWithinOneLevelOfTheReference) {
  Picture src;
  test::MakeRandom(&src, 64, 48, 7);
  const double scales[] = {0.25, 1.0 / 3, 1, 1.5, 4};
  for (int k = 0; k < kKernelCount; k++)
    for (double s : scales) {
      // Sizes are cut to whole pixels, so a third of 64 becomes 21. The reference works its scale
      // out from the two sizes again, 21 / 64 and not 1 / 3, and so has to be given the sizes
      // themselves.
      const int w = int(64 * s), h = int(48 * s);
      Picture out;
      std::string error;
      ASSERT_TRUE(Resample(src.get(), k, w, h, out.get(), &error)) << error;
      ASSERT_EQ(out->bpp, 24);
      auto ref = RefResample(src.get(), k, w, h);
      // One level of difference is allowed because fractions are cut: a value that comes to 99.999
      // in one calculation and 100.001 in the other ends as 99 and 100.
      int worst = 0;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w * 3; x++)
          worst = std::max(worst,
                           std::abs(int(RowAt(out.get(), y)[x]) - int(ref[size_t(y) * w * 3 + x])));
      EXPECT_LE(worst, 1) << KernelAt(k).name << " at scale " << s;
    }
}

TEST(Resample, PointAtTheSameSizeIsTheSamePicture) {
  Picture src, out;
  test::MakeRandom(&src, 64, 48, 3);
  // At equal size the point kernel has one tap of full weight on the sample itself, so the whole
  // block must match and no tolerance is needed.
  ASSERT_TRUE(Resample(src.get(), 0, 64, 48, out.get(), nullptr));
  EXPECT_TRUE(test::SameBlock(src.get(), out.get()));
}

TEST(Resample, UniformPicturesStayExact) {
  const uint32_t colours[] = {0xFFFFFF, 0x000000, 0xC811FF};
  // The sizes shrink both axes, enlarge both, change them only slightly, and shrink one while
  // enlarging the other (5 x 200 from 64 x 48). White shows a sum that runs over the top, and
  // 0xC811FF shows channels that get swapped.
  const int sizes[][2] = {{16, 12}, {1, 1}, {200, 150}, {63, 47}, {5, 200}};
  for (uint32_t c : colours) {
    Picture src;
    test::MakeUniform(&src, 64, 48, c);
    for (int k = 0; k < kKernelCount; k++)
      for (auto& s : sizes) {
        Picture out;
        ASSERT_TRUE(Resample(src.get(), k, s[0], s[1], out.get(), nullptr));
        auto got = test::ColoursOf(out.get());
        ASSERT_EQ(got.size(), 1u) << KernelAt(k).name;
        EXPECT_EQ(*got.begin(), c) << KernelAt(k).name << " " << s[0] << "x" << s[1];
      }
  }
}

// With a single source sample, all taps past either edge must fold back onto it, even for the
// widest kernels.
TEST(Resample, OnePixelEnlargedIsUniformWithEveryKernel) {
  Picture src;
  test::MakeUniform(&src, 1, 1, 0x336699);
  for (int k = 0; k < kKernelCount; k++) {
    Picture out;
    ASSERT_TRUE(Resample(src.get(), k, 3, 3, out.get(), nullptr));
    auto got = test::ColoursOf(out.get());
    ASSERT_EQ(got.size(), 1u) << KernelAt(k).name;
    EXPECT_EQ(*got.begin(), 0x336699u);
  }
}

TEST(Resample, OneThreadAndAllThreadsGiveTheSameBytes) {
  Picture src;
  test::MakeRandom(&src, 301, 203, 11);
  // 301 x 203 to 97 x 511 shrinks the width and enlarges the height, so one run takes both kinds
  // of table through the split into parts.
  for (int k : {0, 2, 8, 9, 10}) {
    Picture one, all;
    SetWorkerThreads(1);
    ASSERT_TRUE(Resample(src.get(), k, 97, 511, one.get(), nullptr));
    SetWorkerThreads(7);
    ASSERT_TRUE(Resample(src.get(), k, 97, 511, all.get(), nullptr));
    SetWorkerThreads(0);
    EXPECT_TRUE(test::SameBlock(one.get(), all.get())) << KernelAt(k).name;
  }
}

TEST(Resample, DepthsOfTheResult) {
  // `c0` and `c1` are the first two table entries, and `expected` is the depth of the result. Only
  // a 1-bit source with two grays gives an 8-bit gray picture; 4-bit and 8-bit sources give 24
  // bits even when these two entries are black and white.
  struct Case {
    int bpp;
    uint32_t c0, c1;
    int expected;
  } cases[] = {
      {1, 0x000000, 0xFFFFFF, 8},   // black and white: gray
      {1, 0x202020, 0x808080, 8},   // any two grays
      {1, 0x000000, 0xFF0000, 24},  // not gray: true colour
      {4, 0x000000, 0xFFFFFF, 24}, {8, 0x000000, 0xFFFFFF, 24},
  };
  for (const Case& c : cases) {
    Picture src;
    CreateImage(src.get(), 10, 6, c.bpp);
    for (int i = 0; i < 2; i++) {
      uint32_t v = i ? c.c1 : c.c0;
      // Three bytes are copied, blue first, so the fourth byte of the entry keeps its value.
      std::memcpy(src->palette + i * 4, &v, 3);
    }
    // Row 2 alternates between the two entries. Pixel (1, 2), compared at the end, therefore has
    // index 1 and the colour c1.
    for (int32_t x = 0; x < 10; x++) SetIndex(src.get(), x, 2, x & 1);
    Picture out;
    ASSERT_TRUE(Resample(src.get(), 2, 20, 12, out.get(), nullptr));
    EXPECT_EQ(out->bpp, c.expected) << c.bpp << " " << std::hex << c.c1;
    if (c.expected == 8) {
      EXPECT_EQ(out->colours, 256);
      // The table must be a gray ramp in which entry i has level i; the green byte stands for all
      // three here.
      for (int i = 0; i < 256; i++) ASSERT_EQ(out->palette[i * 4 + 1], i);
    }
    // The colours come through the table: point sampling keeps them.
    Picture same;
    ASSERT_TRUE(Resample(src.get(), 0, 10, 6, same.get(), nullptr));
    EXPECT_EQ(GetPixel(same.get(), 1, 2) & 0xFFFFFF, GetPixel(src.get(), 1, 2) & 0xFFFFFF);
  }
}

TEST(Resample, RefusesSizesBelowOne) {
  Picture src, out;
  test::MakeRandom(&src, 8, 8, 1);
  std::string error;
  EXPECT_FALSE(Resample(src.get(), 2, 0, 5, out.get(), &error));
  EXPECT_EQ(error, "Invalid width");
  EXPECT_FALSE(Resample(src.get(), 2, 5, -3, out.get(), &error));
  EXPECT_EQ(error, "Invalid height");
  EXPECT_FALSE(Resample(src.get(), -1, 5, 5, out.get(), &error));
  // A refused call must leave `out` empty, and this holds for all three refusals above.
  EXPECT_EQ(out->dib, nullptr);
}

TEST(Resample, ABandIsTheSameAsThatPartOfTheWhole) {
  Picture src, whole;
  test::MakeRandom(&src, 50, 40, 5);
  ASSERT_TRUE(Resample(src.get(), 9, 120, 90, whole.get(), nullptr));
  ZoomTables tables;
  ASSERT_TRUE(BuildZoomTables(50, 40, 120, 90, 9, &tables));
  // Kernel 9 enlarging 50 to 120 has 2 * 3 + 1 = 7 taps, so the margin is 4.
  EXPECT_EQ(tables.margin, (tables.horizontal.taps + 1) / 2);
  const int x = 17, y = 30, w = 41, h = 23;
  // Both buffers are packed, without padding at the end of a row, so the band has to follow the
  // stride it is given and not the one a picture of this width would have.
  std::vector<uint8_t> native(size_t(w) * 3 * h), bgrx(size_t(w) * 4 * h);
  // Top-down output through a negative stride.
  BandTarget t1{native.data() + size_t(h - 1) * w * 3, -ptrdiff_t(w) * 3, BandPixels::kNative};
  ASSERT_TRUE(RenderBand(tables, src.get(), x, y, w, h, t1));
  BandTarget t2{bgrx.data(), ptrdiff_t(w) * 4, BandPixels::kBgrx32};
  ASSERT_TRUE(RenderBand(tables, src.get(), x, y, w, h, t2));
  for (int r = 0; r < h; r++) {
    const uint8_t* expect = RowAt(whole.get(), y + r) + x * 3;
    // The first target starts at its last row and steps backwards, so band row r is found at h - 1
    // - r.
    ASSERT_EQ(std::memcmp(native.data() + size_t(h - 1 - r) * w * 3, expect, size_t(w) * 3), 0);
    for (int c = 0; c < w; c++) {
      ASSERT_EQ(std::memcmp(bgrx.data() + (size_t(r) * w + c) * 4, expect + c * 3, 3), 0);
      // The fourth byte must be written as 255 in each pixel; the buffer starts out as zeros, so a
      // skipped byte would show.
      ASSERT_EQ(bgrx[(size_t(r) * w + c) * 4 + 3], 255);
    }
  }
  // Outside the tables.
  EXPECT_FALSE(RenderBand(tables, src.get(), 100, 0, 21, 1, t2));
  // Both refused bands reach one step too far: 100 + 21 = 121 of 120 columns in the call above,
  // and 89 + 2 = 91 of 90 rows here.
  EXPECT_FALSE(RenderBand(tables, src.get(), 0, 89, 1, 2, t2));
}

TEST(Resample, ThinPicturesBothWays) {
  for (auto [w, h] : {std::pair{1, 300}, std::pair{300, 1}}) {
    Picture src;
    test::MakeRandom(&src, w, h, 9);
    for (int k = 0; k < kKernelCount; k++) {
      Picture a, b;
      ASSERT_TRUE(Resample(src.get(), k, w * 3, h * 3, a.get(), nullptr));
      // Integer division turns the thin side into 1 / 7 = 0, which the resampler refuses, so it is
      // raised to 1. The long side becomes 42. Only success is checked here, not the pixels.
      ASSERT_TRUE(Resample(src.get(), k, std::max(w / 7, 1), std::max(h / 7, 1), b.get(), nullptr));
    }
  }
}

// ---- the batch run ----

TEST(ResampleOp, AspectRuleGivesTheRequestedSizeOnTheLimitingAxis) {
  // Source size, requested size, expected size. The smaller of the two ratios decides: 1000 x 500
  // into 300 x 300 has 0.3 and 0.6, and 0.3 gives 300 x 150.
  struct Case {
    int sw, sh, w, h, ew, eh;
  } cases[] = {
      {1000, 500, 300, 300, 300, 150}, {500, 1000, 300, 300, 150, 300},
      {100, 100, 29, 1000, 29, 29},  // 0.29 x 100 is 28.999... in double
      {3, 1000, 1, 1, 1, 1},         // never below 1
      {640, 480, 800, 600, 800, 600},
  };
  for (const Case& c : cases) {
    int32_t w, h;
    BatchResampleSize(c.sw, c.sh, c.w, c.h, true, &w, &h);
    EXPECT_EQ(w, c.ew) << c.sw << "x" << c.sh;
    EXPECT_EQ(h, c.eh) << c.sw << "x" << c.sh;
  }
  int32_t w, h;
  BatchResampleSize(1000, 500, 300, 300, false, &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 300);
}

TEST(ResampleOp, ParametersAreCheckedInTheRun) {
  Picture src;
  test::MakeRandom(&src, 40, 20, 2);
  // The strings are kernel, aspect flag, width and height. A size of 0 x 0 means `out` stayed
  // empty, which happens after an error but also in the last two cases, where the run succeeds
  // with nothing to change.
  struct Case {
    const char* p[4];
    int ok;
    int w, h;
    const char* error;
  } cases[] = {
      {{"2", "1", "20", "20"}, 1, 20, 10, ""},
      {{"2", "0", "20", "20"}, 1, 20, 20, ""},
      {{"99", "0", "10", "10"}, 1, 10, 10, ""},  // beyond the table: the last kernel
      {{"-1", "0", "10", "10"}, 0, 0, 0, "Invalid resampling filter"},
      {{"2", "0", "0", "10"}, 0, 0, 0, "Invalid width"},
      {{"2", "0", "10", "100001"}, 0, 0, 0, "Invalid height"},
      {{"2", "0", "x", "10"}, 0, 0, 0, "Invalid width"},
      {{"2", "7", "10", "10"}, 0, 0, 0, "Invalid aspect ratio flag"},
      {{"2", "1", "40", "20"}, 1, 0, 0, ""},  // same size: no new picture
      {{"", "", "", ""}, 1, 0, 0, ""},        // nothing stored: nothing to do
  };
  for (const Case& c : cases) {
    OperationParams p{{c.p[0], c.p[1], c.p[2], c.p[3]}};
    Picture out;
    std::string error;
    EXPECT_EQ(RunResample(p, src.get(), out.get(), &error), c.ok) << c.p[0] << c.p[2];
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(out->width, c.w);
    EXPECT_EQ(out->height, c.h);
  }
}

// The reduced read asks for the picture divided by the largest of 8, 4, 2 that still covers
// the size the step makes on both axes, and the step is then told that exact size; a step that
// does not halve, enlarges, picks pixels (point) or cannot run gets no plan.
TEST(ResampleOp, AFirstResampleThatHalvesPlansTheReducedRead) {
  // `wantW` and `wantH` are the size to ask the reader for, `w` and `h` the size the step then
  // makes. For 1600 x 1200 from 4000 x 3000, a half gives 2000 x 1500 and covers it, while a
  // quarter gives 1000 x 750 and does not, so the divisor is 2.
  struct Case {
    const char* p[4];
    int sw, sh;
    bool plan;
    int wantW, wantH, w, h;
  } cases[] = {
      {{"2", "1", "1600", "1200"}, 4000, 3000, true, 2000, 1500, 1600, 1200},
      {{"10", "1", "400", "400"}, 4000, 3000, true, 500, 375, 400, 300},
      {{"2", "1", "1000", "750"}, 4001, 3001, true, 1000, 750, 999, 750},      // rounded down
      {{"2", "0", "1000", "1000"}, 4000, 3000, true, 2000, 1500, 1000, 1000},  // both axes
      {{"2", "1", "", "1500"}, 4000, 3000, true, 2000, 1500, 2000, 1500},      // width: its own
      {{"1", "1", "100", "100"}, 4000, 3000, true, 500, 375, 100, 75},         // box
      {{"2", "1", "1600", "1200"}, 3000, 2000, false, 0, 0, 0, 0},             // not half
      {{"2", "1", "8000", "6000"}, 4000, 3000, false, 0, 0, 0, 0},             // enlarged
      {{"0", "1", "400", "300"}, 4000, 3000, false, 0, 0, 0, 0},               // point
      {{"2", "1", "x", "300"}, 4000, 3000, false, 0, 0, 0, 0},                 // refused by the run
      {{"2", "1", "400", "300"}, 1, 1, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const OperationStrings strings = {c.p[0], c.p[1], c.p[2], c.p[3]};
    const auto plan = PlanReducedResample(strings, c.sw, c.sh);
    const std::string what = std::string(c.p[0]) + "," + c.p[1] + "," + c.p[2] + "," + c.p[3] +
                             " on " + std::to_string(c.sw) + "x" + std::to_string(c.sh);
    ASSERT_EQ(plan.has_value(), c.plan) << what;
    if (!plan) continue;
    EXPECT_EQ(plan->wantedWidth, c.wantW) << what;
    EXPECT_EQ(plan->wantedHeight, c.wantH) << what;
    // The aspect flag must be 0 in the exact parameters, because the size is already final.
    // Applying the rule again to the reduced 1000 x 750 picture would use 999 / 1000 and make 999
    // x 750 into 999 x 749.
    const OperationStrings exact = {c.p[0], "0", std::to_string(c.w), std::to_string(c.h)};
    EXPECT_EQ(plan->exact, exact) << what;
  }
}

}  // namespace
}  // namespace glanc
