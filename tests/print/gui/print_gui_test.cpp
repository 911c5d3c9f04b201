// Printing through Qt: the job on a QPrinter writing a PDF file (judged by poppler's
// pdfinfo and pdftoppm), its "Printing" window's Cancel, a file gone before its page,
// "Save as PDF..." of the edit picture, the current one or the whole list, and "Adjust
// print output" driven by its keys, the mouse and the unit box.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/folder_loader.h"
#include "app/program.h"
#include "browse/picture_list.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "print/gui/print_gui.h"
#include "print/gui/print_layout_dialog.h"
#include "print/gui/print_run.h"
#include "process/edit/edit_test_util.h"
#include "settings/options.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Quote;

struct Colour {
  uint8_t r, g, b;
};

// Writes a binary PPM of a single colour. Binary mode matters because a channel value of 10 would
// otherwise be written as a line end on some platforms.
void WritePpm(const std::string& path, int w, int h, Colour c) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << w << " " << h << "\n255\n";
  for (int i = 0; i < w * h; i++) f.put(char(c.r)).put(char(c.g)).put(char(c.b));
}

// The event goes straight to the widget and is handled before this returns, so no keyboard focus
// or active window is needed. No release follows.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
}

// The position is in the widget's own coordinates. For a press or release, button is the one that
// changed; for a move it is NoButton, and held tells which buttons are down.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

std::unique_ptr<QPrinter> PdfPrinter(const std::string& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setPageSize(QPageSize(QPageSize::A4));
  // The margins are left, top, right, bottom. Unequal values for the two directions let a mix-up
  // of the horizontal and vertical offsets show in the rendered page.
  printer->setPageMargins(QMarginsF(10, 15, 10, 15), QPageLayout::Millimeter);
  return printer;
}

// Runs a print job to its end from the event loop.
struct JobResult {
  // Stays -1 unless the job reports its end, so it cannot be mistaken for a job that printed no
  // page.
  int32_t pages = -1;
  bool cancelled = false;
  std::string report;
};

// Starts the job and spins the event loop until its finished callback has copied the results out.
// The callbacks refer to locals of this function, so it must not return before the job is over.
JobResult RunJob(std::unique_ptr<QPrinter> printer, std::vector<PrintItem> items,
                 const PrintJobSettings& settings,
                 std::function<void(PrintRun&, int32_t)> afterPage = {}) {
  // Nothing is added to this list: the items carry the paths of their files.
  static PictureList list;
  JobResult result;
  bool over = false;
  auto* run = new PrintRun(nullptr, std::move(printer), std::make_unique<ListPictureSource>(list),
                           std::move(items), settings, 96);
  // Both callbacks are set before Start, so that no page or end can be missed.
  if (afterPage) run->pagePrinted = [run, afterPage](int32_t pages) { afterPage(*run, pages); };
  run->finished = [&](const PrintJob& job) {
    result.pages = job.PagesPrinted();
    result.cancelled = job.Cancelled();
    result.report = job.Report();
    over = true;
  };
  EXPECT_TRUE(run->Start());
  while (!over) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // processEvents does not deliver deferred deletions, so they are sent explicitly here and
  // objects released with deleteLater are gone before the next job.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}

std::vector<PrintItem> FileItems(const std::vector<std::string>& paths) {
  std::vector<PrintItem> items;
  for (const std::string& p : paths) items.push_back({.path = p, .name = p});
  return items;
}

// Returns -1 when pdfinfo cannot read the file or prints no page count, which keeps a broken PDF
// apart from one with 0 pages. The 6 skips the text "Pages:", and atoi skips the blanks after it.
int PdfPages(const std::string& pdf) {
  test::CommandResult r = test::RunCommand("pdfinfo " + Quote(pdf) + " 2>/dev/null");
  if (r.status != 0) return -1;
  const size_t at = r.out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + 6);
}

