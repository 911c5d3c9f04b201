// The toolkit's widgets on Qt's offscreen platform: menus through their windows, docking by
// dragging captions, splitters, the combo field, progress windows and the tooltip.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "input.h"
#include "toolkit_demo.h"
#include "ui/choose_folder.h"
#include "ui/paint.h"
#include "ui/progress.h"
#include "ui/system_bitmaps.h"
#include "ui/texture_maker.h"
#include "ui/tooltip_popup.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

// Integer halves: edges 10 and 25 give 17.
QPoint Centre(const IntRect& r) {
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The command must exist on the bar, since FindItem's result is not checked. The point is in the
// bar's own coordinates, ready for the mouse helpers.
QPoint HeadingCentre(Toolbar* bar, int command) {
  return Centre(bar->FindItem(command)->rect);
}

// Each test gets a fresh demo window, shown and with its pending events run before the test body
// starts. At the end the demo goes first, then the toolkit's shared windows, and a last Pump runs
// what both left queued, so that one test's popup does not reach the next.
struct DemoTest : testing::Test {
  std::unique_ptr<ToolkitDemo> demo;
  void SetUp() override {
    demo = std::make_unique<ToolkitDemo>();
    demo->move(20, 20);
    demo->show();
    Pump();
  }
  void TearDown() override {
    demo.reset();
    ReleaseToolkitWindows();
    Pump();
  }
  PopupMenuWindow* Popup() { return SharedPopupWindow(); }
  // The shared popup may not exist yet, so the pointer is tested before its visibility.
  bool PopupShown() { return Popup() && Popup()->isVisible(); }
  // A point of the popup's line, as the bar sees it while it holds the mouse.
  QPoint OnLine(Toolbar* bar, int index) {
    // The model's rectangles are in the popup's coordinates, so the point goes through the screen
    // into the bar's. The popup must exist and the index must be a line of the current menu.
    const MenuItem& item = *SharedPopupModel().Item(index);
    QPoint inMenu = Centre(item.rect);
    return bar->mapFromGlobal(Popup()->mapToGlobal(inMenu));
  }
};

TEST_F(DemoTest, AltLetterOpensTheMenuAndAgainClosesIt) {
  // This key goes to the demo window, whose keyPressEvent offers it to the bars. Once a menu is
  // open the tests send keys straight to the bar in menu mode.
  Key(demo.get(), Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(demo->menuBar->menuMode());
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(demo->menuRequests, std::vector<int>{11});
  // The menu opens under its heading.
  const MenuItem& file = *demo->menuBar->FindItem(11);
  EXPECT_EQ(Popup()->pos(), demo->menuBar->mapToGlobal(QPoint(file.rect.left, file.rect.bottom)));
  Key(demo->menuBar, Qt::Key_F, Qt::AltModifier);
  EXPECT_FALSE(demo->menuBar->menuMode());
  EXPECT_FALSE(PopupShown());
  // Alt+I reaches the secondary toolbar's heading.
  Key(demo.get(), Qt::Key_I, Qt::AltModifier);
  EXPECT_TRUE(demo->secondary->menuMode());
  EXPECT_EQ(demo->menuRequests.back(), 10010);
  // Opening the menu bar's menu takes the shared popup from the other bar.
  Key(demo.get(), Qt::Key_V, Qt::AltModifier);
  // There is one popup window for all bars, so opening View must end the secondary bar's menu mode
  // as well as move the popup; otherwise two bars would both believe they own it.
  EXPECT_FALSE(demo->secondary->menuMode());
  EXPECT_TRUE(demo->menuBar->menuMode());
  EXPECT_EQ(Popup()->bar(), demo->menuBar);
}

// Left from File, the first heading, wraps to 20004. The status text 30019 stands after it on the
// bar but is not a heading, so it is passed over, and Right from 20004 comes back to 11.
TEST_F(DemoTest, LeftAndRightSwitchMenusWithWrap) {
  Key(demo.get(), Qt::Key_F, Qt::AltModifier);
  Key(demo->menuBar, Qt::Key_Left);
  EXPECT_EQ(demo->menuBar->model().openHeading->command, 20004);
  Key(demo->menuBar, Qt::Key_Right);
  EXPECT_EQ(demo->menuBar->model().openHeading->command, 11);
  Key(demo->menuBar, Qt::Key_Right);
  EXPECT_EQ(demo->menuBar->model().openHeading->command, 12);
  EXPECT_TRUE(PopupShown());
  // A menu is asked for anew at each switch, so File appears twice and nothing is kept from its
  // first opening.
  EXPECT_EQ(demo->menuRequests, (std::vector<int>{11, 20004, 11, 12}));
}

TEST_F(DemoTest, EnterPostsTheCommandOnlyAfterTheMenuClosed) {
  Key(demo.get(), Qt::Key_F, Qt::AltModifier);
  Key(demo->menuBar, Qt::Key_Down);
  Key(demo->menuBar, Qt::Key_Down);
  EXPECT_EQ(SharedPopupModel().current, 1);
  Key(demo->menuBar, Qt::Key_Up);
  Key(demo->menuBar, Qt::Key_Up);  // wraps past the first line to the last
  // Up goes from 1 to 0 and then to 4, the exit line, whose command 30035 is the one expected
  // below.
  EXPECT_EQ(SharedPopupModel().current, 4);
  Key(demo->menuBar, Qt::Key_Return);
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(demo->menuBar->menuMode());
  // The menu must be closed before the command's handler runs, so the command waits in the event
  // queue until Pump.
  EXPECT_TRUE(demo->commands.empty());  // posted, not yet delivered
  Pump();
  EXPECT_EQ(demo->commands, std::vector<int>{30035});
  // A letter chooses its line; the disabled line's letter does nothing.
  Key(demo.get(), Qt::Key_F, Qt::AltModifier);
  // E belongs to the disabled "&Export toolbar images"; the exit line answers to X. The menu
  // therefore stays open, and L then picks "Open &location..." with command 30003.
  Key(demo->menuBar, Qt::Key_E, Qt::NoModifier, "e");
  EXPECT_TRUE(PopupShown());
  Key(demo->menuBar, Qt::Key_L, Qt::NoModifier, "l");
  EXPECT_FALSE(PopupShown());
  Pump();
  EXPECT_EQ(demo->commands.back(), 30003);
}

TEST_F(DemoTest, MouseChoosesALineButNotADisabledOne) {
  Toolbar* bar = demo->menuBar;
  QPoint file = HeadingCentre(bar, 11);
  Move(bar, file);
  // The press opens the menu and the button stays down. The bar holds the mouse during the drag,
  // so the following moves are sent to it and OnLine converts the popup's points.
  Press(bar, file);
  ASSERT_TRUE(PopupShown());
  // Dragged down onto the disabled line and released there: the menu stays.
  Move(bar, OnLine(bar, 3), Qt::LeftButton);
  Release(bar, OnLine(bar, 3));
  EXPECT_TRUE(PopupShown());
  // Moving over the menu window highlights, a release on a line chooses it.
  QPoint open = Centre(SharedPopupModel().Item(0)->rect);
  // With the button up, the popup itself receives the mouse, so its own coordinates are used from
  // here on.
  Move(Popup(), open);
  EXPECT_EQ(SharedPopupModel().current, 0);
  Release(Popup(), open);
  EXPECT_FALSE(PopupShown());
  Pump();
  EXPECT_EQ(demo->commands, std::vector<int>{30001});
}

TEST_F(DemoTest, APressOutsideClosesTheMenuAndReachesTheWindowBeneath) {
  Key(demo.get(), Qt::Key_V, Qt::AltModifier);
  ASSERT_TRUE(PopupShown());
  // Near the lower right corner of the main area, well away from the menu that hangs under the
  // View heading.
  QPoint inView(demo->view->width() - 20, demo->view->height() - 20);
  Click(demo->view, inView);
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(demo->menuBar->menuMode());
  // The press that closes the menu is not swallowed: the view counts it once.
  EXPECT_EQ(demo->view->presses, 1);
  // A right press away from the lines closes it too.
  Key(demo.get(), Qt::Key_V, Qt::AltModifier);
  Press(demo->view, inView, Qt::RightButton);
  EXPECT_FALSE(PopupShown());
}

TEST_F(DemoTest, PictureButtonsSendTheirCommandsUnlessDisabled) {
  Toolbar* bar = demo->toolbar;
  // 30006 was disabled in the demo's constructor, so its click must leave no trace between 30001
  // and 30008.
  for (int command : {30001, 30006, 30008}) {
    QPoint p = HeadingCentre(bar, command);
    Move(bar, p);
    Click(bar, p);
  }
  EXPECT_EQ(demo->commands, (std::vector<int>{30001, 30008}));
  // The row is the combo fields' height (above the minimum of 23), plus the margins; the
  // pane follows the bar.
  int expected = std::max(23, demo->folders->height()) + 2;
  // A field 20 pixels high gives max(23, 20) + 2 = 25, one of 26 gives 28. The same number must
  // reach the bar's model, its widget and the dock tree's pane.
  EXPECT_EQ(bar->model().height, expected);
  EXPECT_EQ(bar->height(), expected);
  EXPECT_EQ(FindPane(demo->dock->tree(), kPaneToolbar)->height, expected);
}

TEST_F(DemoTest, DraggingTheFloatingListOntoTheMainAreaDocksIt) {
  DockManager* dock = demo->dock;
  dock->ShowPane(kPanePictureList, true);
  Pump();
  FloatingFrame* frame = dock->floatingFrame(kPanePictureList);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(demo->pictureList->parent(), frame);
  // A reference into the dock tree, so later reads see the width after each new layout; mainWidth
  // keeps the value from before the drag.
  const DockNode& main = *FindPane(dock->tree(), kPaneMain);
  int mainWidth = main.width;
  QPoint grab = frame->captionRect().center();
  // Ten pixels inside the right edge of the main area, which asks for docking on its right side.
  // The point is in screen coordinates, since the frame is a window of its own and moves under the
  // pointer.
  QPoint target = demo->mapToGlobal(QPoint(main.x + mainWidth - 10, main.y + 100));
  Press(frame, grab);
  // The drag starts only after the pointer has travelled far enough, so that a shaky click on the
  // caption does not undock anything.
  Move(frame, grab + QPoint(3, 3), Qt::LeftButton);
  EXPECT_FALSE(dock->dragging());  // less than 6 pixels
  Move(frame, frame->mapFromGlobal(target), Qt::LeftButton);
  ASSERT_TRUE(dock->dragging());
  ASSERT_TRUE(dock->outline()->isVisible());
  // The outline covers the right half of the main area, as a hatched frame.
  QRect outline = dock->outline()->geometry();
  EXPECT_EQ(outline.width(), mainWidth / 2);
  EXPECT_EQ(outline.right(), demo->mapToGlobal(QPoint(main.x + mainWidth - 1, 0)).x());
  // The mask keeps only the border of the outline: its middle is cut out, while a point one pixel
  // in from the corner belongs to it.
  EXPECT_FALSE(dock->outline()->mask().contains(QPoint(outline.width() / 2, outline.height() / 2)));
  EXPECT_TRUE(dock->outline()->mask().contains(QPoint(1, 1)));
  Release(frame, frame->mapFromGlobal(target));
  Pump();
  const DockNode& list = *FindPane(dock->tree(), kPanePictureList);
  EXPECT_FALSE(IsFloating(dock->tree(), &list));
  EXPECT_EQ(list.side, kSideRight);
  // A docked pane has no floating frame any more, so the old frame pointer must not be used until
  // it is fetched again below.
  EXPECT_FALSE(dock->floatingFrame(kPanePictureList));
  EXPECT_FALSE(dock->outline()->isVisible());
  ASSERT_TRUE(dock->captionBar(kPanePictureList));
  EXPECT_EQ(demo->pictureList->parent(), demo.get());
  // The 4 is the splitter gap between the two panes: a main area 600 wide before the drop leaves
  // 596 for both together.
  EXPECT_EQ(list.width + 4 + main.width, mainWidth);
  EXPECT_EQ(dock->captionBar(kPanePictureList)->geometry(),
            QRect(list.x, list.y, list.width, kDockCaptionSize));

  // Ctrl held at the release leaves it floating where the outline was.
  DockCaption* caption = dock->captionBar(kPanePictureList);
  QPoint start(20, 9);
  // Worked out before the press, while the caption is still in place. One long move is enough here
  // to pass the drag threshold.
  QPoint away = caption->mapFromGlobal(demo->mapToGlobal(QPoint(main.x + 30, main.y + 60)));
  Press(caption, start);
  Move(caption, away, Qt::LeftButton, Qt::ControlModifier);
  Release(caption, away, Qt::LeftButton, Qt::ControlModifier);
  Pump();
  EXPECT_TRUE(IsFloating(dock->tree(), FindPane(dock->tree(), kPanePictureList)));
  frame = dock->floatingFrame(kPanePictureList);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->isVisible());
  // The grabbed point stays under the pointer, so the frame's corner lies at the pointer less the
  // offset of the grab, 20 across and 9 down.
  EXPECT_EQ(frame->pos(),
            caption ? demo->mapToGlobal(QPoint(main.x + 30, main.y + 60)) - start : QPoint());
  // Undocking gives back the list's width and the gap, so the main area is as wide as at the
  // start.
  EXPECT_EQ(FindPane(dock->tree(), kPaneMain)->width, mainWidth);
}

TEST_F(DemoTest, SplitterDragMovesTheGapAndKeepsTheTotal) {
  DockManager* dock = demo->dock;
  const DockNode& tree = *FindPane(dock->tree(), kPaneDirectoryTree);
  const DockNode& main = *FindPane(dock->tree(), kPaneMain);
  int total = tree.width + main.width;
  int before = tree.width;
  // tree.x + tree.width is the first column of the gap, so one more lies inside it. The gap
  // belongs to the main window itself, which is why the mouse events go to the demo.
  QPoint gap(tree.x + tree.width + 1, tree.y + 50);
  Press(demo.get(), gap);
  Move(demo.get(), gap + QPoint(40, 7), Qt::LeftButton);
  Release(demo.get(), gap + QPoint(40, 7));
  // The 7 pixels of vertical movement have no effect on a gap between side-by-side panes. The tree
  // reference reads the new width, while before holds the old one.
  EXPECT_EQ(tree.width, before + 40);
  EXPECT_EQ(tree.width + main.width, total);
  EXPECT_EQ(demo->dirTree->width(), tree.width);
  // Far past the main area's end: held to the limit.
  gap = QPoint(tree.x + tree.width + 1, tree.y + 50);
  // The point is computed again because the gap moved 40 pixels right with the first drag.
  Press(demo.get(), gap);
  Move(demo.get(), gap + QPoint(5000, 0), Qt::LeftButton);
  Release(demo.get(), gap + QPoint(5000, 0));
  EXPECT_EQ(tree.width + main.width, total);
  // The main area can shrink to nothing but not below zero, so the tree ends up with the whole
  // total.
  EXPECT_EQ(main.width, 0);
}

TEST_F(DemoTest, HidingAPaneGivesItsRoomAndShowingTakesItBack) {
  DockManager* dock = demo->dock;
  const DockNode& main = *FindPane(dock->tree(), kPaneMain);
  int mainWidth = main.width, mainX = main.x;
  dock->ShowPane(kPaneDirectoryTree, false);
  EXPECT_FALSE(dock->PaneVisible(kPaneDirectoryTree));
  EXPECT_FALSE(demo->dirTree->isVisible());
  EXPECT_FALSE(dock->captionBar(kPaneDirectoryTree)->isVisible());
  // With the tree, its caption and the gap gone, the main area starts at the window's left edge
  // and fills its width.
  EXPECT_EQ(main.x, 0);
  EXPECT_EQ(demo->view->width(), demo->width());
  dock->ShowPane(kPaneDirectoryTree, true);
  EXPECT_EQ(main.width, mainWidth);
  EXPECT_EQ(main.x, mainX);
  EXPECT_TRUE(demo->dirTree->isVisible());
  // Deferred: nothing moves until the event loop runs.
  dock->ShowPane(kPaneToolbar, false, true, false);
  EXPECT_TRUE(demo->toolbar->isVisible());
  Pump();
  EXPECT_FALSE(demo->toolbar->isVisible());
  EXPECT_EQ(demo->secondary->y(), demo->menuBar->height());
}

TEST_F(DemoTest, SavedLayoutRoundTripsThroughTheManager) {
  DockManager* dock = demo->dock;
  // Made available by hand, so the opacity can be checked without depending on what the platform
  // offers.
  dock->SetTranslucencyAvailable(true);
  dock->ShowPane(kPanePictureList, true);
  dock->SetTranslucent(kPanePictureList, true);
  EXPECT_NEAR(dock->floatingFrame(kPanePictureList)->windowOpacity(), 200 / 255.0, 0.01);
  std::vector<DockFrame> saved = dock->SaveLayout();
  // One frame for the main window and one for the floating list, so saved[1][0] is the first
  // record of the floating frame.
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1][0][kDockFlags] & kDockFlagTransparent, kDockFlagTransparent);

  // A second window with the default layout, so equality after loading proves that the saved data
  // alone carries the arrangement.
  ToolkitDemo other;
  other.dock->SetTranslucencyAvailable(true);
  ASSERT_TRUE(other.dock->LoadLayout(saved, true));
  EXPECT_EQ(other.dock->SaveLayout(), saved);
  EXPECT_TRUE(FindPane(other.dock->tree(), kPanePictureList)->translucent);
  ASSERT_TRUE(other.dock->floatingFrame(kPanePictureList));
  EXPECT_NEAR(other.dock->floatingFrame(kPanePictureList)->windowOpacity(), 200 / 255.0, 0.01);
  // A damaged layout gives the default one, with every pane's window still in place.
  std::vector<DockFrame> broken = saved;
  // 4242 is not the number of a pane. LoadLayout must then return false, yet still leave a usable
  // arrangement.
  broken[0][1][kDockPane] = 4242;
  EXPECT_FALSE(other.dock->LoadLayout(broken, true));
  EXPECT_EQ(other.dirTree->parent(), &other);
  // The default layout has a floating frame for the list, and the list is its child. PaneWindow
  // gives that frame for a floating pane and the main window for a docked one.
  EXPECT_TRUE(other.dock->floatingFrame(kPanePictureList));
  EXPECT_EQ(other.pictureList->parent(), other.dock->floatingFrame(kPanePictureList));
  EXPECT_EQ(other.dock->PaneWindow(kPanePictureList), other.dock->floatingFrame(kPanePictureList));
  EXPECT_EQ(other.dock->PaneWindow(kPaneMain), &other);
}

