/*
 * Checks the operations that make one picture from another: mirror, flip and quarter turns,
 * negative and channel changes, gray copies, import of a packed DIB and sampling of a pixel grid.
 * The tests build a small picture, often with the shared pattern and an alpha plane, run the
 * operation and compare pixel by pixel with positions or values worked out here. Pictures store
 * the bottom row first, so Shown and the grid test turn rows over to count from the top. Row
 * padding is checked apart, as no pixel read reveals it.
 */
#include "image/image_transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/dib_import.h"
#include "image/image.h"
#include "image/image_test_util.h"
#include "image/pass_preview.h"

namespace glanc {
namespace {

using test::OwnedImage;

// The displayed picture as rows of 0xAARRGGBB, top row first.
std::vector<std::vector<uint32_t>> Shown(const Image* im) {
  std::vector<std::vector<uint32_t>> rows(size_t(im->height),
                                          std::vector<uint32_t>(size_t(im->width)));
  // Row 0 is the bottom one, so the row shown at y is height - 1 - y.
  for (int32_t y = 0; y < im->height; y++)
    for (int32_t x = 0; x < im->width; x++)
      rows[size_t(y)][size_t(x)] = GetPixel(im, x, im->height - 1 - y);
  return rows;
}

// Steps of 7 modulo 256 give neighbours different values, and one repeats only after 256 pixels,
// so a plane that moves wrongly shows up.
void FillAlpha(Image* im) {
  ASSERT_TRUE(AllocAlpha(im, 0, 1));
  for (int32_t i = 0; i < im->width * im->height; i++) im->alpha[i] = uint8_t(i * 7 + 1);
}

// Checks the bits behind the last pixel and then the bytes up to the stride. For 37 pixels at 1
// bit, 5 bytes are used, the mask is 0xFF >> 5 = 7, and bytes 5 to 7 must be zero.
void ExpectPaddingZero(const Image* im) {
  const int32_t used = (im->width * im->bpp + 7) / 8;
  for (int32_t y = 0; y < im->height; y++) {
    const uint8_t* row = RowAt(im, y);
    if (im->bpp < 8 && (im->width * im->bpp) % 8) {
      uint8_t last_bits = uint8_t(0xFF >> ((im->width * im->bpp) % 8));
      ASSERT_EQ(row[used - 1] & last_bits, 0) << "row " << y;
    }
    for (int32_t i = used; i < im->stride; i++) ASSERT_EQ(row[i], 0) << "row " << y;
  }
}

// The parameter is the bit depth.
class Geometry : public testing::TestWithParam<int> {};

TEST_P(Geometry, MirrorFlipAndQuarterTurnsMoveEveryPixel) {
  const int bpp = GetParam();
  // Odd sizes: padding inside the last byte and at the end of each row.
  for (auto [w, h] : {std::pair{37, 23}, std::pair{1, 5}, std::pair{9, 1}}) {
    SCOPED_TRACE(testing::Message() << bpp << " bits, " << w << "x" << h);
    OwnedImage im;
    test::FillPattern(im.get(), w, h, bpp);
    FillAlpha(im.get());
    // Taken after the alpha is filled, so the comparisons below cover alpha and colour together.
    const auto before = Shown(im.get());

    OwnedImage m;
    ASSERT_TRUE(CopyImage(m.get(), im.get()));
    MirrorImage(m.get());
    auto mirrored = Shown(m.get());
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) ASSERT_EQ(mirrored[y][x], before[y][w - 1 - x]);
    // Reversing whole bytes alone would carry the unused bits to the front of the row, so the
    // pixels have to be shifted back and the tail cleared.
    ExpectPaddingZero(m.get());

    OwnedImage f;
    ASSERT_TRUE(CopyImage(f.get(), im.get()));
    FlipImage(f.get());
    auto flipped = Shown(f.get());
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) ASSERT_EQ(flipped[y][x], before[h - 1 - y][x]);

