#include "ui/bar_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_code.h"

namespace glanc {
namespace {

// Seven pixels per character, 13 high: layout numbers can be worked out by hand.
struct FixedMetrics : TextMetrics {
  IntSize Measure(std::string_view display) const override {
    return {static_cast<int>(display.size()) * 7, 13};
  }
};

// Records what the bar asks of its window, in order.
struct FakePort : BarPort {
  std::vector<std::string> log;
  IntPoint origin{100, 50};  // the bar's top-left on the screen
  IntPoint cursor{0, 0};
  IntRect work{0, 0, 1024, 768};
  BarModel* bar = nullptr;
  PtrList<MenuItem> (*menuFor)(int) = nullptr;  // the parent's answer to a menu request

  void RedrawBar() override {}
  void RedrawItem(const MenuItem&) override {}
  void SendCommand(int command) override { log.push_back("send " + std::to_string(command)); }
  void RequestMenu(int heading) override {
    log.push_back("build " + std::to_string(heading));
    if (menuFor) ShowMenu(*bar, this, heading, menuFor(heading));
  }
  void PostCommand(void* target, int command) override {
    log.push_back("post " + std::to_string(command) + (target == this ? "" : " elsewhere"));
  }
  void SetCapture(bool on) override { log.push_back(on ? "capture" : "release"); }
  void SetHoverTimer(bool on) override { log.push_back(on ? "timer on" : "timer off"); }
  void ShowTip(const MenuItem& item) override { log.push_back(std::string("tip ") + item.tooltip); }
  IntPoint ToScreen(IntPoint p) override { return {p.x + origin.x, p.y + origin.y}; }
  IntPoint CursorPos() override { return cursor; }
  IntRect WorkArea(IntPoint) override { return work; }
  void RememberFocus() override { log.push_back("remember focus"); }
  void TakeFocus() override { log.push_back("take focus"); }
  void RestoreFocus() override { log.push_back("restore focus"); }
  void ShowPopup(const PopupModel& m) override {
    log.push_back("show popup " + std::to_string(m.x) + "," + std::to_string(m.y));
  }
  void RedrawPopup() override {}
  void HidePopup() override { log.push_back("hide popup"); }

  bool Logged(const std::string& what) const {
    for (const std::string& s : log)
      if (s == what) return true;
    return false;
  }
  int IndexOf(const std::string& what) const {
    for (size_t i = 0; i < log.size(); i++)
      if (log[i] == what) return static_cast<int>(i);
    return -1;
  }
};

// File: three lines, a header, a separator and a disabled line.
PtrList<MenuItem> SampleMenu(int heading) {
  PtrList<MenuItem> items;
  if (heading == 11) {
    items.push_back(MakeHeading(30001, "&Open\tCtrl+O"));
    items.push_back(MakeHeading(30003, "Open &location"));
    items.push_back(MakeSeparator());
    items.push_back(MakeTextItem(0, "Recent"));
    auto disabled = MakeHeading(30120, "&Export toolbar images");
    disabled->flags |= kItemDisabled;
    items.push_back(std::move(disabled));
    items.push_back(MakeHeading(30035, "E&xit\tAlt+X"));
  } else {
    items.push_back(MakeHeading(30000 + heading, "Line of " + std::to_string(heading)));
  }
  return items;
}

struct BarModelTest : testing::Test {
  FixedMetrics metrics;
  FakePort port;
  PopupModel popup;
  BarModel bar;

