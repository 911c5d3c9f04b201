/*
 * Tests the Canny, Sobel and Laplace edge maps on synthetic pictures whose edges are known
 * beforehand. The maps show edges dark on white: Canny gives 1 bit per pixel with index 0 for an
 * edge, the other two give 8-bit levels. MakeStep draws the input and IsEdge reads the Canny
 * output, both with y counted from the top, while the pixel accessors count rows from the bottom.
 * The last test checks parameter strings and equal bytes for different thread counts, and sets the
 * thread count back afterwards.
 */
#include "process/edges.h"

#include <gtest/gtest.h>

#include <functional>

#include "process/edit/edit_test_util.h"
#include "process/parallel.h"

namespace glanc {
namespace {

using test::Picture;

// A picture dark where dark(x, y) holds (y from the top), light elsewhere.
void MakeStep(Picture* p, int32_t w, int32_t h, const std::function<bool(int, int)>& dark) {
  // The two greys are 30 and 220, a contrast of 190. Rows are flipped with h - 1 - y on writing,
  // so that dark() can be given coordinates from the top.
  CreateImage(p->get(), w, h, 24);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++)
      SetPixelRgb(p->get(), x, h - 1 - y, dark(x, y) ? 0x1E1E1E : 0xDCDCDC);
}

bool IsEdge(const Image* im, int32_t x, int32_t y) {
  return GetIndex(im, x, im->height - 1 - y) == 0;
}

// A steep edge is followed row by row and a level one column by column, so that each scanned line
// meets the edge once. The crossing lies between two pixels: dark for x < 20 puts it at 19.5.
struct StepCase {
  const char* what;
  std::function<bool(int, int)> dark;
  bool rows;  // count edge pixels per row (else per column)
  // Where the ideal edge crosses row (or column) k.
  std::function<double(int)> crossing;
};

TEST(Canny, StepEdgesInFourOrientationsAreOnePixelWide) {
  constexpr int n = 40;
  const StepCase cases[] = {
      {"vertical", [](int x, int) { return x < 20; }, true, [](int) { return 19.5; }},
      {"vertical, light left", [](int x, int) { return x >= 20; }, true, [](int) { return 19.5; }},
      {"horizontal", [](int, int y) { return y < 17; }, false, [](int) { return 16.5; }},
      {"horizontal, light top", [](int, int y) { return y >= 17; }, false,
       [](int) { return 16.5; }},
      {"diagonal", [](int x, int y) { return x + y < n; }, true, [](int y) { return n - y - 0.5; }},
      {"other diagonal", [](int x, int y) { return x < y; }, true, [](int y) { return y - 0.5; }},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p, out;
    MakeStep(&p, n, n, c.dark);
    std::string error;
    ASSERT_TRUE(CannyEdges(p.get(), 1.0, 80, 40, out.get(), &error)) << error;
    ASSERT_EQ(out->bpp, 1);
    // Edges are black (index 0), the rest white.
    EXPECT_EQ(GetPixel(out.get(), 0, n - 1) & 0xFFFFFF, IsEdge(out.get(), 0, 0) ? 0u : 0xFFFFFFu);
    int total = 0;
    // Leaves out three lines at either end, where the picture's border could affect the result.
    for (int k = 3; k < n - 3; k++) {
      int count = 0;
      int where = -1;
      for (int i = 0; i < n; i++)
        if (c.rows ? IsEdge(out.get(), i, k) : IsEdge(out.get(), k, i)) {
          count++;
          where = i;
        }
      // Diagonal lines near the corners may run out of the picture.
      if (where < 0 && (c.crossing(k) < 2 || c.crossing(k) > n - 3)) continue;
      ASSERT_EQ(count, 1) << "line " << k;
      // A distance of at most 1 admits just the two pixels that touch the step: for a crossing at
      // 19.5 these are 19 and 20, as 18 is already 1.5 away.
      EXPECT_LE(std::abs(where - c.crossing(k)), 1.0) << "line " << k;
    }
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) total += IsEdge(out.get(), x, y);
    // Also counts the border lines skipped above, so stray pixels there are noticed. One pixel per
    // line makes 40, and two more are tolerated.
    EXPECT_LE(total, n + 2);
  }
}

