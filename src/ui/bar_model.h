// A bar's logic: its items, their layout, hit testing, the hot and held states, hover
// tooltips, menu mode with the shared popup menu, and the keyboard. The window side
// implements BarPort and feeds mouse, timer and key events in.
#pragma once

#include "base/ptr_list.h"
#include "ui/geometry.h"
#include "ui/menu_item.h"
#include "ui/popup_model.h"

namespace glanc {

inline constexpr int kBarTopMargin = 1;
inline constexpr int kBarSideSpacing = 3;
inline constexpr int kBarVerticalSpacing = 1;
inline constexpr int kBarHeadingExtra = 5;
inline constexpr int kBarHoverInterval = 400;  // ms per hover tick
inline constexpr int kBarHoverTimerId = 9811;

// What the bar asks of its window and of the program around it.
struct BarPort {
  virtual ~BarPort() = default;
  virtual void RedrawBar() = 0;
  virtual void RedrawItem(const MenuItem& item) = 0;
  // WM_COMMAND to the bar's parent: a button was clicked.
  virtual void SendCommand(int command) = 0;
  // UM_BUILD_MENU to the parent, which answers by calling ShowMenu.
  virtual void RequestMenu(int headingCommand) = 0;
  // WM_COMMAND posted to the target of the open menu; it arrives after the menu closed.
  virtual void PostCommand(void* target, int command) = 0;
  virtual void SetCapture(bool on) = 0;
  virtual void SetHoverTimer(bool on) = 0;
  virtual void ShowTip(const MenuItem& item) = 0;
  virtual IntPoint ToScreen(IntPoint barPoint) = 0;
  virtual IntPoint CursorPos() = 0;  // screen
  virtual IntRect WorkArea(IntPoint screenPoint) = 0;
  // Focus: remember who has it, take it into the bar, give it back.
  virtual void RememberFocus() = 0;
  virtual void TakeFocus() = 0;
  virtual void RestoreFocus() = 0;
  // The shared popup menu's window.
  virtual void ShowPopup(const PopupModel& menu) = 0;
  virtual void RedrawPopup() = 0;
  virtual void HidePopup() = 0;
};

enum class PressResult {
  kConsumed,
  kPassOn,  // the press closed the menu and goes on to the window under the cursor
};

struct BarModel {
  BarPort* port = nullptr;
  const TextMetrics* metrics = nullptr;      // the bar's font
  const TextMetrics* menuMetrics = nullptr;  // the popup menu's font; the bar's when none
  PopupModel* popup = nullptr;               // the shared popup menu
  IntSize checkMark{13, 13};                 // sizes pressed popup lines

  PtrList<MenuItem> items;
  int cellWidth = 16, cellHeight = 16;  // picture buttons
  int width = 0, height = 18;
  int minRowHeight = 18;

  MenuItem* hot = nullptr;
  MenuItem* openHeading = nullptr;  // the heading whose menu is showing
  void* commandTarget = nullptr;
  bool menuMode = false;
  bool openedByKeyboard = false;
  bool mouseSinceKeyboardOpen = false;
  bool buttonHeld = false;
  bool captured = false;
  bool hoverTimerOn = false;
  int hoverTicks = 0;
  IntPoint hoverPoint;
};

// Items.
void AddBarItem(BarModel& bar, std::unique_ptr<MenuItem> item, int beforeCommand = 0);
std::unique_ptr<MenuItem> RemoveBarItem(BarModel& bar, int command);
MenuItem* FindBarItem(const BarModel& bar, int command);
// Each returns whether the flag changed; SetItemEnabled and SetBarPressed redraw the item
// then. SetItemVisible does not redraw: the caller lays the bar out.
bool SetItemEnabled(BarModel& bar, MenuItem& item, bool on);
bool SetBarPressed(BarModel& bar, int command, bool on);
bool SetItemVisible(MenuItem& item, bool on);
void SetBarPictures(BarModel& bar, int cellWidth, int cellHeight);

// Positions every visible item and computes the bar's height; hidden items keep the place
// of their last layout.
void LayoutBar(BarModel& bar);
// The visible item under a point: the first that is not a text item, else a text item.
MenuItem* BarItemAt(const BarModel& bar, IntPoint p);

// Mouse on the bar (bar coordinates).
void BarMouseMove(BarModel& bar, IntPoint p, bool buttonDown);
PressResult BarMousePress(BarModel& bar, IntPoint p);
void BarRelease(BarModel& bar, IntPoint p);
PressResult BarRightPress(BarModel& bar, IntPoint p, bool overMenuItem);
void BarCaptureLost(BarModel& bar);
void BarHoverTick(BarModel& bar, IntPoint cursorScreen, bool barUnderCursor);

// Mouse over the open popup menu (menu coordinates).
void BarMenuMouseMove(BarModel& bar, IntPoint p);
void BarMenuRelease(BarModel& bar, IntPoint p);
// A press outside both the bar and its menu.
void BarOutsidePress(BarModel& bar);

// Keys while the bar has the focus; false when the key is not the bar's.
bool BarKey(BarModel& bar, uint32_t key);
// An Alt+key from the main loop; true when a heading took it.
bool HandleAccessKey(BarModel& bar, uint32_t key, bool altDown);

// Menu mode.
void OpenHeadingMenu(BarModel& bar, MenuItem& heading, bool byKeyboard);
void ShowMenu(BarModel& bar, void* target, int command, PtrList<MenuItem> items);
void ShowMenu(BarModel& bar, void* target, int command, PtrList<MenuItem>* borrowed);
void CloseMenu(BarModel& bar, bool restoreFocus);
// Choosing line index of the open menu: the menu closes, the capture goes, and then the
// command is posted to the target.
void ChooseMenuLine(BarModel& bar, int index);

}  // namespace glanc