// A page that pdftoppm rendered at 150 dpi shows a solid picture of colour where placement
// put it (within 2 px) on white paper.
void ExpectPageShows(const std::string& ppm, const PrinterMetrics& metrics,
                     const PicturePlacement& p, Colour colour) {
  std::ifstream f(ppm, std::ios::binary);
  std::ostringstream read;
  read << f.rdbuf();  // in one piece: a page at 150 dpi is 6.5 MB
  const std::string bytes = read.str();
  test::Rgba page;
  ASSERT_TRUE(test::ParsePpm(bytes, &page)) << ppm;
  // Placement is in printer dots from the printable corner, so the offset is added before scaling
  // to the rendered page. At 1200 dpi the factor is 0.125, and 800 dots become 100 pixels. The one
  // factor serves both axes, which assumes equal resolutions.
  const double toPixels = 150.0 / metrics.dpiX;
  const int left = int((metrics.offsetX + p.x) * toPixels);
  const int top = int((metrics.offsetY + p.y) * toPixels);
  const int right = int((metrics.offsetX + p.x + p.width) * toPixels);
  const int bottom = int((metrics.offsetY + p.y + p.height) * toPixels);
  int wrong = 0;
  for (int y = 0; y < page.height; y++)
    for (int x = 0; x < page.width; x++) {
      const uint8_t* px = page.at(x, y);
      // Pixels close to an edge count as neither inside nor outside and are not judged, because
      // rounding and smoothing may blend them. With left at 100, columns 98 to 101 are skipped.
      const bool inside = x >= left + 2 && x < right - 2 && y >= top + 2 && y < bottom - 2;
      const bool outside = x < left - 2 || x >= right + 2 || y < top - 2 || y >= bottom + 2;
      const Colour want = inside ? colour : Colour{255, 255, 255};
      // Wrong pixels are counted and reported once after the loop; an expectation per pixel could
      // print millions of failures for one misplaced picture.
      if ((inside || outside) && (std::abs(px[0] - want.r) > 8 || std::abs(px[1] - want.g) > 8 ||
                                  std::abs(px[2] - want.b) > 8))
        wrong++;
    }
  EXPECT_EQ(wrong, 0) << left << "," << top << " - " << right << "," << bottom;
}

TEST(PrintRun, ThreePicturesToAPdfFileArePlacedOnePerPage) {
  if (!test::HaveTool("pdfinfo") || !test::HaveTool("pdftoppm"))
    GTEST_SKIP() << "poppler-utils not installed";
  test::TempFolder dir("qtprint");
  const Colour colours[3] = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}};
  // A wide, a tall and a small picture, each in its own colour, so that swapped pages or swapped
  // sides would be noticed.
  const int sizes[3][2] = {{300, 200}, {100, 300}, {50, 40}};
  std::vector<std::string> paths;
  for (int i = 0; i < 3; i++) {
    paths.push_back(dir / ("p" + std::to_string(i) + ".ppm"));
    WritePpm(paths.back(), sizes[i][0], sizes[i][1], colours[i]);
  }
  const std::string pdf = dir / "out.pdf";
  auto printer = PdfPrinter(pdf);
  // The metrics have to be read now, since the printer is moved into the job below.
  const PrinterMetrics metrics = MetricsOfPrinter(*printer, 96);
  PrintJobSettings settings;
  settings.layout.size = kPrintActualSize;
  settings.layout.position = kPrintCustomPosition;
  settings.layout.x = 100;  // 1 cm, 2 cm from the printable corner
  settings.layout.y = 200;
  JobResult r = RunJob(std::move(printer), FileItems(paths), settings);
  EXPECT_EQ(r.pages, 3);
  EXPECT_EQ(r.report, "");
  EXPECT_EQ(PdfPages(pdf), 3);
  test::CommandResult info = test::RunCommand("pdfinfo " + Quote(pdf));
  EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
  ASSERT_TRUE(test::RunTool("pdftoppm -r 150 " + Quote(pdf) + " " + Quote(dir / "page")));
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    // The expected rectangle comes from PlacePicture with the same layout and metrics, so the test
    // judges whether the page agrees with that calculation and not whether the calculation itself
    // is right.
    const PicturePlacement p = PlacePicture(settings.layout, metrics, sizes[i][0], sizes[i][1]);
    ExpectPageShows(dir / ("page-" + std::to_string(i + 1) + ".ppm"), metrics, p, colours[i]);
  }
}

