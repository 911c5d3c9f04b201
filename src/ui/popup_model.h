// The shared popup menu's logic: layout and placement on the screen, hit testing, the
// current line, and its keys.
#pragma once

#include "base/ptr_list.h"
#include "ui/geometry.h"
#include "ui/menu_item.h"

namespace glanc {

inline constexpr int kPopupMargin = 2;   // around the lines
inline constexpr int kPopupSpacing = 2;  // above and below every line
inline constexpr int kPopupTextX = 22;   // room for the check mark on the left
inline constexpr int kPopupSeparatorHeight = 5;

struct PopupModel {
  PtrList<MenuItem> owned;  // the items, when the menu owns them
  PtrList<MenuItem>* items = nullptr;
  int current = -1;
  bool keyboardMoved = false;
  int keyColumnX = 0;
  int width = 0, height = 0;
  int x = 0, y = 0;      // screen position
  int headerIndex = -1;  // first section header, which sizes the header gradient
  bool shown = false;
  void* openedBy = nullptr;  // the bar whose menu is showing

  int Count() const { return items ? static_cast<int>(items->size()) : 0; }
  MenuItem* Item(int i) const { return items ? ItemAt(*items, i) : nullptr; }
};

// A line that keys and clicks may choose: a visible, enabled command line.
bool PopupSelectable(const MenuItem& item);

// Gives the menu its items: borrowed (the caller keeps them) or owned.
void SetPopupItems(PopupModel& menu, PtrList<MenuItem>* borrowed);
void SetPopupItems(PopupModel& menu, PtrList<MenuItem> owned);
// Drops the items (freeing them when owned) and the current line.
void ClearPopup(PopupModel& menu);

// Lays the lines out and places the menu with its top-left at anchor, moved back inside
// the work area when it would pass its right or bottom edge, never past its top-left.
void LayoutPopup(PopupModel& menu, const TextMetrics& metrics, IntSize checkMark, IntPoint anchor,
                 IntRect workArea);

// Index of the visible line under a point in the menu's own coordinates, -1 for none.
int PopupItemAt(const PopupModel& menu, IntPoint p);
// The mouse moved over the menu; true when the current line changed.
bool PopupHover(PopupModel& menu, IntPoint p);

enum class PopupKeyResult { kNone, kMoved, kChoose };
// Enter chooses the current line; Up and Down move over the selectable lines, wrapping;
// a letter chooses the first enabled line with that access letter. *chosen gets the
// index for kChoose.
PopupKeyResult PopupKey(PopupModel& menu, uint32_t key, int* chosen);

}  // namespace glanc
