// Dialog 147 "Options" on Qt's offscreen platform: each control set as a user would, OK, and
// the value read back from glanc.ini; the failed checks of OK; Cancel; the about box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <functional>

#include "app/gui/options_dialog.h"
#include "app/program.h"
#include "settings/command_table.h"
#include "settings/settings_file.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using Dialog = OptionsDialog;

// One control of a page, set away from its default, and the field of glanc.ini it reaches.
struct ControlCase {
  // Names the case in the trace and in failure messages; nothing looks a control up by it. The
  // numbers repeat between entries, 1024 for both the zoom delta and the picture filter, so the
  // words after them tell the cases apart.
  const char* control;
  // Runs on a freshly built dialog before OK. It has to leave the control on a valid value, or
  // accept() keeps the dialog open and the test stops there.
  std::function<void(Dialog&)> set;
  // Has to be false for default options and true once the change was saved and loaded. The check
  // for stray changes relies on this too, as it skips a predicate that already holds for a fresh
  // Options.
  std::function<bool(const Options&)> stored;
};

// Flips the box from whatever the options gave it, so one helper serves flags that start set and
// flags that start clear.
void Tick(QCheckBox* box) {
  box->setChecked(!box->isChecked());
}

// Compares as booleans, so the position of the bit does not matter: with bit 0x8 set,
// o.generalFlags & bit is 8, the left side is true, and the result is true for on = true.
bool Bit(const Options& o, uint32_t bit, bool on) {
  return ((o.generalFlags & bit) != 0) == on;
}

// The default flags as a fresh start has them, to say which way a tick turns each one.
constexpr uint32_t kFresh = Options{}.generalFlags;

