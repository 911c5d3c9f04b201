/*
 * Checks that the undo history brings pictures back byte for byte and stays within its memory
 * budget. A step holds either a command, undone by running its inverse, or a picture, which is
 * swapped with the current one on undo and redo. The cursor, history.current, is the index of the
 * last applied step, or -1 when none is applied; steps after it can be redone. Recording a picture
 * step takes the picture away from the caller, so the new result has to be moved in afterwards, as
 * PictureStep does.
 */
#include "process/undo_history.h"

#include <gtest/gtest.h>

#include <random>

#include "image/image_transform.h"
#include "process/blur_sharpen.h"
#include "process/colour_adjust.h"
#include "process/depth_change.h"
#include "process/edit/edit_test_util.h"
#include "process/transforms.h"
#include "settings/options.h"

namespace glanc {
namespace {

using test::Picture;
using test::Snap;
using test::Snapshot;

// RandomOperation picks from this table with rng() % 10, so that number has to change with the
// count of entries.
constexpr CommandId kTransformCommands[] = {
    kCmdNegative, kCmdRgbToBgr,     kCmdRgbToBrg,       kCmdRgbToGrb,    kCmdRgbToGbr,
    kCmdRgbToRbg, kCmdFlipVertical, kCmdFlipHorizontal, kCmdRotateRight, kCmdRotateLeft,
};

// A picture step as the runner makes one: the old picture into the history, the new one in
// its place.
void PictureStep(UndoHistory& h, const char* label, Image* picture, Image* made) {
  // Recording has to come first: it empties picture into the history, and moving the result in
  // before that would lose the old pixels.
  RecordStep(h, label, kCmdNone, picture);
  MoveImage(picture, made);
}

// One of the operations edit mode records, chosen by rng.
void RandomOperation(UndoHistory& h, Image* picture, std::mt19937& rng) {
  Picture made;
  std::string error;
  // Three of the six draws give a command step and three a picture step, so runs mix both ways of
  // undoing.
  switch (rng() % 6) {
    case 0:
    case 1:
    case 2:
      ASSERT_TRUE(RunTransform(h, kTransformCommands[rng() % 10], picture, true));
      return;
    case 3:
      ASSERT_TRUE(BlurOrSharpen(picture, rng() % 2, 0.5 + (rng() % 20) / 10.0, nullptr, made.get(),
                                &error));
      PictureStep(h, "Blur", picture, made.get());
      return;
    case 4: {
      AdjustValues v;
      // Brightness falls in -50 to 49 and gamma in 50 to 249.
      v.brightness = int32_t(rng() % 100) - 50;
      v.gamma = 50 + int32_t(rng() % 200);
      ASSERT_TRUE(AdjustPicture(picture, v, made.get(), &error));
      PictureStep(h, "Adjust color", picture, made.get());
      return;
    }
    default:
      // NextDepthAbove is asked just below 24 bits, where a higher depth exists. At 24 bits the
      // gray copy brings the picture back to 8, so a long run can climb again.
      if (picture->bpp < 24) {
        ASSERT_TRUE(IncreaseDepth(picture, NextDepthAbove(picture->bpp), made.get(), &error));
        PictureStep(h, "Increase Bpp", picture, made.get());
      } else {
        ASSERT_TRUE(GrayCopy(made.get(), picture, &error));
        PictureStep(h, "Gray Scale", picture, made.get());
      }
  }
}

// The test framework builds a new fixture for each test, so no steps carry over. The budget of 32
// MB is far above what these small pictures need; tests about eviction lower it themselves.
class UndoHistoryTest : public testing::Test {
 protected:
  void SetUp() override { history.budget = 32 << 20; }
  UndoHistory history;
};

TEST_F(UndoHistoryTest, ThirtyMixedOperationsUndoAndRedoExactly) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // The seeds share one history, so without this the counts of 30 below would include steps from
    // the seed before.
    ResetHistory(history);
    Picture picture;
    test::MakeRandomPicture(&picture, 13, 7, seed == 1 ? 4 : 8, seed, true);
    const Snapshot start = Snap(picture.get());
    std::mt19937 rng(seed);
    for (int i = 0; i < 30; i++) {
      RandomOperation(history, picture.get(), rng);
      // An ASSERT inside RandomOperation returns from that helper alone, so the loop has to look
      // for the failure itself.
      if (HasFatalFailure()) return;
    }
    const Snapshot end = Snap(picture.get());
    EXPECT_EQ(history.changes, 30);
    EXPECT_EQ(history.steps.size(), 30u);

    // The loop ends when UndoLastStep returns false, with the cursor before the first step. The
    // steps stay in the history, which is what lets the second loop redo them.
    int undone = 0;
    while (UndoLastStep(history, picture.get())) undone++;
    EXPECT_EQ(undone, 30);
    EXPECT_EQ(history.changes, 0);
    EXPECT_EQ(history.current, -1);
    EXPECT_TRUE(Snap(picture.get()) == start);