    // A turn swaps width and height and with them the stride, so the result needs rows laid out
    // anew.
    for (bool left : {true, false}) {
      OwnedImage r;
      ASSERT_TRUE(CopyImage(r.get(), im.get()));
      ASSERT_TRUE(RotateImage(r.get(), left));
      ASSERT_EQ(r->width, h);
      ASSERT_EQ(r->height, w);
      ASSERT_EQ(r->bpp, im->bpp);
      ASSERT_EQ(r->colours, im->colours);
      auto turned = Shown(r.get());
      // Left: shown (X, Y) goes to (Y, width - 1 - X); right: to (height - 1 - Y, X).
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          // In a 37 x 23 picture the top left pixel goes to column 0, row 36 when turned left, and
          // to column 22, row 0 when turned right.
          if (left)
            ASSERT_EQ(turned[w - 1 - x][y], before[y][x]);
          else
            ASSERT_EQ(turned[x][h - 1 - y], before[y][x]);
        }
      ExpectPaddingZero(r.get());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, Geometry, testing::Values(1, 4, 8, 24));

TEST(Colours, NegativeAndPermutation) {
  OwnedImage rgb;
  ASSERT_TRUE(CreateImage(rgb.get(), 3, 1, 24));
  SetPixelRgb(rgb.get(), 0, 0, 0x00102030);  // red 0x10, green 0x20, blue 0x30
  OwnedImage pal;
  ASSERT_TRUE(CreateImage(pal.get(), 3, 1, 4));
  // Table bytes are blue, green, red. Entry 1 thus has the colour of the 24-bit pixel, and the
  // loop can expect the same results for both.
  pal->palette[4] = 0x30;
  pal->palette[5] = 0x20;
  pal->palette[6] = 0x10;
  SetIndex(pal.get(), 0, 0, 1);
  for (Image* im : {rgb.get(), pal.get()}) {
    NegativeImage(im);
    EXPECT_EQ(GetPixel(im, 0, 0), 0x00EFDFCFu);
    // A second negative restores the colour, so the channel change starts from 0x102030 again.
    NegativeImage(im);
    PermuteChannels(im, 2, 0, 1);  // red = old blue, green = old red, blue = old green
    EXPECT_EQ(GetPixel(im, 0, 0), 0x00301020u);
    PermuteChannels(im, 3, 0, 1);  // not a channel: unchanged
    EXPECT_EQ(GetPixel(im, 0, 0), 0x00301020u);
  }
}

TEST(Colours, GrayCopy) {
  OwnedImage rgb, gray;
  ASSERT_TRUE(CreateImage(rgb.get(), 2, 1, 24));
  SetPixelRgb(rgb.get(), 0, 0, 0x00FF0000);
  SetPixelRgb(rgb.get(), 1, 0, 0x00FFFFFF);
  std::string message;
  ASSERT_TRUE(GrayCopy(gray.get(), rgb.get(), &message));
  EXPECT_EQ(gray->bpp, 8);
  EXPECT_EQ(gray->gray, 1);
  // The table is a gray ramp, so the index is the gray level itself: full red gives 78030 / 1024 =
  // 76, rounded down.
  EXPECT_EQ(GetIndex(gray.get(), 0, 0), 255u * 306 / 1024);
  // White must stay 255, so the channel weights may lose nothing when added up.
  EXPECT_EQ(GetIndex(gray.get(), 1, 0), 255u);

  OwnedImage pal, gp;
  ASSERT_TRUE(CreateImage(pal.get(), 2, 1, 1));
  pal->palette[0] = 200;  // entry 0: blue 200
  pal->transparent = 0;
  SetIndex(pal.get(), 1, 0, 1);  // entry 1: white
  ASSERT_TRUE(GrayCopy(gp.get(), pal.get(), &message));
  EXPECT_EQ(GetIndex(gp.get(), 0, 0), 200u * 117 / 1024);
  // The transparent index has to follow its colour: entry 0 becomes gray level 22, and keeping 0
  // would mark black instead.
  EXPECT_EQ(gp->transparent, int32_t(200 * 117 / 1024));
  EXPECT_EQ(GetIndex(gp.get(), 1, 0), 255u);
}

// A packed DIB as the clipboard hands it over.
std::vector<uint8_t> Dib(int32_t w, int32_t h, uint16_t bpp, uint32_t compression, uint32_t used,
                         const std::vector<uint8_t>& rest) {
  // The header starts as zeros, so fields not set below stay 0. The rest holds whatever follows
  // it: masks or table, then rows.
  std::vector<uint8_t> d(40);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); };
  put32(0, 40);
  put32(4, uint32_t(w));
  put32(8, uint32_t(h));
  d[12] = 1;
  std::memcpy(&d[14], &bpp, 2);
  put32(16, compression);
  put32(32, used);
  d.insert(d.end(), rest.begin(), rest.end());
  return d;
}

