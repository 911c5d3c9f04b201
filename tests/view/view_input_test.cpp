/*
 * Drives a ViewCore with keys, wheel, mouse and idle steps, and checks the scroll position, auto
 * scroll, dragging and the selection. A fake window answers the questions about Shift and Ctrl
 * from the fixture's fields and records cursor, capture and warps there. Held arrow keys and auto
 * scroll move the view in IdleStep, which the tests call by hand, while idleActive in the global
 * main frame shows whether such steps are wanted. Options, picture list and main frame are global,
 * so SetUp and TearDown bring them back to a known state.
 */
#include <gtest/gtest.h>

#include "app/main_frame.h"
#include "app/view_links.h"
#include "browse/picture_list.h"
#include "settings/options.h"
#include "view/view_core.h"
#include "view/view_test_util.h"

namespace glanc {
namespace {

using test::PutPage;

// The Windows virtual-key numbers, which KeyDown and KeyUp take.
constexpr uint32_t kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
constexpr uint32_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

class ViewInput : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    PictureList& list = ThePictureList();
    Create(list);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
      list.root.pictures.push_back(MakePictureEntry(name, name));
    core_.SetWindow(&window_);
    core_.SetProgram(&program_);
  }
  void TearDown() override {
    // Auto scroll marks the idle step as active in the global main frame; left running, it would
    // reach into the next test.
    core_.StopAutoScroll();
    Create(ThePictureList());
  }
  // One page of w x h in a 400 x 300 window.
  void OnePage(int32_t w, int32_t h) {
    // The state is filled in first, and Attach then gets the same window size.
    ViewState& v = core_.state();
    v.clientWidth = 400;
    v.clientHeight = 300;
    v.currentIndex = 0;
    PutPage(v, 0, w, h);
    core_.Attach(400, 300);
  }
  // Continuous pages: the pictures one under the other.
  void Pages(int count, int32_t h) {
    ViewState& v = core_.state();
    v.viewModeWord |= kViewContinuous;
    v.clientWidth = 400;
    v.clientHeight = 300;
    v.pageGap = kPageGap;
    v.currentIndex = 0;
    // The pages are as wide as the window, so there is nothing to scroll sideways.
    for (int i = 0; i < count; i++) PutPage(v, i, 400, h);
    core_.Attach(400, 300);
  }

  // The window's keys, cursor and mouse capture as the view sets and asks them.
  struct Window final : ViewWindow {
    // The fixture holds both the switches a test sets and the records it reads, so this object
    // needs no state of its own.
    ViewInput& test;
    explicit Window(ViewInput& t) : test(t) {}
    bool ShiftHeld() const override { return test.shift_; }
    bool CtrlHeld() const override { return test.ctrl_; }
    void WarpCursor(int32_t x, int32_t y) override { test.warps_.push_back({x, y}); }
    void SetCursor(ViewCursor c) override { test.cursor_ = c; }
    void Capture(bool on) override { test.captured_ = on; }
  };

  bool shift_ = false;
  bool ctrl_ = false;
  std::vector<std::pair<int32_t, int32_t>> warps_;
  ViewCursor cursor_ = ViewCursor::kArrow;
  bool captured_ = false;
  Window window_{*this};
  ViewLinks program_{TheMainFrame()};  // the idle step is the main frame's
  // Declared last and so destroyed first: the window and program whose addresses it was given
  // outlive it.
  ViewCore core_;
};

TEST_F(ViewInput, PagingKeysMoveByTheWindowAndStopAtTheEnd) {
  OnePage(1000, 700);
  const ViewState& v = core_.state();
  core_.KeyDown(kPageDown);
  EXPECT_EQ(v.scrollY, 300);
  core_.KeyDown(kPageDown);
  // The range is 700 - 300 = 400, so the second step goes only 100 further.
  EXPECT_EQ(v.scrollY, 400);
  // ScrollBy returns the distance really moved, not the one asked for.
  EXPECT_EQ(core_.ScrollBy(0, 300), 0) << "Page Down at the bottom moves nothing";
  core_.KeyDown(kPageUp);
  EXPECT_EQ(v.scrollY, 100);
  core_.KeyDown(kHome);
  EXPECT_EQ(v.scrollX, 0);
  core_.KeyDown(kEnd);
  // End goes right by one window width, 400, and the next press stops at the range, 1000 - 400 =
  // 600.
  EXPECT_EQ(v.scrollX, 400);
  core_.KeyDown(kEnd);
  EXPECT_EQ(v.scrollX, 600);
}