  void SetUp() override {
    bar.port = &port;
    bar.metrics = &metrics;
    bar.popup = &popup;
    bar.width = 600;
    port.bar = &bar;
    port.menuFor = SampleMenu;
  }
  void AddMenuBar() {
    AddBarItem(bar, MakeHeading(11, "&File"));
    AddBarItem(bar, MakeHeading(12, "&Edit"));
    AddBarItem(bar, MakeSeparator());
    AddBarItem(bar, MakeHeading(13, "&View"));
    AddBarItem(bar, MakeHeading(20003, "&Mode"));
    AddBarItem(bar, MakeTextItem(30019, "Ready", 300, true));
    LayoutBar(bar);
  }
  IntPoint Centre(int command) {
    const MenuItem* item = FindBarItem(bar, command);
    return {(item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2};
  }
};

TEST(MenuItemText, HeadingsTakeTheirAccessLetters) {
  auto print = MakeHeading(30036, "Pr&int\tCtrl+P");
  EXPECT_EQ(print->text, "Pr&int");
  EXPECT_EQ(print->keyText, "Ctrl+P");
  EXPECT_EQ(print->accessLetter, 'I');
  MarkedText shown = StripMarks(print->text);
  EXPECT_EQ(shown.display, "Print");
  EXPECT_EQ(shown.underline, 2);

  auto zoom = MakeHeading(30022, "Zoom in\tNum +", 'z');
  EXPECT_EQ(zoom->text, "&Zoom in");
  EXPECT_EQ(zoom->accessLetter, 'Z');
  auto fit = MakeHeading(1, "Best fit", 'F');
  EXPECT_EQ(fit->text, "Best &fit");

  // A name from outside keeps its ampersands as text.
  auto fav = MakeHeading(3584, EscapeAmpersands("Tom & Jerry"));
  EXPECT_EQ(fav->accessLetter, 0);
  EXPECT_EQ(StripMarks(fav->text).display, "Tom & Jerry");
  EXPECT_EQ(StripMarks(fav->text).underline, -1);
  auto letter = MakeHeading(3585, EscapeAmpersands("A&B"), 'b');
  EXPECT_EQ(StripMarks(letter->text).display, "A&B");
  EXPECT_EQ(StripMarks(letter->text).underline, 2);
  EXPECT_EQ(letter->accessLetter, 'B');
  EXPECT_EQ(MarkedLetter("&a &b"), 'B');

  auto text = MakeTextItem(30017, "status", -5);
  EXPECT_EQ(text->width, 0);
  EXPECT_TRUE(text->Visible());
  EXPECT_EQ(MakeSeparator()->width, 1);
}

TEST_F(BarModelTest, LayoutPacksCellsFromBothEnds) {
  bar.cellWidth = 16;
  bar.cellHeight = 16;
  AddBarItem(bar, MakeHeading(11, "&File"));     // 28 wide text
  AddBarItem(bar, MakePictureButton(30001, 1));  // 16
  AddBarItem(bar, MakeSeparator());              // 1
  AddBarItem(bar, MakeTextItem(30019, "Ready", 100, true));
  AddBarItem(bar, MakePictureButton(30035, 8, true));
  auto combo = MakeWindowItem(nullptr, 30004, 120, 22);
  AddBarItem(bar, std::move(combo), 30001);  // goes before the first button
  LayoutBar(bar);
  const MenuItem& file = *FindBarItem(bar, 11);
  EXPECT_EQ(file.rect.left, 1);
  EXPECT_EQ(file.rect.right, 1 + 28 + 6 + 5);
  EXPECT_EQ(file.x, 4);
  const MenuItem& window = *FindBarItem(bar, 30004);
  EXPECT_EQ(window.rect.left, file.rect.right);
  EXPECT_EQ(window.rect.Width(), 126);
  EXPECT_EQ(FindBarItem(bar, 30001)->rect.left, window.rect.right);
  EXPECT_EQ(FindBarItem(bar, 30001)->rect.Width(), 22);
  // Right-aligned items: the first one is the rightmost.
  const MenuItem& ready = *FindBarItem(bar, 30019);
  EXPECT_EQ(ready.rect.right, 600);
  EXPECT_EQ(ready.rect.left, 600 - 106);
  EXPECT_EQ(FindBarItem(bar, 30035)->rect.right, ready.rect.left);
  // The row: the window's 22 without spacing beats 16 + 2 and 13 + 2.
  EXPECT_EQ(bar.height, 24);
  EXPECT_EQ(file.y, 1 + (22 - 13) / 2);
  EXPECT_EQ(window.y, 1);
  const MenuItem& sep = *bar.items[3];
  ASSERT_EQ(sep.kind, kItemSeparator);
  EXPECT_EQ(sep.y, 1);
  EXPECT_EQ(sep.height, 22);

  // Hidden items keep their place; the others close up.
  MenuItem& button = *FindBarItem(bar, 30001);
  IntRect before = button.rect;
  EXPECT_TRUE(SetItemVisible(button, false));
  EXPECT_FALSE(SetItemVisible(button, false));
  LayoutBar(bar);
  EXPECT_EQ(button.rect, before);
  EXPECT_EQ(bar.items[3]->rect.left, window.rect.right);
  EXPECT_EQ(BarItemAt(bar, {before.left + 2, 5}), bar.items[3].get());

  // The minimum row height rules an empty bar.
  BarModel empty;
  empty.minRowHeight = 23;
  LayoutBar(empty);
  EXPECT_EQ(empty.height, 25);
}

// A bar too narrow for its items shortens its status texts (to 40 pixels at the least), so
// the headings after them stay whole; with room again the texts get their width back.
TEST_F(BarModelTest, StatusTextsGiveWayOnANarrowBar) {
  AddBarItem(bar, MakeHeading(11, "&Image"));
  AddBarItem(bar, MakeTextItem(30020, "Loading", 250, false));
  AddBarItem(bar, MakeHeading(12, "I&nsert"));
  LayoutBar(bar);
  const MenuItem& text = *FindBarItem(bar, 30020);
  const MenuItem& insert = *FindBarItem(bar, 12);
  EXPECT_EQ(text.rect.Width(), 256);
  const int full = insert.rect.right;
  bar.width = full - 100;
  LayoutBar(bar);
  EXPECT_EQ(text.rect.Width(), 156);
  EXPECT_EQ(insert.rect.right, bar.width);
  bar.width = 100;  // more than the text can give
  LayoutBar(bar);
  EXPECT_EQ(text.rect.Width(), 40 + 6);
  bar.width = 600;
  LayoutBar(bar);
  EXPECT_EQ(text.rect.Width(), 256);
  EXPECT_EQ(insert.rect.right, full);
}

TEST_F(BarModelTest, PopupLayoutAndPlacement) {
  PopupModel menu;
  SetPopupItems(menu, SampleMenu(11));
  LayoutPopup(menu, metrics, {13, 13}, {10, 20}, {0, 0, 1024, 768});
  // Widest text "Export toolbar images" = 21 * 7; widest key "Alt+X"/"Ctrl+O" = 42.
  EXPECT_EQ(menu.keyColumnX, 147 + 22 + 10);
  EXPECT_EQ(menu.width, menu.keyColumnX + 2 + 42 + 7);
  // Five text lines of 13 + 4 and one separator of 5, inside margins of 2.
  EXPECT_EQ(menu.height, 2 + 5 * 17 + 5 + 2);
  EXPECT_EQ(menu.headerIndex, 3);
  const MenuItem& first = *menu.Item(0);
  EXPECT_EQ(first.y, 4);
  EXPECT_EQ(first.rect, (IntRect{2, 2, menu.width - 2, 19}));
  EXPECT_EQ(first.x, 22);
  const MenuItem& sep = *menu.Item(2);
  EXPECT_EQ(sep.rect.Height(), 5);
  EXPECT_EQ(menu.x, 10);
  EXPECT_EQ(menu.y, 20);
  EXPECT_EQ(PopupItemAt(menu, {30, 3}), 0);
  EXPECT_EQ(PopupItemAt(menu, {30, 0}), -1);

  // Near the bottom-right corner it moves back on screen, never past the top-left.
  LayoutPopup(menu, metrics, {13, 13}, {1000, 750}, {0, 0, 1024, 768});
  EXPECT_EQ(menu.x, 1024 - menu.width);
  EXPECT_EQ(menu.y, 768 - menu.height);
  LayoutPopup(menu, metrics, {13, 13}, {1000, 750}, {0, 0, 100, 50});
  EXPECT_EQ(menu.x, 0);
  EXPECT_EQ(menu.y, 0);

  // A pressed line is at least as high as the check mark; an empty text is 10 x 5.
  PtrList<MenuItem> other;
  other.push_back(MakeHeading(1, "On"));
  other.front()->flags |= kItemPressed;
  other.push_back(MakeHeading(2, ""));
  SetPopupItems(menu, std::move(other));
  LayoutPopup(menu, metrics, {16, 16}, {0, 0}, {0, 0, 1024, 768});
  EXPECT_EQ(menu.Item(0)->height, 16);
  EXPECT_EQ(menu.Item(1)->height, 5);
  EXPECT_EQ(menu.keyColumnX, 14 + 22);
}

TEST_F(BarModelTest, PopupKeysSkipWhatCannotBeChosen) {
  PopupModel menu;
  SetPopupItems(menu, SampleMenu(11));
  int chosen = -1;
  // Down with nothing current takes the first line, Up the last.
  EXPECT_EQ(PopupKey(menu, kVkDown, &chosen), PopupKeyResult::kMoved);
  EXPECT_EQ(menu.current, 0);
  EXPECT_EQ(PopupKey(menu, kVkUp, &chosen), PopupKeyResult::kMoved);
  EXPECT_EQ(menu.current, 5);  // wrapped past the disabled line, header and separator
  EXPECT_EQ(PopupKey(menu, kVkUp, &chosen), PopupKeyResult::kMoved);
  EXPECT_EQ(menu.current, 1);
  EXPECT_EQ(PopupKey(menu, kVkDown, &chosen), PopupKeyResult::kMoved);
  EXPECT_EQ(menu.current, 5);
  EXPECT_EQ(PopupKey(menu, kVkDown, &chosen), PopupKeyResult::kMoved);
  EXPECT_EQ(menu.current, 0);
  menu.current = -1;
  EXPECT_EQ(PopupKey(menu, kVkUp, &chosen), PopupKeyResult::kMoved);
  EXPECT_EQ(menu.current, 5);

  EXPECT_EQ(PopupKey(menu, 'L', &chosen), PopupKeyResult::kChoose);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(PopupKey(menu, 'E', &chosen), PopupKeyResult::kNone);  // only a disabled line
  EXPECT_EQ(PopupKey(menu, 'Q', &chosen), PopupKeyResult::kNone);
  menu.current = 4;  // the mouse may rest on the disabled line
  EXPECT_EQ(PopupKey(menu, kVkEnter, &chosen), PopupKeyResult::kNone);
  menu.current = 5;
  EXPECT_EQ(PopupKey(menu, kVkEnter, &chosen), PopupKeyResult::kChoose);
  EXPECT_EQ(chosen, 5);

  // A menu with nothing to choose does not move.
  PtrList<MenuItem> none;
  none.push_back(MakeTextItem(0, "Header"));
  none.push_back(MakeSeparator());
  SetPopupItems(menu, std::move(none));
  EXPECT_EQ(PopupKey(menu, kVkDown, &chosen), PopupKeyResult::kNone);
  EXPECT_EQ(menu.current, -1);
}

TEST_F(BarModelTest, EnterPostsTheCommandAfterTheMenuClosed) {
  AddMenuBar();
  ASSERT_TRUE(HandleAccessKey(bar, 'F', true));
  ASSERT_TRUE(bar.menuMode);
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 11));
  EXPECT_TRUE(bar.openedByKeyboard);
  // The menu opens under the heading.
  const MenuItem& file = *FindBarItem(bar, 11);
  EXPECT_TRUE(port.Logged("show popup " + std::to_string(100 + file.rect.left) + "," +
                          std::to_string(50 + file.rect.bottom)));
  EXPECT_TRUE(BarKey(bar, kVkDown));
  EXPECT_TRUE(BarKey(bar, kVkDown));
  port.log.clear();
  EXPECT_TRUE(BarKey(bar, kVkEnter));
  EXPECT_FALSE(bar.menuMode);
  EXPECT_FALSE(bar.hot);
  int hide = port.IndexOf("hide popup"), release = port.IndexOf("release"),
      post = port.IndexOf("post 30003");
  ASSERT_GE(hide, 0);
  ASSERT_GE(release, 0);
  ASSERT_GE(post, 0);
  EXPECT_LT(hide, post);
  EXPECT_LT(release, post);
  EXPECT_TRUE(port.Logged("restore focus"));
  EXPECT_EQ(popup.Count(), 0);  // the menu's own items are freed at the close
}

TEST_F(BarModelTest, AccessKeysOpenAndCloseMenus) {
  AddMenuBar();
  EXPECT_FALSE(HandleAccessKey(bar, 'F', false));  // Alt is not down
  EXPECT_FALSE(HandleAccessKey(bar, kVkAlt, true));
  EXPECT_FALSE(HandleAccessKey(bar, 'Q', true));
  EXPECT_TRUE(HandleAccessKey(bar, 'F', true));
  EXPECT_TRUE(bar.menuMode);
  EXPECT_TRUE(HandleAccessKey(bar, 'F', true));  // again: closes it
  EXPECT_FALSE(bar.menuMode);
  EXPECT_FALSE(bar.hot);
  // Another letter while a menu is open switches to that menu.
  HandleAccessKey(bar, 'F', true);
  EXPECT_TRUE(HandleAccessKey(bar, 'V', true));
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 13));
  EXPECT_EQ(popup.Item(0)->command, 30013);
  // A hidden heading is still reachable and opens at its last place.
  CloseMenu(bar, false);
  MenuItem& mode = *FindBarItem(bar, 20003);
  IntRect place = mode.rect;
  SetItemVisible(mode, false);
  LayoutBar(bar);
  port.log.clear();
  EXPECT_TRUE(HandleAccessKey(bar, 'M', true));
  EXPECT_TRUE(port.Logged("show popup " + std::to_string(100 + place.left) + "," +
                          std::to_string(50 + place.bottom)));
}