TEST(PackedDib, DepthsTopDownAndBitFields) {
  std::string message;
  {
    // 8 bits, 2 colours, 3 x 2, top-down: the first stored row is the top one.
    auto d = Dib(3, -2, 8, 0, 2, {1, 2, 3, 0, 4, 5, 6, 0, 1, 0, 1, 0, 0, 1, 0, 0});
    // Each stored row is 3 indices and a padding byte, after a table of 8 bytes.
    OwnedImage im;
    ASSERT_TRUE(ImageFromPackedDib(im.get(), d.data(), d.size(), &message)) << message;
    EXPECT_EQ(im->colours, 2);
    // The negative height only tells the row order. The result has a positive one, with its rows
    // turned over.
    EXPECT_EQ(im->height, 2);
    EXPECT_EQ(GetPixel(im.get(), 0, 1), 0x00060504u);  // top row, first pixel: entry 1
    EXPECT_EQ(GetPixel(im.get(), 0, 0), 0x00030201u);  // bottom row: entry 0
    EXPECT_EQ(GetIndex(im.get(), 1, 0), 1u);
  }
  {
    // 16 bits without fields: 5-5-5. One pixel of full red, padded to 4 bytes.
    auto d = Dib(1, 1, 16, 0, 0, {0x00, 0x7C, 0, 0});
    OwnedImage im;
    ASSERT_TRUE(ImageFromPackedDib(im.get(), d.data(), d.size(), &message));
    EXPECT_EQ(im->bpp, 24);
    // Five bits are shifted up without filling the low ones: 31 becomes 248, not 255.
    EXPECT_EQ(GetPixel(im.get(), 0, 0), 0x00F80000u);
  }
  {
    // 32 bits with fields in red, green, blue byte order.
    auto d =
        Dib(1, 1, 32, 3, 0, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0x11, 0x22, 0x33, 0});
    OwnedImage im;
    // With compression 3, three 4-byte masks stand between the header and the pixel. The channels
    // must be found through them, not at fixed places.
    ASSERT_TRUE(ImageFromPackedDib(im.get(), d.data(), d.size(), &message));
    EXPECT_EQ(GetPixel(im.get(), 0, 0), 0x00112233u);
  }
  {
    // 5-6-5 fields: white reads 248, 252, 248.
    auto d =
        Dib(1, 1, 16, 3, 0, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0xFF, 0xFF, 0, 0});
    OwnedImage im;
    ASSERT_TRUE(ImageFromPackedDib(im.get(), d.data(), d.size(), &message));
    // Green has 6 bits, so its maximum is 63 * 4 = 252.
    EXPECT_EQ(GetPixel(im.get(), 0, 0), 0x00F8FCF8u);
  }
}