TEST_F(DemoTest, ClosingAFloatingFrameHidesItsPane) {
  DockManager* dock = demo->dock;
  dock->ShowPane(kPanePictureList, true);
  FloatingFrame* frame = dock->floatingFrame(kPanePictureList);
  ASSERT_TRUE(frame);
  QPoint box = frame->closeBoxRect().center();
  Click(frame, box);
  EXPECT_FALSE(dock->PaneVisible(kPanePictureList));
  // Closing only hides the frame: the same object is shown again by ShowPane and resized below.
  EXPECT_FALSE(frame->isVisible());
  // Its edges size it (the picture list shares both ways).
  dock->ShowPane(kPanePictureList, true);
  QSize size = frame->size();
  // The last column at half height, so the press takes the right edge and not a corner. The 30
  // pixels go to the width of both the frame and its pane.
  QPoint edge(frame->width() - 1, frame->height() / 2);
  Press(frame, edge);
  Move(frame, edge + QPoint(30, 0), Qt::LeftButton);
  Release(frame, edge + QPoint(30, 0));
  EXPECT_EQ(frame->width(), size.width() + 30);
  EXPECT_EQ(FindPane(dock->tree(), kPanePictureList)->width, size.width() + 30);
}

TEST_F(DemoTest, ComboFieldTypeAheadAndChoice) {
  ComboField* f = demo->folders;
  f->OpenList();
  ASSERT_TRUE(f->listOpen());
  QRect list = f->listWindow()->geometry();
  QRect field(f->mapToGlobal(QPoint(0, 0)), f->size());
  EXPECT_EQ(list.top(), field.bottom());  // sharing the field's last row
  EXPECT_GE(list.width(), field.width());
  // 12 rows do not fit in 100 pixels: a scroll bar.
  EXPECT_LT(f->model().visibleRows, f->model().count);
  EXPECT_TRUE(f->listWindow()->scrollBar()->isVisible());
  // The search starts after the current row: from 0 it finds Snow at 7, from 7 Summer at 8, and
  // from 8 it goes round the end back to 7.
  Key(f, Qt::Key_S, Qt::NoModifier, "s");
  EXPECT_EQ(f->model().current, 7);  // Snow
  Key(f, Qt::Key_S, Qt::NoModifier, "s");
  EXPECT_EQ(f->model().current, 8);  // Summer
  Key(f, Qt::Key_S, Qt::NoModifier, "s");
  EXPECT_EQ(f->model().current, 7);  // wrapped to Snow
  // Row 7 must lie within the visible part, so the row after the last visible one is at least 8.
  EXPECT_GE(f->model().firstVisible + f->model().visibleRows, 8);
  Key(f, Qt::Key_2, Qt::NoModifier, "2");
  // The search looks at the first character of each name, digits included: "2004" is row 1. Down
  // then goes to row 2, Holidays.
  EXPECT_EQ(f->model().current, 1);
  Key(f, Qt::Key_Down);
  Key(f, Qt::Key_Return);
  EXPECT_FALSE(f->listOpen());
  EXPECT_EQ(f->selectedRow(), 2);
  EXPECT_EQ(f->shownText(), "Holidays");
  ASSERT_FALSE(demo->commands.empty());
  // No Pump is needed here: unlike a menu's command, the field's notification arrives while the
  // key is handled.
  EXPECT_EQ(demo->commands.back(), 30004);
  EXPECT_EQ(demo->codes.back(), kNotifyRowChosen);

  // A list that fits has no scroll bar; Escape closes without choosing.
  ComboField* a = demo->archives;
  a->OpenList();
  EXPECT_EQ(a->model().visibleRows, 3);
  EXPECT_FALSE(a->listWindow()->scrollBar()->isVisible());
  Key(a, Qt::Key_Escape);
  EXPECT_FALSE(a->listOpen());
  // Still the row chosen in the demo's constructor.
  EXPECT_EQ(a->selectedRow(), 1);
  // A press outside closes the list and still reaches its window.
  a->OpenList();
  Click(demo->view, QPoint(30, 30));
  EXPECT_FALSE(a->listOpen());
  EXPECT_EQ(demo->view->presses, 1);
}

