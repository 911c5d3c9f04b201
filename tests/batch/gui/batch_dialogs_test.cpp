// The three batch dialogs driven as a user drives them: from "Batch convert" through the
// choice of files and type, a chain with a parameter dialog, to the progress dialog's log.
// Offscreen by default; through tests/support/run_on_xvfb.sh the same run happens in real
// windows, and with GLANC_BATCH_SCREENSHOTS set to a folder each dialog is photographed; there
// F1 typed on the server also shows the batch help page.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/gui/gui_port.h"
#include "app/help.h"
#include "app/program.h"
#include "base/port.h"
#include "batch/gui/batch_files_dialog.h"
#include "batch/gui/batch_gui.h"
#include "batch/gui/batch_progress_dialog.h"
#include "browse/picture_list.h"
#include "image/codec_table.h"
#include "image/gui/option_pages.h"
#include "image/picture_loader.h"
#include "process/gui/edit_dialogs_gui.h"
#include "settings/options.h"
#include "support/fake_panes.h"
#include "support/fake_port.h"
#include "support/real_window.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

// The blue value depends on the seed alone, so pictures with different seeds from 0 to 9 differ in
// it as well: seed 1 gives 90, and seed 3 gives 270 - 256 = 14.
void WritePpm(const std::string& path, int w, int h, int seed) {
  std::string bytes = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int i = 0; i < w * h; i++) {
    bytes += char((i * 13 + seed * 40) & 0xFF);
    bytes += char((i * 7 + seed) & 0xFF);
    bytes += char((seed * 90) & 0xFF);
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

// Finds a widget by its object name, which for these dialogs is mostly a number. A missing one is
// recorded with EXPECT, since the ASSERT macros can only be used in functions that return void,
// and null is returned.
template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

void Click(QWidget* dialog, const char* id) {
  if (auto* button = Child<QPushButton>(dialog, id)) button->click();
}

// Double-clicks the item with that text.
void DoubleClick(QListWidget* list, const QString& text) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  // Stops here when the text is missing or appears twice, before items[0] is touched.
  ASSERT_EQ(items.size(), 1) << text.toStdString();
  list->setCurrentItem(items[0]);
  // The signal is emitted directly instead of sending mouse events. Slots connected in the same
  // thread run inside this call, so if one opens a modal dialog, the call does not return until
  // that dialog closes.
  emit list->itemDoubleClicked(items[0]);
}

