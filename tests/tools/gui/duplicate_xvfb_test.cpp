// Dialog 212 with a real window on an X server of the test's own (tests/support/
// run_on_xvfb.sh, bare and under openbox): a search over a folder with two duplicate groups
// shows them in two colours on the screen, read back from a screenshot (ImageMagick's
// import). With GLANC_DUPS_SCREENSHOT set, the screenshot is kept under that name.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>

#include <gtest/gtest.h>

#include "support/real_window.h"
#include "support/temp_folder.h"
#include "tools/dup_tree.h"
#include "tools/duplicate_scan.h"
#include "tools/gui/duplicate_results_dialog.h"

namespace glanc {
namespace {

using test::Settle;
using test::XdoTool;

struct NoActions final : DuplicateActions {
  void OpenFile(const std::string&) override {}
  void ShowFolder(const std::string&) override {}
};

TEST(DuplicateXvfb, TwoGroupsShowInTwoColours) {
  if (qgetenv("GLANC_XVFB_INPUT") != "1" || QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "run through tests/support/run_on_xvfb.sh";
  for (const char* tool : {"xdotool", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << "no " << tool;
  DupTree tree;
  tree.File("holiday/beach.jpg", "the first picture, twice");
  tree.File("backup/beach.jpg", "the first picture, twice");
  tree.File("holiday/dunes.png", "the second picture, found three times");
  tree.File("backup/dunes.png", "the second picture, found three times");
  tree.File("backup/old/dunes.png", "the second picture, found three times");
  tree.File("holiday/alone.gif", "nothing like it");
  DuplicateScan scan;
  scan.folders = {tree.Path("holiday"), tree.Path("backup")};
  scan.subfolders = true;
  std::vector<DuplicateFile> candidates;
  ASSERT_TRUE(CollectCandidates(scan, {}, candidates));

  NoActions actions;
  QPointer<DuplicateResultsDialog> d = new DuplicateResultsDialog(nullptr, candidates, actions);
  d->move(20, 20);
  d->resize(720, 300);
  d->show();
  Settle(300);
  for (int i = 0; i < 500 && d->comparing(); i++) Settle(20);
  ASSERT_FALSE(d->comparing());
  ASSERT_EQ(d->rows().size(), 5u);
  // Focused as a user's window is; the colours do not depend on it, so a window manager
  // slow to answer under load fails nothing.
  bool managed = qgetenv("GLANC_XVFB_WM") == "openbox";
  XdoTool({managed ? "windowactivate" : "windowfocus", "--sync", QString::number(d->winId())});
  d->table()->clearSelection();
  d->table()->setCurrentIndex({});
  Settle(500);

  test::TempFolder shots("dups-shot");
  QByteArray kept = qgetenv("GLANC_DUPS_SCREENSHOT");
  QString file = kept.isEmpty() ? QString::fromStdString(shots / "screen.png") : QString(kept);
  QProcess import;
  import.start("import", {"-window", "root", file});
  ASSERT_TRUE(import.waitForFinished(20000));
  ASSERT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
  QImage screen(file);
  ASSERT_FALSE(screen.isNull());

  // A point of each row's size cell left of its right-aligned text: only the background.
  auto colourOfRow = [&](int row) {
    QRect cell = d->table()->visualRect(d->table()->model()->index(row, 2));
    QPoint at = d->table()->viewport()->mapToGlobal(cell.topLeft() + QPoint(4, cell.height() / 2));
    return screen.pixelColor(at).rgb() & 0xFFFFFF;
  };
  const QRgb first = colourOfRow(0), second = colourOfRow(2);
  EXPECT_EQ(colourOfRow(1), first);
  EXPECT_EQ(colourOfRow(3), second);
  EXPECT_EQ(colourOfRow(4), second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first, 0xFFFFFFu);   // group 1
  EXPECT_EQ(second, 0xCCECFFu);  // group 2
  delete d.data();
}

}  // namespace
}  // namespace glanc
