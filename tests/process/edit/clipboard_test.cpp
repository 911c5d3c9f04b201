/*
 * Tests copying, pasting and joining pictures, first on the plain functions and then through the
 * edit commands with a fake view and a fake port. Pictures travel as packed DIBs: a copy is read
 * back by ImageFromPackedDib and compared by snapshot or by displayed colours. The command tests
 * put bytes into the view's clipboard, run a command, and then look at the picture, the undo
 * label, the view's counters and the messages shown. The port and the undo history are shared
 * state, which the fixture sets before a test and resets after it.
 */
#include "process/clipboard_compose.h"

#include <gtest/gtest.h>

#include "image/dib_import.h"
#include "process/edit/edit_test_util.h"
#include "process/edit_commands.h"
#include "process/undo_history.h"
#include "support/fake_port.h"

namespace glanc {
namespace {

using test::Picture;
using test::Shown;

TEST(Clipboard, CopyThenPasteRoundTripsAtEveryDepth) {
  for (int32_t bpp : {1, 4, 8, 24}) {
    SCOPED_TRACE(bpp);
    Picture p;
    test::MakeRandomPicture(&p, 13, 7, bpp, uint32_t(bpp));
    Picture back;
    std::string error;
    ASSERT_TRUE(ImageFromPackedDib(back.get(), PackedDib(p.get()), PackedDibSize(p.get()), &error))
        << error;
    EXPECT_TRUE(test::Snap(back.get()) == test::Snap(p.get()));

    // A selection copies the band the user sees, rows counted from the top.
    PixelRect sel;
    // The corners come reversed and are inclusive: x runs from 2 to 11 and y from 1 to 5, which
    // makes the 10 x 5 part checked below. Its pixel (0, 0) is therefore (2, 1) in the source.
    ASSERT_TRUE(NormalizeSelection(11, 5, 2, 1, 13, 7, &sel));
    Picture part;
    ASSERT_TRUE(CopySelection(p.get(), sel, part.get(), &error));
    ASSERT_EQ(part->width, 10);
    ASSERT_EQ(part->height, 5);
    EXPECT_EQ(part->bpp, bpp);
    for (int32_t y = 0; y < 5; y++)
      for (int32_t x = 0; x < 10; x++)
        ASSERT_EQ(Shown(part.get(), x, y), Shown(p.get(), x + 2, y + 1)) << x << "," << y;
    ASSERT_TRUE(
        ImageFromPackedDib(back.get(), PackedDib(part.get()), PackedDibSize(part.get()), &error));
    EXPECT_TRUE(test::Snap(back.get()) == test::Snap(part.get()));
  }
}

// Side by side, the widths add up and the lower picture sits at the bottom: 80 - 50 = 30 rows stay
// uncovered above it. Stacked, the heights add up to 130, and the equal widths leave no gap.
TEST(Clipboard, JoinsOnEachSide) {
  Picture current, pasted;
  test::MakeUniform(&current, 100, 80, 0x112233);
  test::MakeUniform(&pasted, 100, 50, 0xAABBCC);
  struct Case {
    PasteSide side;
    int32_t w, h;
    // Where the top-left corners land, and one uncovered point (-1: none).
    int32_t cx, cy, px, py, gx, gy;
  } cases[] = {
      {PasteSide::kRight, 200, 80, 0, 0, 100, 30, 150, 10},
      {PasteSide::kLeft, 200, 80, 100, 0, 0, 30, 50, 10},
      {PasteSide::kAbove, 100, 130, 0, 50, 0, 0, -1, -1},
      {PasteSide::kBelow, 100, 130, 0, 0, 0, 80, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.side));
    Picture joined;
    std::string error;
    ASSERT_TRUE(JoinPictures(current.get(), pasted.get(), c.side, joined.get(), &error));
    ASSERT_EQ(joined->width, c.w);
    ASSERT_EQ(joined->height, c.h);
    EXPECT_EQ(joined->bpp, 24);
    EXPECT_EQ(Shown(joined.get(), c.cx, c.cy), 0x112233u);
    // The opposite corner, 99 columns and 79 rows on, shows that the picture was placed whole and
    // not cut or shifted.
    EXPECT_EQ(Shown(joined.get(), c.cx + 99, c.cy + 79), 0x112233u);
    EXPECT_EQ(Shown(joined.get(), c.px, c.py), 0xAABBCCu);
    EXPECT_EQ(Shown(joined.get(), c.px + 99, c.py + 49), 0xAABBCCu);
    if (c.gx >= 0) {
      EXPECT_EQ(Shown(joined.get(), c.gx, c.gy), 0u);  // the gap is black
    }
  }
  // Different widths one above the other: left edges level, the rest black.
  Picture narrow, joined;
  // The joined picture is 100 wide and the narrow one fills rows 80 to 89. Column 29 is the last
  // it covers and column 30 the first left black.
  test::MakeUniform(&narrow, 30, 10, 0xFFFFFF);
  ASSERT_TRUE(JoinPictures(current.get(), narrow.get(), PasteSide::kBelow, joined.get(), nullptr));
  EXPECT_EQ(Shown(joined.get(), 29, 85), 0xFFFFFFu);
  EXPECT_EQ(Shown(joined.get(), 30, 85), 0u);
}

// The clipboard commands over a fake view.
class ClipboardCommands : public testing::Test {
 protected:
  // Starts with an empty history and a known budget, so that labels and step counts come from the
  // test alone.
  void SetUp() override {
    UsePort(&fake);
    ResetEditHistory();
    TheUndoHistory().budget = 16 << 20;
    test::MakeRandomPicture(&view.picture, 100, 80, 8, 1);
  }
  // The fake port is a member and dies with the fixture, so it must be unhooked here, before later
  // code could reach it.
  void TearDown() override {
    ResetEditHistory();
    TheUndoHistory().budget = -1;
    UsePort(nullptr);
  }
  FakePort fake;
  test::FakeSurface view;
};

// Runs in sequence on one view: the undo after the first paste restores the 100 x 80 picture that
// the selection copy below relies on.
TEST_F(ClipboardCommands, CopyAndPasteToTheRight) {
  Picture other;
  test::MakeRandomPicture(&other, 100, 50, 4, 2);
  // Takes the packed block as raw bytes, in the form in which the clipboard holds it.
  view.clipboard.assign(PackedDib(other.get()),
                        PackedDib(other.get()) + PackedDibSize(other.get()));
  const test::Snapshot before = test::Snap(view.picture.get());
  ASSERT_TRUE(PasteToSide(view.surface, PasteSide::kRight));
  EXPECT_EQ(view.picture->width, 200);
  EXPECT_EQ(view.picture->height, 80);
  // The pasted picture is 50 rows high beside 80, so its top-left pixel lands at column 100, row
  // 30.
  EXPECT_EQ(Shown(view.picture.get(), 100, 30), Shown(other.get(), 0, 0));  // bottom-aligned
  EXPECT_EQ(Shown(view.picture.get(), 150, 0), 0u);
  EXPECT_EQ(UndoLabel(TheUndoHistory()), "Paste insert");
  EXPECT_EQ(view.changed, 1);
  ASSERT_TRUE(UndoLastStep(TheUndoHistory(), view.picture.get()));
  EXPECT_TRUE(test::Snap(view.picture.get()) == before);

  // Copy of a selection, then paste as a new picture in edit mode.
  view.hasSelection = true;
  // Inclusive corners again: columns 10 to 14 and rows 20 to 22 give the 5 x 3 picture expected
  // after the paste.
  view.sel[0] = 10, view.sel[1] = 20, view.sel[2] = 14, view.sel[3] = 22;
  ASSERT_TRUE(CopyToClipboard(view.surface));
  ASSERT_TRUE(PasteFromClipboard(view.surface));
  EXPECT_EQ(view.picture->width, 5);
  EXPECT_EQ(view.picture->height, 3);
  EXPECT_EQ(view.picture->bpp, 8);
  EXPECT_EQ(UndoLabel(TheUndoHistory()), "Paste");
  EXPECT_EQ(view.replaced, 1);
  // Neither paste nor the copy may have shown a message.
  EXPECT_TRUE(fake.shown.empty());
}

// Outside edit mode the pasted picture becomes the view's picture, here at its own depth of 1 bit,
// and no undo step is recorded. In edit mode the same command records a "Paste" step.
TEST_F(ClipboardCommands, PasteOutsideEditModeEntersIt) {
  view.editMode = false;
  Picture bw;
  test::MakeRandomPicture(&bw, 9, 9, 1, 3);
  view.clipboard.assign(PackedDib(bw.get()), PackedDib(bw.get()) + PackedDibSize(bw.get()));
  ASSERT_TRUE(PasteFromClipboard(view.surface));
  EXPECT_EQ(view.entered, 1);
  EXPECT_EQ(view.picture->bpp, 1);
  EXPECT_TRUE(TheUndoHistory().steps.empty());
  // A selection whose corners coincide counts as none: the whole picture is copied.
  view.hasSelection = true;
  view.sel[0] = view.sel[2] = 3;
  view.sel[1] = view.sel[3] = 4;
  ASSERT_TRUE(CopyToClipboard(view.surface));
  Picture copied;
  ASSERT_TRUE(
      ImageFromPackedDib(copied.get(), view.clipboard.data(), view.clipboard.size(), nullptr));
  EXPECT_EQ(copied->width, 9);
}

TEST_F(ClipboardCommands, MalformedBitmapsLeaveEverythingAsItWas) {
  // Puts a known step on the history. If a failing paste recorded a step of its own, the label
  // checked below would no longer be "Negative".
  RecordStep(TheUndoHistory(), "Negative", kCmdNegative, nullptr);
  const test::Snapshot before = test::Snap(view.picture.get());
  Picture good;
  test::MakeRandomPicture(&good, 4, 4, 8, 5);
  std::vector<uint8_t> dib(PackedDib(good.get()),
                           PackedDib(good.get()) + PackedDibSize(good.get()));
  // Damages one byte of a fresh copy, leaving the good block intact for the next case. The offsets
  // are those of the little-endian BITMAPINFOHEADER: the header size starts at 0, the width takes
  // 4 to 7 with its sign in byte 7, the bit count is at 14 and the compression at 16.
  auto with = [&](size_t at, uint8_t v) {
    DibBytes d = dib;
    d[at] = v;
    return d;
  };
  const DibBytes cases[] = {
      {},                                       // nothing
      DibBytes(dib.begin(), dib.begin() + 20),  // a cut header
      DibBytes(dib.begin(), dib.end() - 1),     // a cut last row
      with(0, 12),                              // a header size that is none
      with(14, 7),                              // 7 bits per pixel
      with(7, 0x80),                            // a negative width
      with(16, 9),                              // an unknown compression
  };
  for (const DibBytes& d : cases) {
    for (bool insert : {false, true}) {
      view.clipboard = d;
      // Cleared before each run, because exactly one message per failed paste is expected.
      fake.shown.clear();
      if (insert)
        PasteToSide(view.surface, PasteSide::kBelow);
      else
        PasteFromClipboard(view.surface);
      ASSERT_EQ(fake.shown.size(), 1u);
      // The wording depends on the command and not on the kind of damage: joining and replacing
      // each report their own text.
      EXPECT_EQ(fake.shown[0].text, insert ? "Cannot copy content" : "Cannot create bitmap");
      EXPECT_EQ(fake.shown[0].caption, "Error");
      EXPECT_TRUE(test::Snap(view.picture.get()) == before);
      EXPECT_EQ(UndoLabel(TheUndoHistory()), "Negative");
    }
  }
  // A clipboard that cannot be read at all is told apart from one holding a bad bitmap by its own
  // message.
  view.clipboardReadable = false;
  fake.shown.clear();
  PasteFromClipboard(view.surface);
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Cannot get clipboard data");
}

}  // namespace
}  // namespace glanc
