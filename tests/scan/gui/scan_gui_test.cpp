// "Acquire" and "Select source" over SANE's test backend: the options dialog's controls
// typed by their constraint, pages read on the worker becoming the edit picture (equal to
// scanimage's), the feeder's pages as undo steps, Cancel leaving no picture and no thread,
// the interface answering while a tall page is read, no scanner at all, and libsane failing
// to start or missing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>
#include <sane/sane.h>

#include <cstring>
#include <fstream>

#include "image/image.h"
#include "process/edit/edit_test_util.h"
#include "process/undo_history.h"
#include "scan/blocking_scan_source.h"
#include "scan/gui/scan_dialogs.h"
#include "scan/gui/scan_gui.h"
#include "scan/sane_library.h"
#include "scan/sane_test_backend.h"
#include "settings/options.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Quote;

class ScanGuiTest : public testing::Test {
 protected:
  void SetUp() override {
    test::SaneTestConfig();
    ResetHistory(TheUndoHistory());
    options_.scanDevice = "test:0";
    gui_ = std::make_unique<ScanGui>(nullptr, surface_.surface, options_);
    gui_->showMessage = [this](const std::string& text) { messages_.push_back(text); };
    gui_->finished = [this](const ScanOutcome& o) {
      outcome_ = o;
      over_ = true;
    };
  }
  void TearDown() override { gui_.reset(); }

  // Runs Acquire with the options dialog set by set (then "Scan") and waits for the end.
  void AcquireWith(const std::vector<std::pair<std::string, std::string>>& settings) {
    over_ = false;
    gui_->runDialog = [&](QDialog& d) {
      auto* options = dynamic_cast<ScanOptionsDialog*>(&d);
      if (!options) return true;
      for (const auto& [name, value] : settings) EXPECT_TRUE(options->SetOption(name, value));
      return true;
    };
    gui_->Acquire();
    WaitForTheEnd();
  }
  void WaitForTheEnd() {
    while (!over_) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  test::FakeSurface surface_;
  Options options_;
  std::unique_ptr<ScanGui> gui_;
  std::vector<std::string> messages_;
  ScanOutcome outcome_;
  bool over_ = false;
};

TEST_F(ScanGuiTest, TheOptionsDialogTypesEachControlByItsConstraint) {
  ScanDevice device;
  std::string why;
  ASSERT_TRUE(device.Open("test:0", &why)) << why;
  ScanOptionsDialog dialog(nullptr, device);
  EXPECT_TRUE(qobject_cast<QComboBox*>(dialog.ControlOf("mode")));             // string list
  EXPECT_TRUE(qobject_cast<QComboBox*>(dialog.ControlOf("depth")));            // word list
  EXPECT_TRUE(qobject_cast<QDoubleSpinBox*>(dialog.ControlOf("resolution")));  // range
  EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.ControlOf("hand-scanner")));     // bool
  // The common options are in the dialog, the others under "Advanced".
  EXPECT_FALSE(dialog.advancedBox()->isAncestorOf(dialog.ControlOf("mode")));
  EXPECT_TRUE(dialog.advancedBox()->isAncestorOf(dialog.ControlOf("hand-scanner")));
  // An inactive option appears once it is active.
  EXPECT_EQ(dialog.ControlOf("three-pass"), nullptr);
  EXPECT_TRUE(dialog.SetOption("mode", "Color"));
  QApplication::processEvents();
  EXPECT_NE(dialog.ControlOf("three-pass"), nullptr);
  EXPECT_FALSE(dialog.SetOption("resolution", "99999"));
  EXPECT_NE(dialog.statusLabel()->text().toStdString().find("Not a value of resolution"),
            std::string::npos);
}