TEST(PrintRun, CancelAfterTheFirstPageLeavesAValidShorterPdf) {
  if (!test::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils not installed";
  test::TempFolder dir("qtprint");
  std::vector<std::string> paths;
  for (int i = 0; i < 4; i++) {
    paths.push_back(dir / ("p" + std::to_string(i) + ".ppm"));
    WritePpm(paths.back(), 40, 30, {0, 0, 0});
  }
  const std::string pdf = dir / "out.pdf";
  // The click comes from inside the callback for the first page, so the job must take a cancel
  // between two pages, and exactly one page is counted.
  JobResult r = RunJob(PdfPrinter(pdf), FileItems(paths), {}, [](PrintRun& run, int32_t pages) {
    if (pages == 1 && run.cancelButton()->isEnabled()) run.cancelButton()->click();
  });
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.pages, 1);
  const int pages = PdfPages(pdf);
  // PdfPages gives -1 for an unreadable file, so this line asks for a document that pdfinfo
  // accepts, whatever number of pages below four it holds.
  EXPECT_GE(pages, 0);
  EXPECT_LT(pages, 4);
}

TEST(PrintRun, AFileDeletedBeforeItsPageIsReportedAndSkipped) {
  if (!test::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils not installed";
  test::TempFolder dir("qtprint");
  std::vector<std::string> paths;
  for (int i = 0; i < 3; i++) {
    paths.push_back(dir / ("p" + std::to_string(i) + ".ppm"));
    WritePpm(paths.back(), 40, 30, {0, 0, 0});
  }
  const std::string pdf = dir / "out.pdf";
  const std::string doomed = paths[1];
  // The file exists when the job starts and disappears only after page one, so the failure arises
  // when its own turn comes. The job has to go on to the third picture, which makes two pages.
  JobResult r = RunJob(PdfPrinter(pdf), FileItems(paths), {}, [doomed](PrintRun&, int32_t pages) {
    if (pages == 1) std::remove(doomed.c_str());
  });
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.pages, 2);
  // rfind from position 0 returns 0 only if the report begins with the path of the missing file.
  EXPECT_EQ(r.report.rfind(doomed + ": ", 0), 0u) << r.report;
  EXPECT_EQ(PdfPages(pdf), 2);
}

// "Save as PDF..." through the command: the save dialog and the layout dialog answered
// by the test, the pages judged by pdfinfo and pdftoppm.
class SaveAsPdfTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveTool("pdfinfo") || !test::HaveTool("pdftoppm"))
      GTEST_SKIP() << "poppler-utils not installed";
    CreateOptions();
    // The widths are 60, 80 and 100, so the pages differ in size as well as in colour.
    for (int i = 0; i < 3; i++)
      WritePpm(dir_ / ("p" + std::to_string(i) + ".ppm"), 60 + 20 * i, 40, kColours[i]);
    ASSERT_TRUE(ScanFolder(list_, dir_.path(), false));
    ASSERT_EQ(list_.root.PictureCount(), 3);
    gui_ = std::make_unique<PrintGui>(nullptr, surface_.surface, list_, TheOptions());
    // Stands in for the layout dialog and accepts it unchanged. Its metrics and layout are kept
    // because the tests need them to compute where each picture should be on the page. The cast to
    // a reference throws if another kind of dialog arrives.
    gui_->runLayoutDialog = [this](QDialog& d) {
      auto& layout = dynamic_cast<PrintLayoutDialog&>(d);
      metrics_ = layout.metrics();
      layout_ = layout.layout();
      return true;
    };
    // Sets the flag that ends the waiting loops in SaveAs and in the cancel test.
    gui_->jobFinished = [this](const PrintJob& job) {
      pages_ = job.PagesPrinted();
      over_ = true;
    };
  }
  // Runs the command with the save dialog choosing name (and the whole list or not).
  void SaveAs(const std::string& name, bool all) {
    gui_->runPdfSaveDialog = [&](PdfSaveRequest& r) {
      // The request is copied before the answer is written into it, so the tests can check what
      // the program proposed.
      offered_ = r;
      r.path = PdfPathFor(dir_ / name);
      r.allPictures = all;
      return true;
    };
    // Must be cleared before the command: a true left from the previous save would end the wait
    // below at once, before this job has written its file.
    over_ = false;
    EXPECT_TRUE(gui_->HandleCommand(CommandOwner::kPrinting, kCmdSaveAsPdf, 0));
    while (!over_) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static constexpr Colour kColours[3] = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}};
  test::TempFolder dir_{"savepdf"};
  PictureList list_;
  test::FakeSurface surface_;
  // Declared after the list and the surface it was built from, so it is destroyed before them.
  std::unique_ptr<PrintGui> gui_;
  PrinterMetrics metrics_;
  PrintLayout layout_;
  PdfSaveRequest offered_;
  int32_t pages_ = -1;
  bool over_ = false;
};

