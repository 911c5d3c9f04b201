// The help shown from a dialog: a stub xdg-open first on PATH records what it was asked to
// open; every dialog with a page of its own asks for it on F1 and on its Help button.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/gui/gui_port.h"
#include "app/gui/options_dialog.h"
#include "app/help.h"
#include "app/program.h"
#include "batch/gui/batch_files_dialog.h"
#include "image/codec_table.h"
#include "image/gui/option_pages.h"
#include "process/adjust_session.h"
#include "process/blur_session.h"
#include "process/decrease_bpp_session.h"
#include "process/dither_session.h"
#include "process/edge_session.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/operation_host.h"
#include "process/process_test_util.h"
#include "process/resample_session.h"
#include "process/undo_history.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"
#include "tools/gui/duplicate_search_dialog.h"
#include "ui/help_viewer.h"
#include "view/gui/slide_show_dialog.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

// Works on the process environment, which the help code and the stub it starts both read. SetUp
// saves the two variables it changes and TearDown puts them back, so later tests in the same
// process see the old values.
class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "data/help");
    fs::create_directories(dir_ / "bin");
    // Just these pages exist in the folder. The page for kHelpBatch is left out, and the missing
    // page check below depends on that.
    for (const char* page : {kHelpOptions, kHelpDuplicates, kHelpIndex})
      std::ofstream(dir_ / (std::string("data/help/") + page)) << "<p>page</p>";
    std::string stub = dir_ / "bin/xdg-open";
    // The stub prints its argument count and then each argument on a line of its own. It writes to
    // a temporary name and renames it at the end, so whoever waits for "opened" finds it complete
    // and not half written.
    std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir_ / "opened.tmp")
                        << "\" && mv \"" << (dir_ / "opened.tmp") << "\" \"" << (dir_ / "opened")
                        << "\"\n";
    ::chmod(stub.c_str(), 0755);
    // getenv gives null for an unset variable, and a std::string can't be built from null, so
    // unset is kept as "".
    path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    data_ = std::getenv("GLANCERLY_DATA_DIR") ? std::getenv("GLANCERLY_DATA_DIR") : "";
    // The old PATH stays behind the stub's folder because the stub itself needs mv from it.
    setenv("PATH", (dir_ / "bin" + ":" + path_).c_str(), 1);
    setenv("GLANCERLY_DATA_DIR", (dir_ / "data").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    // An empty saved value counts as unset, so the variable is removed instead of being set to "".
    if (data_.empty())
      unsetenv("GLANCERLY_DATA_DIR");
    else
      setenv("GLANCERLY_DATA_DIR", data_.c_str(), 1);
  }

  // What the stub was given: its argument count, then each argument; "" while it has not run.
  std::string Opened() {
    // The viewer is a separate process and may finish after ShowHelp has returned. The wait is at
    // most 1000 steps of 10 ms, about ten seconds, and then the result is "".
    for (int i = 0; i < 1000 && !fs::exists(dir_ / "opened"); i++) QThread::msleep(10);
    std::ifstream in(dir_ / "opened");
    std::stringstream ss;
    ss << in.rdbuf();
    // Removing the file makes the next call wait for the next run of the stub instead of reading
    // this one again.
    fs::remove(dir_ / "opened");
    return ss.str();
  }

  test::TempFolder dir_{"help"};
  std::string path_, data_;
};

// A result of "1\n", the path and "\n" means one argument, the full path of the page. An empty
// topic opens the index page.
TEST_F(HelpViewerTest, ThePageReachesXdgOpenAsOneArgument) {
  FakePort port;
  ASSERT_TRUE(ShowHelp(port, kHelpOptions));
  EXPECT_EQ(Opened(), "1\n" + (dir_ / "data/help/Option.htm") + "\n");
  ASSERT_TRUE(ShowHelp(port, ""));
  EXPECT_EQ(Opened(), "1\n" + (dir_ / "data/help/index.htm") + "\n");
  EXPECT_TRUE(port.shown.empty());

  EXPECT_FALSE(ShowHelp(port, kHelpBatch));  // not in this help folder
  ASSERT_EQ(port.shown.size(), 1u);
  EXPECT_EQ(port.shown[0].text, kHelpFileMissing);
  EXPECT_EQ(port.shown[0].caption, "Error");

  // The page exists this time, but PATH names a folder that was never created, so no xdg-open is
  // found and the other message is shown. TearDown restores PATH.
  setenv("PATH", (dir_ / "nowhere").c_str(), 1);
  EXPECT_FALSE(ShowHelp(port, kHelpOptions));
  ASSERT_EQ(port.shown.size(), 2u);
  EXPECT_EQ(port.shown[1].text, kHelpViewerMissing);
}

TEST_F(HelpViewerTest, AHelpButtonShowsItsTopicThroughTheProgramsPort) {
  GuiPort port;
  // ConnectHelp gets no port as an argument; the click finds the one registered here.
  PortInUse use(&port);
  QDialog dialog;
  auto* button = new QPushButton("Help", &dialog);
  // The button starts disabled so that the check below proves ConnectHelp enabled it. A click on a
  // disabled button does nothing.
  button->setEnabled(false);
  ConnectHelp(&dialog, button, kHelpDuplicates);
  EXPECT_TRUE(button->isEnabled());
  button->click();
  EXPECT_EQ(Opened(), "1\n" + (dir_ / "data/help/Dup.htm") + "\n");
}