    int redone = 0;
    while (RedoNextStep(history, picture.get())) redone++;
    EXPECT_EQ(redone, 30);
    EXPECT_EQ(history.changes, 30);
    EXPECT_TRUE(Snap(picture.get()) == end);
  }
}

TEST_F(UndoHistoryTest, InversesOfCommandSteps) {
  Picture picture;
  test::MakeRandomPicture(&picture, 3, 5, 24, 9);
  const Snapshot start = Snap(picture.get());
  for (CommandId c : kTransformCommands) {
    SCOPED_TRACE(TransformLabel(c));
    ASSERT_TRUE(RunTransform(history, c, picture.get(), true));
    EXPECT_EQ(UndoLabel(history), TransformLabel(c));
    CommandId undone = kCmdNone;
    ASSERT_TRUE(UndoLastStep(history, picture.get(), &undone));
    // The command reported is the one that was recorded, not the inverse that was run to undo it.
    EXPECT_EQ(undone, c);
    EXPECT_TRUE(Snap(picture.get()) == start);
    EXPECT_EQ(RedoLabel(history), TransformLabel(c));
    // The undone step is still there for redo; dropping it gives the next command an empty
    // history.
    DiscardRedo(history);
  }
}

TEST_F(UndoHistoryTest, AnOperationAfterAnUndoDropsTheRedoBranch) {
  Picture picture;
  test::MakeRandomPicture(&picture, 4, 4, 24, 5);
  RunTransform(history, kCmdNegative, picture.get(), true);
  RunTransform(history, kCmdFlipVertical, picture.get(), true);
  ASSERT_TRUE(UndoLastStep(history, picture.get()));
  EXPECT_EQ(RedoLabel(history), "Flip Vertical");
  // The cursor is at 0 after the undo, so the flip at index 1 is dropped and the rotation takes
  // its place.
  RunTransform(history, kCmdRotateLeft, picture.get(), true);
  EXPECT_EQ(RedoLabel(history), "");
  EXPECT_FALSE(RedoNextStep(history, picture.get()));
  ASSERT_EQ(history.steps.size(), 2u);
  EXPECT_EQ(history.steps[0]->label, "Negative");
  EXPECT_EQ(history.steps[1]->label, "Rotate Left");
  // Undo, undo, redo, redo comes back to the same picture and cursor.
  const Snapshot now = Snap(picture.get());
  // The cursor goes from 1 to -1 and back to 1.
  UndoLastStep(history, picture.get());
  UndoLastStep(history, picture.get());
  RedoNextStep(history, picture.get());
  RedoNextStep(history, picture.get());
  EXPECT_TRUE(Snap(picture.get()) == now);
  EXPECT_EQ(history.current, 1);
}

TEST_F(UndoHistoryTest, EvictionKeepsTheNewestStepsWithinTheBudget) {
  Picture picture;
  test::MakeRandomPicture(&picture, 100, 100, 24, 3);  // 30040-byte blocks
  const int64_t step = PictureStepCost("Blur", picture.get());
  // Room for three and a half steps: a fourth always exceeds the budget, so the oldest has to go.
  history.budget = step * 3 + step / 2;
  for (int i = 0; i < 6; i++) {
    Picture made;
    ASSERT_TRUE(CopyImage(made.get(), picture.get()));
    made->bits[0] = uint8_t(i);  // tells the steps apart
    // Each step stores the picture as it was before the operation. After i = 5 the steps for i =
    // 3, 4 and 5 remain, and the first of them holds the picture made at i = 2.
    PictureStep(history, "Blur", picture.get(), made.get());
    EXPECT_LE(history.total, history.budget);
  }
  ASSERT_EQ(history.steps.size(), 3u);
  EXPECT_EQ(history.current, 2);
  EXPECT_EQ(history.total, 3 * step);
  // The oldest kept step holds the picture made by the third operation (index 2).
  EXPECT_EQ(history.steps[0]->picture->bits[0], 2);
  // Eviction gives up undo steps but does not lower the count of changes made.
  EXPECT_EQ(history.changes, 6);
}