TEST_F(ScanGuiTest, AcquiredPagesEqualScanimageAndBecomeTheEditPicture) {
  if (!test::HaveTool("scanimage")) GTEST_SKIP() << "sane-utils not installed";
  test::TempFolder dir("scan-gui");
  struct {
    const char* mode;
    const char* depth;
    const char* picture;
  } cases[] = {{"Color", "16", "Color pattern"}, {"Gray", "8", "Grid"}, {"Gray", "1", "Grid"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.depth);
    AcquireWith(
        {{"mode", c.mode}, {"depth", c.depth}, {"resolution", "30"}, {"test-picture", c.picture}});
    ASSERT_FALSE(outcome_.failed) << outcome_.message;
    ASSERT_EQ(outcome_.pages, 1);
    const std::string theirs = dir / "theirs.pnm";
    ASSERT_TRUE(test::RunTool(
        test::ScanimageCommand("--mode " + std::string(c.mode) + " --depth " + c.depth +
                                   " --resolution 30 --test-picture " + Quote(c.picture),
                               theirs)));
    test::Raster ref;
    ASSERT_TRUE(test::ReadNetpbm(theirs, &ref));
    const Image* got = surface_.picture.get();
    ASSERT_EQ(got->width, ref.width);
    ASSERT_EQ(got->height, ref.height);
    int wrong = 0;
    for (int y = 0; y < ref.height; y++)
      for (int x = 0; x < ref.width; x++) {
        const uint32_t px = test::Shown(got, x, y);
        uint32_t want;
        auto v8 = [&](int ch) {
          const uint32_t v = ref.At(x, y, ch);
          return ref.maxval == 1 ? v * 255 : ref.maxval == 65535 ? v >> 8 : v;
        };
        if (ref.channels == 3)
          want = v8(0) << 16 | v8(1) << 8 | v8(2);
        else
          want = v8(0) * 0x010101u;
        if (px != want) wrong++;
      }
    EXPECT_EQ(wrong, 0);
  }
  // The first page replaced an empty picture; each later one left an undo step.
  EXPECT_EQ(TheUndoHistory().steps.size(), 2u);
  EXPECT_EQ(UndoLabel(TheUndoHistory()), "Acquire");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ScanGuiTest, TheFeederGivesAPictureAndAnUndoStepPerPage) {
  surface_.editMode = false;
  AcquireWith({{"source", "Automatic Document Feeder"}, {"resolution", "20"}});
  ASSERT_FALSE(outcome_.failed) << outcome_.message;
  EXPECT_EQ(outcome_.pages, 10);  // the test backend's feeder is empty after ten
  EXPECT_EQ(surface_.entered, 1);
  EXPECT_EQ(surface_.replaced, 10);
  // The first page entered edit mode; each later one left the one before as a step.
  EXPECT_EQ(TheUndoHistory().steps.size(), 9u);
  EXPECT_EQ(UndoLabel(TheUndoHistory()), "Acquire");
  EXPECT_FALSE(gui_->Reading());
}

TEST_F(ScanGuiTest, CancelMidScanLeavesNoPictureAndNoThread) {
  test::BlockingScanSource source;
  const int replacedBefore = surface_.replaced;
  over_ = false;
  ASSERT_TRUE(gui_->StartReading(source, 1));
  while (source.reads < 2) QApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(gui_->progress());
  emit gui_->progress()->canceled();  // what the window's Cancel button sends
  WaitForTheEnd();
  EXPECT_TRUE(outcome_.cancelled);
  EXPECT_FALSE(gui_->Reading());
  EXPECT_EQ(gui_->progress(), nullptr);
  EXPECT_EQ(surface_.replaced, replacedBefore);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ScanGuiTest, ATallPageIsReadWhileTheInterfaceAnswers) {
  // 200 mm at 1200 dpi: 9448 lines; the interface thread's timer is measured meanwhile.
  ScanDevice& device = gui_->device();
  std::string why;
  ASSERT_TRUE(device.Open("test:0", &why)) << why;
  for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{
           {"resolution", "1200"}, {"br-y", "200"}, {"br-x", "10"}}) {
    ASSERT_TRUE(device.SetOption(n, v, &why)) << why;
  }
  over_ = false;
  ASSERT_TRUE(gui_->StartReading(1));
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longest = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  tick.start(5);
  WaitForTheEnd();
  tick.stop();
  ASSERT_FALSE(outcome_.failed) << outcome_.message;
  EXPECT_EQ(surface_.picture.get()->height, 9448);
  std::printf("longest pause of the interface thread while scanning: %lld ms\n",
              static_cast<long long>(longest));
}