TEST(Canny, UniformPicturesAndThresholds) {
  Picture flat, out;
  test::MakeUniform(&flat, 20, 10, 0x808080);
  ASSERT_TRUE(CannyEdges(flat.get(), 1, 80, 40, out.get(), nullptr));
  for (int32_t y = 0; y < 10; y++)
    for (int32_t x = 0; x < 20; x++) ASSERT_FALSE(IsEdge(out.get(), x, y));
  // A faint step: below the low threshold nothing, above the high one an edge; the order
  // the thresholds come in does not matter.
  Picture faint;
  MakeStep(&faint, 20, 10, [](int x, int) { return x < 10; });
  // Repaints the light half with 38, against 30 in the dark half. The step covers whole columns,
  // so the row direction does not matter here.
  for (int32_t y = 0; y < 10; y++)
    for (int32_t x = 10; x < 20; x++) SetPixelRgb(faint.get(), x, y, 0x262626);  // 8 above
  ASSERT_TRUE(CannyEdges(faint.get(), 1, 80, 40, out.get(), nullptr));
  EXPECT_FALSE(IsEdge(out.get(), 9, 5) || IsEdge(out.get(), 10, 5));
  // The same picture with low thresholds, now given smaller first. The edge may fall on either
  // side of the step, so column 9 or column 10 will do.
  ASSERT_TRUE(CannyEdges(faint.get(), 1, 5, 10, out.get(), nullptr));
  EXPECT_TRUE(IsEdge(out.get(), 9, 5) || IsEdge(out.get(), 10, 5));
}

TEST(Canny, WeakPixelsJoinedToStrongOnesAreKept) {
  // A vertical step whose contrast fades from strong at the top to weak at the bottom: with
  // hysteresis the whole line survives, though most of it is below the high threshold.
  auto make = [](Picture* p, int top_contrast) {
    CreateImage(p->get(), 30, 30, 24);
    for (int32_t y = 0; y < 30; y++)
      for (int32_t x = 0; x < 30; x++) {
        // Falls evenly from top_contrast in the first row to 15 in the last: with 80, row 15 gets
        // 80 - 65 * 15 / 29 = 47.
        const int contrast = top_contrast - (top_contrast - 15) * y / 29;
        const int light = x < 15 ? 100 : 100 + contrast;
        // The multiplication repeats the level in all three channels: 100 becomes 0x646464.
        SetPixelRgb(p->get(), x, 29 - y, uint32_t(light) * 0x010101u);
      }
  };
  // Counts the rows from 3 to 26 that hold exactly one edge pixel. There are 24 of them, so 24
  // means an unbroken line one pixel wide.
  auto lines = [](const Image* out) {
    int n = 0;
    for (int y = 3; y < 27; y++) {
      int count = 0;
      for (int x = 0; x < 30; x++) count += IsEdge(out, x, y);
      n += count == 1;
    }
    return n;
  };
  Picture p, out;
  make(&p, 80);
  ASSERT_TRUE(CannyEdges(p.get(), 1, 100, 20, out.get(), nullptr));
  EXPECT_EQ(lines(out.get()), 24);
  // Without a strong part nothing is kept.
  make(&p, 30);
  ASSERT_TRUE(CannyEdges(p.get(), 1, 100, 20, out.get(), nullptr));
  EXPECT_EQ(lines(out.get()), 0);
}

// Each step is also drawn with dark and light exchanged, except the diagonal, so a gradient of
// either sign has to show. A darkest level of 0 means that the edge reaches full strength
// somewhere.
TEST(Sobel, BothDirectionsAndBothPolaritiesShow) {
  const std::function<bool(int, int)> steps[] = {
      [](int x, int) { return x < 8; }, [](int x, int) { return x >= 8; },
      [](int, int y) { return y < 8; }, [](int, int y) { return y >= 8; },
      [](int x, int y) { return x + y < 16; }};
  for (const auto& dark : steps) {
    Picture p, out;
    MakeStep(&p, 16, 16, dark);
    ASSERT_TRUE(SobelEdges(p.get(), out.get(), nullptr));
    ASSERT_EQ(out->bpp, 8);
    int darkest = 255;
    for (int32_t y = 0; y < 16; y++)
      for (int32_t x = 0; x < 16; x++) darkest = std::min<int>(darkest, GetIndex(out.get(), x, y));
    EXPECT_EQ(darkest, 0);
  }
}

TEST(EdgeMaps, UniformPicturesAreWhite) {
  Picture flat;
  test::MakeUniform(&flat, 9, 5, 0x336699);
  for (auto run : {SobelEdges, LaplaceEdges}) {
    Picture out;
    ASSERT_TRUE(run(flat.get(), out.get(), nullptr));
    for (int32_t y = 0; y < 5; y++)
      for (int32_t x = 0; x < 9; x++) ASSERT_EQ(GetPixel(out.get(), x, y) & 0xFFFFFF, 0xFFFFFFu);
  }
}

