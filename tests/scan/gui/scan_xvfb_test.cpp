// The scanner's options dialog with a real window on an X server of the test's own
// (tests/support/run_on_xvfb.sh, bare and under openbox), over SANE's test backend: the
// common options show, "Advanced" opens the list of the others, read back from a
// screenshot (ImageMagick's import). With GLANC_SCAN_SCREENSHOT set, the screenshot is
// kept under that name.
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include "scan/gui/scan_dialogs.h"
#include "scan/sane_test_backend.h"
#include "support/real_window.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Settle;
using test::XdoTool;

QImage Screenshot(const QString& file) {
  QProcess import;
  import.start("import", {"-window", "root", file});
  if (!import.waitForFinished(20000) || import.exitCode() != 0) return {};
  return QImage(file);
}

TEST(ScanXvfb, TheOptionsDialogShowsItsControlsAndTheAdvancedList) {
  if (qgetenv("GLANC_XVFB_INPUT") != "1" || QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "run through tests/support/run_on_xvfb.sh";
  for (const char* tool : {"xdotool", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << "no " << tool;
  test::SaneTestConfig();
  ScanDevice device;
  std::string why;
  ASSERT_TRUE(device.Open("test:0", &why)) << why;
  ScanOptionsDialog d(nullptr, device);
  d.move(20, 20);
  d.show();
  Settle(300);
  const bool managed = qgetenv("GLANC_XVFB_WM") == "openbox";
  XdoTool({managed ? "windowactivate" : "windowfocus", "--sync", QString::number(d.winId())});
  Settle(300);
  auto* advanced = d.findChild<QPushButton*>();
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == "Advanced") advanced = b;
  ASSERT_TRUE(advanced);
  advanced->click();
  Settle(400);

  test::TempFolder shots("scan-shot");
  QByteArray kept = qgetenv("GLANC_SCAN_SCREENSHOT");
  QString file = kept.isEmpty() ? QString::fromStdString(shots / "screen.png") : QString(kept);
  const QImage screen = Screenshot(file);
  ASSERT_FALSE(screen.isNull());
  // The "Advanced" list is open: its frame lies inside the window on the screen, and the
  // window has grown to hold it.
  ASSERT_TRUE(d.advancedBox()->isVisible());
  const QRect box(d.advancedBox()->mapToGlobal(QPoint(0, 0)), d.advancedBox()->size());
  EXPECT_TRUE(screen.rect().contains(box));
  // A control of the common part shows as the dialog's background is not everywhere: the
  // box's area holds more than one colour.
  QSet<QRgb> colours;
  for (int y = box.top(); y < box.bottom(); y += 3)
    for (int x = box.left(); x < box.right(); x += 3) colours.insert(screen.pixel(x, y));
  EXPECT_GT(colours.size(), 2);
}

}  // namespace
}  // namespace glanc