// The window's top is 40 pixels above the bottom of the screen, so five rows have no room under
// the field and the list must open upward.
TEST_F(DemoTest, ComboFieldOpensAboveNearTheScreenBottom) {
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget low;
  low.setGeometry(screen.left() + 10, screen.bottom() - 40, 300, 30);
  static const std::vector<std::string> rows = {"a", "b", "c", "d", "e"};
  // Without a capture the lambda converts to the plain function pointer the field takes. It does
  // not check the row, so the count set below must not exceed the five strings.
  auto source = [](void* d, int row, std::string* text, const QPixmap**) {
    *text = (*static_cast<const std::vector<std::string>*>(d))[static_cast<size_t>(row)];
  };
  // Declared after its parent, so it is destroyed first and takes itself off the parent's list of
  // children; the other order would have the parent delete an object on the stack.
  ComboField field(source, const_cast<std::vector<std::string>*>(&rows), false, &low, 7, 0, 0, 150,
                   200);
  field.SetRowCount(5);
  low.show();
  field.OpenList();
  QRect list = field.listWindow()->geometry();
  QRect g(field.mapToGlobal(QPoint(0, 0)), field.size());
  // A QRect's bottom is its last row, so the list ends on the row directly above the field without
  // covering it.
  EXPECT_EQ(list.bottom(), g.top() - 1);
  EXPECT_EQ(field.model().visibleRows, 5);
  field.CloseList();
}