TEST_F(BarModelTest, LeftAndRightWalkTheHeadingsWithWrap) {
  AddMenuBar();
  FindBarItem(bar, 12)->flags |= kItemDisabled;
  HandleAccessKey(bar, 'F', true);
  BarKey(bar, kVkRight);  // skips the disabled Edit and the separator
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 13));
  BarKey(bar, kVkRight);
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 20003));
  BarKey(bar, kVkRight);  // past the last heading: wraps to the first
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 11));
  BarKey(bar, kVkLeft);
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 20003));
  EXPECT_TRUE(bar.menuMode);
  // Escape closes the menu; the heading stays hot and the keys still walk the bar.
  port.log.clear();
  BarKey(bar, kVkEscape);
  EXPECT_FALSE(bar.menuMode);
  EXPECT_FALSE(port.Logged("restore focus"));
  EXPECT_EQ(bar.hot, FindBarItem(bar, 20003));
  BarKey(bar, kVkRight);
  EXPECT_EQ(bar.hot, FindBarItem(bar, 11));
  EXPECT_FALSE(bar.menuMode);
  BarKey(bar, kVkDown);
  EXPECT_TRUE(bar.menuMode);
  BarKey(bar, kVkEscape);
  BarKey(bar, kVkEscape);
  EXPECT_FALSE(bar.hot);
  EXPECT_TRUE(port.Logged("restore focus"));
  EXPECT_FALSE(BarKey(bar, kVkDown));  // nothing hot: not the bar's key
}

