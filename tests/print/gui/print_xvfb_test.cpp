// "Adjust print output" with a real window on an X server of the test's own (tests/support/
// run_on_xvfb.sh, bare and under openbox): the picture shows on the preview's paper where
// the layout places it, read back from a screenshot (ImageMagick's import). With
// GLANC_PRINT_SCREENSHOT set, the screenshot is kept under that name.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include "image/image.h"
#include "image/owned_image.h"
#include "print/gui/print_layout_dialog.h"
#include "support/real_window.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Settle;
using test::XdoTool;

TEST(PrintXvfb, ThePreviewShowsThePictureWhereItIsPlaced) {
  if (qgetenv("GLANC_XVFB_INPUT") != "1" || QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "run through tests/support/run_on_xvfb.sh";
  for (const char* tool : {"xdotool", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << "no " << tool;
  OwnedImage picture;
  ASSERT_TRUE(CreateImage(picture.get(), 300, 200, 24));
  for (int32_t y = 0; y < 200; y++)
    for (int32_t x = 0; x < 300; x++) SetPixelRgb(picture.get(), x, y, 0xFF0000);
  PrinterMetrics metrics;  // A4 at 300 dpi with 10 mm margins
  metrics.pageWidth = 2480;
  metrics.pageHeight = 3507;
  metrics.offsetX = metrics.offsetY = 118;
  metrics.printableWidth = 2480 - 236;
  metrics.printableHeight = 3507 - 236;
  PrintLayout layout;
  layout.size = kPrintActualSize;
  PrintLayoutDialog d(nullptr, *picture.get(), metrics, layout, -1);
  d.move(20, 20);
  d.show();
  Settle(300);
  bool managed = qgetenv("GLANC_XVFB_WM") == "openbox";
  XdoTool({managed ? "windowactivate" : "windowfocus", "--sync", QString::number(d.winId())});
  d.preview()->setFocus();
  Settle(400);

  test::TempFolder shots("print-shot");
  QByteArray kept = qgetenv("GLANC_PRINT_SCREENSHOT");
  QString file = kept.isEmpty() ? QString::fromStdString(shots / "screen.png") : QString(kept);
  QProcess import;
  import.start("import", {"-window", "root", file});
  ASSERT_TRUE(import.waitForFinished(20000));
  ASSERT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
  QImage screen(file);
  ASSERT_FALSE(screen.isNull());

  // The picture is centred on the paper: the preview's centre is red, its corner is paper.
  QWidget* preview = d.preview();
  const QPoint centre = preview->mapToGlobal(preview->rect().center());
  EXPECT_EQ(screen.pixelColor(centre).rgb() & 0xFFFFFF, 0xFF0000u);
  const QPoint paper = preview->mapToGlobal(QPoint(preview->width() / 2, 12));
  EXPECT_EQ(screen.pixelColor(paper).rgb() & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace glanc
