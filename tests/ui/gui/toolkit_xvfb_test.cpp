// Real window-system input on an X server of the test's own (tests/support/run_on_xvfb.sh sets
// GLANC_XVFB_INPUT=1, and GLANC_XVFB_WM=openbox when a window manager runs): xdotool types
// Alt+F and clicks outside the open menu, which must close it and still reach the window
// beneath.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include "support/real_window.h"
#include "toolkit_demo.h"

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

}  // namespace
}  // namespace glanc
