/*
 * Checks the whole-picture transforms and the depth conversions on small pictures built in memory.
 * Transforms change a picture in place, so the tests snapshot it or copy it first; depth changes
 * read one picture and fill another. RunTransform adds the undo history on top of ApplyTransform
 * and records a step when its last argument is true. Shown counts rows from the top, while
 * SetPixelRgb, the bits and the alpha plane count them from the bottom, so expected positions are
 * converted between the two.
 */
#include "process/transforms.h"

#include <gtest/gtest.h>

#include "image/image_transform.h"
#include "process/depth_change.h"
#include "process/edit/edit_test_util.h"
#include "process/undo_history.h"

namespace glanc {
namespace {

using test::Picture;
using test::Shown;
using test::Snap;

constexpr CommandId kAll[] = {
    kCmdNegative, kCmdRgbToBgr,     kCmdRgbToBrg,       kCmdRgbToGrb,    kCmdRgbToGbr,
    kCmdRgbToRbg, kCmdFlipVertical, kCmdFlipHorizontal, kCmdRotateRight, kCmdRotateLeft,
};

TEST(Transforms, EachFollowedByItsInverseIsByteIdentical) {
  // The widths sit around byte edges of packed rows: at 1 bit, 8 pixels fill one byte, 9 need a
  // second and 33 need a fifth.
  for (int32_t bpp : {1, 4, 8, 24})
    for (int32_t w : {1, 7, 8, 9, 13, 33})
      for (int32_t h : {1, 2, 5}) {
        Picture picture;
        test::MakeRandomPicture(&picture, w, h, bpp, uint32_t(bpp * 1000 + w * 10 + h), true);
        const test::Snapshot start = Snap(picture.get());
        // The commands run one after another on the same picture; each starts from the original
        // bytes because the last assertion of the round before has proved them restored.
        for (CommandId c : kAll) {
          SCOPED_TRACE(testing::Message()
                       << TransformLabel(c) << " " << bpp << " bits " << w << "x" << h);
          ASSERT_TRUE(ApplyTransform(c, picture.get()));
          ASSERT_TRUE(ApplyTransform(InverseTransform(c), picture.get()));
          ASSERT_TRUE(Snap(picture.get()) == start);
        }
      }
}

TEST(Transforms, WhatEachDoes) {
  // 3 x 5, rows from the top; each pixel distinct.
  Picture p;
  ASSERT_TRUE(CreateImage(p.get(), 3, 5, 24));
  // y counts from the top, so the stored row is 4 - y. Red grows with x and green with y: the top
  // left is 0x102030 and the bottom left, y = 4, is 0x102430.
  for (int32_t y = 0; y < 5; y++)
    for (int32_t x = 0; x < 3; x++)
      SetPixelRgb(p.get(), x, 4 - y, uint32_t(0x102030 + x * 0x010000 + y * 0x000100));
  const uint32_t top_left = Shown(p.get(), 0, 0);
  const uint32_t bottom_left = Shown(p.get(), 0, 4);

  Picture r;
  CopyImage(r.get(), p.get());
  ASSERT_TRUE(ApplyTransform(kCmdRotateRight, r.get()));
  ASSERT_EQ(r->width, 5);
  ASSERT_EQ(r->height, 3);
  // A right turn takes (x, y) from the top to (height - 1 - y, x) by the old height: (0, 0) goes
  // to (4, 0) and (0, 4) to (0, 0).
  EXPECT_EQ(Shown(r.get(), 4, 0), top_left);  // top-right was top-left
  EXPECT_EQ(Shown(r.get(), 0, 0), bottom_left);

  Picture l;
  CopyImage(l.get(), p.get());
  ASSERT_TRUE(ApplyTransform(kCmdRotateLeft, l.get()));
  EXPECT_EQ(Shown(l.get(), 0, 2), top_left);  // bottom-left was top-left

  Picture f;
  CopyImage(f.get(), p.get());
  ApplyTransform(kCmdFlipVertical, f.get());
  EXPECT_EQ(Shown(f.get(), 0, 4), top_left);
  // The second vertical flip restores the original; without it the corner would end at (2, 4)
  // after the horizontal one.
  ApplyTransform(kCmdFlipVertical, f.get());
  ApplyTransform(kCmdFlipHorizontal, f.get());
  EXPECT_EQ(Shown(f.get(), 2, 0), top_left);

  // new (R, G, B) from the old channels, as the commands' names say.
  struct Swap {
    // The name lists where old R, G and B go, in that order. For kCmdRgbToBrg old red 0x11 lands
    // in blue, green 0x22 in red and blue 0x33 in green, giving 0x223311.
    CommandId command;
    uint32_t expected;  // of 0x112233
  } swaps[] = {
      {kCmdRgbToBgr, 0x332211}, {kCmdRgbToBrg, 0x223311}, {kCmdRgbToGrb, 0x221133},
      {kCmdRgbToGbr, 0x331122}, {kCmdRgbToRbg, 0x113322}, {kCmdNegative, 0xEEDDCC},
  };
  for (const Swap& s : swaps) {
    Picture one;
    test::MakeUniform(&one, 1, 1, 0x112233);
    ApplyTransform(s.command, one.get());
    EXPECT_EQ(Shown(one.get(), 0, 0), s.expected) << TransformLabel(s.command);
  }
}

TEST(Transforms, PaletteColoursChangeNotIndices) {
  Picture p;
  test::MakeRandomPicture(&p, 9, 4, 8, 3, true);
  // Whole strides are copied, so a change to padding bytes would fail the comparison too.
  std::vector<uint8_t> rows(p->bits, p->bits + size_t(p->stride) * 4);
  const uint8_t first_blue = p->palette[0];
  ApplyTransform(kCmdNegative, p.get());
  EXPECT_EQ(std::vector<uint8_t>(p->bits, p->bits + size_t(p->stride) * 4), rows);
  EXPECT_EQ(p->palette[0], uint8_t(255 - first_blue));
}

TEST(Transforms, QuarterTurnsKeepAlphaAndTransparency) {
  Picture p;
  test::MakeRandomPicture(&p, 7, 3, 4, 11, true);
  // The 7 x 3 picture becomes 3 wide and 7 high, so this value is expected at 6 * 3 = 18. Alpha
  // rows are packed by width, without the padding of pixel rows.
  const uint8_t corner_alpha = p->alpha[0];  // stored row 0, column 0: bottom-left
  ASSERT_TRUE(ApplyTransform(kCmdRotateRight, p.get()));
  ASSERT_TRUE(p->has_alpha);
  EXPECT_EQ(p->transparent, 1);
  // Bottom-left goes to top-left when turning right: stored row height - 1, column 0.
  EXPECT_EQ(p->alpha[size_t(p->height - 1) * size_t(p->width)], corner_alpha);
}

TEST(Transforms, RecordedOnlyAfterTheyWork) {
  UndoHistory h;
  h.budget = 1 << 20;
  Picture empty;
  EXPECT_FALSE(RunTransform(h, kCmdResample, empty.get(), true));  // no transform
  EXPECT_TRUE(h.steps.empty());
  Picture p;
  test::MakeRandomPicture(&p, 2, 2, 24, 1);
  EXPECT_TRUE(RunTransform(h, kCmdRotateLeft, p.get(), true));
  ASSERT_EQ(h.steps.size(), 1u);
  EXPECT_EQ(h.steps[0]->command, kCmdRotateLeft);
  EXPECT_EQ(h.steps[0]->label, "Rotate Left");
  // With the last argument false the transform still runs but leaves the history as it was.
  EXPECT_TRUE(RunTransform(h, kCmdRotateLeft, p.get(), false));
  EXPECT_EQ(h.steps.size(), 1u);
}

TEST(DepthChange, IncreaseKeepsColoursIndicesAndAlpha) {
  for (int32_t from : {1, 4, 8})
    for (int32_t to : {4, 8, 24}) {
      if (to <= from) continue;
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      Picture p;
      test::MakeRandomPicture(&p, 13, 5, from, uint32_t(from * to), true);
      Picture out;
      std::string error;
      ASSERT_TRUE(IncreaseDepth(p.get(), to, out.get(), &error));
      EXPECT_EQ(out->bpp, to);
      for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 13; x++) {
          ASSERT_EQ(GetPixel(out.get(), x, y), GetPixel(p.get(), x, y));
          // A 24-bit result has no palette, so indices and the transparent index are compared just
          // up to 8 bits.
          if (to <= 8) {
            ASSERT_EQ(GetIndex(out.get(), x, y), GetIndex(p.get(), x, y));
          }
        }
      if (to <= 8) {
        EXPECT_EQ(out->transparent, p->transparent);
      }
    }
  Picture deep, out;
  test::MakeRandomPicture(&deep, 2, 2, 24, 1);
  std::string error;
  EXPECT_FALSE(IncreaseDepth(deep.get(), 8, out.get(), &error));
  EXPECT_EQ(error, "Invalid depth");
  // The batch run leaves a picture at or above the target alone.
  const OperationParams eight{{"8", "", "", ""}};
  // Success with a null dib means there was nothing to do, so a caller must check the output
  // before replacing its picture with it.
  EXPECT_TRUE(RunIncreaseBpp(eight, deep.get(), out.get(), &error));
  EXPECT_EQ(out->dib, nullptr);
  const OperationParams bad{{"5", "", "", ""}};
  EXPECT_FALSE(RunIncreaseBpp(bad, deep.get(), out.get(), &error));
  EXPECT_EQ(NextDepthAbove(1), 4);
  EXPECT_EQ(NextDepthAbove(4), 8);
  EXPECT_EQ(NextDepthAbove(8), 24);
}

TEST(DepthChange, GrayOfPureRed) {
  Picture red, gray;
  test::MakeUniform(&red, 1, 1, 0xFF0000);
  std::string error;
  ASSERT_TRUE(GrayCopy(gray.get(), red.get(), &error));
  EXPECT_EQ(gray->bpp, 8);
  // The index itself is the gray level: 306 * 255 = 78030, and shifting right by 10 gives 76.
  EXPECT_EQ(GetIndex(gray.get(), 0, 0), (306u * 255) >> 10);
}

}  // namespace
}  // namespace glanc
