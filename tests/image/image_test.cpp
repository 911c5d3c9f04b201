/*
 * Checks the picture block and the functions around it: creation and reuse of the block, the
 * colour table, pixel, row and column access, copying and moving, picture info with its frames,
 * colour reduction and the codec service table. A picture is one allocation holding a 40-byte
 * header, a table of 4-byte entries and padded rows, with the alpha plane allocated apart. Most
 * tests build a picture through OwnedImage, change it, and then compare fields, raw bytes and
 * pixels read back. Row 0 is the first row in memory.
 */
#include "image/image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/codec_io.h"
#include "image/image_test_util.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

using test::OwnedImage;
using test::OwnedInfo;

// Copies the bytes out so that any offset works without alignment concerns. The picture must have
// a block.
uint32_t HeaderWord(const Image* im, int offset) {
  uint32_t v;
  std::memcpy(&v, im->dib + offset, 4);
  return v;
}

TEST(CreateImage, DepthStrideTableAndHeader) {
  struct Case {
    int32_t width, height, asked, bpp, stride, colours;
  };
  // The asked depth rounds up to 1, 4, 8 or 24, and anything above 8 becomes 24. Rows are padded
  // to 4 bytes: 37 pixels at 24 bits take 111 bytes, so the stride is 112.
  const Case cases[] = {
      {1, 1, 24, 24, 4, 0},     {1, 1, 16, 24, 4, 0}, {5, 3, 32, 24, 16, 0},
      {33, 2, 1, 1, 8, 2},      {33, 2, 0, 1, 8, 2},  {7, 2, 2, 4, 4, 16},
      {9, 2, 4, 4, 8, 16},      {5, 2, 5, 8, 8, 256}, {37, 23, 8, 8, 40, 256},
      {37, 23, 24, 24, 112, 0}, {37, 23, 1, 1, 8, 2}, {37, 23, -3, 1, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " @" << c.asked);
    OwnedImage im;
    ASSERT_TRUE(CreateImage(im.get(), c.width, c.height, c.asked));
    EXPECT_EQ(im->bpp, c.bpp);
    EXPECT_EQ(im->stride, c.stride);
    EXPECT_EQ(im->colours, c.colours);
    EXPECT_EQ(im->palette_bytes, c.colours * 4);
    // Rows start right behind the table, which is empty at 24 bits. Code that changes the entry
    // count must therefore move bits as well.
    EXPECT_EQ(im->bits, im->dib + 40 + c.colours * 4);
    EXPECT_EQ(im->block_size, uint32_t(40 + c.colours * 4 + c.stride * c.height));
    EXPECT_EQ(HeaderWord(im.get(), 0), 40u);
    EXPECT_EQ(HeaderWord(im.get(), 4), uint32_t(c.width));
    EXPECT_EQ(HeaderWord(im.get(), 8), uint32_t(c.height));
    // Two 16-bit fields read as one word: the plane count 1 in the low half and the depth in the
    // high half.
    EXPECT_EQ(HeaderWord(im.get(), 12), uint32_t(c.bpp) << 16 | 1);
    EXPECT_EQ(HeaderWord(im.get(), 20), uint32_t(c.stride * c.height));
    EXPECT_EQ(HeaderWord(im.get(), 32), uint32_t(c.colours));
    // A new 1-bit picture already has a black and a white entry, so index 1 reads white without
    // any table being set.
    if (c.bpp == 1) {
      EXPECT_EQ(GetPixel(im.get(), 0, 0), 0u);
      SetIndex(im.get(), 0, 0, 1);
      EXPECT_EQ(GetPixel(im.get(), 0, 0), 0x00FFFFFFu);
    }
  }
}

TEST(CreateImage, NewTablesAreBlackAndRowsZero) {
  // Depth 1 is left out because its new table contains white.
  for (int bpp : {4, 8, 24}) {
    OwnedImage im;
    ASSERT_TRUE(CreateImage(im.get(), 13, 7, bpp));
    for (uint32_t i = 40; i < im->block_size; i++) ASSERT_EQ(im->dib[i], 0) << bpp << " at " << i;
  }
}

