// The state of the picture view: its pages, zoom, fit and scroll position, the input
// activities and the edit-mode selection. The window layer owns one and drives it; the
// rules that act on it live in view_geometry.h (sizes and positions), view_control.h
// (commands, keys, mouse, idle step, loading) and view_paint.h (drawing).
#pragma once

#include <array>
#include <cstdint>

#include "view/page_slot.h"

namespace glanc {

// Bits of the view-mode word (saved with the layout word).
constexpr uint32_t kViewContinuous = 0x8;
constexpr uint32_t kViewFitWidth = 0x20;
constexpr uint32_t kViewFitHeight = 0x40;
constexpr uint32_t kViewHorizontal = 0x2000;
constexpr uint32_t kViewDefaultWord = 0xC000;

constexpr int32_t kMinZoom = 3;
constexpr int32_t kMaxZoom = 10000;
constexpr int32_t kPageGap = 4;  // between pages when two or more are shown

// Larger display sizes are cut to this (a 2^28-pixel picture at 10000 % would not fit 32
// bits); five pages of it still sum below 2^31.
constexpr int32_t kMaxDisplaySize = 1 << 28;

enum ViewModeKind : int32_t { kViewMode = 0, kEditMode = 1 };
enum EditSubmode : int32_t { kDragSubmode = 1, kSelectSubmode = 2 };
enum AutoDirection : int32_t { kAutoOff = 0, kAutoUp = 1, kAutoDown = 2 };

// A rectangle with exclusive right and bottom edges.
struct ViewRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const ViewRect&) const = default;
};

// Two corners, both inclusive: corner 1 is the anchor, corner 2 the moving corner.
struct Corners {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const Corners&) const = default;
};

struct ViewState {
  int32_t active = 0;  // attached to its window; painting and sizing do nothing while 0
  int32_t editSubmode = kSelectSubmode;
  int32_t keyStepX = 0;  // pixels per idle step of keyboard scrolling; 0 when the key is up
  int32_t keyStepY = 0;
  int32_t autoSpeed = 0;  // 1..50 while auto scroll runs
  int32_t mode = kViewMode;
  int32_t autoDirection = kAutoOff;
  int32_t firstIndex = 0;     // list index of the first page
  int32_t currentIndex = -1;  // list index of the current picture; -1 none
  int32_t scrollX = 0;        // content pixels
  int32_t scrollY = 0;
  int32_t rangeX = 0;  // largest scroll position, never below 0
  int32_t rangeY = 0;
  int32_t contentWidth = 0;  // as the scroll ranges were last computed
  int32_t contentHeight = 0;
  int32_t zoom = 100;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  std::array<PageSlot, kPageSlots> pages;  // the display slots
  int32_t pageCount = 0;                   // display slots in use, 0..4
  int32_t pageGap = 0;
  Corners selection;  // content pixels; no selection when both corners coincide
  int32_t selecting = 0;
  int32_t keyboardActive = 0;
  int32_t autoActive = 0;
  int32_t slideShowActive = 0;
  uint32_t viewModeWord = kViewDefaultWord;
  Corners imageRect;  // the first page in content pixels, right and bottom inclusive
  int32_t dragging = 0;
  int32_t dragLock = 0;
  int32_t listGeneration = -1;    // the picture list's generation at the last load
  int32_t pictureChanged = 0;     // edit mode changed the picture: leaving reloads it
  int32_t selectionSteps = 0;     // idle steps since the keyboard started moving the selection
  int32_t pausedAuto = kAutoOff;  // auto scroll paused by a drag, resumed after it
  // The page the window showed when a load started, at the place it had (window pixels):
  // drawn while no page of the new load is ready, so that stepping through pictures never
  // shows an empty view. Only painting reads it.
  PageSlot backdrop;
  ViewRect backdropRect;

  bool FitWidth() const { return (viewModeWord & kViewFitWidth) != 0; }
  bool FitHeight() const { return (viewModeWord & kViewFitHeight) != 0; }
  bool Continuous() const { return (viewModeWord & kViewContinuous) != 0; }
  bool Horizontal() const { return Continuous() && (viewModeWord & kViewHorizontal) != 0; }
  bool HasSelection() const {
    return mode == kEditMode && (selection.x1 != selection.x2 || selection.y1 != selection.y2);
  }

  // The display slot of a signed slot number, as the view counts them (0 .. kPageSlots - 1).
  PageSlot& Page(int32_t slot) { return pages[size_t(slot)]; }
  const PageSlot& Page(int32_t slot) const { return pages[size_t(slot)]; }
};

}  // namespace glanc