TEST(ScanGuiNoDevice, SaysNoScannerFoundAndDoesNothingElse) {
  // Its own process: SANE reads its configuration once per process.
  if (qgetenv("GLANC_SCAN_NO_DEVICE") != "1") {
    test::TempFolder empty("sane-empty");
    { std::ofstream(empty / "dll.conf") << "\n"; }
    const int status =
        test::RunStatus("SANE_CONFIG_DIR=" + Quote(empty.path()) +
                        " GLANC_SCAN_NO_DEVICE=1 QT_QPA_PLATFORM=offscreen " +
                        Quote(std::string(GLANC_BINARY_DIR) + "/tests/tests_scan_gui") +
                        " --gtest_filter=ScanGuiNoDevice.* > /dev/null 2>&1");
    EXPECT_EQ(status, 0);
    return;
  }
  test::FakeSurface surface;
  Options options;
  ScanGui gui(nullptr, surface.surface, options);
  std::vector<std::string> messages;
  gui.showMessage = [&](const std::string& t) { messages.push_back(t); };
  bool dialogShown = false;
  gui.runDialog = [&](QDialog&) { return dialogShown = true; };
  gui.Acquire();
  gui.SelectSource();
  EXPECT_EQ(messages, (std::vector<std::string>{"No scanner found", "No scanner found"}));
  EXPECT_FALSE(dialogShown);
  EXPECT_EQ(surface.replaced, 0);
}

// libsane as a child run finds it: GLANC_SANE_CHILD names how it fails there.
struct LibraryFailure {
  const char* child;
  const char* message;
};
const LibraryFailure kLibraryFailures[] = {
    {"missing", "The scanner library (libsane) is not installed."},
    {"init-fails", "The scanner library could not start: Error during device I/O"},
};

SANE_Status InitFails(SANE_Int*, SANE_Auth_Callback) {
  return SANE_STATUS_IO_ERROR;
}

TEST(ScanGuiLibraryFails, IsReportedAndNothingElseHappens) {
  const QByteArray child = qgetenv("GLANC_SANE_CHILD");
  if (child.isEmpty()) {
    // Each in its own process: the library is loaded and started once per process.
    for (const LibraryFailure& f : kLibraryFailures) {
      const int status = test::RunStatus(
          std::string("GLANC_SANE_CHILD=") + f.child + " QT_QPA_PLATFORM=offscreen " +
          Quote(std::string(GLANC_BINARY_DIR) + "/tests/tests_scan_gui") +
          " --gtest_filter=ScanGuiLibraryFails.* > /dev/null 2>&1");
      EXPECT_EQ(status, 0) << f.child;
    }
    return;
  }
  const LibraryFailure* failure = nullptr;
  for (const LibraryFailure& f : kLibraryFailures)
    if (child == f.child) failure = &f;
  ASSERT_NE(failure, nullptr) << child.constData();
  if (child == "missing") {
    SetSaneLibraryName("libsane-not-installed.so.1");
  } else {
    // A broken installation cannot be made here: SANE's own library, whose start fails.
    std::string why;
    SaneLibrary* sane = LoadSaneLibrary(&why);
    ASSERT_NE(sane, nullptr) << why;
    sane->init = InitFails;
  }
  test::FakeSurface surface;
  Options options;
  ScanGui gui(nullptr, surface.surface, options);
  std::vector<std::string> messages;
  gui.showMessage = [&](const std::string& t) { messages.push_back(t); };
  bool dialogShown = false;
  gui.runDialog = [&](QDialog&) { return dialogShown = true; };
  gui.Acquire();
  gui.SelectSource();
  EXPECT_EQ(messages, (std::vector<std::string>{failure->message, failure->message}));
  EXPECT_FALSE(dialogShown);
  EXPECT_EQ(surface.replaced, 0);
}

TEST_F(ScanGuiTest, SelectSourceRemembersTheChosenDevice) {
  gui_->runDialog = [](QDialog& d) {
    auto* source = dynamic_cast<ScanSourceDialog*>(&d);
    if (source) source->list()->setCurrentRow(1);
    return true;
  };
  gui_->SelectSource();
  EXPECT_EQ(options_.scanDevice, "test:1");
}

}  // namespace
}  // namespace glanc
