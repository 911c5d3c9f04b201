/*
 * Keeps a popup menu as plain data, without a window: the caller gives it items, lays it out, then
 * feeds it mouse points and keys. LayoutPopup must follow SetPopupItems, since it fills the
 * rectangles that PopupItemAt and PopupHover test and sets the menu's size and position. Mouse and
 * keys share one current line, and keyboardMoved records which of them set it last. No command is
 * run here; PopupKey only reports the chosen index.
 */
#include "ui/popup_model.h"

#include <algorithm>

#include "base/key_code.h"

namespace glanc {

bool PopupSelectable(const MenuItem& item) {
  return item.kind == kItemHeading && item.Visible() && !item.Disabled();
}

void SetPopupItems(PopupModel& menu, PtrList<MenuItem>* borrowed) {
  // Clearing empties the owned list, so the borrowed list must not be menu.owned; it must also
  // outlive its use here.
  ClearPopup(menu);
  menu.items = borrowed;
}

void SetPopupItems(PopupModel& menu, PtrList<MenuItem> owned) {
  ClearPopup(menu);
  menu.owned = std::move(owned);
  // items points into the model itself, so a copied model would still refer to the first one's
  // list.
  menu.items = &menu.owned;
}

void ClearPopup(PopupModel& menu) {
  menu.owned.clear();
  menu.items = nullptr;
  menu.current = -1;
  menu.keyboardMoved = false;
  menu.headerIndex = -1;
  menu.shown = false;
}

void LayoutPopup(PopupModel& menu, const TextMetrics& metrics, IntSize checkMark, IntPoint anchor,
                 IntRect workArea) {
  int y = kPopupMargin;
  int widestText = 0, widestKey = 0;
  menu.headerIndex = -1;
  for (int i = 0; i < menu.Count(); i++) {
    MenuItem& item = *menu.Item(i);
    item.owner = &menu;
    if (!item.Visible()) {
      // A hidden line takes no room but keeps its index, so indexes match the item list.
      item.rect = {};
      continue;
    }
    if (item.kind == kItemSeparator) {
      item.y = y;
      item.height = kPopupSeparatorHeight;
      y += kPopupSeparatorHeight;
      continue;
    }
    IntSize size{10, 5};
    if (!item.text.empty()) size = metrics.Measure(ShownText(item));
    if (!item.keyText.empty()) widestKey = std::max(widestKey, metrics.Measure(item.keyText).width);
    // An access letter reserves 10 pixels of key column even without a key text.
    if (item.accessLetter) widestKey = std::max(widestKey, 10);
    if (item.Has(kItemPressed) && !item.Disabled())
      size.height = std::max(size.height, checkMark.height);
    item.width = static_cast<uint16_t>(std::clamp(size.width, 0, 0xFFFF));
    item.height = static_cast<uint16_t>(std::clamp(size.height, 0, 0xFFFF));
    item.y = y + kPopupSpacing;
    y += item.height + 2 * kPopupSpacing;
    widestText = std::max(widestText, static_cast<int>(item.width));
    if (item.kind == kItemText && menu.headerIndex < 0) menu.headerIndex = i;
  }
  menu.height = y + kPopupMargin;
  // With a widest text of 100 and a widest key text of 30, the key column starts at 132 and the
  // menu is 171 wide.
  menu.keyColumnX = widestText + kPopupTextX + (widestKey > 0 ? 10 : 0);
  menu.width = menu.keyColumnX + kPopupMargin + widestKey + 7;
  for (int i = 0; i < menu.Count(); i++) {
    MenuItem& item = *menu.Item(i);
    if (!item.Visible()) continue;
    item.rect.left = kPopupMargin;
    item.rect.right = menu.width - kPopupMargin;
    if (item.kind == kItemSeparator) {
      item.rect.top = item.y;
      item.rect.bottom = item.y + kPopupSeparatorHeight;
      item.x = kPopupMargin;
      item.width = static_cast<uint16_t>(std::clamp(menu.width, 0, 0xFFFF));
    } else {
      item.rect.top = item.y - kPopupSpacing;
      item.rect.bottom = item.y + item.height + kPopupSpacing;
      item.x = kPopupTextX;
    }
  }
  // A menu 171 wide asked for at x 1900 in an area ending at 1920 moves to 1749. Left and top are
  // applied last, so an oversized menu keeps its top-left corner in view.
  int x = anchor.x, top = anchor.y;
  if (x + menu.width > workArea.right) x = workArea.right - menu.width;
  if (top + menu.height > workArea.bottom) top = workArea.bottom - menu.height;
  menu.x = std::max(x, workArea.left);
  menu.y = std::max(top, workArea.top);
}

int PopupItemAt(const PopupModel& menu, IntPoint p) {
  for (int i = 0; i < menu.Count(); i++) {
    const MenuItem& item = *menu.Item(i);
    if (item.Visible() && item.rect.Contains(p)) return i;
  }
  return -1;
}

bool PopupHover(PopupModel& menu, IntPoint p) {
  int i = PopupItemAt(menu, p);
  int before = menu.current;
  if (i >= 0) {
    // Over a separator the current line stays as it was.
    if (menu.Item(i)->kind == kItemSeparator) return false;
    menu.current = i;
    menu.keyboardMoved = false;
  } else if (!menu.keyboardMoved) {
    // A line reached by keys stays current while the mouse moves outside the lines.
    menu.current = -1;
  }
  return menu.current != before;
}

namespace {

int FirstSelectable(const PopupModel& menu) {
  for (int i = 0; i < menu.Count(); i++)
    if (PopupSelectable(*menu.Item(i))) return i;
  return -1;
}

int LastSelectable(const PopupModel& menu) {
  for (int i = menu.Count(); i-- > 0;)
    if (PopupSelectable(*menu.Item(i))) return i;
  return -1;
}

}  // namespace

PopupKeyResult PopupKey(PopupModel& menu, uint32_t key, int* chosen) {
  if (key == kVkEnter) {
    MenuItem* item = menu.Item(menu.current);
    // Hovering can make a disabled line or a section header current, so Enter checks the line
    // again.
    if (!item || !PopupSelectable(*item)) return PopupKeyResult::kNone;
    *chosen = menu.current;
    return PopupKeyResult::kChoose;
  }
  if (key == kVkDown || key == kVkUp) {
    int next = -1;
    if (key == kVkDown) {
      // With no current line the loop is skipped and Down takes the first selectable line. In a
      // menu of command, separator, command, Down goes from 0 to 2, then wraps to 0.
      for (int i = menu.current + 1; i < menu.Count() && menu.current >= 0; i++)
        if (PopupSelectable(*menu.Item(i))) {
          next = i;
          break;
        }
      if (next < 0) next = FirstSelectable(menu);
    } else {
      for (int i = menu.current - 1; i >= 0; i--)
        if (PopupSelectable(*menu.Item(i))) {
          next = i;
          break;
        }
      if (next < 0) next = LastSelectable(menu);
    }
    if (next < 0) return PopupKeyResult::kNone;
    menu.current = next;
    menu.keyboardMoved = true;
    return PopupKeyResult::kMoved;
  }
  if (IsLetterKey(key) || IsDigitKey(key)) {
    for (int i = 0; i < menu.Count(); i++) {
      const MenuItem& item = *menu.Item(i);
      if (item.kind == kItemHeading && item.Visible() &&
          static_cast<uint8_t>(item.accessLetter) == key) {
        if (item.Disabled()) continue;  // a disabled line cannot be chosen by its letter
        *chosen = i;
        return PopupKeyResult::kChoose;
      }
    }
  }
  return PopupKeyResult::kNone;
}

}  // namespace glanc
