// The layout word: which panes are visible in a mode of the main pane, together with the
// picture view's display bits and full screen. Composing the word from the window, taking
// the pane bits of a stored word at a mode switch, and the plan that applies a word to the
// window (what to hide and show, where the window goes) are plain arithmetic here; the
// window carries the plan out.
#pragma once

#include <cstdint>
#include <vector>

#include "app/main_frame.h"

namespace glanc {

constexpr uint32_t kLayoutFullScreen = 0x1;
constexpr uint32_t kLayoutTree = 0x4;
constexpr uint32_t kLayoutPictureList = 0x100;
constexpr uint32_t kLayoutToolbar = 0x4000;
constexpr uint32_t kLayoutSecondaryToolbar = 0x8000;
// The bits a mode switch takes from the layout stored for the mode entered.
constexpr uint32_t kLayoutPaneBits =
    kLayoutTree | kLayoutPictureList | kLayoutToolbar | kLayoutSecondaryToolbar;
// The bits the frame owns; every other bit is the view's.
constexpr uint32_t kLayoutFrameBits = kLayoutPaneBits | kLayoutFullScreen;

// The docked panes that a layout word governs.
struct PaneVisibility {
  bool menuBar = true;
  bool toolbar = true;
  bool secondaryToolbar = false;
  bool tree = false;
  bool pictureList = false;
  bool operator==(const PaneVisibility&) const = default;
};

// The view's word without the frame bits, plus a bit for each visible pane, plus full screen
// from bit 0 of the display flags.
uint32_t ComposeLayoutWord(uint32_t viewWord, const PaneVisibility& panes, uint32_t displayFlags);

// The word a mode switch applies: the display bits (full screen, continuous pages, fit) of
// the current word and the pane bits of the one stored for the mode entered.
uint32_t LayoutForModeEntry(uint32_t current, uint32_t stored);

// The current word with full screen toggled (command "Full screen").
constexpr uint32_t ToggleFullScreen(uint32_t word) {
  return word ^ kLayoutFullScreen;
}

// The panes a word shows: the menu bar exactly outside full screen, the others by their bits.
PaneVisibility PanesOfLayout(uint32_t word);

// The steps of applying a word to the window as it is now.
struct LayoutPlan {
  bool fullScreen = false;  // bit 0: the state after the change
  // Entering full screen from a framed window: keep its rectangle, go borderless over its
  // monitor, show the toolbar's Exit button and move the status text onto the toolbar.
  bool enterFullScreen = false;
  // Leaving full screen from the borderless window: back to the kept rectangle (clamped to
  // the virtual screen) with the frame, the Exit button hidden, the status text on the menu
  // bar again.
  bool leaveFullScreen = false;
  std::vector<int32_t> hide;  // pane numbers, hidden first
  std::vector<int32_t> show;  // then these are shown
  // The picture list pane was hidden and is shown now: it selects the current picture and
  // scrolls it into view.
  bool pictureListAppears = false;
};

// framed: the window has its border now (it is not the full-screen window).
LayoutPlan PlanLayout(uint32_t word, bool framed, const PaneVisibility& now);

// The virtual screen as the clamp uses it: the primary screen's rectangle when the virtual
// one has no positive size.
WindowRect VirtualScreenOrPrimary(const WindowRect& virtualScreen, const WindowRect& primary);

// The window rectangle whose client area covers monitor, for a window whose frame adds
// frameWidth (window width - client width) and frameHeight: the border is split evenly
// around the monitor. Computed in 64 bits and held to the 32-bit range.
WindowRect CoverMonitor(const WindowRect& monitor, int32_t frameWidth, int32_t frameHeight);

}  // namespace glanc
