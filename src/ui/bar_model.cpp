/*
 * Runs a bar of headings, buttons and texts, and the menus its headings open, without a window of
 * its own: input arrives as calls and effects leave through bar.port. bar.hot is the item under
 * attention, and its held flag shows it pressed. OpenHeadingMenu only asks the port for a menu; it
 * opens once ShowMenu is called with the items. From then until CloseMenu, menuMode sends mouse
 * and key input down separate branches. The mouse stays captured while a menu is open or the
 * pointer makes an item hot.
 */
#include "ui/bar_model.h"

#include <algorithm>
#include <vector>

#include "base/key_code.h"

namespace glanc {

namespace {

bool CanBeHot(const MenuItem& item) {
  return item.kind != kItemWindow && item.kind != kItemText && item.kind != kItemSeparator &&
         !item.Disabled();
}

bool Inside(const BarModel& bar, IntPoint p) {
  return p.x >= 0 && p.y >= 0 && p.x < bar.width && p.y < bar.height;
}

void Redraw(BarModel& bar, MenuItem* item) {
  if (item && bar.port) bar.port->RedrawItem(*item);
}

// Takes the held flag away together with the hot one, so no item stays drawn as pressed after it
// stops being hot.
void ClearHot(BarModel& bar) {
  if (!bar.hot) return;
  bar.hot->Set(kItemHot | kItemHeld, false);
  Redraw(bar, bar.hot);
  bar.hot = nullptr;
}

void SetHot(BarModel& bar, MenuItem* item) {
  if (item == bar.hot) return;
  ClearHot(bar);
  bar.hot = item;
  if (item) {
    item->Set(kItemHot, true);
    Redraw(bar, item);
  }
}

// The port hears only of changes. The flag is set before the call, so a call that comes back from
// the port already sees the new state.
void SetCaptured(BarModel& bar, bool on) {
  if (bar.captured == on) return;
  bar.captured = on;
  bar.port->SetCapture(on);
}

int IndexOf(const BarModel& bar, const MenuItem* item) {
  return FindIndex(bar.items, item);
}

// The previous or next heading after from, skipping other items and disabled headings,
// wrapping at either end; hidden headings count, so the keyboard reaches them.
MenuItem* NextHeading(const BarModel& bar, const MenuItem* from, int step) {
  int n = static_cast<int>(bar.items.size());
  if (n == 0) return nullptr;
  // Without a starting item the search begins just outside the list, so that the first step lands
  // on the first item going right or on the last going left.
  int start = from ? IndexOf(bar, from) : (step > 0 ? -1 : n);
  if (start < -1) start = -1;
  for (int k = 1; k <= n; k++) {
    // The second remainder repairs negative values: with 5 items, one step left of index 0 is -1,
    // which becomes 4. At k == n the search is back at its start, so a lone enabled heading is its
    // own neighbour.
    int i = ((start + step * k) % n + n) % n;
    MenuItem* item = bar.items[static_cast<size_t>(i)].get();
    if (item->kind == kItemHeading && !item->Disabled()) return item;
  }
  return nullptr;
}

// Several items may carry the same command; the first visible one wins, and a hidden one serves
// only when none is visible.
MenuItem* AnchorItem(const BarModel& bar, int command) {
  MenuItem* hidden = nullptr;
  for (auto& item : bar.items) {
    if (item->command != command) continue;
    if (item->Visible()) return item.get();
    if (!hidden) hidden = item.get();
  }
  return hidden;
}

// The popup is shared: another bar's open menu gives way before the items are replaced.
void TakePopup(BarModel& bar) {
  if (bar.popup->openedBy && bar.popup->openedBy != &bar)
    CloseMenu(*static_cast<BarModel*>(bar.popup->openedBy), false);
}

// The menu hangs below the item that carries command, or at the cursor when the bar has no such
// item. The popup must hold its new items already, since it is laid out here.
void ShowMenuCommon(BarModel& bar, void* target, int command) {
  bar.popup->openedBy = &bar;
  bar.commandTarget = target;
  IntPoint anchor = bar.port->CursorPos();
  bar.openHeading = nullptr;
  if (MenuItem* item = AnchorItem(bar, command)) {
    anchor = bar.port->ToScreen({item->rect.left, item->rect.bottom});
    SetHot(bar, item);
    item->Set(kItemHeld, true);
    Redraw(bar, item);
    bar.openHeading = item;
  }
  // With menuMode still set, the focus was remembered when the menu first opened.
  if (!bar.menuMode) bar.port->RememberFocus();
  LayoutPopup(*bar.popup, bar.menuMetrics ? *bar.menuMetrics : *bar.metrics, bar.checkMark, anchor,
              bar.port->WorkArea(anchor));
  bar.popup->shown = true;
  bar.port->ShowPopup(*bar.popup);
  bar.menuMode = true;
  SetCaptured(bar, true);
  bar.port->TakeFocus();
}

}  // namespace

// Puts the item before the first one with beforeCommand, or at the end when that is 0 or not
// found. A width given in advance is kept, and text is measured only when its height is 0. The
// item has no position until LayoutBar runs.
void AddBarItem(BarModel& bar, std::unique_ptr<MenuItem> item, int beforeCommand) {
  item->owner = &bar;
  if ((item->kind == kItemHeading || item->kind == kItemText) && item->height == 0 && bar.metrics) {
    IntSize size = bar.metrics->Measure(ShownText(*item));
    item->height = static_cast<uint16_t>(std::clamp(size.height, 0, 0xFFFF));
    if (item->width == 0) item->width = static_cast<uint16_t>(std::clamp(size.width, 0, 0xFFFF));
  }
  if (item->kind == kItemPicture) {
    item->width = static_cast<uint16_t>(bar.cellWidth);
    item->height = static_cast<uint16_t>(bar.cellHeight);
  }
  auto at = bar.items.end();
  if (beforeCommand != 0)
    at = std::find_if(bar.items.begin(), bar.items.end(), [&](const std::unique_ptr<MenuItem>& i) {
      return i->command == beforeCommand;
    });
  bar.items.insert(at, std::move(item));
}

// Hands ownership of the item to the caller, or returns null when no item has the command. The
// menu is closed while the bar still owns the item, because CloseMenu clears the held flag of
// openHeading and redraws it.
std::unique_ptr<MenuItem> RemoveBarItem(BarModel& bar, int command) {
  for (size_t i = 0; i < bar.items.size(); i++) {
    if (bar.items[i]->command != command) continue;
    MenuItem* item = bar.items[i].get();
    // Cleared before CloseMenu, which keeps the mouse captured as long as some item is hot.
    if (bar.hot == item) bar.hot = nullptr;
    if (bar.openHeading == item) CloseMenu(bar, false);
    auto out = std::move(bar.items[i]);
    bar.items.erase(bar.items.begin() + static_cast<long>(i));
    out->Set(kItemHot | kItemHeld, false);
    return out;
  }
  return nullptr;
}

MenuItem* FindBarItem(const BarModel& bar, int command) {
  for (auto& item : bar.items)
    if (item->command == command) return item.get();
  return nullptr;
}

// Returns whether any flag changed. A disabled item must not stay hot, or keys and releases would
// go on acting on it.
bool SetItemEnabled(BarModel& bar, MenuItem& item, bool on) {
  uint32_t before = item.flags;
  if (on) {
    item.Set(kItemDisabled, false);
  } else {
    item.Set(kItemDisabled, true);
    item.Set(kItemHot, false);
    if (bar.hot == &item) bar.hot = nullptr;
  }
  if (item.flags == before) return false;
  Redraw(bar, &item);
  return true;
}

bool SetBarPressed(BarModel& bar, int command, bool on) {
  MenuItem* item = FindBarItem(bar, command);
  if (!item || item->Has(kItemPressed) == on) return false;
  item->Set(kItemPressed, on);
  Redraw(bar, item);
  return true;
}

// Only flips the flag; after a true result the caller has to lay out the bar again, since
// LayoutBar gives hidden items no room.
bool SetItemVisible(MenuItem& item, bool on) {
  if (item.Visible() == on) return false;
  item.Set(kItemVisible, on);
  return true;
}

// Item sizes are 16 bits wide, hence the upper limit. The cells change but the positions do not,
// so LayoutBar must follow.
void SetBarPictures(BarModel& bar, int cellWidth, int cellHeight) {
  bar.cellWidth = std::max(0, cellWidth);
  bar.cellHeight = std::max(0, cellHeight);
  for (auto& item : bar.items)
    if (item->kind == kItemPicture) {
      item->width = static_cast<uint16_t>(std::min(bar.cellWidth, 0xFFFF));
      item->height = static_cast<uint16_t>(std::min(bar.cellHeight, 0xFFFF));
    }
}

namespace {

// The cell of an item before any text gives way.
int FullCell(const MenuItem& item) {
  return item.width + 2 * kBarSideSpacing + (item.kind == kItemHeading ? kBarHeadingExtra : 0);
}

// A status text narrower than this is not shortened further.
constexpr int kMinTextWidth = 40;

}  // namespace

// Places items in two passes, because the row height is known only after every visible item was
// seen. Left items grow from the left edge and right ones from the right edge, so the first right
// item ends up outermost.
void LayoutBar(BarModel& bar) {
  // When the cells do not fit the bar, the status texts give way first (down to
  // kMinTextWidth each, from the last one back), so that headings and buttons stay whole.
  int overflow = -bar.width + kBarTopMargin;
  for (const auto& up : bar.items)
    if (up->Visible()) overflow += FullCell(*up);
  std::vector<int> giveWay(bar.items.size(), 0);
  for (size_t k = bar.items.size(); k-- > 0 && overflow > 0 && bar.width > 0;) {
    const MenuItem& item = *bar.items[k];
    if (!item.Visible() || item.kind != kItemText) continue;
    // With 70 too many, a last text 90 wide gives 50 and stops at 40; the text before it gives the
    // other 20 if it is wide enough. item.width stays as it was, so a wider bar shows the full
    // text again at the next layout.
    giveWay[k] = std::clamp(overflow, 0, std::max(0, item.width - kMinTextWidth));
    overflow -= giveWay[k];
  }
  int x = kBarTopMargin;
  int rightEnd = bar.width;
  int row = bar.minRowHeight;
  for (size_t k = 0; k < bar.items.size(); k++) {
    MenuItem& item = *bar.items[k];
    if (!item.Visible()) continue;
    int cell = FullCell(item) - giveWay[k];
    int left;
    if (item.Has(kItemRight)) {
      rightEnd -= cell;
      left = rightEnd;
    } else {
      left = x;
      x += cell;
    }
    item.rect.left = left;
    item.rect.right = left + cell;
    item.x = left + kBarSideSpacing;
    // Separators are left out because they take their height from the row below; counting them
    // would keep an old, taller row from shrinking.
    if (item.kind != kItemSeparator)
      row = std::max(row, item.height + (item.kind == kItemWindow ? 0 : 2 * kBarVerticalSpacing));
  }
  for (auto& up : bar.items) {
    MenuItem& item = *up;
    if (!item.Visible()) continue;
    item.rect.top = kBarTopMargin;
    item.rect.bottom = row + kBarTopMargin;
    if (item.kind == kItemSeparator) {
      item.y = kBarTopMargin;
      item.height = static_cast<uint16_t>(std::min(row, 0xFFFF));
    } else {
      item.y = kBarTopMargin + (row - item.height) / 2;
    }
  }
  bar.height = row + 2 * kBarTopMargin;
}

// Cells can overlap when left and right items meet on a narrow bar, so a text yields to any other
// item under the point.
MenuItem* BarItemAt(const BarModel& bar, IntPoint p) {
  MenuItem* text = nullptr;
  for (auto& item : bar.items) {
    if (!item->Visible() || !item->rect.Contains(p)) continue;
    if (item->kind != kItemText) return item.get();
    if (!text) text = item.get();
  }
  return text;
}

// Has three modes: with a menu open the pointer may switch headings, with the button held the hot
// item stays and only its held flag follows the pointer, and otherwise the item under the pointer
// becomes hot.
void BarMouseMove(BarModel& bar, IntPoint p, bool buttonDown) {
  bool inside = Inside(bar, p);
  MenuItem* under = inside ? BarItemAt(bar, p) : nullptr;
  if (bar.menuMode) {
    // After opening by keyboard, a pointer that merely lies over another heading must not switch
    // menus; it counts once it has been over the open heading or a line of the popup.
    if (under && under == bar.openHeading) bar.mouseSinceKeyboardOpen = true;
    if (under && under != bar.openHeading && under->kind == kItemHeading && !under->Disabled() &&
        (!bar.openedByKeyboard || bar.mouseSinceKeyboardOpen)) {
      CloseMenu(bar, false);
      OpenHeadingMenu(bar, *under, false);
    }
    return;
  }
  if (bar.buttonHeld && buttonDown) {
    if (bar.hot) {
      bool in = inside && bar.hot->rect.Contains(p);
      if (bar.hot->Has(kItemHeld) != in) {
        bar.hot->Set(kItemHeld, in);
        Redraw(bar, bar.hot);
      }
    }
    return;
  }
  SetHot(bar, under && CanBeHot(*under) ? under : nullptr);
  if (under && under->tooltip && !bar.hoverTimerOn) {
    bar.hoverTimerOn = true;
    bar.hoverTicks = 0;
    // Kept in screen coordinates, as BarHoverTick compares it with the screen cursor.
    bar.hoverPoint = bar.port->ToScreen(p);
    bar.port->SetHoverTimer(true);
  }
  // Capture lets the bar see the pointer leave: a move outside finds no item, clears the hot one
  // and releases the capture here.
  SetCaptured(bar, bar.hot != nullptr);
}

// A heading opens its menu on the press itself, while a picture button waits for BarRelease.
// Pressing the heading whose menu is open closes that menu.
PressResult BarMousePress(BarModel& bar, IntPoint p) {
  bar.buttonHeld = true;
  MenuItem* under = Inside(bar, p) ? BarItemAt(bar, p) : nullptr;
  if (bar.menuMode) {
    if (under && under == bar.openHeading) {
      CloseMenu(bar, true);
      return PressResult::kConsumed;
    }
    if (under && under->kind == kItemHeading && !under->Disabled()) {
      CloseMenu(bar, false);
      OpenHeadingMenu(bar, *under, false);
      return PressResult::kConsumed;
    }
    // Anywhere else on the bar: the menu closes and the press counts as an ordinary one.
    CloseMenu(bar, true);
  }
  if (under && (under->kind == kItemHeading || under->kind == kItemPicture) && !under->Disabled()) {
    SetHot(bar, under);
    under->Set(kItemHeld, true);
    Redraw(bar, under);
    SetCaptured(bar, true);
    if (under->kind == kItemHeading) OpenHeadingMenu(bar, *under, false);
  }
  return PressResult::kConsumed;
}

void BarRelease(BarModel& bar, IntPoint p) {
  if (!bar.buttonHeld) return;
  bar.buttonHeld = false;
  if (bar.menuMode) return;
  MenuItem* was = bar.hot;
  if (was && was->Has(kItemHeld)) {
    was->Set(kItemHeld, false);
    Redraw(bar, was);
  }
  // buttonHeld is off by now, so this takes the hover path and finds the hot item afresh. The
  // command goes out only if that is still the item from before, so dragging off a button and
  // letting go cancels it.
  BarMouseMove(bar, p, false);
  if (was && bar.hot == was && was->kind != kItemHeading) bar.port->SendCommand(was->command);
}

// A right press outside the bar closes an open menu and is passed on, so that what lies under it
// still gets the press.
PressResult BarRightPress(BarModel& bar, IntPoint p, bool overMenuItem) {
  if (bar.menuMode && !overMenuItem) {
    CloseMenu(bar, true);
    return Inside(bar, p) ? PressResult::kConsumed : PressResult::kPassOn;
  }
  return PressResult::kConsumed;
}

// CloseMenu alone would keep the capture for a hot heading, so the heading is cleared and the
// capture dropped after it. The focus is not given back here, unlike in BarOutsidePress.
void BarCaptureLost(BarModel& bar) {
  if (bar.menuMode) CloseMenu(bar, false);
  ClearHot(bar);
  bar.buttonHeld = false;
  SetCaptured(bar, false);
}

void BarHoverTick(BarModel& bar, IntPoint cursor, bool barUnderCursor) {
  if (!bar.hoverTimerOn) return;
  IntPoint origin = bar.port->ToScreen({0, 0});
  // Turns the screen point into a bar point: with the bar's origin at 100, 200 the cursor 130, 210
  // becomes 30, 10.
  IntPoint local{cursor.x - origin.x, cursor.y - origin.y};
  if (cursor.x == bar.hoverPoint.x && cursor.y == bar.hoverPoint.y) {
    bar.hoverTicks++;
    // Exactly 2, so a resting pointer brings up the tip once and not at every later tick; moving
    // starts the count again.
    if (bar.hoverTicks == 2 && barUnderCursor && !bar.menuMode) {
      MenuItem* under = BarItemAt(bar, local);
      if (under && under->tooltip) bar.port->ShowTip(*under);
    }
    return;
  }
  bar.hoverTicks = 0;
  bar.hoverPoint = cursor;
  if (!barUnderCursor || !Inside(bar, local)) {
    bar.hoverTimerOn = false;
    bar.port->SetHoverTimer(false);
  }
}

void BarMenuMouseMove(BarModel& bar, IntPoint p) {
  if (!bar.menuMode) return;
  if (PopupItemAt(*bar.popup, p) >= 0) bar.mouseSinceKeyboardOpen = true;
  if (PopupHover(*bar.popup, p)) bar.port->RedrawPopup();
}

// Needs no earlier press inside the popup, so one can press a heading, drag to a line and let go
// there.
void BarMenuRelease(BarModel& bar, IntPoint p) {
  bar.buttonHeld = false;
  if (!bar.menuMode) return;
  int i = PopupItemAt(*bar.popup, p);
  MenuItem* item = bar.popup->Item(i);
  // A disabled line, a header or a separator does nothing when clicked.
  if (item && PopupSelectable(*item)) ChooseMenuLine(bar, i);
}

void BarOutsidePress(BarModel& bar) {
  bar.buttonHeld = false;
  if (bar.menuMode) CloseMenu(bar, true);
  ClearHot(bar);
  SetCaptured(bar, false);
}

// The popup gets the key first while a menu is open; Escape, Left and Right are the bar's own, and
// other keys are swallowed. Without a menu, keys count only while a heading is hot. Escape thus
// works in two steps: the first closes the menu, the second leaves the bar and restores the focus.
bool BarKey(BarModel& bar, uint32_t key) {
  if (bar.menuMode) {
    int chosen = -1;
    switch (PopupKey(*bar.popup, key, &chosen)) {
      case PopupKeyResult::kChoose:
        ChooseMenuLine(bar, chosen);
        return true;
      case PopupKeyResult::kMoved:
        bar.port->RedrawPopup();
        return true;
      case PopupKeyResult::kNone:
        break;
    }
    if (key == kVkEscape) {
      CloseMenu(bar, false);  // the heading stays hot, the bar keeps the focus
      return true;
    }
    if (key == kVkLeft || key == kVkRight) {
      MenuItem* next =
          NextHeading(bar, bar.openHeading ? bar.openHeading : bar.hot, key == kVkLeft ? -1 : 1);
      if (next) {
        CloseMenu(bar, false);
        OpenHeadingMenu(bar, *next, true);
      }
      return true;
    }
    return true;
  }
  if (!bar.hot || bar.hot->kind != kItemHeading) return false;
  switch (key) {
    case kVkEnter:
    case kVkUp:
    case kVkDown:
      OpenHeadingMenu(bar, *bar.hot, true);
      return true;
    case kVkEscape:
      ClearHot(bar);
      SetCaptured(bar, false);
      bar.port->RestoreFocus();
      return true;
    case kVkLeft:
    case kVkRight:
      if (MenuItem* next = NextHeading(bar, bar.hot, key == kVkLeft ? -1 : 1)) SetHot(bar, next);
      return true;
  }
  return false;
}

// Visible is not checked, so hidden headings answer to their letter too. The letter of the menu
// already open closes it.
bool HandleAccessKey(BarModel& bar, uint32_t key, bool altDown) {
  if (IsAltKey(key) || !altDown || key == 0) return false;
  for (auto& up : bar.items) {
    MenuItem& item = *up;
    // The cast keeps a letter above 127 from being sign-extended to a huge value. Headings with
    // letter 0 cannot match, as key 0 was turned away above.
    if (item.kind != kItemHeading || static_cast<uint8_t>(item.accessLetter) != key ||
        item.Disabled())
      continue;
    if (bar.menuMode && bar.openHeading == &item) {
      CloseMenu(bar, true);
      ClearHot(bar);
      SetCaptured(bar, false);
      return true;
    }
    if (bar.menuMode) CloseMenu(bar, false);
    OpenHeadingMenu(bar, item, true);
    return true;
  }
  return false;
}

// Both mouse flags are set before the request, so they are ready if the port calls ShowMenu
// straight away.
void OpenHeadingMenu(BarModel& bar, MenuItem& heading, bool byKeyboard) {
  SetHot(bar, &heading);
  heading.Set(kItemHeld, true);
  Redraw(bar, &heading);
  bar.openedByKeyboard = byKeyboard;
  bar.mouseSinceKeyboardOpen = false;
  bar.port->RequestMenu(heading.command);
}

// TakePopup has to come first: closing the other bar's menu clears the popup, which would take the
// new items with it.
void ShowMenu(BarModel& bar, void* target, int command, PtrList<MenuItem> items) {
  TakePopup(bar);
  SetPopupItems(*bar.popup, std::move(items));
  ShowMenuCommon(bar, target, command);
}

void ShowMenu(BarModel& bar, void* target, int command, PtrList<MenuItem>* borrowed) {
  TakePopup(bar);
  SetPopupItems(*bar.popup, borrowed);
  ShowMenuCommon(bar, target, command);
}

// Leaves the hot item hot, so a caller that is done with the bar must also clear it and drop the
// capture.
void CloseMenu(BarModel& bar, bool restoreFocus) {
  if (!bar.menuMode) return;
  // Cleared before the port is called, so a nested CloseMenu returns at once.
  bar.menuMode = false;
  bar.port->HidePopup();
  if (bar.popup->openedBy == &bar) {
    ClearPopup(*bar.popup);
    bar.popup->openedBy = nullptr;
  }
  if (bar.openHeading) {
    bar.openHeading->Set(kItemHeld, false);
    Redraw(bar, bar.openHeading);
    bar.openHeading = nullptr;
  }
  SetCaptured(bar, bar.hot != nullptr);
  if (restoreFocus) bar.port->RestoreFocus();
}

// Lets go of menu, hot item and capture before posting, so the command finds the bar at rest and
// the focus already restored.
void ChooseMenuLine(BarModel& bar, int index) {
  MenuItem* item = bar.popup->Item(index);
  if (!bar.menuMode || !item || !PopupSelectable(*item)) return;
  int command = item->command;  // the items may be freed by the close
  void* target = bar.commandTarget;
  CloseMenu(bar, true);
  ClearHot(bar);
  SetCaptured(bar, false);
  bar.port->PostCommand(target, command);
}

}  // namespace glanc
