#include "app/layout_word.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/startup.h"
#include "settings/command_table.h"

namespace glanc {
namespace {

constexpr int32_t kMenuBar = 20099, kToolbar = 30026, kSecondary = 30073, kTree = 30069,
                  kList = 30037;

TEST(LayoutWordTest, ComposesPaneBitsViewBitsAndFullScreen) {
  struct Case {
    uint32_t viewWord;
    PaneVisibility panes;
    uint32_t displayFlags;
    uint32_t word;
  };
  const Case cases[] = {
      // The view's own frame bits never survive: only what the window shows counts.
      {0xC000 | 0x1 | 0x4 | 0x100, {true, false, false, false, false}, 0, 0x0},
      {0x0, {true, true, true, false, false}, 0, 0xC000},
      {0x0, {true, true, false, true, false}, 0, 0x4004},
      {0x0, {true, false, false, false, true}, 0, 0x100},
      // Fit and continuous bits of the view are kept; full screen comes from the flags.
      {0x8 | 0x20 | 0x40 | 0x2000, {false, true, false, false, false}, 0x11, 0x6069},
      {0x0, {true, false, false, false, false}, 0x10, 0x0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeLayoutWord(c.viewWord, c.panes, c.displayFlags), c.word) << std::hex << c.word;
  }
}

TEST(LayoutWordTest, ModeEntryKeepsDisplayBitsAndTakesStoredPaneBits) {
  // Full screen, continuous and fit from the current word; panes from the stored one.
  uint32_t current = 0x1 | 0x8 | 0x20 | 0x4000 | 0x100;
  uint32_t stored = 0x4 | 0x8000 | 0x40 | 0x1;
  EXPECT_EQ(LayoutForModeEntry(current, stored), 0x1u | 0x8 | 0x20 | 0x4 | 0x8000);
  EXPECT_EQ(LayoutForModeEntry(0x4004, 0xC000), 0xC000u);
  EXPECT_EQ(ToggleFullScreen(0xC000), 0xC001u);
  EXPECT_EQ(ToggleFullScreen(0xC001), 0xC000u);
}

TEST(LayoutWordTest, PlanHidesBeforeShowingAndGoesFullScreenOnlyFromAFramedWindow) {
  PaneVisibility now{true, true, false, true, false};  // menu bar, toolbar, tree
  LayoutPlan plan = PlanLayout(0xC001, true, now);
  EXPECT_TRUE(plan.fullScreen);
  EXPECT_TRUE(plan.enterFullScreen);
  EXPECT_FALSE(plan.leaveFullScreen);
  EXPECT_EQ(plan.hide, (std::vector<int32_t>{kMenuBar, kTree}));
  EXPECT_EQ(plan.show, (std::vector<int32_t>{kSecondary}));
  EXPECT_FALSE(plan.pictureListAppears);

  // Already borderless: full screen again moves nothing.
  LayoutPlan again = PlanLayout(0xC001, false, PanesOfLayout(0xC001));
  EXPECT_FALSE(again.enterFullScreen);
  EXPECT_FALSE(again.leaveFullScreen);
  EXPECT_TRUE(again.hide.empty());
  EXPECT_TRUE(again.show.empty());

  // Leaving: the menu bar comes back, the picture list appears and is told so.
  LayoutPlan leave = PlanLayout(0x0100, false, PanesOfLayout(0xC001));
  EXPECT_TRUE(leave.leaveFullScreen);
  EXPECT_EQ(leave.hide, (std::vector<int32_t>{kToolbar, kSecondary}));
  EXPECT_EQ(leave.show, (std::vector<int32_t>{kMenuBar, kList}));
  EXPECT_TRUE(leave.pictureListAppears);

  // A framed window with bit 0 clear stays framed.
  EXPECT_FALSE(PlanLayout(0x4000, true, now).leaveFullScreen);
}

TEST(LayoutWordTest, TheSavedRectangleComesBackIntoTheVirtualScreenNeverReversed) {
  const WindowRect screen{0, 0, 1024, 768};
  struct Case {
    WindowRect in;
    WindowRect out;
  };
  const Case cases[] = {
      {{100, 100, 900, 700}, {100, 100, 900, 700}},
      {{-50, -20, 750, 580}, {0, 0, 800, 600}},          // raised to the origin, size kept
      {{600, 100, 1400, 700}, {600, 100, 1024, 700}},    // the overhang is cut
      {{2000, 900, 2800, 1500}, {224, 168, 1024, 768}},  // wholly beyond: moved back in
      {{-3000, 100, -2200, 700}, {0, 100, 800, 700}},
  };
  for (const Case& c : cases) {
    WindowRect r = ClampToScreen(c.in, screen);
    EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top;
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
  }
  // No virtual size: the primary screen stands in.
  WindowRect primary{0, 0, 800, 600};
  EXPECT_EQ(VirtualScreenOrPrimary({0, 0, 0, 0}, primary), primary);
  EXPECT_EQ(VirtualScreenOrPrimary({-1280, 0, 1024, 768}, primary),
            (WindowRect{-1280, 0, 1024, 768}));
}

TEST(LayoutWordTest, CoverMonitorSplitsTheFrameAroundTheMonitor) {
  EXPECT_EQ(CoverMonitor({0, 0, 1024, 768}, 8, 30), (WindowRect{-4, -15, 1028, 783}));
  EXPECT_EQ(CoverMonitor({1024, 0, 2048, 768}, 0, 0), (WindowRect{1024, 0, 2048, 768}));
  // Extreme numbers stay in range instead of wrapping.
  WindowRect huge = CoverMonitor({INT32_MAX - 10, 0, INT32_MAX, 10}, 100, 100);
  EXPECT_EQ(huge.right, INT32_MAX);
  EXPECT_LE(huge.left, huge.right);
}

}  // namespace
}  // namespace glanc