TEST_F(UndoHistoryTest, AStepLargerThanTheBudgetClearsTheHistory) {
  history.budget = 100 * 1024;
  Picture picture;
  test::MakeRandomPicture(&picture, 600, 600, 24, 4);  // about 1 MB
  // A command step stores no pixels, so it fits the 102400 bytes although the picture itself takes
  // about 1080000.
  RunTransform(history, kCmdNegative, picture.get(), true);
  ASSERT_EQ(history.steps.size(), 1u);
  Picture made;
  ASSERT_TRUE(BlurOrSharpen(picture.get(), true, 1, nullptr, made.get(), nullptr));
  const Snapshot blurred = Snap(made.get());
  // A return of 0 means nothing was recorded. The earlier Negative step goes as well: with the
  // blur missing from the history, running its inverse on the blurred picture would not give back
  // an earlier state.
  EXPECT_EQ(RecordStep(history, "Blur", kCmdNone, picture.get()), 0u);
  EXPECT_EQ(picture->dib, nullptr);  // freed, not leaked
  MoveImage(picture.get(), made.get());
  EXPECT_TRUE(history.steps.empty());
  EXPECT_EQ(UndoLabel(history), "");
  EXPECT_EQ(history.total, 0);
  EXPECT_TRUE(Snap(picture.get()) == blurred);

  // With a holder for it, the refused picture comes back instead of being freed.
  Picture again, refused;
  ASSERT_TRUE(CopyImage(again.get(), picture.get()));
  EXPECT_EQ(RecordStep(history, "Blur", kCmdNone, again.get(), refused.get()), 0u);
  EXPECT_TRUE(Snap(refused.get()) == blurred);
}

TEST_F(UndoHistoryTest, CostsAndTheirRecountOnSwapping) {
  // The label's length plus a fixed 13 for a command step, here 24. A picture step adds 89 to the
  // label's length, then the pixel block and the alpha capacity.
  EXPECT_EQ(CommandStepCost("Rotate Left"), 11 + 13);
  Picture picture;
  test::MakeRandomPicture(&picture, 100, 10, 8, 6, true);
  EXPECT_EQ(PictureStepCost("Resample", picture.get()),
            8 + 89 + int64_t(picture->block_size) + int64_t(picture->alpha_capacity));

  // A long chain of rotations costs only its labels.
  for (int i = 0; i < 1000; i++) RunTransform(history, kCmdRotateRight, picture.get(), true);
  // 12 + 13 = 25 for each step, 25000 in total, so the budget evicts none of them.
  EXPECT_EQ(history.total, 1000 * CommandStepCost("Rotate Right"));
  ResetHistory(history);

  // Undoing a resample leaves the larger result in the step, and the total follows it.
  Picture larger;
  ASSERT_TRUE(IncreaseDepth(picture.get(), 24, larger.get(), nullptr));
  PictureStep(history, "Increase Bpp", picture.get(), larger.get());
  const int64_t before = history.total;
  // The swap puts the 24-bit picture into the step. Its rows take 10 * 300 bytes against 10 * 100
  // at 8 bits, more than the palette saved, so the cost has to be counted again or the total would
  // drift from what is held.
  ASSERT_TRUE(UndoLastStep(history, picture.get()));
  EXPECT_EQ(history.total, history.steps[0]->cost);
  EXPECT_EQ(history.steps[0]->cost,
            PictureStepCost("Increase Bpp", history.steps[0]->picture.get()));
  EXPECT_GT(history.total, before);
}

TEST_F(UndoHistoryTest, RefusedRecordsAndFailedInverses) {
  Picture picture;
  test::MakeRandomPicture(&picture, 4, 4, 24, 8);
  RunTransform(history, kCmdNegative, picture.get(), true);
  // Neither a command nor a picture: nothing recorded, the history cleared.
  Picture empty;
  EXPECT_EQ(RecordStep(history, "Nothing", kCmdNone, empty.get()), 0u);
  EXPECT_TRUE(history.steps.empty());
  // A step whose inverse cannot run leaves the cursor where it is.
  ASSERT_NE(RecordStep(history, "Odd", kCmdResample, nullptr), 0u);
  const Snapshot now = Snap(picture.get());
  EXPECT_FALSE(UndoLastStep(history, picture.get()));
  EXPECT_EQ(history.current, 0);
  EXPECT_TRUE(Snap(picture.get()) == now);
}

TEST_F(UndoHistoryTest, TheBudgetComesFromTheOption) {
  // The fixture's history has its budget set already, so this test takes a fresh one, whose budget
  // then follows the option.
  UndoHistory h;
  CreateOptions();
  EXPECT_EQ(UndoBudget(h), int64_t(32768) * 1024);
  TheOptions().undoMemoryKb = 5;  // below the option's range
  // The 5 KB are raised to the lower limit of 100 KB, or 102400 bytes.
  EXPECT_EQ(UndoBudget(h), int64_t(100) * 1024);
  TheOptions().undoMemoryKb = 500000;
  // In 64 bits: 500000 KB does not wrap.
  EXPECT_EQ(UndoBudget(h), int64_t(500000) * 1024);
  // The options are shared by the whole process; creating them again keeps the changed value from
  // reaching later tests.
  CreateOptions();
}

}  // namespace
}  // namespace glanc