TEST_F(BarModelTest, MouseOpensSwitchesAndChooses) {
  AddMenuBar();
  IntPoint file = Centre(11);
  BarMouseMove(bar, file, false);
  EXPECT_EQ(bar.hot, FindBarItem(bar, 11));
  EXPECT_EQ(BarMousePress(bar, file), PressResult::kConsumed);
  EXPECT_TRUE(bar.menuMode);
  EXPECT_FALSE(bar.openedByKeyboard);
  BarRelease(bar, file);
  EXPECT_TRUE(bar.menuMode);  // releasing on the heading keeps the menu open
  // Moving onto another heading switches menus.
  BarMouseMove(bar, Centre(13), false);
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 13));
  // Pressing the open heading closes its menu.
  BarMousePress(bar, Centre(13));
  EXPECT_FALSE(bar.menuMode);
  BarRelease(bar, Centre(13));
  EXPECT_TRUE(port.log.back() != "send 13");
  // A release over a disabled line or a header does nothing; over a line it chooses.
  BarMousePress(bar, file);
  const MenuItem& disabled = *popup.Item(4);
  BarMenuRelease(bar, {30, disabled.rect.top + 2});
  EXPECT_TRUE(bar.menuMode);
  BarMenuRelease(bar, {30, popup.Item(3)->rect.top + 2});
  EXPECT_TRUE(bar.menuMode);
  BarMenuMouseMove(bar, {30, popup.Item(0)->rect.top + 2});
  EXPECT_EQ(popup.current, 0);
  BarMenuMouseMove(bar, {30, popup.Item(2)->rect.top + 1});  // a separator changes nothing
  EXPECT_EQ(popup.current, 0);
  BarMenuRelease(bar, {30, popup.Item(0)->rect.top + 2});
  EXPECT_FALSE(bar.menuMode);
  EXPECT_EQ(port.log.back(), "post 30001");

  // A press outside the bar and the menu closes the menu.
  BarMousePress(bar, file);
  ASSERT_TRUE(bar.menuMode);
  BarOutsidePress(bar);
  EXPECT_FALSE(bar.menuMode);
  EXPECT_FALSE(bar.hot);
  // A right press away from the menu's lines closes it too.
  BarMousePress(bar, file);
  BarRelease(bar, file);
  EXPECT_EQ(BarRightPress(bar, {5, 300}, false), PressResult::kPassOn);
  EXPECT_FALSE(bar.menuMode);
}

