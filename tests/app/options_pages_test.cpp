/*
 * Drives the options dialog's values without a window. OpenOptionsPages copies the Options into
 * page values, a test edits them as the user would, and ApplyOptionsPages or CancelOptionsPages
 * plays the part of OK or Cancel. OK checks the undo memory and the shortcut keys before it stores
 * values, so a refused OK has to leave the Options alone. The Program is built first, then
 * CreateOptions fills in the defaults, which the tests reach through program.options. A fake
 * stands in for the desktop and logs what it is told to change.
 */
#include "app/options_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_handler.h"
#include "app/program.h"
#include "app/shortcut_map.h"
#include "settings/command_table.h"
#include "settings/settings_file.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

// The desktop's associations, written down.
struct FakeAssociations final : FileAssociations {
  std::vector<std::string> calls;
  // Fixed for the whole test: SetAssociation logs a change but does not write it back here.
  std::vector<std::string> associated = {".JPG"};
  bool desktop = false;
  bool sendToPlace = false;
  bool IsAssociated(std::string_view ext) override {
    return std::find(associated.begin(), associated.end(), ext) != associated.end();
  }
  void SetAssociation(std::string_view ext, bool on) override {
    calls.push_back(std::string(on ? "on " : "off ") + std::string(ext));
  }
  bool RegisterProgram() override {
    calls.push_back("register");
    return true;
  }
  void AssociationsChanged() override { calls.push_back("changed"); }
  // The desktop is a place in every case, while the other launcher depends on sendToPlace, so a
  // test can offer a launcher that has nowhere to go.
  bool HasLauncherPlace(Launcher place) override {
    return place == Launcher::kDesktop || sendToPlace;
  }
  bool HasLauncher(Launcher place) override { return place == Launcher::kDesktop && desktop; }
  bool SetLauncher(Launcher place, bool on) override {
    calls.push_back(std::string(place == Launcher::kDesktop ? "desktop " : "send to ") +
                    (on ? "on" : "off"));
    return true;
  }
};

// Finds a row by its command instead of a fixed index, so the tests survive a reordered table.
// Returns -1 when the command has no row.
int KeyRow(const ShortcutWorkingCopy& copy, CommandId command) {
  for (size_t i = 0; i < copy.entries.size(); i++)
    if (copy.entries[i].command == command) return static_cast<int>(i);
  return -1;
}

TEST(OptionsPages, TheTimerSliderNeverGivesLessThanOneMillisecond) {
  struct Case {
    int position;
    int32_t interval;
  };
  // The interval is 1000 divided by the position, cut to a whole number, so 3 gives 333. Positions
  // below 1 act like 1 and those above 200 like 200, which is why 0 gives 1000 and 999 gives 5.
  for (Case c : {Case{200, 5}, Case{3, 333}, Case{1, 1000}, Case{100, 10}, Case{0, 1000},
                 Case{-7, 1000}, Case{999, 5}}) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(TimerIntervalOf(c.position), c.interval);
  }
  struct Back {
    int32_t interval;
    int position;
  };
  // The way back divides 1000 by the interval and keeps the result within 1 to 200. Interval 5000
  // would give 0 and becomes 1; zero and negative intervals cannot be divided sensibly and land on
  // 200.
  for (Back b : {Back{5, 200}, Back{333, 3}, Back{1, 200}, Back{0, 200}, Back{-3, 200},
                 Back{1000, 1}, Back{5000, 1}}) {
    SCOPED_TRACE(b.interval);
    EXPECT_EQ(TimerSliderPosition(b.interval), b.position);
  }
}