// Runs step on whatever modal dialog comes up, until it returns true or the time is out.
void Handle(const std::function<bool(QWidget*)>& step) {
  // The timer and the watch live on the heap because Handle returns before the dialogs come up;
  // the test then blocks in the dialogs' own event loops, where the timer fires. The step is
  // copied, but locals it captures by reference have to outlive those dialogs.
  auto* timer = new QTimer;
  auto* watch = new QElapsedTimer;
  watch->start();
  QObject::connect(timer, &QTimer::timeout, [timer, watch, step] {
    QWidget* modal = QApplication::activeModalWidget();
    // After a minute the open dialog is reported and rejected, so a stuck test fails instead of
    // hanging. The timer keeps going at that point, so a dialog that comes up next is rejected
    // too; it stops at the first late tick with no modal dialog.
    const bool late = watch->elapsed() > 60000;
    if (late && modal) {
      ADD_FAILURE() << "dialog " << modal->objectName().toStdString() << " left open";
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    // A step that returns false is called again at the next tick, 20 ms later, which is how the
    // tests wait for the next dialog or for a run to end.
    if ((modal && step(modal)) || late) {
      timer->stop();
      timer->deleteLater();
      delete watch;
    }
  });
  timer->start(20);
}

// Both are needed: the variable says that input may be sent to the server, the platform name that
// Qt really opened windows there.
bool OnXvfb() {
  return qgetenv("GLANC_XVFB_INPUT") == "1" && QGuiApplication::platformName() == "xcb";
}

// With a real window: focus it as a user's window is, and photograph the screen when asked.
void Photograph(QWidget* window, const char* name) {
  if (!OnXvfb()) return;
  const bool managed = qgetenv("GLANC_XVFB_WM") == "openbox";
  // Activation is a request to a window manager; without one the focus has to be set directly. The
  // --sync option waits until it has taken effect.
  QProcess::execute("xdotool", {managed ? "windowactivate" : "windowfocus", "--sync",
                                QString::number(window->winId())});
  // Events are processed for 300 ms so that the window can be painted before the screen is
  // captured.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
  const QByteArray folder = qgetenv("GLANC_BATCH_SCREENSHOTS");
  // No folder or no import tool means no picture, but also no failure. The window has the focus by
  // then, which the F1 check relies on when it follows.
  if (folder.isEmpty() || QStandardPaths::findExecutable("import").isEmpty()) return;
  QProcess::execute("import", {"-window", "root", QString(folder) + "/" + name + ".png"});
}

// With a real window: F1 typed on the server (the dialog has the keyboard) asks the desktop's
// browser for the batch page; the browser is a stub first on PATH that writes down its
// argument. The program's own port shows the page, as in the viewer.
void ExpectF1ShowsBatchHelp(const fs::path& dir) {
  if (!OnXvfb()) return;
  // Builds a small data folder with just the batch page, and a bin folder for the stub that takes
  // the browser's place.
  fs::create_directories(dir / "help/data/help");
  fs::create_directories(dir / "help/bin");
  const fs::path page = dir / "help/data/help" / kHelpBatch;
  const fs::path opened = dir / "help/opened";
  std::ofstream(page) << "<p>batch</p>";
  {
    // The stub writes to a temporary name and then renames it, so the result file appears with its
    // text complete; the wait below looks only at whether it exists. The inner block closes the
    // script before it can be run.
    std::ofstream stub(dir / "help/bin/xdg-open");
    stub << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened.string() << ".tmp' && mv '"
         << opened.string() << ".tmp' '" << opened.string() << "'\n";
  }
  fs::permissions(dir / "help/bin/xdg-open", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* data = std::getenv("GLANCERLY_DATA_DIR");
  // Copied, because the pointer from getenv may no longer hold the old value once setenv has
  // changed the variable.
  const std::string keptData = data ? data : "";
  // The stub's folder goes in front of the old path, so its xdg-open is found first while the
  // other tools stay reachable.
  setenv("PATH", ((dir / "help/bin").string() + ":" + path).c_str(), 1);
  setenv("GLANCERLY_DATA_DIR", (dir / "help/data").c_str(), 1);
  {
    GuiPort port;
    PortInUse use(&port);
    // The key goes to whichever window has the focus, so the dialog must have been focused before,
    // as Photograph does.
    EXPECT_TRUE(test::XdoTool({"key", "F1"}));
    QElapsedTimer t;
    t.start();
    while (!fs::exists(opened) && t.elapsed() < 10000) test::Settle(20);
  }
  setenv("PATH", path.c_str(), 1);
  // A variable that was not set before is removed again; setting it to empty text would leave a
  // different environment for later tests.
  if (data)
    setenv("GLANCERLY_DATA_DIR", keptData.c_str(), 1);
  else
    unsetenv("GLANCERLY_DATA_DIR");
  std::ifstream in(opened);
  std::string shown;
  std::getline(in, shown);
  // If the browser was not called within ten seconds there is no file, the line stays empty and
  // the comparison fails.
  EXPECT_EQ(shown, page.string());
}

// Ten pictures of 12 x 9 scanned into a fresh program's list, with an output folder set but not
// yet made. The order of the members matters: list and options refer into program and must come
// after it, and program is destroyed before the folder.
struct BatchFolder {
  BatchFolder() {
    fs::create_directory(dir / "in");
    for (int i = 0; i < 10; i++) WritePpm(dir / ("in/p" + std::to_string(i) + ".ppm"), 12, 9, i);
    CreateOptions();
    EnsureCodecTables();
    InstallOptionPages();
    EXPECT_TRUE(ScanFolder(list, dir / "in", false));
    options.batchFolder = dir / "out";
  }
  test::TempFolder dir{"batchgui"};
  Program program;  // fresh settings and picture list, given back when the test ends
  PictureList& list = program.list;
  Options& options = program.options;
};

TEST(BatchDialogs, TenPicturesThroughRotateAndResample) {
  QtEditDialogs dialogs;
  EditDialogsInUse inUse(&dialogs);
  BatchFolder f;
  ASSERT_EQ(f.list.currentLevel->pictures.size(), 10u);
  // Stored beforehand, so the setup dialog can be accepted without typing. The sizes checked at
  // the end confirm that the last two strings are width 5 and height 4.
  StoreOperationParameters(f.options, "Resample", {"0", "0", "5", "4"});
  std::string log;
  // Tells how far the user has got. A dialog's id alone is not enough, since the functions dialog
  // 202 is handled twice, first to fill the chain and then to go on.
  int step = 0;
  Handle([&](QWidget* modal) {
    const QString id = modal->objectName();
    if (step == 0 && id == "201") {
      Click(modal, "1099");  // Add all
      auto* type = Child<QComboBox>(modal, "1103");
      type->setCurrentIndex(FindEncoder("PNG"));
      Child<QRadioButton>(modal, "1116")->setChecked(true);
      Child<QLineEdit>(modal, "1117")->setText("out##");
      Photograph(modal, "201");
      ExpectF1ShowsBatchHelp(f.dir.path());
      step = 1;
      Click(modal, "1104");
    } else if (step == 1 && id == "202") {
      DoubleClick(Child<QListWidget>(modal, "1105"), "Rotate right");
      step = 2;
      // Its setup dialog comes up: from a call of its own, so that this one returns first.
      QTimer::singleShot(
          0, modal, [modal] { DoubleClick(modal->findChild<QListWidget*>("1105"), "Resample"); });
    } else if (step == 2 && id == "194") {
      Photograph(modal, "194");
      step = 3;
      Click(modal, "ok");
    } else if (step == 3 && id == "202") {
      // Rotate right went into the chain without a dialog of its own; with Resample that makes
      // two.
      EXPECT_EQ(Child<QListWidget>(modal, "1007")->count(), 2);
      Photograph(modal, "202");
      step = 4;
      Click(modal, "1104");
    } else if (step == 4 && id == "203") {
      auto* progress = static_cast<BatchProgressDialog*>(modal);
      // The run is still going: returning false leaves the dialog alone until the next tick.
      if (progress->Running()) return false;
      log = progress->LogText().toStdString();
      // The same button that cancels a run closes the dialog once the run has ended, and there is
      // nothing left to pause.
      EXPECT_EQ(Child<QPushButton>(modal, "2")->text(), "Close");
      EXPECT_TRUE(Child<QPushButton>(modal, "3")->isHidden());
      Photograph(modal, "203");
      Click(modal, "2");
      return true;
    }
    return false;
  });
  BatchGui gui(nullptr, f.options, f.list);
  gui.Run();
  EXPECT_EQ(step, 4);
  // The log has to begin with the time, so no picture was skipped and none failed.
  EXPECT_EQ(log.rfind("Finished in ", 0), 0u) << log;
  EXPECT_EQ(f.options.batchPattern, "out##");
  // The setting holds the encoder's index plus one.
  EXPECT_EQ(f.options.batchSaveType, FindEncoder("PNG") + 1);
  for (int i = 1; i <= 10; i++) {
    char name[16];
    std::snprintf(name, sizeof(name), "out%02d.png", i);
    PictureLoader loader;
    ASSERT_TRUE(loader.LoadFile(f.dir / ("out/" + std::string(name)))) << name;
    // The rotated picture would be 9 x 12, so 5 x 4 shows that the stored resample values were
    // applied.
    EXPECT_EQ(loader.info.width, 5);
    EXPECT_EQ(loader.info.height, 4);
  }
}

TEST(BatchDialogs, PicturesSelectedInTheExplorerAreTheFirstInputs) {
  BatchFolder f;
  for (const std::vector<int32_t>& selected :
       {std::vector<int32_t>{4, 2, 7}, std::vector<int32_t>{3}}) {
    FakeExplorer explorer;
    // The first choice is not in ascending order, and the dialog must list the pictures in just
    // that order: 4, 2, 7.
    explorer.selected = selected;
    std::vector<std::string> shown;
    Handle([&](QWidget* modal) {
      if (modal->objectName() != "201") return false;
      auto* inputs = Child<QListWidget>(modal, "1007");
      for (int i = 0; i < inputs->count(); i++)
        shown.push_back(inputs->item(i)->text().toStdString());
      // Cancelling is enough here; the list has been read and no run is wanted.
      Click(modal, "2");
      return true;
    });
    BatchGui gui(nullptr, f.options, f.list, &explorer);
    gui.Run();
    std::vector<std::string> want;
    // One picture selected is no choice: the dialog starts with none.
    if (selected.size() >= 2)
      for (int32_t i : selected) want.emplace_back(f.list.currentLevel->pictures[size_t(i)]->name);
    EXPECT_EQ(shown, want);
  }
}

// The main window as the command finds it, with what the command did to it.
struct FakeStage final : BatchStage {
  bool explorer = false;
  bool edit = false;
  int32_t viewed = -1;
  // Records the calls in order. The tests compare the whole list, so a needless switch fails them
  // as well as a missing one.
  std::vector<std::string> calls;
  bool ExplorerShown() const override { return explorer; }
  void ShowExplorer(bool shown) override {
    explorer = shown;
    calls.push_back(shown ? "explorer" : "view");
  }
  bool InEditMode() const override { return edit; }
  void SetEditMode(bool on) override {
    edit = on;
    calls.push_back(on ? "edit on" : "edit off");
  }
  int32_t ViewedPicture() const override { return viewed; }
  void ViewPicture(int32_t index) override {
    viewed = index;
    calls.push_back("show " + std::to_string(index));
  }
  // Sums up the three values in one text, for example "view, edit, showing 4", used both for the
  // moment dialog 202 is open and for the comparison at the end.
  std::string State() const {
    return std::string(explorer ? "explorer" : "view") + (edit ? ", edit" : "") + ", showing " +
           std::to_string(viewed);
  }
};

// For the command's duration the view is the main pane in edit mode, showing the first input
// while the chain is chosen (its setups describe that picture); whatever the command changed
// comes back however it ends.
TEST(BatchDialogs, TheViewServesTheCommandAndComesBack) {
  QtEditDialogs dialogs;
  EditDialogsInUse inUse(&dialogs);
  BatchFolder f;
  // The first input of the explorer's choice gets a size of its own.
  WritePpm(f.dir / ("in/" + std::string(f.list.currentLevel->pictures[4]->name)), 14, 7, 4);
  StoreOperationParameters(f.options, "Resample", {"0", "0", "5", "4"});
  enum End { kAtFiles, kAtFunctions, kRun };
  // The calls are undone in reverse. From the explorer's choice the command does "view", "edit
  // on", "show 4", and then "show 3", "edit off", "explorer". Cancelled in 201, it has not yet
  // shown a picture, so none needs to come back. A stage that already is as needed gets no calls.
  const struct Case {
    const char* name;
    bool explorer, edit;
    int32_t viewed;
    std::vector<int32_t> selected;
    End end;
    const char* during;  // the stage while dialog 202 is open
    std::vector<std::string> calls;
  } cases[] = {
      {"from the explorer, cancelled in 201",
       true,
       false,
       3,
       {},
       kAtFiles,
       "",
       {"view", "edit on", "edit off", "explorer"}},
      {"from the view, cancelled in 202",
       false,
       false,
       5,
       {},
       kAtFunctions,
       "view, edit, showing 0",
       {"edit on", "show 0", "show 5", "edit off"}},
      {"in edit mode on the first input, run",
       false,
       true,
       0,
       {},
       kRun,
       "view, edit, showing 0",
       {}},
      {"from the explorer's choice, run",
       true,
       false,
       3,
       {4, 2},
       kRun,
       "view, edit, showing 4",
       {"view", "edit on", "show 4", "show 3", "edit off", "explorer"}},
  };
  for (const Case& c : cases) {
    // Removes what an earlier case wrote, so each run starts without names already taken.
    fs::remove_all(f.dir / "out");
    FakeStage stage;
    stage.explorer = c.explorer;
    stage.edit = c.edit;
    stage.viewed = c.viewed;
    FakeExplorer explorer;
    explorer.selected = c.selected;
    std::string during, current;
    int step = 0;
    Handle([&](QWidget* modal) {
      const QString id = modal->objectName();
      if (step == 0 && id == "201") {
        if (c.end == kAtFiles) {
          Click(modal, "2");
          return true;
        }
        // With two pictures selected in the explorer the input list is already filled, and adding
        // all would spoil that choice.
        if (c.selected.empty()) Click(modal, "1099");  // Add all
        Child<QComboBox>(modal, "1103")->setCurrentIndex(FindEncoder("PNG"));
        step = 1;
        Click(modal, "1104");
      } else if (step == 1 && id == "202") {
        // Read while the dialog is open, since the stage has been put back by the time Run
        // returns. A case that ends in 201 leaves the text empty, as its entry expects.
        during = stage.State();
        if (c.end == kAtFunctions) {
          Click(modal, "2");
          return true;
        }
        step = 2;
        // The zero timer lets this step return first. The double-click then stays inside the setup
        // dialog's loop while Handle's timer can fire again and find that dialog.
        QTimer::singleShot(
            0, modal, [modal] { DoubleClick(modal->findChild<QListWidget*>("1105"), "Resample"); });
      } else if (step == 2 && id == "194") {
        if (auto* label = Child<QLabel>(modal, "current")) current = label->text().toStdString();
        step = 3;
        Click(modal, "ok");
      } else if (step == 3 && id == "202") {
        step = 4;
        Click(modal, "1104");
      } else if (step == 4 && id == "203") {
        if (static_cast<BatchProgressDialog*>(modal)->Running()) return false;
        Click(modal, "2");
        return true;
      }
      return false;
    });
    BatchGui gui(nullptr, f.options, f.list, &explorer, &stage);
    gui.Run();
    EXPECT_EQ(during, c.during) << c.name;
    EXPECT_EQ(stage.calls, c.calls) << c.name;
    // A second stage with the starting values gives the text that the used one has to match.
    FakeStage before;
    before.explorer = c.explorer;
    before.edit = c.edit;
    before.viewed = c.viewed;
    EXPECT_EQ(stage.State(), before.State()) << c.name;
    // The setup described the first input.
    if (c.end == kRun) {
      // Add all puts a 12 x 9 picture first. The explorer's choice begins with picture 4,
      // rewritten above as 14 x 7, so the label shows which picture the setup was given.
      EXPECT_EQ(current, c.selected.empty() ? "12 X 9" : "14 X 7") << c.name;
    }
  }
}

TEST(BatchDialogs, NextStepRefusesWhatCannotRun) {
  BatchFolder f;
  // Takes the place of the real message boxes and records their text and caption, so a refusal
  // does not open a dialog that this test would have to close.
  FakePort port;
  PortInUse use(&port);
  std::vector<std::string> names = {"a.ppm", "b.ppm"};
  struct Case {
    std::function<void(QWidget*)> set;
    const char* text;
    const char* caption;
  } cases[] = {
      {[](QWidget* d) { Child<QComboBox>(d, "1103")->setCurrentIndex(-1); },
       "Please select a save file type", "Error"},
      {[](QWidget* d) { Click(d, "1100"); }, "Empty input list", "Error"},
      {[](QWidget* d) {
         Child<QRadioButton>(d, "1116")->setChecked(true);
         Child<QLineEdit>(d, "1117")->setText("pic");
       },
       "Name is not unique. Please use # in pattern!", "Error"},
      {[](QWidget* d) {
         Child<QRadioButton>(d, "1116")->setChecked(true);
         Child<QLineEdit>(d, "1117")->setText("12345678901234567890#");
       },
       "Pattern too long!", "Error"},
      {[&](QWidget* d) {
         // Another spelling of the input folder, which must still be recognised as the same one.
         Child<QLineEdit>(d, "1101")->setText(QString::fromStdString(f.dir / "in/."));
       },
       "Please select a different directory for output.", "Conflict"},
  };
  for (const Case& c : cases) {
    port.shown.clear();
    // Each case starts from a dialog with a valid type and two inputs, so the message can only
    // come from what the case itself changes.
    f.options.batchSaveType = static_cast<int16_t>(FindEncoder("PNG") + 1);  // a case may clear it
    BatchFilesDialog dialog(nullptr, f.options, names, {0, 1}, f.dir / "in");
    c.set(&dialog);
    Click(&dialog, "1104");
    // One message per click: the first problem found ends the step.
    ASSERT_EQ(port.shown.size(), 1u) << c.text;
    EXPECT_EQ(port.shown[0].text, c.text);
    EXPECT_EQ(port.shown[0].caption, c.caption);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);  // still open, nothing chosen
  }
}

TEST(BatchDialogs, InputsMoveAsBlocks) {
  BatchFolder f;
  std::vector<std::string> names = {"a", "b", "c", "d"};
  BatchFilesDialog dialog(nullptr, f.options, names, {}, f.dir / "in");
  auto* available = Child<QListWidget>(&dialog, "1105");
  auto* inputs = Child<QListWidget>(&dialog, "1007");
  // Selected in reverse, d before b, to show that the list's order decides and not the order of
  // selection.
  available->item(3)->setSelected(true);
  available->item(1)->setSelected(true);
  Click(&dialog, "1106");  // b, d in list order
  Click(&dialog, "1099");  // then a, c
  auto texts = [&] {
    std::string s;
    for (int i = 0; i < inputs->count(); i++) s += inputs->item(i)->text().toStdString();
    return s;
  };
  EXPECT_EQ(texts(), "bdac");
  // Items 2 and 3 of "bdac" are a and c. They stay selected while they move, so the next clicks
  // need no new selection: "bacd", then "acbd".
  inputs->item(2)->setSelected(true);
  inputs->item(3)->setSelected(true);
  Click(&dialog, "1010");  // up: the block a, c
  EXPECT_EQ(texts(), "bacd");
  Click(&dialog, "1010");
  EXPECT_EQ(texts(), "acbd");
  Click(&dialog, "1010");  // the first is selected: nothing moves
  EXPECT_EQ(texts(), "acbd");
  // The block a, c is still selected and goes back. Add all had emptied the available list, so it
  // now holds just these two.
  Click(&dialog, "1107");  // back to the available list
  EXPECT_EQ(texts(), "bd");
  EXPECT_EQ(available->count(), 2);
}

TEST(BatchDialogs, OptionPagesComeBackForTheNextDialog) {
  BatchFolder f;
  std::vector<std::string> names = {"a"};
  // The pages go away with their dialog, so a second dialog has to get new ones; one round would
  // not show that.
  for (int round = 0; round < 2; round++) {
    BatchFilesDialog dialog(nullptr, f.options, names, {0}, f.dir / "in");
    for (const char* type : {"GIF", "PPM", "PGM", "JPG", "PNG"}) {
      const CodecEntry* row = EncoderAt(FindEncoder(type));
      ASSERT_NE(row, nullptr);
      EXPECT_NE(row->page, nullptr) << type << " in round " << round;
    }
  }
  EXPECT_EQ(EncoderAt(FindEncoder("GIF"))->page, nullptr);  // gone with the dialog
}

// Owns its copy of the paths and does not change it after construction, so the dialog's worker can
// read it while the test's thread goes on.
class FileInputs final : public BatchInputs {
 public:
  explicit FileInputs(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  size_t Count() const override { return paths_.size(); }
  std::string Name(size_t i) const override { return fs::path(paths_[i]).filename().string(); }
  bool Load(size_t i, PictureLoader& loader) override { return loader.LoadFile(paths_[i]) != 0; }

 private:
  std::vector<std::string> paths_;
};

TEST(BatchDialogs, PauseThenCancelClosesWithoutSummary) {
  BatchFolder f;
  // The progress dialog is opened directly here, without the steps before it, so the test makes
  // the output folder itself.
  fs::create_directory(f.dir / "out");
  BatchJob job;
  job.outputFolder = f.dir / "out";
  job.encoder = FindEncoder("PNG");
  std::vector<std::string> paths;
  for (int i = 0; i < 10; i++) paths.push_back(f.dir / ("in/p" + std::to_string(i) + ".ppm"));
  BatchProgressDialog dialog(nullptr, job, std::make_unique<FileInputs>(paths));
  // Pressed before the dialog is shown and the worker started, so the worker finds the pause
  // already set and no picture is converted.
  Click(&dialog, "3");
  EXPECT_EQ(Child<QPushButton>(&dialog, "3")->text(), "Resume");
  dialog.show();  // starts the worker, which waits
  EXPECT_TRUE(dialog.Running());
  Click(&dialog, "2");  // cancel while paused
  QElapsedTimer t;
  t.start();
  // Events are processed during the wait because the dialog lives in this thread and needs its
  // event loop to go on. After 20 seconds the loop gives up and the next check fails instead of
  // hanging.
  while (dialog.Running() && t.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  EXPECT_FALSE(dialog.Running());
  EXPECT_TRUE(dialog.totals().cancelled);
  EXPECT_TRUE(dialog.LogText().isEmpty());
  // A cancelled run closes the dialog by itself, unlike a finished one, which waits for Close.
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(fs::is_empty(f.dir / "out"));
}

}  // namespace
}  // namespace glanc