TEST_F(BarModelTest, AfterAKeyboardOpeningTheMouseSwitchesOnlyOnceItMovedOverTheMenu) {
  AddMenuBar();
  HandleAccessKey(bar, 'F', true);
  BarMouseMove(bar, Centre(13), false);
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 11));
  BarMouseMove(bar, Centre(11), false);
  BarMouseMove(bar, Centre(13), false);
  EXPECT_EQ(bar.openHeading, FindBarItem(bar, 13));
}

TEST_F(BarModelTest, ButtonsSendOnReleaseUnlessDisabled) {
  AddBarItem(bar, MakePictureButton(30001, 1));
  AddBarItem(bar, MakePictureButton(30006, 4));
  SetItemEnabled(bar, *FindBarItem(bar, 30006), false);
  LayoutBar(bar);
  IntPoint open = Centre(30001), first = Centre(30006);
  BarMouseMove(bar, open, false);
  BarMousePress(bar, open);
  EXPECT_TRUE(FindBarItem(bar, 30001)->Has(kItemHeld));
  // Dragging off the button lets it up; back on, it is held again.
  BarMouseMove(bar, {open.x, 200}, true);
  EXPECT_FALSE(FindBarItem(bar, 30001)->Has(kItemHeld));
  BarMouseMove(bar, open, true);
  EXPECT_TRUE(FindBarItem(bar, 30001)->Has(kItemHeld));
  BarRelease(bar, open);
  EXPECT_EQ(port.log.back(), "send 30001");
  // Released elsewhere: nothing is sent.
  port.log.clear();
  BarMousePress(bar, open);
  BarRelease(bar, {open.x, 200});
  EXPECT_FALSE(port.Logged("send 30001"));
  // The disabled button is not highlighted, not held, and sends nothing.
  BarMouseMove(bar, first, false);
  EXPECT_FALSE(bar.hot);
  BarMousePress(bar, first);
  EXPECT_FALSE(FindBarItem(bar, 30006)->Has(kItemHeld));
  BarRelease(bar, first);
  EXPECT_FALSE(port.Logged("send 30006"));
  // Pressed state: set once, redrawn once.
  EXPECT_TRUE(SetBarPressed(bar, 30001, true));
  EXPECT_FALSE(SetBarPressed(bar, 30001, true));
  EXPECT_FALSE(SetBarPressed(bar, 4242, true));
  // Enabling again clears the flag only.
  EXPECT_TRUE(SetItemEnabled(bar, *FindBarItem(bar, 30006), true));
  EXPECT_FALSE(SetItemEnabled(bar, *FindBarItem(bar, 30006), true));
}