TEST_F(SaveAsPdfTest, WritesTheEditPictureTheCurrentOneOrTheWholeList) {
  struct Case {
    const char* what;
    bool edit;
    bool all;
    std::vector<int> pictures;  // the colours page by page; -1: the edit picture (white)
  } cases[] = {
      {"current picture", false, false, {0}},
      {"every picture of the list", false, true, {0, 1, 2}},
      {"the edit-mode picture", true, false, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture and its PrintGui are shared by the three cases, so the mode is set anew for each
    // one, and each save after the first replaces an existing out.pdf.
    surface_.editMode = c.edit;
    if (c.edit) {
      // The edit picture is 30x30 and filled with 0x00A000, the Colour{0, 160, 0} expected for
      // picture -1 below.
      ASSERT_TRUE(CreateImage(surface_.picture.get(), 30, 30, 24));
      for (int32_t y = 0; y < 30; y++)
        for (int32_t x = 0; x < 30; x++) SetPixelRgb(surface_.picture.get(), x, y, 0x00A000);
    }
    SaveAs("out", c.all);
    EXPECT_EQ(offered_.name, dir_ / "p0");  // the current picture's name, no extension
    // In edit mode the dialog is told of no list pictures, although the list still holds three.
    EXPECT_EQ(offered_.listPictures, c.edit ? 0 : 3);
    const std::string pdf = dir_ / "out.pdf";
    EXPECT_EQ(pages_, int32_t(c.pictures.size()));
    EXPECT_EQ(PdfPages(pdf), int(c.pictures.size()));
    // Nothing is left beside the document.
    int files = 0;
    // Counts the entries whose name starts with a dot, the form a hidden temporary file beside the
    // document would have.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      files += e.path().filename().string()[0] == '.';
    EXPECT_EQ(files, 0);
    // A PDF page is printable to its edges.
    EXPECT_EQ(metrics_.offsetX, 0);
    // Together with the zero offset, this shows that the whole page width is open to the layout,
    // unlike the printer with margins used in the tests above.
    EXPECT_EQ(metrics_.printableWidth, metrics_.pageWidth);
    ASSERT_TRUE(test::RunTool("pdftoppm -r 150 " + Quote(pdf) + " " + Quote(dir_ / "page")));
    for (size_t i = 0; i < c.pictures.size(); i++) {
      SCOPED_TRACE(i);
      const int k = c.pictures[i];
      // The size must be that of the picture on this page: 60, 80 or 100 by 40 for the list's
      // files, 30 by 30 for the edit picture.
      const int w = k < 0 ? 30 : 60 + 20 * k, h = k < 0 ? 30 : 40;
      const PicturePlacement p = PlacePicture(layout_, metrics_, w, h);
      const std::string page = c.pictures.size() == 1
                                   ? dir_ / "page-1.ppm"
                                   : dir_ / ("page-" + std::to_string(i + 1) + ".ppm");
      ExpectPageShows(page, metrics_, p, k < 0 ? Colour{0, 160, 0} : kColours[k]);
      // Removes the rendered page so that the next case cannot pass by reading an image left from
      // this one.
      std::remove(page.c_str());
    }
  }
}

// The job is cancelled while it replaces an existing file; the old content must survive and no
// partial output may remain in the folder.
TEST_F(SaveAsPdfTest, ACancelledSaveLeavesTheFileThatWasThere) {
  const std::string pdf = dir_ / "kept.pdf";
  { std::ofstream(pdf) << "old"; }
  surface_.editMode = false;
  gui_->runPdfSaveDialog = [&](PdfSaveRequest& r) {
    r.path = pdf;
    r.allPictures = true;
    return true;
  };
  over_ = false;
  gui_->HandleCommand(CommandOwner::kPrinting, kCmdSaveAsPdf, 0);
  // The "Printing" window's Cancel after the first page.
  while (!over_) {
    // Events are handled in short slices of at most 5 ms, so the loop gets to look for the window
    // between steps of the job.
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    // The test has no pointer to the progress window here, so it searches the top-level widgets by
    // title and clicks the window's push button once it is enabled.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == "Printing" && w->isVisible())
        if (auto* cancel = w->findChild<QPushButton*>(); cancel && cancel->isEnabled())
          cancel->click();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::ifstream in(pdf);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "old");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) files++;
  EXPECT_EQ(files, 4);  // the three pictures and the old file
}