// Returns the same vector on every call. The test compares the addresses of cases from two calls
// to leave out the case under test, which a copy returned by value would break.
const std::vector<ControlCase>& Cases() {
  // The predicates expect the stored value, which need not be the control's index: drag speed
  // index 3 is stored as 4 and shift multiplier index 2 also as 4. The timer slider is stored as
  // 1000 divided by its value, rounded down: 3 gives 333 and 200 gives 5.
  static const std::vector<ControlCase> cases = {
      {"1017 start-up", [](Dialog& d) { d.general.startup->setCurrentIndex(1); },
       [](const Options& o) { return Bit(o, kOptShowIntro, false); }},
      {"1036 reverse drag", [](Dialog& d) { Tick(d.general.reverseDrag); },
       [](const Options& o) { return Bit(o, kOptReverseDrag, !(kFresh & kOptReverseDrag)); }},
      {"1038 zoom to fit", [](Dialog& d) { Tick(d.general.zoomToFit); },
       [](const Options& o) {
         // The expected state is the opposite of the default. If the bit is set in kFresh, the
         // negation gives false and Bit wants it cleared; if it is clear there, Bit wants it set.
         return Bit(o, kOptZoomToFitSmaller, !(kFresh & kOptZoomToFitSmaller));
       }},
      {"1127 archive folders", [](Dialog& d) { Tick(d.general.archiveFolders); },
       [](const Options& o) { return Bit(o, kOptArchiveFolders, !(kFresh & kOptArchiveFolders)); }},
      {"1028 no archives in explorer", [](Dialog& d) { Tick(d.general.noArchives); },
       [](const Options& o) {
         return Bit(o, kOptNoArchivesInExplorer, !(kFresh & kOptNoArchivesInExplorer));
       }},
      {"1027 tooltip", [](Dialog& d) { Tick(d.general.tooltip); },
       [](const Options& o) {
         return Bit(o, kOptTooltipWhileEditing, !(kFresh & kOptTooltipWhileEditing));
       }},
      {"1026 single instance", [](Dialog& d) { Tick(d.general.singleInstance); },
       [](const Options& o) { return Bit(o, kOptSingleInstance, !(kFresh & kOptSingleInstance)); }},
      {"show tips at startup", [](Dialog& d) { Tick(d.general.showTips); },
       [](const Options& o) {
         return Bit(o, kOptShowTipsAtStartup, !(kFresh & kOptShowTipsAtStartup));
       }},
      {"1009 drag speed", [](Dialog& d) { d.general.dragSpeed->setCurrentIndex(3); },
       [](const Options& o) { return o.dragSpeed == 4; }},
      {"1024 zoom delta", [](Dialog& d) { d.general.zoomDelta->setValue(37); },
       [](const Options& o) { return o.zoomDelta == 37; }},
      {"mouse right", [](Dialog& d) { d.mouseLists[2]->setCurrentIndex(7); },
       [](const Options& o) { return o.mouseRight == 30008; }},
      {"mouse left + wheel down", [](Dialog& d) { d.mouseLists[6]->setCurrentIndex(0); },
       [](const Options& o) { return o.mouseLeftWheelDown == 0; }},
      {"1024 picture filter",
       [](Dialog& d) {
         // This page is filled when it is first shown, so it is brought up before the text is set;
         // the fill could otherwise replace the text.
         d.tabs()->setCurrentIndex(kPageFileExt);
         // The input differs on purpose from the stored form: the stars and the space are dropped
         // and the extensions end up in upper case.
         d.fileExt.pictureFilter->setText("*.png; *.gif");
       },
       [](const Options& o) { return o.pictureFilter == ".PNG;.GIF"; }},
      {"1025 archive filter",
       [](Dialog& d) {
         d.tabs()->setCurrentIndex(kPageFileExt);
         d.fileExt.archiveFilter->setText(".zip");
       },
       [](const Options& o) { return o.archiveFilter == ".ZIP"; }},
      {"1027 open dialog filter",
       [](Dialog& d) {
         d.tabs()->setCurrentIndex(kPageFileExt);
         // The open dialog filter is stored in lower case, unlike the picture and archive filters,
         // so the input here is upper case to make the conversion show.
         d.fileExt.openFilter->setText(".PNG");
       },
       [](const Options& o) { return o.openDialogFilter == ".png"; }},
      {"1041 keyboard scroll speed", [](Dialog& d) { d.scrolling.keyboardSpeed->setValue(33); },
       [](const Options& o) { return o.keyboardScrollSpeed == 33; }},
      {"1027 shift multiplier", [](Dialog& d) { d.scrolling.multiplier->setCurrentIndex(2); },
       [](const Options& o) { return o.shiftMultiplier == 4; }},
      {"1039 auto scroll speed", [](Dialog& d) { d.scrolling.autoSpeed->setValue(50); },
       [](const Options& o) { return o.autoScrollSpeed == 50; }},
      {"1038 wheel auto scroll", [](Dialog& d) { Tick(d.scrolling.wheelAutoScroll); },
       [](const Options& o) {
         return Bit(o, kOptWheelAutoScroll, !(kFresh & kOptWheelAutoScroll));
       }},
      {"1040 timer at 3", [](Dialog& d) { d.scrolling.timer->setValue(3); },
       [](const Options& o) { return o.timerInterval == 333; }},
      {"1040 timer at 200", [](Dialog& d) { d.scrolling.timer->setValue(200); },
       [](const Options& o) { return o.timerInterval == 5; }},
      {"1037 scroll bars", [](Dialog& d) { Tick(d.scrolling.scrollBars); },
       [](const Options& o) { return Bit(o, kOptScrollBars, !(kFresh & kOptScrollBars)); }},
      {"1068 no built-in codecs", [](Dialog& d) { Tick(d.advanced.noBuiltInCodecs); },
       [](const Options& o) {
         return Bit(o, kOptNoBuiltInCodecs, !(kFresh & kOptNoBuiltInCodecs));
       }},
      {"1069 apply default", [](Dialog& d) { Tick(d.advanced.applyDefault); },
       [](const Options& o) {
         return Bit(o, kOptApplyButtonDefault, !(kFresh & kOptApplyButtonDefault));
       }},
      {"no save prompt", [](Dialog& d) { Tick(d.advanced.noSavePrompt); },
       [](const Options& o) { return Bit(o, kOptNoSavePrompt, !(kFresh & kOptNoSavePrompt)); }},
      {"1071 no recent history", [](Dialog& d) { Tick(d.advanced.noRecent); },
       [](const Options& o) {
         return Bit(o, kOptNoRecentHistory, !(kFresh & kOptNoRecentHistory));
       }},
      {"1072 remember alignment", [](Dialog& d) { Tick(d.advanced.rememberAlign); },
       [](const Options& o) {
         return Bit(o, kOptRememberAlignment, !(kFresh & kOptRememberAlignment));
       }},
      {"1073 thumbnails", [](Dialog& d) { Tick(d.advanced.thumbnails); },
       [](const Options& o) {
         return Bit(o, kOptThumbnailWhileViewing, !(kFresh & kOptThumbnailWhileViewing));
       }},
      {"1053 zoom filter", [](Dialog& d) { d.advanced.zoomFilter->setCurrentIndex(6); },
       [](const Options& o) { return o.zoomFilter == 6; }},
      {"1070 undo memory", [](Dialog& d) { d.advanced.undoMemory->setText("4096"); },
       [](const Options& o) { return o.undoMemoryKb == 4096u; }},
      {"1052 print dither", [](Dialog& d) { d.advanced.printDither->setCurrentIndex(3); },
       [](const Options& o) { return o.printDither == 3; }},
  };
  return cases;
}