TEST(OptionsPages, UndoMemoryOutOfRangeStopsOkOnTheAdvancedPage) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Both limits are tested from each side. 4294967396 is 2 to the 32nd plus 100, so a parser that
  // wrapped at 32 bits would see a valid 100. "-200" matters too, as std::stoul alone would accept
  // the minus sign.
  for (Case c : {Case{"50", false}, Case{"99", false}, Case{"100", true}, Case{"500000", true},
                 Case{"500001", false}, Case{"", false}, Case{"12ab", false}, Case{"-200", false},
                 Case{"4294967396", false}}) {
    SCOPED_TRACE(c.text);
    // A new Program for each case, because an accepted case changes the options that a refused one
    // compares with the defaults.
    Program program;
    CreateOptions();
    Options& o = program.options;
    OptionsPages pages = OpenOptionsPages(o);
    pages.advanced.undoMemory = c.text;
    pages.general.zoomDelta = 40;
    // OK is pressed on the general page, so the result must name the page at fault and not the one
    // in view.
    pages.page = kPageGeneral;
    OptionsOkResult r = ApplyOptionsPages(pages, o, nullptr);
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(o.undoMemoryKb, std::stoul(c.text));
      EXPECT_EQ(o.zoomDelta, 40);
      continue;
    }
    EXPECT_EQ(r.page, kPageAdvanced);
    EXPECT_EQ(r.message, "Please enter value between 100 - 500000");
    EXPECT_EQ(r.caption, "Invalid size");
    EXPECT_EQ(r.focus, OptionsOkResult::Focus::kUndoMemory);
    // Nothing after the check was applied.
    EXPECT_EQ(o.undoMemoryKb, 32768u);
    EXPECT_EQ(o.zoomDelta, 10);
  }
}

TEST(OptionsPages, AShortcutConflictStopsOkWithNothingElseApplied) {
  Program program;
  CreateOptions();
  Options& o = program.options;
  OptionsPages pages = OpenOptionsPages(o);
  int options = KeyRow(pages.keys, kCmdOptions);
  ASSERT_GE(options, 0);
  // Ctrl+O is already the key of "Open file", so this makes a duplicate. The two flags are Ctrl
  // and Shift.
  ASSERT_TRUE(CaptureShortcutKey(pages.keys, options, 'O', true, false));
  pages.general.zoomDelta = 33;
  pages.mouse[0] = 0;
  OptionsOkResult r = ApplyOptionsPages(pages, o, nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.page, kPageKeyboard);
  EXPECT_EQ(r.caption, "Error");
  EXPECT_NE(r.message.find("Open file and Options"), std::string::npos) << r.message;
  // The row to select is the first of the two in table order, not the one the user just edited.
  EXPECT_EQ(r.shortcutRow, KeyRow(pages.keys, kCmdOpenFile));
  EXPECT_EQ(o.zoomDelta, 10);
  // The options hold a command number, whereas pages.mouse holds a position in the choice list.
  EXPECT_EQ(o.mouseLeftDoubleClick, 30008);

  // Cleared again, OK goes through and the new key is live.
  ClearShortcutKey(pages.keys, KeyRow(pages.keys, kCmdOpenFile));
  EXPECT_TRUE(ApplyOptionsPages(pages, o, nullptr).ok);
  // OK rebuilds the shortcut map itself; the lookup works without a separate rebuild.
  EXPECT_EQ(LookupShortcut('O', kModCtrl), kCmdOptions);
  EXPECT_EQ(o.mouseLeftDoubleClick, 0);
}

TEST(OptionsPages, TheFileExtPageActsOnlyWhenItWasShown) {
  Program program;
  CreateOptions();
  Options& o = program.options;
  FakeAssociations desktop;
  // Only the mouse page changed: no association is touched, not even read.
  OptionsPages mouseOnly = OpenOptionsPages(o);
  mouseOnly.mouse[1] = 3;
  ASSERT_TRUE(ApplyOptionsPages(mouseOnly, o, &desktop).ok);
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_EQ(o.mouseMiddle, CommandNumber(MouseChoice(3)));

  OptionsPages pages = OpenOptionsPages(o);
  // Filling the page is what counts as showing it. Without this call OK would leave the
  // associations alone, as in the first half of the test.
  FillFileExtPage(pages, o, &desktop);
  FileExtPageValues& f = pages.fileExt;
  // Must be an ASSERT, since the checks below index up to row 29.
  ASSERT_EQ(f.rows.size(), 30u);
  EXPECT_EQ(f.rows[0].extension, ".BMP");
  EXPECT_EQ(f.rows[29].extension, ".CBR");
  EXPECT_TRUE(f.rows[8].associated);  // .JPG
  EXPECT_TRUE(f.desktopPlace);
  EXPECT_FALSE(f.sendToPlace);
  ToggleAssociation(f, 0);   // .BMP on
  ToggleAssociation(f, 8);   // .JPG off
  ToggleAssociation(f, 29);  // .CBR on and off again: unchanged
  ToggleAssociation(f, 29);
  // Rows run from 0 to 29, so 30 is one past the end and must be ignored.
  ToggleAssociation(f, 30);  // no such row
  f.desktopLauncher = true;
  f.sendToLauncher = true;  // no such place: left alone
  // The stored filter loses its stars and spaces and is put in capitals. The next one is 600
  // characters long and is cut to 511.
  f.pictureFilter = "*.png; *.Jpg";
  f.openDialogFilter = std::string(600, 'x');
  ASSERT_TRUE(ApplyOptionsPages(pages, o, &desktop).ok);
  // The order counts: the program is registered before its first extension, the changed rows
  // follow in row order, and the desktop is notified once after them. The launcher comes last.
  // .CBR is missing because its two toggles cancel out.
  EXPECT_EQ(desktop.calls,
            (std::vector<std::string>{"register", "on .BMP", "off .JPG", "changed", "desktop on"}));
  EXPECT_EQ(o.pictureFilter, ".PNG;.JPG");
  EXPECT_EQ(o.openDialogFilter.size(), 511u);

  UseDefaultFilters(f);
  EXPECT_EQ(f.pictureFilter, DefaultPictureFilter());
  EXPECT_EQ(f.archiveFilter, DefaultArchiveFilter());
}