// While the folder loader fills the list, the list is the loader's: neither Print nor Save
// as PDF reads it (outside edit mode they then have nothing to print).
TEST(PrintWhileLoading, NeitherPrintNorSaveAsPdfReadsTheListTheLoaderFills) {
  Program program;
  CreateOptions();
  std::atomic<bool> scanning{false};
  // This replacement scan never finishes by itself: it announces that it runs and then waits for
  // stopFlag. The loader therefore stays active for the whole test, without depending on the speed
  // of a real scan.
  SetFolderScan([&](PictureList& list, std::string_view, bool) {
    scanning = true;
    scanning.notify_all();
    while (!list.stopFlag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
  });
  test::TempFolder dir("loading");
  ThePictureList().folderPath = dir.path();
  // What the list held before: the loader may be changing it now.
  ThePictureList().root.pictures.push_back(MakePictureEntry("a.png", "a.png"));
  // With two entries in the list, a command that did read it would find something to print, so the
  // checks below cannot pass merely because the list is empty.
  ThePictureList().root.pictures.push_back(MakePictureEntry("b.png", "b.png"));
  StartFolderLoader(false);
  // Blocks until the value is no longer false, so the commands below run while the scan is surely
  // in progress.
  scanning.wait(false);
  test::FakeSurface surface;
  surface.editMode = false;
  PrintGui gui(nullptr, surface.surface, ThePictureList(), TheOptions());
  bool asked = false;
  // The comma expression records the call and then returns false, which declines the dialog.
  gui.runPdfSaveDialog = [&](PdfSaveRequest&) { return asked = true, false; };
  gui.HandleCommand(CommandOwner::kPrinting, kCmdSaveAsPdf, 0);
  EXPECT_FALSE(asked);
  // A print dialog that opened all the same is closed at once, and counted.
  bool printDialog = false;
  // A modal dialog would hold HandleCommand in its own event loop. The timer fires inside that
  // loop and closes the dialog, so a failure is reported and the test does not hang.
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      printDialog = true;
      w->close();
    }
  });
  gui.HandleCommand(CommandOwner::kPrinting, kCmdPrint, 0);
  // If no dialog opened, the timer has not fired yet. It runs here, while the local flag it refers
  // to still exists.
  QApplication::processEvents();
  EXPECT_FALSE(printDialog);
  // The loader is stopped first, because the scan uses the local flag scanning; the replacement is
  // then taken out so that no later test calls it after that flag is gone.
  StopLoading(false);
  SetFolderScan(nullptr);
}

TEST(SaveAsPdfName, PdfIsAddedWhenTheNameHasNoExtension) {
  EXPECT_EQ(PdfPathFor("/a/scan"), "/a/scan.pdf");
  EXPECT_EQ(PdfPathFor("/a/scan.PDF"), "/a/scan.PDF");
  // A dot in a folder name does not count as an extension, and the line before shows that an
  // existing one is recognised in capitals and kept as typed.
  EXPECT_EQ(PdfPathFor("/a.b/scan"), "/a.b/scan.pdf");
}

// Supplies a 200x100 picture and a made-up printer with round numbers, so the expected lengths can
// be worked out by hand and do not depend on an installed printer.
class LayoutDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateImage(picture_.get(), 200, 100, 24));
    // At 300 dpi the page is 8 by 10 inches. The printable area leaves 100 dots on the left and
    // right and 150 at the top and bottom, which is 8.47 and 12.7 mm.
    metrics_.dpiX = metrics_.dpiY = 300;
    metrics_.screenDpi = 100;
    metrics_.pageWidth = 2400;
    metrics_.pageHeight = 3000;
    metrics_.offsetX = 100;
    metrics_.offsetY = 150;
    metrics_.printableWidth = 2200;
    metrics_.printableHeight = 2700;
  }
  OwnedImage picture_;
  PrinterMetrics metrics_;
};