TEST(CreateImage, ReusesACloseBlockAndClearsIt) {
  OwnedImage im;
  ASSERT_TRUE(CreateImage(im.get(), 100, 100, 24));
  uint8_t* block = im->dib;
  // Dirty the rows and a flag so that a reused block shows whether it was really cleared.
  std::memset(im->bits, 0xAB, size_t(im->stride) * 100);
  im->palette_alpha = 1;
  ASSERT_TRUE(CreateImage(im.get(), 99, 100, 24));  // a little smaller: same block
  EXPECT_EQ(im->dib, block);
  // The capacity stays that of the first request, 30040 bytes, whatever part of it is in use.
  EXPECT_EQ(im->block_capacity, 40u + 300u * 100u);
  EXPECT_EQ(im->block_size, 40u + 300u * 100u);  // 99 pixels pad to 300 bytes
  for (uint32_t i = 40; i < im->block_size; i++) ASSERT_EQ(im->dib[i], 0);
  EXPECT_EQ(im->palette_alpha, 0);
  // This needs 40 + 32 * 10 = 360 bytes, which leaves 29680 of the block idle, still under the 50
  // KiB limit.
  ASSERT_TRUE(CreateImage(im.get(), 10, 10, 24));  // within 50 KiB of the block: reused
  EXPECT_EQ(im->dib, block);
  ASSERT_TRUE(CreateImage(im.get(), 400, 400, 24));  // larger: a new block
  // The block now holds 480040 bytes and 30040 are needed. Keeping it would waste 450000, so it is
  // replaced by one of the exact size.
  ASSERT_TRUE(CreateImage(im.get(), 100, 100, 24));  // wastes over 50 KiB: a new block
  EXPECT_EQ(im->block_capacity, im->block_size);
}

TEST(CreateImage, RefusesSizesOverTheCaps) {
  struct Case {
    int32_t width, height, bpp;
  };
  const Case cases[] = {
      {0, 10, 24},
      {10, 0, 8},
      {-5, 10, 24},
      {10, -5, 1},
      {1 << 15, 1 << 14, 24},  // 2^29 pixels
      {INT32_MAX, 1, 1},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    OwnedImage im;
    // Start from a live picture: a refused size must leave it empty, not with its old block and
    // fields.
    ASSERT_TRUE(CreateImage(im.get(), 4, 4, 8));
    EXPECT_FALSE(CreateImage(im.get(), cases[i].width, cases[i].height, cases[i].bpp)) << i;
    EXPECT_EQ(im->dib, nullptr);
    EXPECT_EQ(im->block_size, 0u);
  }
  uint64_t stride = 0, bytes = 0;
  // 2^28 pixels at 24 bits (a 768 MiB block) is allowed; one row more is not.
  EXPECT_TRUE(CheckImageSize(1 << 14, 1 << 14, 24, &stride, &bytes));
  // A row of 16384 pixels takes 49152 bytes and needs no padding. The sum is 805306408, which
  // still fits in 32 unsigned bits.
  EXPECT_EQ(bytes, 40u + (1u << 14) * 3u * (1u << 14));
  EXPECT_FALSE(CheckImageSize(1 << 14, (1 << 14) + 1, 24, &stride, &bytes));
}

TEST(ColourTable, CountIsClampedAndMovesTheRows) {
  OwnedImage im;
  ASSERT_TRUE(CreateImage(im.get(), 5, 5, 8));
  // Going from 256 entries to 12 moves the rows from offset 1064 to 88, and the block size shrinks
  // with it.
  SetColourCount(im.get(), 12);
  EXPECT_EQ(im->colours, 12);
  EXPECT_EQ(im->palette_bytes, 48);
  EXPECT_EQ(im->bits, im->dib + 40 + 48);
  EXPECT_EQ(HeaderWord(im.get(), 32), 12u);
  EXPECT_EQ(im->block_size, 40u + 48u + 8u * 5u);
  // A count of 0 is ignored and the old one stays.
  SetColourCount(im.get(), 0);
  EXPECT_EQ(im->colours, 12);
  ASSERT_TRUE(CreateImage(im.get(), 5, 5, 4));
  // Too large a count is cut to what the depth can index, 16 at 4 bits.
  SetColourCount(im.get(), 300);
  EXPECT_EQ(im->colours, 16);
  ASSERT_TRUE(CreateImage(im.get(), 5, 5, 24));
  // A 24-bit picture has no table, so the count stays 0.
  SetColourCount(im.get(), 8);
  EXPECT_EQ(im->colours, 0);
}