// Each case gets its own Program and dialog, so a change cannot carry over to the next one. The
// folder and the port are shared: the file is written again for each case, and a message from any
// case is still recorded at the end.
TEST(OptionsDialog, EveryControlReachesGlancIni) {
  test::TempFolder dir("options");
  FakePort port;
  for (const ControlCase& c : Cases()) {
    SCOPED_TRACE(c.control);
    Program program;
    CreateOptions();
    Options& o = program.options;
    {
      // The dialog lives in its own scope and is gone before the settings are saved, so what is
      // saved must already have reached the options.
      OptionsDialog dialog(nullptr, o, nullptr, port);
      c.set(dialog);
      dialog.accept();
      // A failed ASSERT returns from the whole test, so the cases after this one do not run.
      ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    RecentList folders, archives;
    ASSERT_TRUE(SaveSettingsTo(dir / "glanc.ini", folders, archives));
    // Puts the defaults back before loading, so the value checked below comes from the file and
    // not from what the dialog left in memory.
    CreateOptions();
    ASSERT_TRUE(LoadSettingsFrom(dir / "glanc.ini", folders, archives));
    EXPECT_TRUE(c.stored(o));
    // Nothing else moved: every other control's field is still as a fresh start has it.
    Options fresh;
    // A case counts as moved when its predicate is false for fresh options but true now. The two
    // timer cases share a field without disturbing each other: after 3 the interval is 333, and
    // the other case asks for 5.
    for (const ControlCase& other : Cases())
      if (other.stored(fresh) == false && &other != &c && other.stored(o))
        ADD_FAILURE() << "also changed: " << other.control;
  }
  EXPECT_TRUE(port.shown.empty());
}

TEST(OptionsDialog, ThePrintDitherChoiceSaysWhenItApplies) {
  FakePort port;
  Program program;
  CreateOptions();
  OptionsDialog dialog(nullptr, program.options, nullptr, port);
  // The dialog is never shown here, so isVisible() would be false for all its controls.
  // isVisibleTo(page) asks whether a control would show if its page did.
  QWidget* page = dialog.tabs()->widget(kPageAdvanced);
  EXPECT_TRUE(dialog.advanced.printDither->isVisibleTo(page));
  EXPECT_TRUE(dialog.advanced.printDitherNote->isVisibleTo(page));
  EXPECT_EQ(dialog.advanced.printDitherNote->text().toStdString(), kPrintDitherNote);
}

// One dialog goes through two refused OKs and one accepted one. The zoom delta of 50 is valid from
// the start and serves as the probe: it must stay out of the options until every check passes.
TEST(OptionsDialog, OkStaysOpenOnAFailedCheck) {
  FakePort port;
  Program program;
  CreateOptions();
  Options& o = program.options;
  OptionsDialog dialog(nullptr, o, nullptr, port);
  // Needed for the isVisible() checks below, which tell that OK left the dialog open.
  dialog.show();
  dialog.general.zoomDelta->setValue(50);
  dialog.advanced.undoMemory->setText("50");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.tabs()->currentIndex(), kPageAdvanced);
  ASSERT_EQ(port.shown.size(), 1u);
  EXPECT_EQ(port.shown[0].text, "Please enter value between 100 - 500000");
  EXPECT_EQ(port.shown[0].caption, "Invalid size");
  EXPECT_EQ(o.zoomDelta, 10);

  // A key pressed on the list becomes the selected row's: Ctrl+O on "Options" clashes with
  // "Open file".
  dialog.advanced.undoMemory->setText("1000");
  dialog.tabs()->setCurrentIndex(kPageKeyboard);
  // Stays -1 if no row has that name, which the ASSERT below turns into a clear failure instead of
  // a null item.
  int optionsRow = -1;
  for (int r = 0; r < dialog.shortcutList->rowCount(); r++)
    if (dialog.shortcutList->item(r, 0)->text() == "Options") optionsRow = r;
  ASSERT_GE(optionsRow, 0);
  dialog.shortcutList->selectRow(optionsRow);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, "o");
  // sendEvent delivers the key before it returns, so the row can be checked at once without
  // running the event loop.
  QApplication::sendEvent(dialog.shortcutList, &press);
  EXPECT_EQ(dialog.shortcutList->item(optionsRow, 1)->text(), "Ctrl+O");
  EXPECT_EQ(dialog.shortcutList->item(optionsRow, 1)->foreground().color(), QColor(0, 0, 255));
  // Leaves the keyboard page, so that finding it current after OK proves the failed check switched
  // to it.
  dialog.tabs()->setCurrentIndex(kPageGeneral);
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.tabs()->currentIndex(), kPageKeyboard);
  ASSERT_EQ(port.shown.size(), 2u);
  EXPECT_NE(port.shown[1].text.find("Open file and Options"), std::string::npos);
  EXPECT_EQ(dialog.shortcutList->currentRow(), 0);  // "Open file", the earlier of the two
  EXPECT_EQ(o.zoomDelta, 10);

  // A double click clears the key again; OK goes through.
  emit dialog.shortcutList->cellDoubleClicked(optionsRow, 1);
  EXPECT_EQ(dialog.shortcutList->item(optionsRow, 1)->text(), "");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Both edits arrive together with the accepted OK, including the one made before the first
  // refusal.
  EXPECT_EQ(o.zoomDelta, 50);
  EXPECT_EQ(o.undoMemoryKb, 1000u);
}

