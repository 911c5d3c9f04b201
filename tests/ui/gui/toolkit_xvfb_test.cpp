// Real window-system input on an X server of the test's own (tests/support/run_on_xvfb.sh sets
// GLANC_XVFB_INPUT=1, and GLANC_XVFB_WM=openbox when a window manager runs): xdotool types
// Alt+F and clicks outside the open menu, which must close it and still reach the window
// beneath; the pointer rests on, bands over and drags a column border of the list control.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/real_window.h"
#include "toolkit_demo.h"
#include "ui/list_control.h"
#include "ui/tooltip_popup.h"

namespace glanc {
namespace {

using test::Settle;
using test::XdoTool;

TEST(ToolkitXvfb, PressOutsideTheMenuReachesTheWindowBeneath) {
  if (qgetenv("GLANC_XVFB_INPUT") != "1" || QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "run through tests/support/run_on_xvfb.sh";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "no xdotool";
  ToolkitDemo demo;
  demo.move(10, 10);
  demo.show();
  Settle(300);
  // The window has the focus, as a user's window has: given by the window manager when one
  // runs, else set on the window itself.
  bool managed = qgetenv("GLANC_XVFB_WM") == "openbox";
  ASSERT_TRUE(XdoTool(
      {managed ? "windowactivate" : "windowfocus", "--sync", QString::number(demo.winId())}));
  Settle(200);
  QPoint inView = demo.view->mapToGlobal(QPoint(demo.view->width() - 30, demo.view->height() - 30));
  // Without a window manager the keyboard follows the pointer.
  ASSERT_TRUE(XdoTool({"mousemove", QString::number(inView.x()), QString::number(inView.y())}));
  Settle(200);
  demo.activateWindow();
  demo.setFocus();
  Settle(200);
  ASSERT_TRUE(XdoTool({"key", "alt+f"}));
  Settle(300);
  ASSERT_TRUE(demo.menuBar->menuMode());
  ASSERT_TRUE(SharedPopupWindow() && SharedPopupWindow()->isVisible());
  ASSERT_TRUE(XdoTool({"click", "1"}));
  Settle(300);
  EXPECT_FALSE(demo.menuBar->menuMode());
  EXPECT_FALSE(SharedPopupWindow()->isVisible());
  EXPECT_EQ(demo.view->presses, 1);

  // A click on a heading opens its menu; a click on a line of the menu window chooses it.
  const MenuItem& view = *demo.menuBar->FindItem(13);
  QPoint heading = demo.menuBar->mapToGlobal(
      QPoint((view.rect.left + view.rect.right) / 2, (view.rect.top + view.rect.bottom) / 2));
  ASSERT_TRUE(XdoTool({"mousemove", QString::number(heading.x()), QString::number(heading.y())}));
  ASSERT_TRUE(XdoTool({"click", "1"}));
  Settle(300);
  ASSERT_TRUE(demo.menuBar->menuMode());
  const MenuItem& line = *SharedPopupModel().Item(1);
  QPoint onLine = SharedPopupWindow()->mapToGlobal(
      QPoint((line.rect.left + line.rect.right) / 2, (line.rect.top + line.rect.bottom) / 2));
  ASSERT_TRUE(XdoTool({"mousemove", QString::number(onLine.x()), QString::number(onLine.y())}));
  Settle(200);
  EXPECT_EQ(SharedPopupModel().current, 1);
  ASSERT_TRUE(XdoTool({"click", "1"}));
  Settle(300);
  EXPECT_FALSE(demo.menuBar->menuMode());
  EXPECT_EQ(demo.commands, std::vector<int>{30023});

  // The keys reach the bar while its menu is open, and the focus comes back after.
  QWidget* before = QApplication::focusWidget();
  ASSERT_TRUE(XdoTool({"mousemove", QString::number(inView.x()), QString::number(inView.y())}));
  ASSERT_TRUE(XdoTool({"key", "alt+f"}));
  Settle(200);
  ASSERT_TRUE(demo.menuBar->menuMode());
  EXPECT_EQ(QApplication::focusWidget(), demo.menuBar);
  ASSERT_TRUE(XdoTool({"key", "Down", "Down", "Return"}));
  Settle(300);
  EXPECT_FALSE(demo.menuBar->menuMode());
  EXPECT_EQ(demo.commands.back(), 30003);
  EXPECT_EQ(QApplication::focusWidget(), before);
  ReleaseToolkitWindows();
}

// The list control under the real pointer: the tip comes up over the item the pointer rests
// on and leaves the keyboard where it was, a band drawn with the button held selects the
// items it crosses, and a header border dragged moves width to the next column.
TEST(ToolkitXvfb, TheListControlsTipBandAndColumnBorderFollowThePointer) {
  if (qgetenv("GLANC_XVFB_INPUT") != "1" || QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "run through tests/support/run_on_xvfb.sh";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "no xdotool";
  struct Owner {
    static int Notify(void*, ListNotify& n, int code) {
      if (code == kListDisplayData) {
        n.text = (n.column == 0 ? "item " : "") + std::to_string(n.item);
        return 1;
      }
      if (code == kListTooltipText) {
        n.text = "tip " + std::to_string(n.item);
        return 1;
      }
      return 0;
    }
  } owner;
  QWidget top;
  top.resize(500, 400);
  auto* list = new ListControl(&top, 1);
  list->notify = &Owner::Notify;
  list->owner = &owner;
  list->AddColumn(0, kColumnIcon | kColumnStretch, 200, "Name");
  list->AddColumn(1, kColumnRight, 80, "Size");
  list->setGeometry(0, 0, 500, 400);
  list->SetListLayout(kListLargeIcons, 0, 0);
  list->SetItemCount(10);
  list->EnableTooltip(true);
  list->show();
  top.move(10, 10);
  top.show();
  Settle(300);
  bool managed = qgetenv("GLANC_XVFB_WM") == "openbox";
  ASSERT_TRUE(XdoTool(
      {managed ? "windowactivate" : "windowfocus", "--sync", QString::number(top.winId())}));
  Settle(200);
  list->setFocus();
  auto moveTo = [&](QPoint local) {
    QPoint at = list->mapToGlobal(local);
    return XdoTool({"mousemove", QString::number(at.x()), QString::number(at.y())});
  };

  // Resting on item 3 for the tip's quiet ticks.
  ASSERT_TRUE(moveTo(list->ItemRect(3).center()));
  TooltipPopup* tip = TooltipPopup::Instance();
  QElapsedTimer waited;
  waited.start();
  while (!tip->isVisible() && waited.elapsed() < 8000) Settle(100);
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->text(), "tip 3");
  EXPECT_EQ(QApplication::focusWidget(), list);

  // A band from the empty corner up to the middle of item 4.
  const QPoint from(list->width() - 10, list->height() - 10);
  const QPoint to = list->ItemRect(4).center();
  std::vector<int> crossed;
  for (int item = 0; item < 10; item++)
    if (list->ItemRect(item).intersects(QRect(to, from))) crossed.push_back(item);
  ASSERT_FALSE(crossed.empty());
  ASSERT_LT(crossed.size(), 10u);
  ASSERT_TRUE(moveTo(from));
  ASSERT_TRUE(XdoTool({"mousedown", "1"}));
  ASSERT_TRUE(moveTo((from + to) / 2));
  Settle(100);
  ASSERT_TRUE(moveTo(to));
  Settle(100);
  ASSERT_TRUE(XdoTool({"mouseup", "1"}));
  Settle(200);
  EXPECT_EQ(list->SelectedItems(), crossed);

  // Details: the border between Name and Size dragged 60 pixels to the left; Name ends where
  // the bar was let go.
  list->SetListLayout(kListDetails, 0, 0);
  Settle(200);
  const int name = list->geometry().columns[0].width;
  const int size = list->geometry().columns[1].width;
  const int y = list->geometry().headerHeight / 2;
  ASSERT_TRUE(moveTo(QPoint(name - 1, y)));
  ASSERT_TRUE(XdoTool({"mousedown", "1"}));
  ASSERT_TRUE(moveTo(QPoint(name - 31, y)));
  Settle(100);
  ASSERT_TRUE(moveTo(QPoint(name - 61, y)));
  Settle(100);
  ASSERT_TRUE(XdoTool({"mouseup", "1"}));
  Settle(200);
  EXPECT_EQ(list->geometry().columns[0].width, name - 61);
  EXPECT_EQ(list->geometry().columns[1].width, size + 61);
  ReleaseToolkitWindows();
}

}  // namespace
}  // namespace glanc