TEST_F(ViewInput, ArrowKeysScrollOnTheIdleStep) {
  OnePage(2000, 2000);
  TheOptions().keyboardScrollSpeed = 9;
  TheOptions().shiftMultiplier = 3;
  const ViewState& v = core_.state();
  core_.KeyDown(kRight);
  core_.KeyDown(kDown);
  // The key press itself scrolls nothing; it sets the step and asks for idle calls.
  EXPECT_TRUE(TheMainFrame().idleActive);
  core_.IdleStep();
  EXPECT_EQ(v.scrollX, 9);
  EXPECT_EQ(v.scrollY, 9);
  shift_ = true;
  core_.IdleStep();
  // 9 plus one step of 9 * 3 = 27.
  EXPECT_EQ(v.scrollX, 36);
  shift_ = false;
  core_.KeyDown(kLeft);  // overrides the right arrow still held
  core_.IdleStep();
  EXPECT_EQ(v.scrollX, 27);
  core_.KeyUp(kRight);  // not the way the step points: nothing changes
  EXPECT_EQ(v.keyStepX, -9);
  core_.KeyUp(kLeft);
  // The down arrow is still held, so the idle steps must go on until it is released too.
  EXPECT_TRUE(TheMainFrame().idleActive);
  core_.KeyUp(kDown);
  EXPECT_FALSE(TheMainFrame().idleActive);
  EXPECT_EQ(v.keyboardActive, 0);
  (void)kUp;
}

TEST_F(ViewInput, WheelScrollsOrSteersAutoScroll) {
  TheOptions().autoScrollSpeed = 7;
  OnePage(400, 3000);
  const ViewState& v = core_.state();
  core_.Wheel(-120, false);
  // A negative turn scrolls down, here pixel for pixel.
  EXPECT_EQ(v.scrollY, 120);
  core_.Wheel(-2, true);
  // With the second argument true the amount is in other units: 2 of them moved 30 pixels.
  EXPECT_EQ(v.scrollY, 150);
  // One page: auto scroll is refused, and the wheel scrolls even with its option on.
  core_.StartAutoScroll(kAutoDown);
  EXPECT_EQ(v.autoDirection, kAutoOff);
  TheOptions().generalFlags |= kOptWheelAutoScroll;
  core_.Wheel(120, false);
  EXPECT_EQ(v.scrollY, 30);
}

TEST_F(ViewInput, WheelAgainstAutoScroll) {
  TheOptions().autoScrollSpeed = 7;
  Pages(3, 500);
  const ViewState& v = core_.state();
  core_.StartAutoScroll(kAutoDown);
  ASSERT_EQ(v.autoDirection, kAutoDown);
  EXPECT_EQ(v.autoSpeed, 7);
  EXPECT_TRUE(TheMainFrame().idleActive);
  core_.Wheel(-120, false);  // along: faster
  core_.Wheel(-120, false);
  // Each turn along the direction adds 2: 7, 9, 11.
  EXPECT_EQ(v.autoSpeed, 11);
  core_.Wheel(120, false);  // against, above the option speed: back to it
  EXPECT_EQ(v.autoSpeed, 7);
  core_.Wheel(120, false);  // against at exactly the option speed: stops
  EXPECT_EQ(v.autoDirection, kAutoOff);
  EXPECT_FALSE(TheMainFrame().idleActive);
  // With its option on, the wheel starts auto scroll when pages follow one another.
  TheOptions().generalFlags |= kOptWheelAutoScroll;
  core_.Wheel(-120, false);
  ASSERT_EQ(v.autoDirection, kAutoDown);
  for (int i = 0; i < 40; i++) core_.Wheel(-120, false);
  // 7 + 40 * 2 would be 87; the speed stops at 50.
  EXPECT_EQ(v.autoSpeed, 50);
  // The same direction again stops it; the other one only turns it round.
  core_.StartAutoScroll(kAutoUp);
  EXPECT_EQ(v.autoDirection, kAutoUp);
  core_.StartAutoScroll(kAutoUp);
  EXPECT_EQ(v.autoDirection, kAutoOff);
}

TEST_F(ViewInput, AutoScrollRunsToTheEndOfTheLastPicture) {
  TheOptions().autoScrollSpeed = 50;
  Pages(3, 500);
  const ViewState& v = core_.state();
  core_.StartAutoScroll(kAutoDown);
  int steps = 0;
  // The step limit keeps a scroll that never ends from hanging the test.
  while (v.autoActive && steps < 1000) {
    core_.IdleStep();
    steps++;
  }
  EXPECT_EQ(v.autoDirection, kAutoOff);
  EXPECT_EQ(v.scrollY, v.rangeY);
  // The last page is higher than the window, so the range leaves a full window of 300 at the end.
  EXPECT_EQ(v.rangeY, 3 * (500 + kPageGap) - 300);  // the last page ends at the bottom
}