TEST(PackedDib, RefusesBlocksShorterThanTheirHeaderSays) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  };
  // A valid block: 9 bytes per row padded to 12, two rows. It is accepted at the end, which shows
  // that the changed copies fail for their one change.
  auto full = Dib(3, 2, 24, 0, 0, std::vector<uint8_t>(24, 7));
  auto short_rows = full;
  short_rows.pop_back();
  auto header_size = full;
  header_size[0] = 64;
  // There is room for the full table and both rows, so only the compression value can be the
  // reason to refuse.
  auto rle = Dib(3, 2, 8, 1, 0, std::vector<uint8_t>(1024 + 8));
  auto zero_width = Dib(0, 2, 24, 0, 0, std::vector<uint8_t>(24));
  auto bad_depth = Dib(3, 2, 2, 0, 0, std::vector<uint8_t>(64));
  // 2^40 pixels overflow 32-bit arithmetic, so the size has to be checked in a wider type.
  auto huge = Dib(1 << 20, 1 << 20, 24, 0, 0, {});
  auto table = Dib(3, 2, 8, 0, 0, std::vector<uint8_t>(100));  // 256 entries do not fit
  // INT32_MIN has no positive counterpart, so it must be refused before the height is negated.
  auto int_min = Dib(3, INT32_MIN, 8, 0, 0, std::vector<uint8_t>(2000));
  const Case cases[] = {
      {"rows cut", short_rows},
      {"header size", header_size},
      {"run-length", rle},
      {"zero width", zero_width},
      {"depth 2", bad_depth},
      {"huge", huge},
      {"table cut", table},
      {"INT32_MIN height", int_min},
      {"40 bytes only", std::vector<uint8_t>(full.begin(), full.begin() + 39)},
  };
  for (const Case& c : cases) {
    OwnedImage im;
    std::string message;
    // A refusal leaves a message and an empty picture.
    EXPECT_FALSE(ImageFromPackedDib(im.get(), c.block.data(), c.block.size(), &message)) << c.what;
    EXPECT_FALSE(message.empty()) << c.what;
    EXPECT_EQ(im->dib, nullptr) << c.what;
  }
  OwnedImage im;
  std::string message;
  EXPECT_TRUE(ImageFromPackedDib(im.get(), full.data(), full.size(), &message));
}

// The grid of an interlaced pass: every depth, odd sizes, steps that do and do not divide
// the size, a step larger than the picture.
TEST(Grid, SamplesTheGridPointsWithTheirColoursAndAlpha) {
  struct Case {
    int32_t bpp, width, height, stepX, stepY;
  };
  const Case cases[] = {{24, 41, 29, 8, 8}, {24, 41, 29, 1, 4}, {8, 17, 9, 2, 2},
                        {4, 13, 7, 4, 4},   {1, 19, 5, 8, 2},   {24, 3, 2, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bpp " << c.width << "x" << c.height << " /"
                                    << c.stepX << "," << c.stepY);
    OwnedImage source, grid;
    test::FillPattern(source.get(), c.width, c.height, c.bpp);
    FillAlpha(source.get());
    // An index only makes sense with a table; -1 stands for none.
    source->transparent = c.bpp == 24 ? -1 : 1;
    ASSERT_TRUE(SampleGrid(grid.get(), source.get(), c.stepX, c.stepY));
    // Sizes round up because the first point is at 0: 41 wide with step 8 gives 6 columns, at 0 to
    // 40. A step larger than the picture still gives one.
    EXPECT_EQ(grid->width, (c.width + c.stepX - 1) / c.stepX);
    EXPECT_EQ(grid->height, (c.height + c.stepY - 1) / c.stepY);
    // Depths with a table are widened to 8 bits. The transparent index stays the same, so the
    // entries must keep their order.
    EXPECT_EQ(grid->bpp, c.bpp == 24 ? 24 : 8);
    EXPECT_EQ(grid->transparent, source->transparent);
    ASSERT_TRUE(grid->has_alpha);
    for (int32_t y = 0; y < grid->height; y++)
      for (int32_t x = 0; x < grid->width; x++) {
        // Counted from the top in both pictures.
        const int32_t sx = x * c.stepX, sy = c.height - 1 - y * c.stepY;
        const int32_t gy = grid->height - 1 - y;
        ASSERT_EQ(GetPixel(grid.get(), x, gy) & 0xFFFFFF, GetPixel(source.get(), sx, sy) & 0xFFFFFF)
            << x << "," << y;
        ASSERT_EQ(grid->alpha[gy * grid->width + x], source->alpha[sy * c.width + sx]);
      }
  }
  OwnedImage empty, out;
  // A picture without pixels and a step of 0 are refused; the size formula would divide by that
  // step.
  EXPECT_FALSE(SampleGrid(out.get(), empty.get(), 2, 2));
  OwnedImage one;
  test::FillPattern(one.get(), 4, 4, 24);
  EXPECT_FALSE(SampleGrid(out.get(), one.get(), 0, 2));
}

}  // namespace
}  // namespace glanc