TEST(ColourTable, GrayRamps) {
  struct Case {
    int32_t bpp, count;
    std::vector<uint8_t> expected;
  };
  // Levels are spread evenly from 0 to 255: four entries are 85 apart, sixteen are 17 apart. A
  // single entry has no step to divide by and is black.
  const Case cases[] = {
      {1, 2, {0, 255}},
      {4, 16, {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
      {8, 1, {0}},
      {8, 4, {0, 85, 170, 255}},
  };
  for (const Case& c : cases) {
    OwnedImage im;
    ASSERT_TRUE(CreateImage(im.get(), 3, 3, c.bpp));
    SetColourCount(im.get(), c.count);
    MakeGrayPalette(im.get());
    EXPECT_EQ(im->gray, 1);
    for (int32_t i = 0; i < c.count; i++) {
      EXPECT_EQ(im->palette[i * 4], c.expected[i]);
      EXPECT_EQ(im->palette[i * 4 + 2], c.expected[i]);
    }
  }
  OwnedImage full;
  ASSERT_TRUE(CreateImage(full.get(), 3, 3, 8));
  MakeGrayPalette(full.get());
  for (int i = 0; i < 256; i++) ASSERT_EQ(full->palette[i * 4 + 1], i);
}

TEST(Pixels, IndicesAreMaskedAndReadBack) {
  for (int bpp : {1, 4, 8}) {
    OwnedImage im;
    ASSERT_TRUE(CreateImage(im.get(), 9, 3, bpp));
    const uint32_t mask = (1u << bpp) - 1;
    // The high bits are set on purpose to see them cut off. At x = 8 the value is 0xF9, which is
    // kept at 8 bits, becomes 9 at 4 bits and 1 at 1 bit.
    for (int32_t x = 0; x < 9; x++) SetIndex(im.get(), x, 1, 0xF0 | uint32_t(x + 1));
    for (int32_t x = 0; x < 9; x++)
      EXPECT_EQ(GetIndex(im.get(), x, 1), (0xF0 | uint32_t(x + 1)) & mask);
    // Neighbouring rows and pixels are untouched, padding stays zero.
    for (int32_t x = 0; x < 9; x++) EXPECT_EQ(GetIndex(im.get(), x, 0), 0u);
    // Nine pixels use 2, 5 or 9 bytes at 1, 4 and 8 bits. The rest of the stride must not be
    // written.
    for (int32_t i = (9 * bpp + 7) / 8; i < im->stride; i++) EXPECT_EQ(RowAt(im.get(), 1)[i], 0);
    // Writes outside the picture are dropped and reads outside give 0, on either axis.
    SetIndex(im.get(), -1, 0, 1);
    SetIndex(im.get(), 9, 0, 1);
    SetIndex(im.get(), 0, 3, 1);
    EXPECT_EQ(GetIndex(im.get(), 9, 0), 0u);
    EXPECT_EQ(GetIndex(im.get(), 0, -1), 0u);
  }
  OwnedImage rgb;
  ASSERT_TRUE(CreateImage(rgb.get(), 2, 2, 24));
  SetIndex(rgb.get(), 0, 0, 5);  // no table: ignored
  EXPECT_EQ(GetIndex(rgb.get(), 0, 0), 0u);
}

TEST(Pixels, GetPixelThroughTableAndAlpha) {
  OwnedImage im;
  ASSERT_TRUE(CreateImage(im.get(), 4, 2, 8));
  SetColourCount(im.get(), 3);
  im->palette[4] = 0x10;  // entry 1: blue 0x10, green 0x20, red 0x30
  im->palette[5] = 0x20;
  im->palette[6] = 0x30;
  SetIndex(im.get(), 1, 0, 1);
  SetIndex(im.get(), 2, 0, 200);  // beyond the 3-entry table
  EXPECT_EQ(GetPixel(im.get(), 1, 0), 0x00302010u);
  // Entry 200 would lie 800 bytes into a table of 12, so black is returned instead of whatever
  // memory is there.
  EXPECT_EQ(GetPixel(im.get(), 2, 0), 0u);
  EXPECT_EQ(GetPixel(im.get(), 4, 0), 0u);
  // Nonzero start values show that GetRow really stores the black of an index without an entry.
  uint32_t row[4] = {1, 1, 1, 1};
  GetRow(im.get(), 0, row);
  EXPECT_EQ(row[1], 0x00302010u);
  EXPECT_EQ(row[2], 0u);

  OwnedImage rgb;
  ASSERT_TRUE(CreateImage(rgb.get(), 3, 2, 24));
  SetPixelRgb(rgb.get(), 2, 1, 0x00ABCDEF);
  EXPECT_EQ(GetPixel(rgb.get(), 2, 1), 0x00ABCDEFu);
  ASSERT_TRUE(AllocAlpha(rgb.get(), 0, 1));
  // The plane has one byte per pixel, 3 * 2, without row padding.
  EXPECT_EQ(rgb->alpha_capacity, 6u);
  // Alpha is indexed y * width + x in the same row order as the pixels, and GetPixel returns it in
  // the top byte.
  rgb->alpha[2 + 1 * 3] = 0x7F;
  EXPECT_EQ(GetPixel(rgb.get(), 2, 1), 0x7FABCDEFu);
  // A re-created picture does not read the old plane.
  ASSERT_TRUE(CreateImage(rgb.get(), 30, 20, 24));
  EXPECT_EQ(rgb->has_alpha, 0);
  // This pixel would be number 599 in a plane that had room for 6.
  EXPECT_EQ(GetPixel(rgb.get(), 29, 19), 0u);
}

TEST(Pixels, RowsAndColumns) {
  OwnedImage im;
  ASSERT_TRUE(CreateImage(im.get(), 3, 2, 24));
  const uint32_t in[3] = {0xFF112233, 0x00445566, 0x00778899};
  SetRow(im.get(), 1, in);
  uint32_t out[3] = {0xAA000000, 0xBB000000, 0};
  GetRow(im.get(), 1, out);
  // Only the low three bytes are written.
  EXPECT_EQ(out[0], 0xAA112233u);
  EXPECT_EQ(out[1], 0xBB445566u);
  EXPECT_EQ(out[2], 0x00778899u);
  const uint32_t col[2] = {0x00010203, 0x00040506};
  SetColumn(im.get(), 2, col);
  uint32_t back[2] = {};
  GetColumn(im.get(), 2, back);
  EXPECT_EQ(back[0], 0x00010203u);
  EXPECT_EQ(back[1], 0x00040506u);

  OwnedImage nib;
  ASSERT_TRUE(CreateImage(nib.get(), 3, 2, 4));
  // Two pixels share a byte at this depth, so writing 0xB must leave the 0xA beside it intact.
  SetIndex(nib.get(), 0, 0, 0xA);
  SetIndex(nib.get(), 1, 0, 0xB);
  SetIndex(nib.get(), 0, 1, 0xC);
  uint8_t r[3] = {}, c[2] = {};
  GetRowIndices(nib.get(), 0, r);
  GetColumnIndices(nib.get(), 0, c);
  EXPECT_EQ(r[0], 0xA);
  EXPECT_EQ(r[1], 0xB);
  EXPECT_EQ(c[0], 0xA);
  EXPECT_EQ(c[1], 0xC);
}

TEST(Holders, MoveAndCopy) {
  OwnedImage a, b, c;
  test::FillPattern(a.get(), 37, 23, 8);
  // A shortened table moves the rows to offset 440, so a copy that assumes the full 256 entries
  // would point bits at the wrong place.
  SetColourCount(a.get(), 100);
  a->transparent = 7;
  a->background = 0x123456;
  ASSERT_TRUE(AllocAlpha(a.get(), 0, 1));
  a->alpha[5] = 9;
  ASSERT_TRUE(CopyImage(b.get(), a.get()));
  EXPECT_NE(b->dib, a->dib);
  EXPECT_EQ(b->block_size, a->block_size);
  EXPECT_EQ(std::memcmp(b->dib, a->dib, a->block_size), 0);
  // Pointers into the block must be rebased onto the new block, keeping their offsets.
  EXPECT_EQ(b->bits - b->dib, a->bits - a->dib);
  EXPECT_EQ(b->colours, 100);
  EXPECT_EQ(b->transparent, 7);
  EXPECT_EQ(b->background, 0x123456u);
  EXPECT_EQ(b->alpha[5], 9);
  EXPECT_NE(b->alpha, a->alpha);

  uint8_t* block = b->dib;
  // A move hands over the block and resets the source to an empty picture, so that each block has
  // one owner and is freed once.
  MoveImage(c.get(), b.get());
  EXPECT_EQ(c->dib, block);
  EXPECT_EQ(b->dib, nullptr);
  EXPECT_EQ(b->alpha, nullptr);
  EXPECT_EQ(b->transparent, -1);
  // Moving onto itself must do nothing; taking the block and then resetting the source would lose
  // it.
  MoveImage(c.get(), c.get());
  EXPECT_EQ(c->dib, block);
}

TEST(PictureInfo, ResetKeepsFrameZeroBlockAndFreesTheRest) {
  OwnedInfo o;
  PictureInfo* info = &o.info;
  EXPECT_EQ(info->dpi_x, 96);
  Image* f0 = GetFrame(info, 0);
  ASSERT_TRUE(CreateImage(f0, 8, 8, 8));
  MakeGrayPalette(f0);
  f0->transparent = 3;
  // Asking for a frame past the end grows the list to 3, and the skipped frame 1 gets defaults
  // too, with -1 for no transparent index.
  Image* f2 = GetFrame(info, 2);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(info->frame_count, 3);
  EXPECT_EQ(info->frames[1].transparent, -1);
  ASSERT_TRUE(CreateImage(f2, 4, 4, 24));
  std::strcpy(info->message, "old");
  info->dpi_x = 300;
  info->width = 8;
  // Frame 0 keeps its memory for the next picture, but its fields return to their defaults. A kept
  // dib therefore does not mean there is a picture; width 0 says there is none.
  ResetPictureInfo(info);
  EXPECT_EQ(info->frame_count, 1);
  EXPECT_NE(info->frames[0].dib, nullptr);
  EXPECT_EQ(info->frames[0].width, 0);
  EXPECT_EQ(info->frames[0].gray, 0);
  EXPECT_EQ(info->frames[0].transparent, -1);
  EXPECT_EQ(info->message[0], '\0');
  EXPECT_EQ(info->dpi_x, 96);
  EXPECT_EQ(info->page_count, 1);
  EXPECT_EQ(info->reserved156, 1);
  EXPECT_EQ(info->width, 0);
  EXPECT_EQ(GetFrame(info, -1), nullptr);
}

TEST(PictureInfo, MessagesAreCutToTheField) {
  OwnedInfo o;
  std::string longText(300, 'x');
  // Fail stores the text and returns 0. The last byte of the field is kept for the terminator.
  EXPECT_EQ(Fail(&o.info, longText), 0);
  EXPECT_EQ(std::strlen(o.info.message), kMessageSize - 1);
}

TEST(ReduceColours, ExactWithoutAQuantizer) {
  OwnedImage rgb, out;
  ASSERT_TRUE(CreateImage(rgb.get(), 6, 4, 24));
  // Three values across and four down give 12 distinct colours. They fit in 16 entries, so every
  // pixel must come back exactly.
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 6; x++) SetPixelRgb(rgb.get(), x, y, (x % 3) * 0x404040u + y);
  ASSERT_TRUE(ReduceColours(out.get(), rgb.get(), 4));
  EXPECT_EQ(out->bpp, 4);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 6; x++) EXPECT_EQ(GetPixel(out.get(), x, y), GetPixel(rgb.get(), x, y));
  EXPECT_FALSE(ReduceColours(out.get(), rgb.get(), 1));  // 12 colours do not fit in 2
}

TEST(CodecServices, EverySlotIsFilled) {
  CodecIo io;
  // Filling with ones first shows that the words expected to be zero are really cleared by the
  // call.
  std::memset(&io, 0xFF, sizeof(io));
  FillCodecServices(&io);
  EXPECT_EQ(io.CreateImage, &CreateImage);
  EXPECT_EQ(io.GetFrame, &GetFrame);
  EXPECT_EQ(io.max_pixels, PixelCap());
  EXPECT_NE(io.Progress, nullptr);
  EXPECT_EQ(io.private_words[0], nullptr);
  EXPECT_EQ(io.settings[2][7], 0);
  io.Progress(&io, 50);  // a no-op until an owner installs one
}

}  // namespace
}  // namespace glanc