TEST_F(LayoutDialogTest, KeysSizeOrMoveAndTheInfoLineFollowsTheFocus) {
  PrintLayoutDialog dialog(nullptr, *picture_.get(), metrics_, PrintLayout{}, -1);
  dialog.show();
  EXPECT_EQ(dialog.infoLabel()->text().toStdString(), "You can drag the image to adjust position");
  EXPECT_FALSE(dialog.widthEdit()->isEnabled());
  dialog.preview()->setFocus();
  QApplication::processEvents();
  // Whether the window really gets the focus depends on the platform the test runs on, so the text
  // is checked only if it did.
  if (dialog.preview()->hasFocus()) {
    EXPECT_EQ(dialog.infoLabel()->text().toStdString(),
              "Use arrow keys to adjust size. Hold shift to move.");
  }
  Key(dialog.preview(), Qt::Key_Right);
  EXPECT_EQ(dialog.layout().size, kPrintCustomSize);
  // Lengths are in tenths of a millimetre: 1875 is 187.5 mm, or 7.38 inches as the edit field
  // shows.
  EXPECT_EQ(dialog.layout().width, 1875);
  // The picture is twice as wide as high, and half of 1875 is cut to 937.
  EXPECT_EQ(dialog.layout().height, 937);  // "Preserve ratio"
  EXPECT_TRUE(dialog.widthEdit()->isEnabled());
  EXPECT_EQ(dialog.widthEdit()->text().toStdString(), "7.38");  // inch
  // With Shift held the arrow moves the picture, so now the position becomes custom and its fields
  // are enabled.
  Key(dialog.preview(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(dialog.layout().position, kPrintCustomPosition);
  EXPECT_TRUE(dialog.xEdit()->isEnabled());
  // mm shows whole millimetres.
  dialog.unitBox()->setCurrentIndex(kUnitMm);
  EXPECT_EQ(dialog.layout().unit, kUnitMm);
  // 187.5 mm is cut and not rounded up; the margins of 8.47 and 12.7 mm become 8 and 12 in the
  // same way.
  EXPECT_EQ(dialog.widthEdit()->text().toStdString(), "187");
  EXPECT_EQ(dialog.marginLabel()->text().toStdString(),
            "Margin: Left=8, Top=12, Right=8, Bottom=12");
}

TEST_F(LayoutDialogTest, TypedLengthsAreTakenOrPutBack) {
  PrintLayout start;
  start.size = kPrintCustomSize;
  start.unit = kUnitMm;
  PrintLayoutDialog dialog(nullptr, *picture_.get(), metrics_, start, -1);
  dialog.show();
  dialog.widthEdit()->setFocus();
  dialog.widthEdit()->setText("25");
  // Setting the text from code does not emit editingFinished, so the test emits it as leaving the
  // field would.
  emit dialog.widthEdit()->editingFinished();
  EXPECT_EQ(dialog.layout().width, 250);
  EXPECT_EQ(dialog.layout().height, 125);
  // The height is kept as 125, which is 12.5 mm; only the displayed text drops the fraction.
  EXPECT_EQ(dialog.heightEdit()->text().toStdString(), "12");
  // A number far too large to be a length is refused: the layout keeps 250 and the field shows 25
  // again.
  dialog.widthEdit()->setText("123456789012345678");
  emit dialog.widthEdit()->editingFinished();
  EXPECT_EQ(dialog.layout().width, 250);
  EXPECT_EQ(dialog.widthEdit()->text().toStdString(), "25");
}

TEST_F(LayoutDialogTest, DraggingThePictureMovesIt) {
  PrintLayout start;
  // The 200x100 picture at the screen's 100 dpi is 2 by 1 inches, which is 600 by 300 dots at 300
  // dpi. Centring in 2200 by 2700 leaves 800 and 1200 on each side.
  start.size = kPrintActualSize;  // 600 x 300 dots, centred at 800, 1200
  PrintLayoutDialog dialog(nullptr, *picture_.get(), metrics_, start, -1);
  dialog.show();
  QWidget* preview = dialog.preview();
  const PicturePlacement before = dialog.placement();
  // The picture is centred on the page, so a press in the middle of the preview lands on it and
  // starts a drag.
  const QPoint centre = preview->rect().center();
  Mouse(preview, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
  Mouse(preview, QEvent::MouseMove, centre + QPoint(10, 5), Qt::NoButton, Qt::LeftButton);
  Mouse(preview, QEvent::MouseButtonRelease, centre + QPoint(10, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(dialog.layout().position, kPrintCustomPosition);
  // The move is compared with the placement before the drag. The tolerance of 3 dots is well below
  // one preview pixel, so an error of a whole pixel still fails.
  EXPECT_NEAR(dialog.placement().x, before.x + 154, 3);  // 10 px of 15.38 dots
  EXPECT_NEAR(dialog.placement().y, before.y + 76, 3);   // 5 px of 15.31 dots
}

}  // namespace
}  // namespace glanc
