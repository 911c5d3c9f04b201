/*
 * Checks the reduction of pictures to 256, 16 or 2 colours, from the colour tables and pixel
 * indices to the batch step that reads its parameters as text. Fixtures and generated pictures go
 * through ReducePicture with each of three methods, and the result is judged by its indices, its
 * colours and its MeasureError value. Two references stand outside the tested code: a plain error
 * diffusion loop for DiffuseRows, and ImageMagick's compare for the error measure. The worker
 * thread count is shared by the whole process, so tests that change it set it back to 0, the
 * default, when they are done.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "process/error_diffusion.h"
#include "process/error_measure.h"
#include "process/nearest_colour.h"
#include "process/parallel.h"
#include "process/reduce.h"
#include "process/reduce_colours.h"
#include "process_test_util.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Picture;

const char* const kFixtures[] = {"rose.bmp", "plasma.bmp", "drawing.bmp"};

// The loader is local and its frames go with it, so the picture handed out is a copy of the first
// frame. A false result covers both a failed load and a failed copy.
bool LoadFixture(const char* name, Picture* p) {
  PictureLoader loader;
  if (!loader.LoadFile(std::string(GLANC_TEST_DATA) + "/process/" + name)) return false;
  return CopyImage(p->get(), &loader.info.frames[0]);
}

// Indices in use, and a check that each lies in the table.
void CheckIndices(const Image* im, int depth, const char* what) {
  // An ASSERT that fails in here leaves this helper only, and the calling test goes on with its
  // next combination; `what` is therefore part of each message.
  ASSERT_EQ(im->bpp, depth) << what;
  ASSERT_EQ(im->colours, 1 << depth) << what;
  std::set<uint32_t> used;
  for (int32_t y = 0; y < im->height; y++)
    for (int32_t x = 0; x < im->width; x++) {
      // The index is tested against the table size on its own, since a colour looked up through a
      // bad index could still look plausible.
      uint32_t i = GetIndex(im, x, y);
      ASSERT_LT(i, uint32_t(im->colours)) << what;
      used.insert(i);
    }
  EXPECT_LE(test::ColoursOf(im).size(), size_t(1) << depth) << what;
  if (depth == 1) {
    // Both table entries are read as whole four-byte values, so the comparison also demands a zero
    // fourth byte. Either order of black and white passes, because the methods are free to choose
    // which comes first. The value first given to e0 is overwritten at once.
    uint32_t e0 = GetPixel(im, 0, 0), e1;
    std::memcpy(&e0, im->palette, 4);
    std::memcpy(&e1, im->palette + 4, 4);
    EXPECT_TRUE((e0 == 0 && e1 == 0xFFFFFF) || (e0 == 0xFFFFFF && e1 == 0)) << what;
  }
}

TEST(Reduce, EveryMethodTargetAndDiffusionOnTheFixtures) {
  for (const char* name : kFixtures) {
    Picture src;
    ASSERT_TRUE(LoadFixture(name, &src)) << name;
    // Three methods, three depths and diffusion on or off make 18 runs for each fixture. The 10
    // passed along is the sampling factor, which matters to the neural net only.
    for (int method : {kNeuralNet, kOctree, kWu})
      for (int depth : {8, 4, 1})
        for (bool diffuse : {false, true}) {
          Picture out;
          std::string error;
          std::string what = std::string(name) + " method " + std::to_string(method) + " depth " +
                             std::to_string(depth) + (diffuse ? " diffused" : "");
          ASSERT_TRUE(ReducePicture(src.get(), depth, method, diffuse, 10, out.get(), &error))
              << what << ": " << error;
          CheckIndices(out.get(), depth, what.c_str());
          // Not wildly off: 256 colours of a photograph stay close.
          // Never worse than the two-colour extreme; 256 colours of these stay close.
          const double mse = MeasureError(src.get(), out.get());
          // The measure adds the squared differences of the three channels, so its largest
          // possible value is 3 * 255 * 255 = 195075. The limits of 700, 2500 and 45000 are to be
          // read against that, not against 65025.
          EXPECT_LT(mse, depth == 8 ? 700 : depth == 4 ? 2500 : 45000) << what;
        }
  }
}

// A much tighter limit than the 700 above, for one fixture and one method: 20 means a difference
// of about 2.6 levels in each channel.
TEST(Reduce, FewColoursOfADrawingStayCloseWithWu) {
  Picture src, out;
  ASSERT_TRUE(LoadFixture("drawing.bmp", &src));
  ASSERT_TRUE(ReducePicture(src.get(), 8, kWu, false, 10, out.get(), nullptr));
  EXPECT_LT(MeasureError(src.get(), out.get()), 20);
}

TEST(Reduce, AWhitePictureOf24MegapixelsKeepsItsColour) {
  Picture src;
  // The size matters: 24,000,000 pixels of 255 add up to 6,120,000,000 in each channel, more than
  // an unsigned 32-bit sum can hold. A smaller white picture would not reach that range.
  ASSERT_TRUE(CreateImage(src.get(), 6000, 4000, 24));
  std::memset(src->bits, 255, size_t(src->stride) * 4000);
  Picture out;
  ASSERT_TRUE(WuReduceColours(out.get(), src.get(), 8));
  EXPECT_EQ(GetPixel(out.get(), 0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(GetPixel(out.get(), 5999, 3999) & 0xFFFFFF, 0xFFFFFFu);
  // Every pixel takes the one colour made; the rest of the table is black.
  EXPECT_EQ(GetIndex(out.get(), 3000, 2000), 0u);
  EXPECT_EQ(GetPixel(out.get(), 0, 0), GetPixel(out.get(), 4321, 1234));
  uint32_t second;
  // Entry 1 starts at byte 4 of the table. All four of its bytes must be zero, so an entry that no
  // pixel uses is written as black and not left with stray values.
  std::memcpy(&second, out->palette + 4, 4);
  EXPECT_EQ(second, 0u);
}

// A picture of one shade must come out as one colour, the nearer of black and white: 0x101010 goes
// to black and 0xE0E0E0 to white. With diffusion only the two pure shades are tried, since they
// leave no error to pass on.
TEST(Reduce, UniformPicturesToTwoColoursKeepTheirShade) {
  struct Case {
    uint32_t colour, expected;
  } cases[] = {
      {0x000000, 0x000000}, {0xFFFFFF, 0xFFFFFF}, {0x101010, 0x000000}, {0xE0E0E0, 0xFFFFFF}};
  for (const Case& c : cases)
    for (int method : {kNeuralNet, kOctree, kWu})
      for (bool diffuse : {false, true}) {
        // Diffusing a gray between them makes a pattern, as it should.
        if (diffuse && c.colour != c.expected) continue;
        Picture src, out;
        test::MakeUniform(&src, 16, 8, c.colour);
        ASSERT_TRUE(ReducePicture(src.get(), 1, method, diffuse, 10, out.get(), nullptr));
        auto got = test::ColoursOf(out.get());
        ASSERT_EQ(got.size(), 1u) << std::hex << c.colour << " method " << method << diffuse;
        EXPECT_EQ(*got.begin(), c.expected) << std::hex << c.colour << " method " << method;
      }
}

TEST(Reduce, TwoColourTablesArePureBlackAndWhite) {
  // Dark blue and light yellow: whatever the method, black and white come out, and the
  // darker area is the black one.
  Picture src;
  // Two flat halves of ten columns each. Neither colour is a gray, so each method has to turn its
  // own two colours into black and white; the pixels read later, at x = 2 and x = 17, lie well
  // inside the halves.
  CreateImage(src.get(), 20, 10, 24);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 20; x++) SetPixelRgb(src.get(), x, y, x < 10 ? 0x101060 : 0xF0F080);
  for (int method : {kNeuralNet, kOctree, kWu}) {
    Picture out;
    ASSERT_TRUE(ReducePicture(src.get(), 1, method, false, 1, out.get(), nullptr));
    EXPECT_EQ(GetPixel(out.get(), 2, 2) & 0xFFFFFF, 0u) << method;
    EXPECT_EQ(GetPixel(out.get(), 17, 2) & 0xFFFFFF, 0xFFFFFFu) << method;
  }
}

TEST(Reduce, PalettePicturesAreReducedThroughTheirTable) {
  Picture src, out;
  // An odd width makes a 4-bit row end in the middle of a byte: 33 pixels need 16.5 bytes. The
  // table runs from red at entry 0 to blue at entry 255, with blue in byte 0 and red in byte 2 of
  // an entry.
  CreateImage(src.get(), 33, 9, 8);
  for (int i = 0; i < 256; i++) {
    src->palette[i * 4] = uint8_t(i);
    src->palette[i * 4 + 2] = uint8_t(255 - i);
  }
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 33; x++) SetIndex(src.get(), x, y, uint32_t(x * 7 + y) & 255);
  ASSERT_TRUE(ReducePicture(src.get(), 4, kOctree, true, 10, out.get(), nullptr));
  CheckIndices(out.get(), 4, "octree 8 to 4");
}

// Pictures of 1, 2 and 7 pixels are smaller than the sampling factor of 30, and 13 x 11 gives 143
// pixels, fewer than the 256 entries asked for at depth 8. The same `out` takes nine results in a
// row, so a target that already holds a picture must be accepted.
TEST(Reduce, TinyPicturesLearnWithoutSteps) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 7}, std::pair{13, 11}}) {
    Picture src, out;
    test::MakeRandom(&src, w, h, 4);
    for (int depth : {8, 4, 1})
      for (int method : {kNeuralNet, kOctree, kWu})
        ASSERT_TRUE(ReducePicture(src.get(), depth, method, true, 30, out.get(), nullptr));
  }
}

// Diffusion is off, so a pixel's index depends on its own colour and the table alone, and the
// split into parts must not show. SameBlock compares the table as well as the indices.
TEST(Reduce, MappingOnAllThreadsGivesTheSameIndices) {
  Picture src;
  test::MakePhotoLike(&src, 257, 311, 8);
  for (int method : {kNeuralNet, kOctree, kWu}) {
    Picture one, all;
    SetWorkerThreads(1);
    ASSERT_TRUE(ReducePicture(src.get(), 8, method, false, 3, one.get(), nullptr));
    SetWorkerThreads(6);
    ASSERT_TRUE(ReducePicture(src.get(), 8, method, false, 3, all.get(), nullptr));
    SetWorkerThreads(0);
    EXPECT_TRUE(test::SameBlock(one.get(), all.get())) << method;
  }
}

// Floyd-Steinberg written out plainly, with the full scan for the nearest entry: rows in
// stored order, even rows left to right and odd rows right to left, 7/16 to the next pixel
// of the row, 3/16, 5/16 and 1/16 to the pixels at x - 1, x and x + 1 of the next row, each
// sum clamped to 0..255 as it is added; error that would leave the picture is dropped.
std::vector<uint8_t> PlainDiffusion(const Image* src, const std::vector<uint32_t>& table) {
  const int32_t w = src->width, h = src->height;
  // The working copy is packed, w * 3 bytes to a row without padding, so that one formula finds
  // any pixel. It takes the error as it spreads, while the source stays untouched.
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 3), out(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; y++)
    std::memcpy(&px[size_t(y) * size_t(w) * 3], RowAt(src, y), size_t(w) * 3);
  // Clamping at each addition makes the order of the additions part of the result: 250 + 10 stops
  // at 255, and -10 then gives 245, where adding both first would leave 250.
  auto add = [&](int32_t x, int32_t y, int c, int32_t e) {
    if (x < 0 || x >= w || y >= h) return;
    uint8_t& v = px[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)];
    v = uint8_t(std::clamp(int32_t(v) + e, 0, 255));
  };
  for (int32_t y = 0; y < h; y++)
    for (int32_t i = 0; i < w; i++) {
      const bool right = y % 2 == 0;
      // Odd rows walk backwards: with w = 5, step i = 0 lands on x = 4 and i = 4 on x = 0.
      const int32_t x = right ? i : w - 1 - i;
      const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 3];
      const uint32_t colour = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      const int k = LinearNearest(table.data(), int(table.size()), colour);
      out[size_t(y) * size_t(w) + size_t(x)] = uint8_t(k);
      // Pixels are stored blue, green, red while table entries are 0x00RRGGBB, so channel 0 is
      // matched with the lowest byte of the entry.
      const int32_t err[3] = {int32_t(p[0]) - int32_t(table[size_t(k)] & 255),
                              int32_t(p[1]) - int32_t(table[size_t(k)] >> 8 & 255),
                              int32_t(p[2]) - int32_t(table[size_t(k)] >> 16 & 255)};
      for (int c = 0; c < 3; c++) {
        // Integer division cuts toward zero, and what is cut is lost. An error of 10 hands on
        // 70/16 = 4, 30/16 = 1, 50/16 = 3 and 10/16 = 0, so 8 of the 10 travel on. A rewrite with
        // shifts would treat negative errors differently.
        add(right ? x + 1 : x - 1, y, c, err[c] * 7 / 16);
        add(x - 1, y + 1, c, err[c] * 3 / 16);
        add(x, y + 1, c, err[c] * 5 / 16);
        add(x + 1, y + 1, c, err[c] * 1 / 16);
      }
    }
  return out;
}

TEST(Reduce, DiffusionEqualsThePlainLoopOnAnyThreadCount) {
  std::mt19937 rng(5);
  std::vector<std::vector<uint32_t>> tables;
  for (int n : {2, 16, 31, 200, 256}) {
    std::vector<uint32_t> t;
    for (int i = 0; i < n; i++) t.push_back(rng() & 0xFFFFFF);
    tables.push_back(t);
  }
  // Six levels per channel, 51 apart, make 216 entries. For i = 43 the steps are 43/36 = 1, 43/6 %
  // 6 = 1 and 43 % 6 = 1, which gives 0x333333. Ties between entries show whether both searches
  // settle on the same one.
  std::vector<uint32_t> cube;  // a regular cube: many colours halfway between entries
  for (uint32_t i = 0; i < 216; i++)
    cube.push_back((i / 36 * 51) << 16 | (i / 6 % 6 * 51) << 8 | i % 6 * 51);
  tables.push_back(cube);
  Picture photo, noise;
  test::MakePhotoLike(&photo, 97, 41, 3);
  test::MakeRandom(&noise, 40, 23, 9);
  for (const Picture* src : {&photo, &noise})
    for (const auto& table : tables) {
      const std::vector<uint8_t> want = PlainDiffusion(src->get(), table);
      for (int threads : {1, 6}) {
        SetWorkerThreads(threads);
        Picture out;
        // DiffuseRows writes into a picture that already has its size and depth. Its colour table
        // is not filled here, because only indices are compared.
        ASSERT_TRUE(CreateImage(out.get(), src->get()->width, src->get()->height, 8));
        ASSERT_TRUE(DiffuseRows(src->get(), table, out.get()));
        for (int32_t y = 0; y < out.get()->height; y++)
          for (int32_t x = 0; x < out.get()->width; x++)
            ASSERT_EQ(GetIndex(out.get(), x, y),
                      want[size_t(y) * size_t(out.get()->width) + size_t(x)])
                << table.size() << " entries, " << threads << " threads, at " << x << "," << y;
      }
      SetWorkerThreads(0);
    }
}

TEST(DecreaseBpp, ParametersAreCheckedInTheRun) {
  Picture src;
  test::MakePhotoLike(&src, 30, 20, 1);
  // The four strings are method, diffusion flag, sampling factor and depth, in that order. `bpp`
  // is 0 where the run refuses, as `out` must then stay empty.
  struct Case {
    const char* p[4];
    int ok;
    int bpp;
    const char* error;
  } cases[] = {
      {{"", "", "", ""}, 1, 8, ""},  // Wu to 256 colours
      {{"0", "0", "31", "8"}, 0, 0, "Invalid factor"},
      {{"0", "0", "0", "8"}, 0, 0, "Invalid factor"},
      {{"2", "0", "31", "4"}, 1, 4, ""},  // the factor is the neural net's only
      {{"3", "0", "10", "8"}, 0, 0, "Invalid method"},
      {{"1", "2", "10", "8"}, 0, 0, "Invalid error diffusion flag"},
      {{"1", "1", "10", "2"}, 0, 0, "Invalid depth"},
      {{"1", "1", "10", "24"}, 0, 0, "Invalid depth"},
      {{"1", "1", "10", "1"}, 1, 1, ""},
  };
  for (const Case& c : cases) {
    OperationParams p{{c.p[0], c.p[1], c.p[2], c.p[3]}};
    Picture out;
    std::string error;
    EXPECT_EQ(RunDecreaseBpp(p, src.get(), out.get(), &error), c.ok) << c.p[0] << " " << c.p[3];
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(out->bpp, c.bpp);
  }
  // Not below the picture's depth: nothing to do.
  Picture four, out;
  ASSERT_TRUE(ReducePicture(src.get(), 4, kWu, false, 10, four.get(), nullptr));
  OperationParams p{{"2", "0", "10", "4"}};
  EXPECT_EQ(RunDecreaseBpp(p, four.get(), out.get(), nullptr), 1);
  // Success with an empty `out` means that the picture stays as it is; a caller has to look at
  // both.
  EXPECT_EQ(out->dib, nullptr);
}

TEST(ReduceColours, WritersGetWuThroughThePictureModel) {
  // The picture model reaches the reducer through this hook, so it must be set before
  // ReduceColours is called. The result must equal ReducePicture with Wu and no diffusion byte for
  // byte, and a depth of 24 is refused.
  SetColourReducer(WuReduceColours);
  Picture src, out;
  ASSERT_TRUE(LoadFixture("rose.bmp", &src));
  ASSERT_TRUE(ReduceColours(out.get(), src.get(), 8));
  EXPECT_EQ(out->bpp, 8);
  Picture direct;
  ASSERT_TRUE(ReducePicture(src.get(), 8, kWu, false, 10, direct.get(), nullptr));
  EXPECT_TRUE(test::SameBlock(out.get(), direct.get()));
  EXPECT_FALSE(ReduceColours(out.get(), src.get(), 24));
}

// ---- the error measure against ImageMagick ----

bool SaveBmp(const Image* im, const std::string& path) {
  // The encoder works on a copy placed in frame 0 of its own context. That context is freed after
  // the save whether or not the save succeeded, and the caller's picture is left as it was.
  SaveContext context;
  Image* frame = GetFrame(&context.info, 0);
  if (!CopyImage(frame, im)) return false;
  int ok = SaveImage(FindEncoder("BMP"), &context, path);
  FreePictureInfo(&context.info);
  return ok;
}

TEST(ErrorMeasure, AgreesWithImageMagicksMse) {
  if (!test::HaveTool("compare")) GTEST_SKIP() << "ImageMagick compare is not installed";
  test::TempFolder dir("reduce");
  for (const char* name : kFixtures)
    for (int depth : {8, 4, 1}) {
      Picture src, out;
      ASSERT_TRUE(LoadFixture(name, &src));
      // Only depth 4 is diffused, which brings a diffused result into the comparison without
      // doubling the runs of the external tool.
      ASSERT_TRUE(ReducePicture(src.get(), depth, kWu, depth == 4, 10, out.get(), nullptr));
      const double ours = MeasureError(src.get(), out.get());
      const std::string a = dir / "a.bmp", b = dir / "b.bmp";
      ASSERT_TRUE(SaveBmp(src.get(), a));
      ASSERT_TRUE(SaveBmp(out.get(), b));
      // compare prints the measure on standard error and exits with 1 when the pictures differ.
      const std::string line =
          test::RunCommand("compare -precision 12 -metric MSE " + test::Quote(a) + " " +
                           test::Quote(b) + " null: 2>&1")
              .out;
      ASSERT_FALSE(line.empty());
      // "raw (normalised)": normalised is the mean of (difference / 255)^2 over the channels.
      const char* open = std::strchr(line.c_str(), '(');
      ASSERT_NE(open, nullptr) << line;
      // ImageMagick averages over the three channels on a 0..1 scale, while MeasureError adds the
      // channels on a 0..255 scale. Differences of 1, 2 and 3 give 14 here and 14 / 3 / 65025
      // there, hence the factor 3 * 255 * 255.
      const double magick = std::strtod(open + 1, nullptr) * 3 * 255 * 255;
      EXPECT_NEAR(ours, magick, 0.01) << name << " depth " << depth << ": " << line;
    }
}

TEST(ErrorMeasure, Formatting) {
  // Digits after the second are cut, not rounded: 12.3456 gives 12.34. Binary 7.05 is slightly
  // below 7.05, so a bare cut of its exact value would print 7.04; the third case rules that out.
  EXPECT_EQ(FormatError(12.3456), "MSE = 12.34");
  EXPECT_EQ(FormatError(0.0), "MSE = 0.00");
  EXPECT_EQ(FormatError(7.05), "MSE = 7.05");
  EXPECT_EQ(FormatError(-1.5), "MSE = -1.50");
  Picture a, b;
  test::MakeUniform(&a, 3, 2, 0x000000);
  test::MakeUniform(&b, 3, 2, 0x010203);
  // 1 + 4 + 9 = 14 for each pixel, averaged over the pixels but not over the channels. Below, 3 x
  // 2 against 2 x 3 has the same number of pixels and still gives -1, because width and height
  // must each match.
  EXPECT_DOUBLE_EQ(MeasureError(a.get(), b.get()), 14.0);
  test::MakeUniform(&b, 2, 3, 0);
  EXPECT_EQ(MeasureError(a.get(), b.get()), -1);
}

}  // namespace
}  // namespace glanc
