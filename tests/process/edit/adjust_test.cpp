/*
 * Checks the colour adjustment at three levels: whole pictures through AdjustPicture, text
 * parameters through RunAdjust, and a 256-entry table through AdjustPreview. Expected works out
 * the curve for one channel value on its own, and the picture test compares it with the library
 * over the full input range 0 to 255. Palette pictures are expected to change in the palette, with
 * their indices left alone. The last preview test is one sequence of slider moves on the same
 * object, so its steps depend on their order.
 */
#include "process/colour_adjust.h"

#include <gtest/gtest.h>

#include <cmath>

#include "process/edit/edit_test_util.h"

namespace glanc {
namespace {

using test::Picture;

TEST(Adjust, DefaultsLeaveThePictureAsItIs) {
  for (int32_t bpp : {24, 8, 4, 1}) {
    Picture p, out;
    test::MakeRandomPicture(&p, 11, 6, bpp, uint32_t(bpp), true);
    ASSERT_TRUE(AdjustPicture(p.get(), AdjustValues{}, out.get(), nullptr));
    EXPECT_TRUE(test::Snap(out.get()) == test::Snap(p.get())) << bpp;
  }
}

// The result of one channel value as the adjustment defines it.
int Expected(const AdjustValues& v, int c, int x) {
  // Contrast turns the line around the middle level 128: k / 128 is the slope, and the 16384 added
  // below is 128 * 128, which puts back the 128 subtracted from the input. With contrast 0, k is
  // 128 and x comes out as x. With contrast 127, k is 255 and x = 100 gives (255 * -28 + 16384) /
  // 128 = 72.
  const int k = v.contrast + 128;
  const int u =
      std::clamp(v.brightness + (k * (x + v.balance[size_t(c)] - 128) + 16384) / 128, 0, 255);
  const int m = v.threshold[size_t(c)];
  // Gamma 100 is neutral and skips pow, whose result could land just below a whole number and be
  // cut to one level less.
  if (v.gamma == 100) return std::min(u, m);
  const double g = v.gamma / 100.0;
  // The divisor scales the curve so that 255 stays 255. The threshold is an upper limit applied
  // after gamma, and int() drops the fraction: with gamma 1, u = 254 gives about 172.1 and so 172.
  return int(std::min(double(m), std::pow(double(u), 1 / g) / (std::pow(255.0, 1 / g) / 255)));
}

TEST(Adjust, EachChannelFollowsItsCurve) {
  Picture p;
  CreateImage(p.get(), 256, 1, 24);
  // Column x holds grey level x in all three channels, so one row covers every possible input.
  for (int32_t x = 0; x < 256; x++) SetPixelRgb(p.get(), x, 0, uint32_t(x) * 0x010101u);
  const AdjustValues cases[] = {
      {.brightness = 40},
      {.contrast = -127},
      {.contrast = 127},
      {.gamma = 1},
      {.gamma = 699},
      {.brightness = -30,
       .contrast = 50,
       .gamma = 180,
       .balance = {20, -40, 255},
       .threshold = {200, 255, 0}},
  };
  for (const AdjustValues& v : cases) {
    Picture out;
    ASSERT_TRUE(AdjustPicture(p.get(), v, out.get(), nullptr));
    for (int32_t x = 0; x < 256; x++) {
      const uint32_t c = GetPixel(out.get(), x, 0);
      ASSERT_EQ(int((c >> 16) & 255), Expected(v, 0, x)) << x;
      ASSERT_EQ(int((c >> 8) & 255), Expected(v, 1, x)) << x;
      ASSERT_EQ(int(c & 255), Expected(v, 2, x)) << x;
    }
  }
  // Contrast -127 flattens every channel to about 128 + brightness.
  AdjustValues flat{.brightness = 10, .contrast = -127};
  Picture out;
  ASSERT_TRUE(AdjustPicture(p.get(), flat, out.get(), nullptr));
  // Here k is 1, so inputs 0 to 127 give 127 and 128 to 255 give 128. Brightness 10 makes that 137
  // or 138, hence the tolerance of 1.
  for (int32_t x = 0; x < 256; x++) EXPECT_NEAR(int(GetPixel(out.get(), x, 0) & 255), 138, 1);
}

TEST(Adjust, PalettePicturesKeepTheirIndices) {
  Picture p, out;
  test::MakeRandomPicture(&p, 9, 9, 8, 4, true);
  AdjustValues v{.brightness = 25, .threshold = {0, 255, 255}};
  ASSERT_TRUE(AdjustPicture(p.get(), v, out.get(), nullptr));
  EXPECT_EQ(std::memcmp(out->bits, p->bits, size_t(p->stride) * 9), 0);
  for (int32_t i = 0; i < 256; i++) {
    EXPECT_EQ(out->palette[i * 4 + 2], 0);  // red limited to 0
    EXPECT_EQ(out->palette[i * 4 + 3], p->palette[i * 4 + 3]);
  }
  EXPECT_EQ(out->transparent, p->transparent);
}

TEST(Adjust, ParameterStrings) {
  Picture p;
  test::MakeRandomPicture(&p, 5, 5, 24, 7);
  // Thresholds 255, 0, 255: green is 0 everywhere, red and blue unlimited.
  {
    Picture out;
    const OperationParams params{{"", "", "255,0,255", ""}};
    ASSERT_TRUE(RunAdjust(params, p.get(), out.get(), nullptr));
    for (int32_t y = 0; y < 5; y++)
      for (int32_t x = 0; x < 5; x++) {
        EXPECT_EQ(GetPixel(out.get(), x, y) & 0x00FF00, 0u);
        EXPECT_EQ(GetPixel(out.get(), x, y) & 0xFF00FF, GetPixel(p.get(), x, y) & 0xFF00FF);
      }
  }
  // The strings hold brightness, contrast and gamma, then the balance, then the thresholds. A list
  // may stop early, but a gap inside it, as in 1,,2, is refused. The last case does not fit in 32
  // bits and has to be reported as out of range, not wrapped round.
  struct Case {
    const char* s[3];
    const char* error;  // null: accepted
  } cases[] = {
      {{"0,0,100", "0,0,0", "255,255,255"}, nullptr},
      {{"5", "", ""}, nullptr},  // missing numbers keep their values
      {{" 1 , 2 ", "3", ""}, nullptr},
      {{"0,0,0", "", ""}, "Invalid gamma"},  // no division by a zero gamma
      {{"0,0,700", "", ""}, "Invalid gamma"},
      {{"256", "", ""}, "Invalid brightness"},
      {{"0,128", "", ""}, "Invalid contrast"},
      {{"abc", "", ""}, "Invalid brightness, contrast or gamma"},
      {{"1,,2", "", ""}, "Invalid brightness, contrast or gamma"},
      {{"", "300", ""}, "Invalid color balance"},
      {{"", "", "-1"}, "Invalid color threshold"},
      {{"", "", "99999999999"}, "Invalid color threshold"},
  };
  for (const Case& c : cases) {
    Picture out;
    std::string error;
    const OperationParams params{{c.s[0], c.s[1], c.s[2], ""}};
    const int ok = RunAdjust(params, p.get(), out.get(), &error);
    EXPECT_EQ(ok != 0, c.error == nullptr) << c.s[0] << "|" << c.s[1] << "|" << c.s[2];
    if (c.error) {
      EXPECT_EQ(error, c.error);
    }
  }
  // All nine values differ, so a field written or read in the wrong place makes the comparison
  // fail.
  AdjustValues v{
      .brightness = -3, .contrast = 4, .gamma = 250, .balance = {1, 2, 3}, .threshold = {9, 8, 7}};
  std::string strings[3];
  WriteAdjustStrings(v, strings);
  EXPECT_EQ(strings[0], "-3,4,250");
  AdjustValues back;
  const OperationParams params{{strings[0], strings[1], strings[2], ""}};
  ASSERT_TRUE(ReadAdjustStrings(params, &back, nullptr));
  EXPECT_TRUE(back == v);
}

TEST(AdjustPreview, SizeFitsAndIsNeverEmpty) {
  // One scale factor fits the picture into 160 x 128 without enlarging it. 50 x 1000 shrinks by
  // 0.128, so the width 6.4 becomes 6; 100000 x 1 would get a height of 0.0016, which is raised to
  // 1.
  struct Case {
    int32_t w, h, pw, ph;
  } cases[] = {
      {1000, 800, 160, 128}, {320, 128, 160, 64}, {100, 50, 100, 50},
      {50, 1000, 6, 128},    {100000, 1, 160, 1}, {1, 100000, 1, 128},
  };
  for (const Case& c : cases) {
    int32_t pw, ph;
    PreviewSize(c.w, c.h, &pw, &ph);
    EXPECT_EQ(pw, c.pw) << c.w << "x" << c.h;
    EXPECT_EQ(ph, c.ph) << c.w << "x" << c.h;
  }
}

TEST(AdjustPreview, AMovingSliderAppliesOnlyItsOwnAdjustmentAgain) {
  uint8_t table[1024] = {};
  for (int i = 0; i < 256; i++) table[i * 4] = table[i * 4 + 1] = table[i * 4 + 2] = uint8_t(i);
  AdjustPreview preview;
  preview.Start(table, 256);
  AdjustValues v;
  v.brightness = 20;
  preview.Moved(kSliderBrightness, v);
  EXPECT_EQ(preview.working[100 * 4], 120);
  // Moving it further starts again from the table without it: 100 + 30, not 100 + 50.
  v.brightness = 30;
  preview.Moved(kSliderBrightness, v);
  EXPECT_EQ(preview.working[100 * 4], 130);
  // Another slider: the brightness goes into the base, then the red balance on top.
  v.balance[0] = 10;
  preview.Moved(kSliderRedBalance, v);
  EXPECT_EQ(preview.working[100 * 4 + 2], 140);
  EXPECT_EQ(preview.working[100 * 4 + 1], 130);
  // A threshold counts as its channel's balance slider, and clamps.
  v.threshold[0] = 120;
  preview.Moved(kSliderRedThreshold, v);
  EXPECT_EQ(preview.working[100 * 4 + 2], 120);
  // Default values bring 100 back, so the preview has to keep the starting table apart from the
  // working one.
  preview.Rebuild(AdjustValues{});
  EXPECT_EQ(preview.working[100 * 4 + 2], 100);
}

}  // namespace
}  // namespace glanc
