/*
 * Checks blurring and sharpening against a slow reference that works on plain grids of displayed
 * colours, and against ImageMagick where it is installed. GridOf turns pictures into grids, so
 * results can be compared whatever the depth of the source. The reference sharpen is derived from
 * the reference blur, so both modes rest on the same kernel weights. Further tests pin the radius
 * limits, the parameter strings, the cases that must change nothing, and equal bytes for different
 * thread counts. The thread count set there outlives the test body, so it is set back at the end.
 */
#include "process/blur_sharpen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "image/image_test_util.h"
#include "process/edit/edit_test_util.h"
#include "process/parallel.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Picture;
using test::Shown;

// Displayed colours, top row first, as channels: [y][x][c] with c 0 red, 1 green, 2 blue.
using Grid = std::vector<std::vector<std::array<int, 3>>>;

// Shown gives a colour packed as 0xRRGGBB, so red is taken from bits 16 to 23 and blue from the
// lowest byte.
Grid GridOf(const Image* im) {
  Grid g(size_t(im->height), std::vector<std::array<int, 3>>(size_t(im->width)));
  for (int32_t y = 0; y < im->height; y++)
    for (int32_t x = 0; x < im->width; x++) {
      const uint32_t c = Shown(im, x, y);
      g[size_t(y)][size_t(x)] = {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
    }
  return g;
}

// The blur written out plainly from its description, on displayed rows: the region's rows
// filtered across (each row extended by its end pixels), then the region's columns filtered
// down the result (each column extended by its end pixels).
Grid ReferenceBlur(const Grid& src, double r, int x1, int y1, int x2, int y2) {
  // The tap count is forced odd so that the kernel has a centre: radius 2.5 gives int(13.5) = 13
  // taps and h = 6, while radius 1 gives 6, which becomes 7.
  const int n = int(5 * r + 1) | 1;
  const int h = n / 2;
  // Scales the weights so that the outermost one comes to about 1 before truncation. For radius 1,
  // h is 3 and m is exp(4.5), about 90, giving 90 at the centre, then 54 and 12. For radius 0.2, m
  // is exp(12.5), about 268337, which no longer fits in 16 bits.
  const double m = std::exp(double(h * h) / (2 * r * r));
  std::vector<int> w(static_cast<size_t>(n));
  int sum = 0;
  for (int i = -h; i <= h; i++) {
    w[size_t(i + h)] = int(m * std::exp(-double(i * i) / (2 * r * r)));
    sum += w[size_t(i + h)];
  }
  sum = std::max(sum, 1);
  const int width = int(src[0].size()), height = int(src.size());
  // Starts as a copy because only the region is filtered. The column pass below also reads rows
  // just outside the region, and those must still hold source colours.
  Grid across = src;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      for (int c = 0; c < 3; c++) {
        int acc = 0;
        // Clamped to the picture, not to the region: a selection's border pixels take in their
        // unselected neighbours.
        for (int i = -h; i <= h; i++)
          acc += w[size_t(i + h)] * src[size_t(y)][size_t(std::clamp(x + i, 0, width - 1))][c];
        across[size_t(y)][size_t(x)][c] = std::clamp(acc / sum, 0, 255);
      }
  Grid out = across;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      for (int c = 0; c < 3; c++) {
        int acc = 0;
        for (int i = -h; i <= h; i++)
          acc += w[size_t(i + h)] * across[size_t(std::clamp(y + i, 0, height - 1))][size_t(x)][c];
        out[size_t(y)][size_t(x)][c] = std::clamp(acc / sum, 0, 255);
      }
  return out;
}

// The result is 1.8 times the source minus 0.8 times the blur, in integers: source 100 and blur 90
// give (1800000 - 720000) / 10000 = 108. Outside the region the blur equals the source, so the
// formula returns the source value there and needs no region test.
Grid ReferenceSharpen(const Grid& src, double r, int x1, int y1, int x2, int y2) {
  Grid b = ReferenceBlur(src, r, x1, y1, x2, y2);
  for (size_t y = 0; y < b.size(); y++)
    for (size_t x = 0; x < b[y].size(); x++)
      for (int c = 0; c < 3; c++)
        b[y][x][c] = std::clamp((src[y][x][c] * 18000 - b[y][x][c] * 8000) / 10000, 0, 255);
  return b;
}

struct RegionCase {
  const char* what;
  bool selection;
  int32_t ax, ay, bx, by;  // corners as the view gives them
};

// The corners are inclusive and meant for the 37 x 23 picture below. One case runs past the right
// edge at x = 60, and "one row" spans the full width, so its column pass draws on rows outside the
// selection.
const RegionCase kRegions[] = {
    {"whole picture", false, 0, 0, 0, 0},     {"selection", true, 5, 3, 20, 15},
    {"reversed corners", true, 20, 15, 5, 3}, {"at the right edge", true, 25, 2, 60, 20},
    {"one row", true, 0, 7, 36, 7},
};

TEST(Blur, MatchesThePlainReferenceBitForBit) {
  for (int32_t bpp : {24, 8, 1}) {
    Picture picture;
    test::MakeRandomPicture(&picture, 37, 23, bpp, uint32_t(bpp));
    const Grid src = GridOf(picture.get());
    for (const RegionCase& rc : kRegions)
      for (double r : {0.2, 0.3, 1.0, 2.5, 10.0})  // 0.2: weights beyond 16 bits
        for (bool blur : {true, false}) {
          SCOPED_TRACE(testing::Message() << bpp << " bits, " << rc.what << ", radius " << r
                                          << (blur ? " blur" : " sharpen"));
          // Covers the whole picture, with inclusive corners. The reference needs explicit bounds
          // even where the tested call gets a null region.
          PixelRect sel{0, 0, 36, 22};
          if (rc.selection) {
            ASSERT_TRUE(NormalizeSelection(rc.ax, rc.ay, rc.bx, rc.by, 37, 23, &sel));
          }
          Picture out;
          std::string error;
          ASSERT_TRUE(BlurOrSharpen(picture.get(), blur, r, rc.selection ? &sel : nullptr,
                                    out.get(), &error))
              << error;
          EXPECT_EQ(out->bpp, 24);
          const Grid expected = blur ? ReferenceBlur(src, r, sel.x1, sel.y1, sel.x2, sel.y2)
                                     : ReferenceSharpen(src, r, sel.x1, sel.y1, sel.x2, sel.y2);
          ASSERT_EQ(GridOf(out.get()), expected);
        }
  }
}

// A uniform colour v survives both modes, since the weighted sum divided by the weights is v and
// the sharpen formula gives (18000v - 8000v) / 10000 = v. Radius 0.1 gives int(1.5) = 1 tap, so
// even random pixels must come back the same.
TEST(Blur, UniformPicturesAndTheSmallestKernelChangeNothing) {
  Picture uniform;
  test::MakeUniform(&uniform, 31, 17, 0x4080C0);
  for (double r : {0.5, 2.0, 7.3, 10.0})
    for (bool blur : {true, false}) {
      Picture out;
      ASSERT_TRUE(BlurOrSharpen(uniform.get(), blur, r, nullptr, out.get(), nullptr));
      EXPECT_TRUE(test::SameBlock(out.get(), uniform.get())) << r << " " << blur;
    }
  Picture random, out;
  test::MakeRandomPicture(&random, 12, 9, 24, 5, true);
  ASSERT_TRUE(BlurOrSharpen(random.get(), true, 0.1, nullptr, out.get(), nullptr));
  EXPECT_TRUE(test::SameBlock(out.get(), random.get()));
  // The alpha plane comes along unchanged.
  ASSERT_TRUE(out->has_alpha);
  EXPECT_EQ(std::memcmp(out->alpha, random->alpha, 12 * 9), 0);
}

// The upper limit is inclusive: 10 passes and 10.01 does not. NaN must be refused too, and it is
// reported as too small. The tap counts follow the reference's formula, 5 * 10 + 1 = 51 and 5 * 2
// + 1 = 11.
TEST(Blur, RadiusLimits) {
  Picture p, out;
  test::MakeRandomPicture(&p, 4, 4, 24, 1);
  struct Case {
    double radius;
    const char* error;  // null: accepted
  } cases[] = {
      {10.0, nullptr},
      {0.01, nullptr},
      {10.01, "Radius is too big"},
      {11.0, "Radius is too big"},
      {0.0, "Radius is too small"},
      {-1.0, "Radius is too small"},
      {std::nan(""), "Radius is too small"},
  };
  for (const Case& c : cases) {
    std::string error;
    const int ok = BlurOrSharpen(p.get(), true, c.radius, nullptr, out.get(), &error);
    EXPECT_EQ(ok != 0, c.error == nullptr) << c.radius;
    if (c.error) {
      EXPECT_EQ(error, c.error) << c.radius;
    }
  }
  GaussianKernel k;
  ASSERT_TRUE(MakeGaussianKernel(10, &k, nullptr));
  EXPECT_EQ(k.taps, 51);
  ASSERT_TRUE(MakeGaussianKernel(2, &k, nullptr));
  EXPECT_EQ(k.taps, 11);
}

// The first string is the mode and the second the radius; empty strings are accepted. "1e300" is a
// valid number but far beyond the radius limit, so it must fail like the text that is no number.
TEST(Blur, ParameterStrings) {
  Picture p, out;
  test::MakeRandomPicture(&p, 6, 6, 24, 2);
  struct Case {
    const char* mode;
    const char* radius;
    bool ok;
  } cases[] = {{"1", "2.00", true}, {"0", "1.5", true},    {"", "", true},
               {"2", "1", false},   {"1", "abc", false},   {"1", "0", false},
               {"1", "nan", false}, {"1", "1e300", false}, {"x", "1", false}};
  for (const Case& c : cases) {
    const OperationParams params{{c.mode, c.radius, "", ""}};
    std::string error;
    EXPECT_EQ(RunBlur(params, p.get(), nullptr, out.get(), &error) != 0, c.ok)
        << c.mode << " " << c.radius << " " << error;
  }
}

TEST(Blur, SameBytesOnOneThreadAndOnMany) {
  Picture p;
  test::MakePhotoLike(&p, 301, 203, 7);
  PixelRect sel{10, 20, 250, 180};
  std::vector<std::vector<uint8_t>> results;
  for (int threads : {1, 3, 8}) {
    SetWorkerThreads(threads);
    for (bool blur : {true, false}) {
      Picture out;
      ASSERT_TRUE(BlurOrSharpen(p.get(), blur, 4.2, &sel, out.get(), nullptr));
      // Keeps the whole memory block, headers included, so the later comparison covers more than
      // the pixels.
      results.emplace_back(out->dib, out->dib + out->block_size);
    }
  }
  SetWorkerThreads(0);
  // Results alternate blur and sharpen, so entries 0 and 1 come from one thread and i % 2 picks
  // the one with the same mode: entry 5, sharpen on eight threads, is compared with entry 1.
  for (size_t i = 2; i < results.size(); i++) EXPECT_EQ(results[i], results[i % 2]);
}

// Binary PPM wants rows from the top and three bytes per pixel in the order red, green, blue. The
// narrowing to char keeps just the low eight bits of each shifted value.
void WritePpm(const Image* im, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << im->width << " " << im->height << "\n255\n";
  for (int32_t y = 0; y < im->height; y++)
    for (int32_t x = 0; x < im->width; x++) {
      const uint32_t c = Shown(im, x, y);
      const char rgb[3] = {char(c >> 16), char(c >> 8), char(c)};
      out.write(rgb, 3);
    }
}

TEST(Blur, WithinTwoLevelsOfImageMagick) {
  if (!test::HaveTool("convert-im6.q16")) GTEST_SKIP() << "convert-im6.q16 is not installed";
  test::TempFolder dir;
  Picture p;
  test::MakePhotoLike(&p, 120, 90, 3);
  WritePpm(p.get(), dir / "in.ppm");
  // In "0x2" the 0 lets ImageMagick choose the kernel size and 2 is the sigma. Its kernel need not
  // have the same taps or rounding, hence a tolerance of two levels instead of equality.
  ASSERT_EQ(test::RunStatus("convert-im6.q16 " + dir / "in.ppm" + " -blur 0x2 " + dir / "im.ppm"),
            0);
  test::Ppm im;
  ASSERT_TRUE(test::ReadPpm(dir / "im.ppm", &im));
  Picture out;
  ASSERT_TRUE(BlurOrSharpen(p.get(), true, 2, nullptr, out.get(), nullptr));
  int worst = 0;
  for (int32_t y = 0; y < 90; y++)
    for (int32_t x = 0; x < 120; x++) {
      const uint32_t a = Shown(out.get(), x, y), b = im.at(x, y);
      for (int s = 0; s < 24; s += 8)
        worst = std::max(worst, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
    }
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace glanc