TEST_F(ViewInput, DraggingScrollsAndPutsTheCursorBack) {
  TheOptions().dragSpeed = 2;
  OnePage(2000, 2000);
  const ViewState& v = core_.state();
  core_.ScrollBy(100, 100);
  core_.MouseDown(50, 50);
  EXPECT_EQ(cursor_, ViewCursor::kHand);
  EXPECT_TRUE(captured_);
  core_.MouseMove(60, 45, true);
  // The mouse moved 10 right and 5 up, and the drag speed 2 doubles that: 100 + 20 and 100 - 10.
  EXPECT_EQ(v.scrollX, 120);
  EXPECT_EQ(v.scrollY, 90);
  ASSERT_EQ(warps_.size(), 1u);
  EXPECT_EQ(warps_[0], (std::pair<int32_t, int32_t>{50, 50}));
  // After the warp the cursor is at the drag's start again, so this move has no distance and must
  // not scroll back.
  core_.MouseMove(50, 50, true);  // the warp's own move
  EXPECT_EQ(v.scrollX, 120);
  TheOptions().generalFlags |= kOptReverseDrag;
  core_.MouseMove(53, 50, true);
  // Reversed, 3 to the right takes 3 * 2 = 6 off 120.
  EXPECT_EQ(v.scrollX, 114);
  core_.MouseUp(53, 50);
  EXPECT_FALSE(captured_);
  EXPECT_EQ(cursor_, ViewCursor::kArrow);
  // The drag lock drags without a button and keeps the capture after a click.
  core_.ToggleDragLock(10, 10);
  EXPECT_EQ(cursor_, ViewCursor::kSizeAll);
  EXPECT_TRUE(captured_);
  core_.MouseMove(11, 10, false);
  EXPECT_EQ(v.scrollX, 112);
  core_.ToggleDragLock(10, 10);
  EXPECT_FALSE(captured_);
}

TEST_F(ViewInput, DraggingPausesAutoScroll) {
  Pages(3, 500);
  const ViewState& v = core_.state();
  core_.StartAutoScroll(kAutoDown);
  core_.MouseDown(10, 10);
  // The press pauses at once, without a move, and the release brings the same direction back.
  EXPECT_EQ(v.autoDirection, kAutoOff);
  EXPECT_FALSE(TheMainFrame().idleActive);
  core_.MouseUp(10, 10);
  EXPECT_EQ(v.autoDirection, kAutoDown);
  EXPECT_TRUE(TheMainFrame().idleActive);
}

TEST_F(ViewInput, KeysMoveTheSelectionEverySixthStep) {
  OnePage(200, 100);
  core_.SetAlignment(0);
  ViewState& v = core_.state();
  core_.EnterEditMode();
  ASSERT_EQ(v.mode, kEditMode);
  v.selection = {10, 10, 50, 40};
  core_.KeyDown(kRight);
  shift_ = true;
  for (int i = 0; i < 13; i++) core_.IdleStep();
  // Shift moves only the second corner, by one pixel each time: 50 becomes 53.
  EXPECT_EQ(v.selection, (Corners{10, 10, 53, 40})) << "steps 1, 7 and 13 moved the corner";
  EXPECT_EQ(v.scrollX, 0);
  shift_ = false;
  ctrl_ = true;
  core_.KeyUp(kRight);
  core_.KeyDown(kLeft);
  // 120 steps make 20 moves, but the left edge has only 10 pixels to go. With Ctrl the whole
  // selection moves, so it keeps its width of 43.
  for (int i = 0; i < 6 * 20; i++) core_.IdleStep();
  EXPECT_EQ(v.selection, (Corners{0, 10, 43, 40})) << "the move stops at the picture's edge";
  core_.KeyUp(kLeft);
}

TEST_F(ViewInput, ClickInsideTheSelectionZoomsToIt) {
  OnePage(200, 100);
  core_.SetAlignment(0);
  ViewState& v = core_.state();
  core_.EnterEditMode();
  core_.MouseDown(20, 20);
  EXPECT_EQ(cursor_, ViewCursor::kCross);
  core_.MouseMove(120, 70, true);
  core_.MouseUp(120, 70);
  ASSERT_TRUE(v.HasSelection());
  // The press alone zooms, before any release. The selection is 100 x 50 and starts at 20, 20, so
  // the scroll position becomes 20 * 4 = 80 both ways.
  core_.MouseDown(60, 40);
  EXPECT_EQ(v.zoom, 400);  // min(300 / 50, 400 / 100) x 100
  EXPECT_EQ(v.scrollX, 80);
  EXPECT_EQ(v.scrollY, 80);
  EXPECT_FALSE(v.HasSelection());
}

}  // namespace
}  // namespace glanc