TEST_F(DemoTest, EnterInTheEditBoxSends1126WithTheFieldsNumber) {
  ComboField* f = demo->address;
  f->FocusField();
  // The edit box exists only while the field is being edited: FocusField creates it, and Escape
  // removes it at the end of this test.
  ASSERT_TRUE(f->editBox());
  EXPECT_EQ(f->editBox()->text(), "/home/ann/Pictures");
  f->editBox()->setText("/srv/new");
  Key(f->editBox(), Qt::Key_Return);
  EXPECT_EQ(demo->comboEnters, std::vector<int>{30002});
  EXPECT_EQ(f->shownText(), "/srv/new");
  // The typed path matches no row, so the field shows the text with no selected row.
  EXPECT_EQ(f->selectedRow(), -1);
  // Down shows the next row in the box without choosing it; Escape closes the box.
  Key(f->editBox(), Qt::Key_Down);
  // The list still counts from the row shown at the start, row 0, so Down brings up row 1. The
  // whole text is selected, so that typing replaces it.
  EXPECT_EQ(f->editBox()->text(), "/home/ann/Pictures/2004");
  EXPECT_EQ(f->editBox()->selectedText(), f->editBox()->text());
  Key(f->editBox(), Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(f->editBox());
  // Neither Enter nor Down may look like a choice from the list, so no command with a notification
  // code has arrived.
  EXPECT_EQ(demo->codes.size(), 0u);
}

TEST(Progress, FilledPartAndButtonRow) {
  // The right edge is width * done / total - 1: 200 * 50 / 100 - 1 = 99. A total of zero must not
  // be divided by and gives an empty bar.
  EXPECT_EQ(ProgressFilledRect(200, 27, 50, 100), (IntRect{1, 1, 99, 26}));
  EXPECT_EQ(ProgressFilledRect(200, 27, 50, 0).right, 0);
  EXPECT_EQ(ProgressFilledRect(200, 27, 500, 100).right, 199);  // held to the bar
  // A negative amount counts as nothing done, and the edge stops at 0 instead of going left of the
  // bar.
  EXPECT_EQ(ProgressFilledRect(200, 27, -5, 100).right, 0);
  // Both amounts are beyond 32 bits signed, as byte counts can be, so the product needs 64 bits:
  // 1000 * 3 / 4 - 1 = 749.
  EXPECT_EQ(ProgressFilledRect(1000, 27, 3'000'000'000LL, 4'000'000'000LL).right, 749);
  // Two buttons of 80 in 300: the gap would be 70, held to 20, and the row is centred.
  EXPECT_EQ(ProgressButtonLefts(300, {80, 80}), (std::vector<int>{60, 160}));
  // The free 10 pixels give a gap of 5. The row is 165 wide, so it starts at (170 - 165) / 2 = 2
  // and the second button at 2 + 80 + 5 = 87.
  EXPECT_EQ(ProgressButtonLefts(170, {80, 80}), (std::vector<int>{2, 87}));
  // No pixels are free, so the smallest gap makes the row 162 wide and it starts at -1, sticking
  // out evenly on both sides.
  EXPECT_EQ(ProgressButtonLefts(160, {80, 80}), (std::vector<int>{-1, 81}));  // at least 2
  EXPECT_EQ(ProgressButtonLefts(300, {}), std::vector<int>{});
}

TEST(Progress, WindowCountsOnlyTheFirstPressAndCloses) {
  QWidget owner;
  owner.setGeometry(100, 100, 600, 400);
  owner.show();
  // A QPointer turns null when its window is deleted, which lets the test see whether the window
  // has closed itself.
  QPointer<ProgressWindow> w =
      new ProgressWindow(&owner, "Extracting", kDefaultPosition, kDefaultPosition, 300, 120);
  // kDefaultPosition in both directions centres the window over its owner.
  EXPECT_EQ(w->geometry().center(), QRect(owner.mapToGlobal(QPoint(0, 0)), owner.size()).center());
  w->AddButton("Pause", 80);
  w->AddButton("Close", 80);
  w->ShowWindow(true);
  EXPECT_EQ(w->button(1)->objectName(), "9009");
  // 160 is the second left edge from the button row rule for a width of 300. With a height of 25,
  // a top of 85 leaves 10 pixels below the buttons in a window 120 high.
  EXPECT_EQ(w->button(2)->pos(), QPoint(160, 85));
  EXPECT_EQ(w->button(1)->height(), 25);
  EXPECT_EQ(w->bar()->geometry(), QRect(0, 0, 300, 27));
  EXPECT_TRUE(w->bar()->isVisible());
  w->button(2)->click();
  EXPECT_EQ(w->pressedButton(), 2);
  w->button(1)->click();  // ignored: a button was pressed before
  EXPECT_EQ(w->pressedButton(), 2);
  Pump();
  // The window with two buttons outlives the press, so its caller can still read pressedButton.
  ASSERT_TRUE(w);

  QPointer<ProgressWindow> c = new ProgressWindow(&owner, "Done", 10, 20, 200, 100);
  c->AddButton("Close", 70);
  c->ShowWindow(true);
  EXPECT_EQ(c->pos(), QPoint(10, 20));
  c->button(1)->click();
  Pump();
  // With its single Close button pressed, this window deletes itself once the events have run.
  EXPECT_FALSE(c);
  delete w;

  // The bar: red by default, its empty part lightened toward white.
  ProgressBar bar(&owner, 5, 0, 0, 200, 20);
  EXPECT_EQ(bar.barColor(), QColor(255, 0, 0));
  // Each channel goes four fifths of the way to 255: a zero becomes 204, while the red is already
  // full.
  EXPECT_EQ(bar.emptyColor(), QColor(255, 204, 204));
  bar.SetMaximum(4);
  bar.SetProgress(1);
  // A quarter of 200 less one, by the same rule as ProgressFilledRect.
  EXPECT_EQ(bar.filledRect().right, 49);
  bar.SetText("1 of 4");
  EXPECT_EQ(bar.text(), "1 of 4");
}

TEST(Tooltip, PlacementNearTheScreenEdges) {
  IntRect screen{0, 0, 800, 600};
  // The tip is 10 pixels larger than its text each way, 90 x 24, and sits 25 below the pointer.
  EXPECT_EQ(PlaceTip({100, 100}, {80, 14}, screen), IntRect::FromSize(100, 125, 90, 24));
  // 760 + 90 would pass the right edge at 800, so the tip goes to the left of the pointer.
  EXPECT_EQ(PlaceTip({760, 100}, {80, 14}, screen).left, 760 - 90);
  // 580 + 25 + 24 would pass the bottom at 600, so the tip stands directly above the pointer.
  EXPECT_EQ(PlaceTip({100, 580}, {80, 14}, screen).top, 580 - 24);
}

TEST_F(DemoTest, TipShowsWrappedAndHidesOnAClick) {
  TooltipPopup* tip = TooltipPopup::Instance();
  QString text =
      "A long tooltip text that has to wrap onto a second line because it is much "
      "wider than the two hundred and fifty pixels a tip may use";
  tip->ShowTip(QRect(0, 0, 30, 20), demo->mapToGlobal(QPoint(40, 40)), demo.get(), text);
  ASSERT_TRUE(tip->isVisible());
  // The extra 10 are the same margins as in the placement test. More than two line heights shows
  // that the text did wrap.
  EXPECT_LE(tip->width(), kTipWrapWidth + 10);
  EXPECT_GT(tip->height(), 2 * tip->fontMetrics().height());
  // The rectangle was given in the demo's coordinates and is kept in screen coordinates.
  EXPECT_EQ(tip->describedRect(), QRect(demo->mapToGlobal(QPoint(0, 0)), QSize(30, 20)));
  // The click goes to another widget and not to the tip, so the tip must notice presses anywhere
  // in the window.
  Click(demo->view, QPoint(5, 5));
  EXPECT_FALSE(tip->isVisible());
}

TEST(ToolbarStrip, ATooNarrowFileFallsBackToTheBuiltInStrip) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ToolbarImages missing = LoadToolbarImages(dir.path(), true);
  EXPECT_EQ(missing.cellWidth, 16);
  // Ten pixels cannot hold fifteen cells: 10 / 15 is 0, so there is no usable cell width. True
  // reads toolbar8.png and false toolbar4.png.
  QImage narrow(10, 16, QImage::Format_RGB32);
  narrow.fill(Qt::red);
  ASSERT_TRUE(narrow.save(QDir(dir.path()).filePath("toolbar8.png")));
  ToolbarImages fallback = LoadToolbarImages(dir.path(), true);
  EXPECT_EQ(fallback.cellWidth, 16);
  // Both sides are converted to one format, so the comparison is about the pixels and not how the
  // strips store them.
  EXPECT_EQ(fallback.strip.convertToFormat(QImage::Format_RGB32),
            BuiltinToolbarStrip(true).convertToFormat(QImage::Format_RGB32));
  QFile junk(QDir(dir.path()).filePath("toolbar4.png"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  // A file that exists but cannot be decoded counts the same as a missing one.
  EXPECT_EQ(LoadToolbarImages(dir.path(), false).cellWidth, 16);

  // A strip of 15 cells of 20 x 18 is taken, with its top-left colour transparent.
  QImage strip(300, 18, QImage::Format_RGB32);
  strip.fill(QColor(0, 255, 0));
  // Column 25 is the sixth column of the second cell, which covers columns 20 to 39.
  strip.setPixel(25, 5, qRgb(255, 0, 0));
  ASSERT_TRUE(strip.save(QDir(dir.path()).filePath("toolbar8.png")));
  ToolbarImages used = LoadToolbarImages(dir.path(), true);
  EXPECT_EQ(used.cellWidth, 20);
  EXPECT_EQ(used.cellHeight, 18);
  // The top-left pixel names the background, so green becomes transparent across the strip while
  // the red pixel keeps its colour.
  EXPECT_EQ(qAlpha(used.normal.pixel(0, 0)), 0);
  EXPECT_EQ(used.normal.pixel(25, 5), qRgb(255, 0, 0));
  // The disabled copy is the shape embossed: the shadow colour on the picture's dark pixels,
  // the highlight one pixel down and right, everything else transparent; a light pixel is
  // not part of the shape, and nothing spills into the next cell.
  const QRgb shadow = SystemColor(SysColor::kButtonShadow).rgb();
  const QRgb highlight = SystemColor(SysColor::kButtonHighlight).rgb();
  EXPECT_EQ(qAlpha(used.disabled.pixel(3, 3)), 0);
  EXPECT_EQ(used.disabled.pixel(25, 5), shadow | 0xFF000000u);
  EXPECT_EQ(used.disabled.pixel(26, 6), highlight | 0xFF000000u);
  EXPECT_EQ(qAlpha(used.disabled.pixel(24, 4)), 0);
  QImage edge(300, 18, QImage::Format_RGB32);
  edge.fill(QColor(0, 255, 0));
  // Its highlight would fall at (20, 4), the first column of the next cell, and must be cut off
  // there.
  edge.setPixel(19, 3, qRgb(0, 0, 128));      // the last column of the first cell
  edge.setPixel(45, 7, qRgb(250, 250, 250));  // white: not part of the shape
  ToolbarImages cut;
  ASSERT_TRUE(MakeToolbarImages(edge, &cut));
  EXPECT_EQ(cut.disabled.pixel(19, 3), shadow | 0xFF000000u);
  EXPECT_EQ(qAlpha(cut.disabled.pixel(20, 4)), 0);
  EXPECT_EQ(qAlpha(cut.disabled.pixel(45, 7)), 0);

  // The 4-bit strip holds only the sixteen standard colours.
  QImage four = BuiltinToolbarStrip(false);
  EXPECT_LE(four.colorCount(), 16);
  EXPECT_EQ(four.width(), 16 * kStripCells);
}

TEST(Texture, TilesRampAndNoise) {
  TextureMaker maker;
  uint32_t shadow = 0x808080, base = 0xD4D0C8, highlight = 0xFFFFFF;
  std::vector<uint32_t> ramp =
      MakeTilePixels(maker, kTextureRamp, shadow, base, highlight, 32, 20, 8);
  ASSERT_EQ(ramp.size(), 32u * 20u);
  EXPECT_EQ(maker.ramp[0], shadow);
  EXPECT_EQ(maker.ramp[128], base);
  EXPECT_EQ(maker.ramp[255], highlight);
  // Averages the blue channel over a row, so the noise evens out and the fall from light at the
  // top to dark at the bottom shows.
  auto rowMean = [&](int y) {
    long sum = 0;
    for (int x = 0; x < 32; x++) sum += ramp[static_cast<size_t>(y * 32 + x)] & 0xFF;
    return sum / 32;
  };
  EXPECT_GT(rowMean(0), rowMean(10));
  EXPECT_GT(rowMean(10), rowMean(19));
  // Noise of 20 around the base colour: every pixel within ramp[108..148].
  std::vector<uint32_t> noise =
      MakeTilePixels(maker, kTextureNoise, shadow, base, highlight, 32, 8, 20);
  // Blue rises along the whole ramp, from 0x80 through 0xC8 to 0xFF, so entries 128 - 20 and 128 +
  // 20 bound every noisy pixel.
  for (uint32_t p : noise) {
    int blue = static_cast<int>(p & 0xFF);
    EXPECT_GE(blue, static_cast<int>(maker.ramp[108] & 0xFF));
    EXPECT_LE(blue, static_cast<int>(maker.ramp[148] & 0xFF));
  }
  EXPECT_TRUE(MakeTilePixels(maker, kTextureNone, shadow, base, highlight, 32, 8, 20).empty());
  EXPECT_TRUE(MakeTilePixels(maker, kTextureRamp, shadow, base, highlight, 0, 8, 20).empty());
  // Without noise each of the 4 x 4 pixels is exactly the base colour.
  EXPECT_EQ(MakeTilePixels(maker, kTextureNoise, shadow, base, highlight, 4, 4, 0),
            std::vector<uint32_t>(16, base));
}

TEST(HeaderGradient, RunsFromTheCaptionColourToTheGradientColour) {
  QImage g = MakeHeaderGradient(256, 18, QColor(10, 36, 106), QColor(166, 202, 240));
  EXPECT_EQ(g.pixelColor(0, 5), QColor(10, 36, 106));
  QColor right = g.pixelColor(255, 5);
  // The last step need not reach the end colour: at 127 of 128 steps the red would be 10 + 156 *
  // 127 / 128, about 164.8, which is why 2 is allowed.
  EXPECT_NEAR(right.red(), 166, 2);
  // Steps of 256 / 128 = 2 pixels.
  EXPECT_EQ(g.pixel(2, 0), g.pixel(3, 0));
  // A width of zero gives a null image rather than a division by zero.
  EXPECT_TRUE(MakeHeaderGradient(0, 5, Qt::black, Qt::white).isNull());
  EXPECT_EQ(CheckMarkImage().size(), QSize(13, 13));
  EXPECT_EQ(ComboArrowImage().size(), QSize(16, 16));
}

TEST(ChooseFolderRules, StartAndResult) {
  QTemporaryDir dir;
  std::string root = dir.path().toStdString();
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  QFile file(QDir(dir.path()).filePath("pic.jpg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A trailing slash is dropped, and a file leads to its folder. For a path that does not exist
  // only the last part is cut, without checking that the rest exists.
  EXPECT_EQ(FolderChooserStart(root + "/sub/"), root + "/sub");
  EXPECT_EQ(FolderChooserStart(root + "/pic.jpg"), root);
  EXPECT_EQ(FolderChooserStart(root + "/missing/deeper"), root + "/missing");
  EXPECT_EQ(FolderChooserStart(""), "");
  // The name the chooser offers is taken off the end in upper or lower case. An existing file
  // gives its folder, but a path that does not exist is returned as typed.
  EXPECT_EQ(ChosenFolder(root + "/sub/Select directory"), root + "/sub");
  EXPECT_EQ(ChosenFolder(root + "/sub/SELECT DIRECTORY"), root + "/sub");
  EXPECT_EQ(ChosenFolder(root + "/pic.jpg"), root);
  EXPECT_EQ(ChosenFolder(root + "/typed/new"), root + "/typed/new");
}

// Enter on a folder name typed into the chooser chooses that folder; Enter on the name it
// offers chooses the folder shown.
TEST(ChooseFolderRules, EnterOnATypedFolderChoosesIt) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  ASSERT_TRUE(QDir(dir.path()).mkpath("sub/deeper"));
  struct Case {
    QString typed;  // empty: leave the offered name
    std::string chosen;
  } cases[] = {
      {"sub", root + "/sub"},
      {"sub/deeper", root + "/sub/deeper"},
      {QString::fromStdString(root + "/sub/"), root + "/sub"},
      {"", root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // ChooseFolder does not return until its dialog closes, so the typing has to come from a timer
    // that runs inside the dialog's event loop. The timer is started before the call.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The dialog may not be up at the first ticks, so each tick looks again until the box is
      // found. The box is found by the object name Qt's own dialog gives it.
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      if (!name) return;
      // Stopped before Return is sent, so a dialog that stays open does not get the text and the
      // key a second time.
      poll.stop();
      if (!c.typed.isEmpty()) name->setText(c.typed);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(name, &enter);
      // A dialog that stayed open (it only entered the folder) is closed: nothing chosen.
      QPointer<QFileDialog> open = dialog;
      // The lambda holds its own QPointer, which is null if the dialog was destroyed in the
      // meantime. Rejecting one that stayed open lets the test fail at has_value below instead of
      // hanging.
      QTimer::singleShot(2000, [open] {
        if (open) open->reject();
      });
    });
    poll.start();
    std::optional<std::string> chosen = ChooseFolder(nullptr, root);
    // Must stop the test here, since the next line reads the value without checking it.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, c.chosen);
  }
}

}  // namespace
}  // namespace glanc