// Runs action on the modal dialog once it shows (the dialog's own event loop runs it).
void WhenShown(std::function<void(QDialog*)> action) {
  // The function holds a shared pointer to itself so that it can queue itself again. Each timer
  // keeps its own copy, so clearing *poll after the action doesn't destroy the code that is
  // running.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [action, poll] {
    // There is no active modal widget until the dialog is up, so the search is repeated every 10
    // ms.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      action(dialog);
      *poll = nullptr;  // the cycle ends here
    } else {
      QTimer::singleShot(10, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
}

// A dialog with a help page, run modally as the program runs it.
struct DialogHelpCase {
  // Used as the trace label only; the dialog is found as the active modal widget.
  const char* dialog;
  const char* topic;
  const char* helpButton;  // the object name of its Help button besides F1; none
  // Blocks until the dialog is closed, so the action that closes it has to be queued before the
  // call.
  std::function<void()> run;
};

TEST(DialogHelp, EachDialogShowsItsPageOnF1AndItsHelpButton) {
  // This test takes no part in the stub setup above: the fake port records the topics and no
  // viewer is started.
  FakePort port;
  PortInUse use(&port);
  Program program;
  EnsureCodecTables();
  InstallOptionPages();
  test::Picture picture;
  test::MakePhotoLike(&picture, 32, 24, 1);
  UndoHistory history;
  history.budget = 1 << 20;
  // Holds plain pointers to the picture and the history, and the host is built on it in turn. All
  // are declared before the cases and so outlive each session opened on the host.
  HostRun hostRun;
  hostRun.picture = picture.get();
  hostRun.history = &history;
  OperationHost host;
  BuildHost(&host, &hostRun, nullptr, false);

  const DialogHelpCase cases[] = {
      {"147 Options", kHelpOptions, "13",
       [&] { ShowOptions(nullptr, program.options, nullptr, port); }},
      {"201 Batch conversion", kHelpBatch, "13",
       [&] {
         BatchFilesDialog dialog(nullptr, program.options, {"a.png"}, {}, "/nowhere");
         dialog.exec();
       }},
      {"211 Search for duplicate files", kHelpDuplicates, "13",
       [&] {
         DuplicateSearchDialog dialog(nullptr, "/nowhere/", program.options);
         dialog.exec();
       }},
      {"189 Slide show options", kHelpSlideShow, "help",
       [&] {
         SlideShowDialogValues values;
         RunSlideShowDialog(nullptr, &values, true);
       }},
      {"194 Resample", kHelpResample, nullptr,
       [&] {
         ResampleSession s;
         s.Open(&host, picture.get());
         ShowResampleDialog(s);
       }},
      {"193 Color Adjustment", kHelpAdjustColor, nullptr,
       [&] {
         AdjustSession s;
         // A failed Open leaves only this lambda, not the test. No dialog appears then, and the
         // check of shown after the run ends the test.
         ASSERT_TRUE(s.Open(&host, picture.get()));
         ShowAdjustDialog(s);
       }},
      {"191 Decrease BPP", kHelpDecreaseDepth, nullptr,
       [&] {
         DecreaseBppSession s;
         s.Open(&host, picture.get());
         ShowDecreaseBppDialog(s);
       }},
      {"204 Dither", kHelpDither, nullptr,
       [&] {
         DitherSession s;
         s.Open(&host);
         ShowDitherDialog(s);
       }},
      {"199 Blur/sharpen", kHelpBlur, nullptr,
       [&] {
         BlurSession s;
         s.Open(&host);
         ShowBlurDialog(s);
       }},
      {"198 Edge detector", kHelpEdge, nullptr,
       [&] {
         EdgeSession s;
         s.Open(&host);
         ShowEdgeDialog(s);
       }},
  };
  for (const DialogHelpCase& c : cases) {
    SCOPED_TRACE(c.dialog);
    port.helpShown.clear();
    // The action changes these by reference. That works because the run is modal and returns
    // within the same round of the loop.
    bool shown = false, hasButton = false;
    WhenShown([&](QDialog* dialog) {
      shown = true;
      // F1 is a shortcut of the dialog's window, which takes keys once it is active.
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      QTest::keyClick(dialog, Qt::Key_F1);
      if (c.helpButton) {
        // The button is looked up by object name, and it counts only if a user could press it,
        // being both visible and enabled.
        auto* button = dialog->findChild<QAbstractButton*>(c.helpButton);
        hasButton = button && button->isVisible() && button->isEnabled();
        if (hasButton) button->click();
      }
      // Closes the dialog, which lets the blocked run return.
      dialog->reject();
    });
    c.run();
    ASSERT_TRUE(shown);
    EXPECT_EQ(hasButton, c.helpButton != nullptr);
    // Count and value, not two elements: the topic is expected twice where there is a button, once
    // for F1 and once for the click, and once where F1 is the only way.
    std::vector<std::string> expected(c.helpButton ? 2 : 1, c.topic);
    EXPECT_EQ(port.helpShown, expected);
  }
}

}  // namespace
}  // namespace glanc