// Canny and Sobel refuse a picture two pixels wide, while Laplace takes even a single pixel. With
// the border repeated, its 24 neighbours equal the centre, the sum is 0 and the result is white,
// 255.
TEST(EdgeMaps, SmallPictures) {
  Picture thin, out;
  test::MakeRandomPicture(&thin, 2, 100, 24, 1);
  std::string error;
  EXPECT_FALSE(CannyEdges(thin.get(), 1, 80, 40, out.get(), &error));
  EXPECT_EQ(error, "Image too small");
  error.clear();
  EXPECT_FALSE(SobelEdges(thin.get(), out.get(), &error));
  EXPECT_EQ(error, "Image too small");
  EXPECT_TRUE(LaplaceEdges(thin.get(), out.get(), &error));
  Picture dot;
  test::MakeRandomPicture(&dot, 1, 1, 8, 2);
  EXPECT_TRUE(LaplaceEdges(dot.get(), out.get(), &error));
  EXPECT_EQ(GetIndex(out.get(), 0, 0), 255u);
}

TEST(Laplace, MatchesTheKernelWithEdgesRepeated) {
  Picture p, out;
  test::MakeRandomPicture(&p, 9, 7, 4, 3);
  ASSERT_TRUE(LaplaceEdges(p.get(), out.get(), nullptr));
  auto gray = [&](int x, int y) {
    const uint32_t c = GetPixel(p.get(), std::clamp(x, 0, 8), std::clamp(y, 0, 6));
    // The integer weights add up to 306 + 601 + 117 = 1024, so the shift by 10 maps white to
    // exactly 255.
    return int((((c >> 16) & 255) * 306 + ((c >> 8) & 255) * 601 + (c & 255) * 117) >> 10);
  };
  for (int y = 0; y < 7; y++)
    for (int x = 0; x < 9; x++) {
      int v = 0;
      // Takes 24 times the centre minus its 24 neighbours. A pixel 10 levels above all of them
      // gives 240 and is stored as 255 - 240 = 15; a negative sum is clamped to 0 and stays white.
      for (int j = -2; j <= 2; j++)
        for (int i = -2; i <= 2; i++) v += (i || j) ? -gray(x + i, y + j) : 24 * gray(x, y);
      ASSERT_EQ(int(GetIndex(out.get(), x, y)), 255 - std::clamp(v, 0, 255)) << x << "," << y;
    }
}

TEST(EdgeMaps, ParametersAndThreads) {
  Picture p;
  test::MakePhotoLike(&p, 211, 97, 4);
  // The strings are the method, the radius, the high threshold and the low one. Empty strings are
  // accepted, while a method of 3, a threshold of 256 and one of -1 are refused.
  struct Case {
    const char* s[4];
    bool ok;
  } cases[] = {
      {{"", "", "", ""}, true},        {{"1", "", "", ""}, true},
      {{"2", "", "", ""}, true},       {{"0", "2.5", "120", "60"}, true},
      {{"3", "", "", ""}, false},      {{"0", "0", "", ""}, false},
      {{"0", "11", "", ""}, false},    {{"0", "1", "256", ""}, false},
      {{"0", "1", "80", "-1"}, false}, {{"0", "x", "", ""}, false},
  };
  for (const Case& c : cases) {
    Picture out;
    std::string error;
    const OperationParams params{{c.s[0], c.s[1], c.s[2], c.s[3]}};
    EXPECT_EQ(RunEdges(params, p.get(), out.get(), &error) != 0, c.ok)
        << c.s[0] << " " << c.s[1] << " " << c.s[2] << " " << c.s[3] << ": " << error;
  }
  std::vector<std::vector<uint8_t>> results;
  for (int threads : {1, 4}) {
    SetWorkerThreads(threads);
    for (int method : {kEdgeCanny, kEdgeLaplace, kEdgeSobel}) {
      Picture out;
      ASSERT_TRUE(DetectEdges(p.get(), method, 1.5, 60, 20, out.get(), nullptr));
      results.emplace_back(out->dib, out->dib + out->block_size);
    }
  }
  SetWorkerThreads(0);
  // Three methods run per thread count, so entry i - 3 is the same method on one thread.
  for (size_t i = 3; i < results.size(); i++) EXPECT_EQ(results[i], results[i - 3]);
}

}  // namespace
}  // namespace glanc