TEST_F(BarModelTest, TooltipAfterTwoQuietTicks) {
  static const char kTip[] = "Open a file";
  auto button = MakePictureButton(30001, 1);
  button->tooltip = kTip;
  AddBarItem(bar, std::move(button));
  LayoutBar(bar);
  IntPoint p = Centre(30001);
  IntPoint screen{p.x + 100, p.y + 50};
  BarMouseMove(bar, p, false);
  EXPECT_TRUE(port.Logged("timer on"));
  EXPECT_TRUE(bar.hoverTimerOn);
  BarHoverTick(bar, screen, true);
  EXPECT_FALSE(port.Logged("tip Open a file"));
  BarHoverTick(bar, screen, true);
  EXPECT_TRUE(port.Logged("tip Open a file"));
  // A moved cursor starts the count again; leaving the bar stops the timer.
  port.log.clear();
  BarHoverTick(bar, {screen.x + 1, screen.y}, true);
  BarHoverTick(bar, {screen.x + 1, screen.y}, true);
  EXPECT_FALSE(port.Logged("tip Open a file"));
  BarHoverTick(bar, {screen.x + 1, screen.y}, true);
  EXPECT_TRUE(port.Logged("tip Open a file"));
  BarHoverTick(bar, {5, 500}, false);
  EXPECT_TRUE(port.Logged("timer off"));
  EXPECT_FALSE(bar.hoverTimerOn);
}

TEST_F(BarModelTest, TheSharedMenuMovesBetweenBars) {
  AddMenuBar();
  BarModel second;
  second.port = &port;
  second.metrics = &metrics;
  second.popup = &popup;
  second.width = 400;
  AddBarItem(second, MakeHeading(10010, "&Image"));
  LayoutBar(second);
  HandleAccessKey(bar, 'F', true);
  ASSERT_TRUE(bar.menuMode);
  ShowMenu(second, &port, 10010, SampleMenu(10010));
  EXPECT_FALSE(bar.menuMode);
  EXPECT_TRUE(second.menuMode);
  EXPECT_EQ(popup.openedBy, &second);
  // A menu whose kind has no item on the bar opens at the cursor.
  CloseMenu(second, false);
  port.cursor = {321, 123};
  ShowMenu(second, &port, 30070, SampleMenu(30070));
  EXPECT_TRUE(port.Logged("show popup 321,123"));
  BarCaptureLost(second);
  EXPECT_FALSE(second.menuMode);
}

}  // namespace
}  // namespace glanc