// Cancel drops the edited zoom delta but still stores the current page, and a second dialog on the
// same options opens there.
TEST(OptionsDialog, CancelKeepsOnlyTheLastPage) {
  FakePort port;
  Program program;
  CreateOptions();
  Options& o = program.options;
  {
    OptionsDialog dialog(nullptr, o, nullptr, port);
    EXPECT_EQ(dialog.tabs()->count(), 6);
    for (int i = 0; i < 6; i++)
      EXPECT_EQ(dialog.tabs()->tabText(i).toStdString(),
                kOptionsPageTitles[static_cast<size_t>(i)]);
    dialog.tabs()->setCurrentIndex(kPageMouse);
    dialog.general.zoomDelta->setValue(99);
    dialog.reject();
  }
  EXPECT_EQ(o.optionsPage, kPageMouse);
  EXPECT_EQ(o.zoomDelta, 10);
  OptionsDialog again(nullptr, o, nullptr, port);
  EXPECT_EQ(again.tabs()->currentIndex(), kPageMouse);
  // The "File ext" page is filled only once it is shown.
  EXPECT_EQ(again.fileExt.list->rowCount(), 0);
  again.tabs()->setCurrentIndex(kPageFileExt);
  EXPECT_EQ(again.fileExt.list->rowCount(), 30);
  EXPECT_EQ(again.fileExt.pictureFilter->text().toStdString(), o.pictureFilter);
}

TEST(OptionsDialog, TheAboutBoxNamesTheLibrariesAndTheirLicences) {
  QString text = AboutText();
  for (const char* name : {"Qt 6", "LGPL", "zlib", "libpng", "libjpeg-turbo", "LibTIFF",
                           "libarchive", "cairo", "SANE"})
    EXPECT_TRUE(text.contains(name)) << name;
  // Queued before ShowAbout, which blocks in its own event loop while the box is open; the timer
  // fires inside that loop, when the box is the active modal widget.
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "About Glancerly ver 4.2");
    auto* field = box->findChild<QPlainTextEdit*>("aboutText");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isReadOnly());
    // Closes the box, which lets ShowAbout return and the test end.
    static_cast<QDialog*>(box)->accept();
  });
  ShowAbout(nullptr);
}

}  // namespace
}  // namespace glanc
