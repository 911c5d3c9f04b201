/*
 * Checks the reduction of pictures to black and white, both by calling DitherPicture and through
 * RunDither with text parameters. Most tests feed a picture whose share of white pixels can be
 * worked out beforehand and compare that with the result. The others compare whole results between
 * thread counts or between the two entry points.
 */
#include <gtest/gtest.h>

#include <string>

#include "process/dither.h"
#include "process/parallel.h"
#include "process_test_util.h"

namespace glanc {
namespace {

using test::Picture;

// Holds 0 to 15 once each. The tests expect white where value x 16 is below the gray level, so
// gray 0 gives no white and levels from 241 up give all white.
constexpr int kThreshold[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Indexes are 0 or 1 in a 1-bit picture, so their sum is the number of white pixels.
double WhiteFraction(const Image* im) {
  int64_t white = 0;
  for (int32_t y = 0; y < im->height; y++)
    for (int32_t x = 0; x < im->width; x++) white += GetIndex(im, x, y);
  return double(white) / (double(im->width) * im->height);
}

// Index 0 must be black and index 1 white. WhiteFraction relies on this order, since it counts
// indexes and not colours.
void CheckBlackWhite(const Image* im) {
  ASSERT_EQ(im->bpp, 1);
  EXPECT_EQ(GetPixel(im, 0, 0) & 0xFFFFFF, GetIndex(im, 0, 0) ? 0xFFFFFFu : 0u);
  uint32_t e0, e1;
  std::memcpy(&e0, im->palette, 4);
  std::memcpy(&e1, im->palette + 4, 4);
  EXPECT_EQ(e0, 0u);
  EXPECT_EQ(e1, 0xFFFFFFu);
}

TEST(Dither, OrderedGivesTheMatrixFractionOnUniformGray) {
  for (int g = 0; g < 256; g += 3) {
    Picture src, out;
    // 64 and 32 are multiples of 4, so the picture holds whole matrix tiles and the fraction is
    // exact. Gray 99, for example, passes the values 0 to 6 (6 x 16 = 96), which gives 7/16.
    test::MakeGray(&src, 64, 32, uint8_t(g));
    ASSERT_TRUE(DitherPicture(src.get(), kDitherOrdered, out.get(), nullptr));
    int expected = 0;
    for (auto& row : kThreshold)
      for (int t : row) expected += t * 16 < g;
    EXPECT_DOUBLE_EQ(WhiteFraction(out.get()), expected / 16.0) << g;
  }
  // Gray 1: only the pixels at matrix value 0 (stored row 0 mod 4, column 0 mod 4).
  Picture src, out;
  test::MakeGray(&src, 8, 8, 1);
  ASSERT_TRUE(DitherPicture(src.get(), kDitherOrdered, out.get(), nullptr));
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++)
      EXPECT_EQ(GetIndex(out.get(), x, y), (x % 4 == 0 && y % 4 == 0) ? 1u : 0u) << x << "," << y;
}

TEST(Dither, DiffusionKeepsTheAverageLevel) {
  for (int method : {kDitherFloyd, kDitherOstromoukhov})
    for (int g : {5, 30, 64, 100, 127, 128, 129, 180, 230, 250}) {
      Picture src, out;
      test::MakeGray(&src, 160, 120, uint8_t(g));
      ASSERT_TRUE(DitherPicture(src.get(), method, out.get(), nullptr));
      CheckBlackWhite(out.get());
      // Diffusion only approximates the level: 0.01 of 160 x 120 pixels allows a drift of 192
      // pixels.
      EXPECT_NEAR(WhiteFraction(out.get()), g / 255.0, 0.01)
          << "method " << method << " gray " << g;
    }
}

TEST(Dither, AverageSplitsAtTheMean) {
  Picture src, out;
  CreateImage(src.get(), 10, 4, 24);
  // Three dark columns of about 32 and seven light ones of about 192 put the mean near 144,
  // between the two.
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 10; x++) SetPixelRgb(src.get(), x, y, x < 3 ? 0x202020 : 0xC0C0C0);
  ASSERT_TRUE(DitherPicture(src.get(), kDitherAverage, out.get(), nullptr));
  for (int x = 0; x < 10; x++) EXPECT_EQ(GetIndex(out.get(), x, 1), x < 3 ? 0u : 1u);
  // Uniform: every pixel is at the mean, so white.
  test::MakeGray(&src, 7, 5, 77);
  ASSERT_TRUE(DitherPicture(src.get(), kDitherAverage, out.get(), nullptr));
  EXPECT_EQ(WhiteFraction(out.get()), 1.0);
}

TEST(Dither, GrayIsWeightedGreenRedBlue) {
  // Pure green is gray (601 x 255) >> 10 = 149; pure red 76; blue 29.
  struct Case {
    uint32_t rgb;
    int gray;
  } cases[] = {{0x00FF00, 149}, {0xFF0000, 76}, {0x0000FF, 29}};
  // The three grays give different fractions, so mixed-up channels would show: 149 passes 10 of
  // the 16 values, 76 passes 5 and 29 passes 2.
  for (const Case& c : cases) {
    Picture src, out;
    test::MakeUniform(&src, 4, 4, c.rgb);
    ASSERT_TRUE(DitherPicture(src.get(), kDitherOrdered, out.get(), nullptr));
    int expected = 0;
    for (auto& row : kThreshold)
      for (int t : row) expected += t * 16 < c.gray;
    EXPECT_DOUBLE_EQ(WhiteFraction(out.get()), expected / 16.0) << std::hex << c.rgb;
  }
}

TEST(Dither, BlackStaysBlackAndWhiteStaysWhite) {
  for (int method = 0; method < kDitherCount; method++) {
    Picture black, white, out;
    test::MakeGray(&black, 9, 7, 0);
    test::MakeGray(&white, 9, 7, 255);
    ASSERT_TRUE(DitherPicture(white.get(), method, out.get(), nullptr));
    EXPECT_EQ(WhiteFraction(out.get()), 1.0) << method;
    ASSERT_TRUE(DitherPicture(black.get(), method, out.get(), nullptr));
    // A black picture has a mean of 0 and every pixel is at it, so the average method turns it
    // white.
    EXPECT_EQ(WhiteFraction(out.get()), method == kDitherAverage ? 1.0 : 0.0) << method;
  }
}

TEST(Dither, OnePixelWideAndHighPictures) {
  // With one column or row, a pixel lacks neighbours on two sides, which tests the edge handling
  // of methods that pass error on.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 57}, std::pair{57, 1}, std::pair{2, 2}})
    for (int method = 0; method < kDitherCount; method++) {
      Picture src, out;
      test::MakeRandom(&src, w, h, 3);
      ASSERT_TRUE(DitherPicture(src.get(), method, out.get(), nullptr));
      EXPECT_EQ(out->width, w);
      EXPECT_EQ(out->height, h);
    }
}

TEST(Dither, PalettePicturesAndThreads) {
  Picture src;
  CreateImage(src.get(), 123, 77, 4);
  MakeGrayPalette(src.get());
  // Diagonal bands use all 16 palette entries, and the odd width makes rows end in the middle of a
  // byte.
  for (int y = 0; y < 77; y++)
    for (int x = 0; x < 123; x++) SetIndex(src.get(), x, y, uint32_t(x + y) & 15);
  for (int method = 0; method < kDitherCount; method++) {
    Picture one, all;
    SetWorkerThreads(1);
    ASSERT_TRUE(DitherPicture(src.get(), method, one.get(), nullptr));
    SetWorkerThreads(5);
    ASSERT_TRUE(DitherPicture(src.get(), method, all.get(), nullptr));
    SetWorkerThreads(0);
    // Splitting the work over threads must not change the picture, even for methods where a pixel
    // depends on the error of earlier ones.
    EXPECT_TRUE(test::SameBlock(one.get(), all.get())) << method;
  }
}

TEST(Dither, MethodIsChecked) {
  Picture src, out;
  test::MakeGray(&src, 4, 4, 9);
  std::string error;
  // Methods run from 0 to kDitherCount - 1. A number outside that range is refused with the same
  // message here and when it comes as text, like the "7" below.
  EXPECT_FALSE(DitherPicture(src.get(), 4, out.get(), &error));
  EXPECT_EQ(error, "Invalid method");
  OperationParams p{{"7", "", "", ""}};
  EXPECT_FALSE(RunDither(p, src.get(), out.get(), &error));
  EXPECT_EQ(error, "Invalid method");
  OperationParams none{};
  ASSERT_TRUE(RunDither(none, src.get(), out.get(), &error));  // Ostromoukhov by default
  // The direct call names the method, so equal blocks prove which one empty parameters select.
  Picture direct;
  ASSERT_TRUE(DitherPicture(src.get(), kDitherOstromoukhov, direct.get(), nullptr));
  EXPECT_TRUE(test::SameBlock(out.get(), direct.get()));
}

}  // namespace
}  // namespace glanc
