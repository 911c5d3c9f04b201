/*
 * Computes layout words, the plan for applying one, and window rectangles, without touching a
 * window or keeping state. ComposeLayoutWord packs the visible panes into bits and PanesOfLayout
 * unpacks them. PlanLayout compares the unpacked panes with those visible now and lists just the
 * differences.
 */
#include "app/layout_word.h"

#include <algorithm>
#include <limits>

#include "settings/command_table.h"
#include "settings/options.h"

namespace glanc {
namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Ties a pane's command to its flag, so one loop in PlanLayout serves all the panes.
struct PaneBit {
  CommandId pane;
  bool PaneVisibility::*field;
};

// The governed panes in the order their windows are hidden and shown.
constexpr PaneBit kPanes[] = {
    {kCmdMenuBar, &PaneVisibility::menuBar},
    {kCmdToolbar, &PaneVisibility::toolbar},
    {kCmdSecondaryToolbar, &PaneVisibility::secondaryToolbar},
    {kCmdDirectoryTree, &PaneVisibility::tree},
    {kCmdPictureList, &PaneVisibility::pictureList},
};

}  // namespace

uint32_t ComposeLayoutWord(uint32_t viewWord, const PaneVisibility& panes, uint32_t displayFlags) {
  // Clearing the frame bits first keeps an old pane bit in viewWord from showing a pane that is
  // hidden now. With toolbar, tree and full screen on, the frame part becomes 0x4000 | 0x4 | 0x1 =
  // 0x4005.
  uint32_t word = viewWord & ~kLayoutFrameBits;
  if (panes.toolbar) word |= kLayoutToolbar;
  if (panes.secondaryToolbar) word |= kLayoutSecondaryToolbar;
  if (panes.tree) word |= kLayoutTree;
  if (panes.pictureList) word |= kLayoutPictureList;
  return word | (displayFlags & kDisplayFullScreen);
}

uint32_t LayoutForModeEntry(uint32_t current, uint32_t stored) {
  // Current 0x4001 with stored 0x104 gives 0x105: full screen stays, the toolbar goes, tree and
  // picture list come.
  return (current & ~kLayoutPaneBits) | (stored & kLayoutPaneBits);
}

PaneVisibility PanesOfLayout(uint32_t word) {
  PaneVisibility panes;
  // The menu bar has no bit of its own; it follows full screen.
  panes.menuBar = (word & kLayoutFullScreen) == 0;
  panes.toolbar = (word & kLayoutToolbar) != 0;
  panes.secondaryToolbar = (word & kLayoutSecondaryToolbar) != 0;
  panes.tree = (word & kLayoutTree) != 0;
  panes.pictureList = (word & kLayoutPictureList) != 0;
  return panes;
}

LayoutPlan PlanLayout(uint32_t word, bool framed, const PaneVisibility& now) {
  LayoutPlan plan;
  plan.fullScreen = (word & kLayoutFullScreen) != 0;
  // At most one of enter and leave is set, and neither when the window is already in the wanted
  // state.
  plan.enterFullScreen = plan.fullScreen && framed;
  plan.leaveFullScreen = !plan.fullScreen && !framed;
  PaneVisibility wanted = PanesOfLayout(word);
  for (const PaneBit& p : kPanes) {
    bool before = now.*p.field;
    bool after = wanted.*p.field;
    if (before && !after) plan.hide.push_back(CommandNumber(p.pane));
    if (!before && after) plan.show.push_back(CommandNumber(p.pane));
  }
  plan.pictureListAppears = !now.pictureList && wanted.pictureList;
  return plan;
}

WindowRect VirtualScreenOrPrimary(const WindowRect& virtualScreen, const WindowRect& primary) {
  if (virtualScreen.right > virtualScreen.left && virtualScreen.bottom > virtualScreen.top)
    return virtualScreen;
  return primary;
}

WindowRect CoverMonitor(const WindowRect& monitor, int32_t frameWidth, int32_t frameHeight) {
  // For a 1920x1080 monitor at 0,0 and a frame adding 16 and 40, the result is -8, -20, 1928,
  // 1100.
  int64_t x = int64_t{monitor.left} - frameWidth / 2;
  int64_t y = int64_t{monitor.top} - frameHeight / 2;
  int64_t width = int64_t{monitor.right} - monitor.left + frameWidth;
  int64_t height = int64_t{monitor.bottom} - monitor.top + frameHeight;
  return {Clamp32(x), Clamp32(y), Clamp32(x + width), Clamp32(y + height)};
}

}  // namespace glanc
