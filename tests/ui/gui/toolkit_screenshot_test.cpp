// The reference picture of the toolkit: with GLANC_TOOLKIT_SCREENSHOT set to a file name
// and a real display (xvfb-run -a -s "-screen 0 1024x768x24"), the demo window is shown with
// an open menu and a floating pane, and the screen is saved with ImageMagick's import.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include "input.h"
#include "toolkit_demo.h"

namespace glanc {
namespace {

void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

TEST(ToolkitScreenshot, DemoWindowWithMenuAndPanes) {
  QByteArray out = qgetenv("GLANC_TOOLKIT_SCREENSHOT");
  if (out.isEmpty() || QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "set GLANC_TOOLKIT_SCREENSHOT and run under xvfb-run";
  ToolkitDemo demo;
  demo.move(8, 8);
  demo.show();
  demo.activateWindow();
  Settle(300);
  demo.dock->ShowPane(kPanePictureList, true);
  if (FloatingFrame* f = demo.dock->floatingFrame(kPanePictureList)) {
    f->move(demo.x() + 560, demo.y() + 300);
  }
  Settle(200);
  ASSERT_TRUE(demo.menuBar->HandleAccessKey('O', true));  // Favorite
  Key(demo.menuBar, Qt::Key_Down);
  Key(demo.menuBar, Qt::Key_Down);
  Settle(400);
  QProcess import;
  import.start("import", {"-window", "root", QString::fromLocal8Bit(out)});
  ASSERT_TRUE(import.waitForFinished(20000));
  EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace glanc