TEST(OptionsPages, CancelKeepsOnlyThePageShownLast) {
  Program program;
  CreateOptions();
  Options& o = program.options;
  OptionsPages pages = OpenOptionsPages(o);
  EXPECT_EQ(pages.page, 0);
  pages.page = kPageScrolling;
  pages.general.zoomDelta = 77;
  // A value that would stop OK. Cancel must still store the page.
  pages.advanced.undoMemory = "1";
  CancelOptionsPages(pages, o);
  EXPECT_EQ(o.optionsPage, kPageScrolling);
  EXPECT_EQ(o.zoomDelta, 10);
  EXPECT_EQ(OpenOptionsPages(o).page, kPageScrolling);
  // A stored page past the last tab opens the first.
  o.optionsPage = 9;
  EXPECT_EQ(OpenOptionsPages(o).page, 0);
}

TEST(OptionsPages, EveryValueReachesGlancIniAndComesBack) {
  test::TempFolder dir("options");
  Program program;
  CreateOptions();
  Options& o = program.options;
  OptionsPages pages = OpenOptionsPages(o);
  // With no desktop given, the filters are still filled in and saved.
  FillFileExtPage(pages, o, nullptr);
  pages.page = kPageAdvanced;
  GeneralPageValues& g = pages.general;
  g.startup = 1;
  // Flags are flipped instead of set, so no default can pass for a saved value.
  g.reverseDrag = !g.reverseDrag;
  g.zoomToFitSmaller = !g.zoomToFitSmaller;
  g.archiveFolders = !g.archiveFolders;
  g.noArchivesInExplorer = !g.noArchivesInExplorer;
  g.tooltipWhileEditing = !g.tooltipWhileEditing;
  g.singleInstance = !g.singleInstance;
  g.showTips = !g.showTips;
  g.dragSpeed = 3;
  g.zoomDelta = 25;
  // Seven different choices, so that two swapped mouse fields would show up.
  pages.mouse = {1, 2, 3, 4, 5, 6, 7};
  pages.fileExt.pictureFilter = ".PNG;.GIF";
  pages.fileExt.archiveFilter = ".ZIP";
  pages.fileExt.openDialogFilter = ".png";
  ScrollingPageValues& s = pages.scrolling;
  s.keyboardSpeed = 12;
  s.shiftMultiplier = 3;
  s.autoSpeed = 44;
  s.wheelAutoScroll = !s.wheelAutoScroll;
  s.timerPosition = 3;
  s.scrollBars = !s.scrollBars;
  AdvancedPageValues& a = pages.advanced;
  a.noBuiltInCodecs = !a.noBuiltInCodecs;
  a.applyButtonDefault = !a.applyButtonDefault;
  a.noRecentHistory = !a.noRecentHistory;
  a.rememberAlignment = !a.rememberAlignment;
  a.thumbnailWhileViewing = !a.thumbnailWhileViewing;
  a.zoomFilter = 4;
  a.undoMemory = "2048";
  a.printDither = 2;
  ASSERT_TRUE(ApplyOptionsPages(pages, o, nullptr).ok);
  // The options store real values, not list positions: slider position 3 becomes 333 ms, drag
  // speed entry 3 becomes 4 and shift multiplier entry 3 becomes 5.
  EXPECT_EQ(o.timerInterval, 333);
  EXPECT_EQ(o.dragSpeed, 4);
  EXPECT_EQ(o.shiftMultiplier, 5);

  RecentList folders, archives;
  ASSERT_TRUE(SaveSettingsTo(dir / "glanc.ini", folders, archives));
  // Puts the defaults back between saving and loading, so whatever matches below must have come
  // from the file.
  CreateOptions();
  ASSERT_TRUE(LoadSettingsFrom(dir / "glanc.ini", folders, archives));
  OptionsPages back = OpenOptionsPages(o);
  FillFileExtPage(back, o, nullptr);
  EXPECT_EQ(back.page, kPageAdvanced);
  const GeneralPageValues& g2 = back.general;
  EXPECT_EQ(std::tie(g2.startup, g2.reverseDrag, g2.zoomToFitSmaller, g2.archiveFolders,
                     g2.noArchivesInExplorer, g2.tooltipWhileEditing, g2.singleInstance,
                     g2.showTips, g2.dragSpeed, g2.zoomDelta),
            std::tie(g.startup, g.reverseDrag, g.zoomToFitSmaller, g.archiveFolders,
                     g.noArchivesInExplorer, g.tooltipWhileEditing, g.singleInstance, g.showTips,
                     g.dragSpeed, g.zoomDelta));
  EXPECT_EQ(back.mouse, pages.mouse);
  EXPECT_EQ(back.fileExt.pictureFilter, ".PNG;.GIF");
  EXPECT_EQ(back.fileExt.archiveFilter, ".ZIP");
  EXPECT_EQ(back.fileExt.openDialogFilter, ".png");
  const ScrollingPageValues& s2 = back.scrolling;
  EXPECT_EQ(std::tie(s2.keyboardSpeed, s2.shiftMultiplier, s2.autoSpeed, s2.wheelAutoScroll,
                     s2.timerPosition, s2.scrollBars),
            std::tie(s.keyboardSpeed, s.shiftMultiplier, s.autoSpeed, s.wheelAutoScroll,
                     s.timerPosition, s.scrollBars));
  const AdvancedPageValues& a2 = back.advanced;
  EXPECT_EQ(
      std::tie(a2.noBuiltInCodecs, a2.applyButtonDefault, a2.noRecentHistory, a2.rememberAlignment,
               a2.thumbnailWhileViewing, a2.zoomFilter, a2.undoMemory, a2.printDither),
      std::tie(a.noBuiltInCodecs, a.applyButtonDefault, a.noRecentHistory, a.rememberAlignment,
               a.thumbnailWhileViewing, a.zoomFilter, a.undoMemory, a.printDither));
}

TEST(OptionsPages, StoredValuesOutOfRangeShowNoSelection) {
  Program program;
  CreateOptions();
  Options& o = program.options;
  // Each of these four has no matching entry in its list, and the page shows that as -1. OK must
  // not take -1 for a choice and overwrite the stored value.
  o.dragSpeed = 9;
  o.shiftMultiplier = 1;
  o.printDither = 7;
  o.zoomFilter = -2;
  OptionsPages pages = OpenOptionsPages(o);
  EXPECT_EQ(pages.general.dragSpeed, -1);
  EXPECT_EQ(pages.scrolling.shiftMultiplier, -1);
  EXPECT_EQ(pages.advanced.printDither, -1);
  EXPECT_EQ(pages.advanced.zoomFilter, -1);
  // Left unselected, OK keeps them as they were.
  ASSERT_TRUE(ApplyOptionsPages(pages, o, nullptr).ok);
  EXPECT_EQ(o.dragSpeed, 9);
  EXPECT_EQ(o.shiftMultiplier, 1);
  EXPECT_EQ(o.printDither, 7);
  EXPECT_EQ(o.zoomFilter, -2);
}

}  // namespace
}  // namespace glanc
