/*
 * Follows a key or mouse action from its binding to the command it runs. Keys live in the command
 * table, RebuildShortcutMap turns that table into the map LookupShortcut reads, and HandleKey
 * posts the command it finds there. The key and mouse handler tests record what reaches the
 * command owners in calls, and posted commands get there only after fake.RunPosted. The remaining
 * tests cover key texts and the working copy behind the shortcut page, which leaves the live table
 * alone until ApplyShortcuts accepts it. Table, options and main frame are shared, so the tests
 * start from a reset state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_fixture.h"
#include "app/dispatch.h"
#include "app/key_handler.h"
#include "app/key_names.h"
#include "app/navigation_models.h"
#include "app/shortcut_map.h"
#include "app/shortcut_pages.h"
#include "settings/settings_file.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using enum CommandOwner;

TEST(KeyNames, KeyTextPrintsModifiersInOrderThenTheName) {
  struct Case {
    uint32_t key;
    uint16_t modifiers;
    const char* text;
  };
  // Modifiers print as Alt, Ctrl, Shift, whatever order they were combined in. A code without a
  // name prints as its number in parentheses, such as (1), and key 0 gives an empty text even with
  // Ctrl set.
  const Case cases[] = {
      {90, kModCtrl | kModShift, "Ctrl+Shift+Z"},
      {65, kModAlt | kModCtrl | kModShift, "Alt+Ctrl+Shift+A"},
      {188, 0, "Comma"},
      {107, 0, "+ (Num)"},
      {109, 0, "- (Num)"},
      {96, 0, "NUMPAD0"},
      {105, kModShift, "Shift+NUMPAD9"},
      {112, 0, "F1"},
      {123, 0, "F12"},
      {124, 0, "|"},  // F13 and up print as their characters
      {46, 0, "Del"},
      {32, 0, "Space"},
      {27, 0, "Esc"},
      {187, 0, "="},
      {189, kModCtrl, "Ctrl+-"},
      {220, 0, "\\"},
      {222, 0, "'"},
      {49, kModShift, "Shift+1"},
      {226, 0, "(226)"},  // a byte above 127 alone would not be text
      {1, 0, "(1)"},
      {0, kModCtrl, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyText(c.key, c.modifiers), c.text) << c.key;
}

TEST(KeyNames, MenuTextAddsTheKeyAfterATab) {
  // There is no fixture here to reset the shared table, so the test does it before reading default
  // keys.
  ResetCommandTable();
  EXPECT_EQ(MenuText(*FindCommand(kCmdRedo)), "Redo\tCtrl+Shift+Z");
  EXPECT_EQ(MenuText(*FindCommand(kCmdPrevArchive)), "Prev archive\tComma");
  // A command without a key gets no tab either.
  EXPECT_EQ(MenuText(*FindCommand(kCmdRepeatLast)), "Repeat last command");
}

class ShortcutMapTest : public CommandFixture {};

TEST_F(ShortcutMapTest, DefaultKeysFindTheirCommands) {
  EXPECT_EQ(LookupShortcut('O', kModCtrl), kCmdOpenFile);
  EXPECT_EQ(LookupShortcut('O', 0), kCmdOptions);
  EXPECT_EQ(LookupShortcut('Z', kModCtrl | kModShift), kCmdRedo);
  EXPECT_EQ(LookupShortcut(kVkSpace, 0), kCmdNextFile2);
  EXPECT_EQ(LookupShortcut(kVkComma, 0), kCmdPrevArchive);
  // Modifiers must match exactly: O is bound both alone and with Ctrl, yet Alt+O finds nothing.
  EXPECT_EQ(LookupShortcut('O', kModAlt), kCmdNone);
  // Values outside the range of the map, here key 300 and then modifiers 16, must give no command.
  EXPECT_EQ(LookupShortcut(300, 0), kCmdNone);
  EXPECT_EQ(LookupShortcut('A', 16), kCmdNone);
}

TEST_F(ShortcutMapTest, TheLaterEntryWinsADuplicateKey) {
  ASSERT_TRUE(SetCommandKey(kCmdExplorerView, 'Q', 0));    // row 23; "First file" is row 28
  ASSERT_TRUE(SetCommandKey(kCmdOpenFile, kVkF1 + 8, 0));  // F9, the key of row 52
  // Lookups read the map and not the table, so changed keys need a rebuild. A later row replaces
  // an earlier one with the same key.
  RebuildShortcutMap();
  EXPECT_EQ(LookupShortcut('Q', 0), kCmdFirstFile);
  EXPECT_EQ(LookupShortcut(kVkF1 + 8, 0), kCmdSetWallpaper);
  EXPECT_EQ(LookupShortcut('T', 0), kCmdNone);  // the old key of "Explorer view" is free
}

TEST_F(ShortcutMapTest, DuplicateKeysReadFromTheSettingsFileRunTheLaterEntry) {
  test::TempFolder temp("shortcut");
  const std::string path = temp / "glanc.ini";
  ASSERT_TRUE(SetCommandKey(kCmdNextFile, 'M', kModCtrl));
  ASSERT_TRUE(SetCommandKey(kCmdNextSeries, 'M', kModCtrl));
  ASSERT_TRUE(SaveSettingsTo(path, {}, {}));
  // Drops the two bindings just saved, so the duplicate can only come back from the file.
  ResetCommandTable();
  RecentList folders, archives;
  ASSERT_TRUE(LoadSettingsFrom(path, folders, archives));
  RebuildShortcutMap();
  EXPECT_EQ(LookupShortcut('M', kModCtrl), kCmdNextSeries);  // row 39 after row 30
}

// Adds a recording view to the command fixture, so a test can tell keys sent to the view from
// commands sent to their owners.
class KeyHandlerTest : public CommandFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first, as the recording and the main frame's view are placed on top of
    // it.
    CommandFixture::SetUp();
    RecordOwners();
    view.keyDown = [this](uint32_t key) { viewKeys.push_back(key); };
    // Key-up events are stored with 1000 added, which keeps them apart from key-downs in one list:
    // 37 down is 37, its release 1037.
    view.keyUp = [this](uint32_t key) { viewKeys.push_back(1000 + key); };
    TheMainFrame().panes.view = &view;
  }
  KeyResult Down(uint32_t key, uint16_t modifiers = 0, KeySource source = KeySource::kMainWindow) {
    return HandleKey(source, {KeyMessage::kKeyDown, key, modifiers});
  }
  std::vector<uint32_t> viewKeys;
};

TEST_F(KeyHandlerTest, AMappedKeyIsPostedAsACommand) {
  EXPECT_EQ(Down('S'), KeyResult::kConsumed);
  EXPECT_TRUE(calls.empty());  // posted, not run
  // The handler only queues the command. Running the queue delivers it, and RunPosted returns how
  // many commands it ran.
  fake.RunPosted();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(kNavigation, kCmdNextFile));
}

TEST_F(KeyHandlerTest, AnUnmappedKeyGetsDefaultProcessing) {
  EXPECT_EQ(Down('J'), KeyResult::kDefault);
  EXPECT_EQ(fake.RunPosted(), 0);
}

TEST_F(KeyHandlerTest, ArrowsAlwaysScrollTheViewAndNeverReachTheMap) {
  // Gives Ctrl+Left a command on purpose. The arrow must still scroll, which shows that the
  // handler takes scroll keys before it asks the map.
  ASSERT_TRUE(SetCommandKey(kCmdOptions, kVkLeft, kModCtrl));
  RebuildShortcutMap();
  EXPECT_EQ(Down(kVkLeft, kModCtrl), KeyResult::kConsumed);
  EXPECT_EQ(Down(kVkPageDown), KeyResult::kConsumed);
  EXPECT_EQ(HandleKey(KeySource::kView, {KeyMessage::kKeyUp, kVkLeft, 0}), KeyResult::kConsumed);
  EXPECT_EQ(fake.RunPosted(), 0);
  EXPECT_EQ(viewKeys, (std::vector<uint32_t>{kVkLeft, kVkPageDown, 1000 + kVkLeft}));

  // In explorer mode the key is still consumed, but neither the view nor the map gets it.
  TheMainFrame().viewMode = ViewMode::Explorer;
  viewKeys.clear();
  EXPECT_EQ(Down(kVkLeft, kModCtrl), KeyResult::kConsumed);
  EXPECT_TRUE(viewKeys.empty());
  EXPECT_EQ(fake.RunPosted(), 0);
}

TEST_F(KeyHandlerTest, AltLetterGoesToTheMenuAccessKeysOnly) {
  // Even a binding for Alt+F must lose to the menu. Returning kDefault leaves the key to the
  // system's menu handling.
  ASSERT_TRUE(SetCommandKey(kCmdOptions, 'F', kModAlt));
  RebuildShortcutMap();
  EXPECT_EQ(HandleKey(KeySource::kMainWindow, {KeyMessage::kSysKeyDown, 'F', kModAlt}),
            KeyResult::kDefault);
  EXPECT_EQ(HandleKey(KeySource::kMainWindow, {KeyMessage::kChar, 'f', 0}), KeyResult::kDefault);
  EXPECT_EQ(fake.RunPosted(), 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(KeyHandlerTest, EnterTabAndEsc) {
  EXPECT_EQ(Down(kVkTab), KeyResult::kConsumed);
  EXPECT_TRUE(calls.empty());

  // Enter runs its command at once, so calls is filled without RunPosted. The same holds for Esc
  // below.
  EXPECT_EQ(Down(kVkEnter), KeyResult::kConsumed);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(kNavigation, kCmdFolderComboEnter));

  struct EscCase {
    ViewMode mode;
    std::vector<std::pair<CommandOwner, CommandId>> expected;
  };
  // Esc goes back one step according to the view mode: a slide show is toggled off and a picture
  // returns to the explorer view. In explorer mode nothing is left to close, but the key is
  // consumed all the same.
  const EscCase escapes[] = {
      {ViewMode::SlideShow, {{kSlideShow, kCmdSlideShow}}},
      {ViewMode::Picture, {{kLayout, kCmdExplorerView}}},
      {ViewMode::Explorer, {}},
  };
  for (const EscCase& c : escapes) {
    calls.clear();
    TheMainFrame().viewMode = c.mode;
    EXPECT_EQ(Down(kVkEscape), KeyResult::kConsumed);
    EXPECT_EQ(calls, c.expected) << static_cast<int>(c.mode);
  }
}

TEST_F(KeyHandlerTest, ThePictureListPaneKeepsItsListKeys) {
  // The list keys below are tested with the pane showing, and kToList hands them to the list
  // control instead of scrolling the picture.
  TheNavigationModels().pane.visible = true;
  EXPECT_EQ(Down(kVkPageUp, 0, KeySource::kPictureListPane), KeyResult::kToList);
  EXPECT_EQ(Down(kVkDown, 0, KeySource::kPictureListPane), KeyResult::kToList);
  EXPECT_EQ(Down(kVkEnter, 0, KeySource::kPictureListPane), KeyResult::kToList);
  EXPECT_TRUE(viewKeys.empty());
  // Home and End take the common path: they scroll the view.
  EXPECT_EQ(Down(kVkHome, 0, KeySource::kPictureListPane), KeyResult::kConsumed);
  EXPECT_EQ(viewKeys, (std::vector<uint32_t>{kVkHome}));
  // Mapped letters still work while the list has the focus.
  EXPECT_EQ(Down('S', 0, KeySource::kPictureListPane), KeyResult::kConsumed);
  EXPECT_EQ(fake.RunPosted(), 1);
}

class MouseTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    RecordOwners();
  }
};

TEST_F(MouseTest, ActionsAndTheirFallbacks) {
  Options& o = TheOptions();
  struct Case {
    const char* what;
    MouseEvent event;
    bool leftHeld;
    int delta;
    bool editMode;
    CommandId expected;
  };
  // With the left button held, right and middle use their combined action if one is set and
  // otherwise their plain one. A wheel delta above zero counts as up, and zero or less as down. In
  // edit mode a double click gives no command.
  const Case defaults[] = {
      {"double click", MouseEvent::kLeftDoubleClick, false, 0, false, kCmdNextFile},
      {"double click in edit mode", MouseEvent::kLeftDoubleClick, false, 0, true, kCmdNone},
      {"right", MouseEvent::kRightDown, false, 0, false, kCmdContextMenu},
      {"left + right without its own", MouseEvent::kRightDown, true, 0, false, kCmdContextMenu},
      {"middle", MouseEvent::kMiddleDown, false, 0, false, kCmdFullScreen},
      {"left + middle without its own", MouseEvent::kMiddleDown, true, 0, false, kCmdFullScreen},
      {"wheel away with the left button", MouseEvent::kWheel, true, 120, false, kCmdZoomOut},
      {"wheel toward with the left button", MouseEvent::kWheel, true, -120, false, kCmdZoomIn},
      {"wheel zero counts as down", MouseEvent::kWheel, true, 0, false, kCmdZoomIn},
      {"wheel alone", MouseEvent::kWheel, false, 120, false, kCmdNone},
  };
  for (const Case& c : defaults)
    EXPECT_EQ(MouseCommand(c.event, c.leftHeld, c.delta, c.editMode), c.expected) << c.what;

  o.mouseLeftRight = CommandNumber(kCmdLastFile);
  o.mouseLeftMiddle = CommandNumber(kCmdAlignLeft);
  // Unlike the buttons, a wheel action set to 0 has no fallback.
  o.mouseLeftWheelUp = 0;
  EXPECT_EQ(MouseCommand(MouseEvent::kRightDown, true, 0, false), kCmdLastFile);
  EXPECT_EQ(MouseCommand(MouseEvent::kMiddleDown, true, 0, false), kCmdAlignLeft);
  EXPECT_EQ(MouseCommand(MouseEvent::kWheel, true, 120, false), kCmdNone);  // to the view
}

TEST_F(MouseTest, ActionsRunThroughTheDispatcher) {
  // Returns true because the action was handled, though no recorded owner sees it.
  EXPECT_TRUE(RunMouseAction(MouseEvent::kRightDown, true, 0, false));
  ASSERT_EQ(calls.size(), 0u);  // the context menu is this module's: no popup hook here
  EXPECT_TRUE(RunMouseAction(MouseEvent::kWheel, true, 120, false));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(kView, kCmdZoomOut));
  // False tells the caller that the wheel turn was not used.
  EXPECT_FALSE(RunMouseAction(MouseEvent::kWheel, false, 120, false));
}

TEST(MouseChoices, TheListOfTwentySevenInItsOrder) {
  EXPECT_EQ(MouseChoice(0), kCmdNone);
  EXPECT_EQ(MouseChoice(1), kCmdContextMenu);
  EXPECT_EQ(MouseChoice(17), kCmdFullScreen);
  EXPECT_EQ(MouseChoice(26), kCmdDirectoryTree);
  // Valid positions are 0 to 26. Position 27 gives kCmdNone, just like the real entry 0, so the
  // result alone cannot tell them apart.
  EXPECT_EQ(MouseChoice(27), kCmdNone);
  EXPECT_EQ(MouseChoiceIndex(CommandNumber(kCmdZoomOut)), 14);
  // A command that is not on the list has no position and gives -1.
  EXPECT_EQ(MouseChoiceIndex(CommandNumber(kCmdOptions)), -1);
}

class ShortcutPageTest : public CommandFixture {};

TEST_F(ShortcutPageTest, TheWorkingCopyStopsBeforeTheFixedRows) {
  ShortcutWorkingCopy copy = MakeShortcutWorkingCopy();
  // The last two rows of the table are fixed and left out, so the copy ends with the eighth plugin
  // command.
  ASSERT_EQ(copy.entries.size(), kCommandCount - 2);
  EXPECT_EQ(copy.entries.back().command, PluginCommand(8));
}

TEST_F(ShortcutPageTest, CapturingClearingAndColours) {
  ShortcutWorkingCopy copy = MakeShortcutWorkingCopy();
  int row = 2;  // "Save in previous folder", no key
  // These keys are refused even with Ctrl held, and a refused key must leave the row as it was.
  for (uint32_t key : {kVkTab, kVkEnter, kVkPageUp, kVkPageDown, kVkUp, kVkDown})
    EXPECT_FALSE(CaptureShortcutKey(copy, row, key, true, false)) << key;
  EXPECT_FALSE(ShortcutRowChanged(copy, row));
  EXPECT_TRUE(CaptureShortcutKey(copy, row, kVkLeft, true, true));
  EXPECT_EQ(copy.entries[2].key, kVkLeft);
  EXPECT_EQ(copy.entries[2].modifiers, kModCtrl | kModShift);
  EXPECT_TRUE(ShortcutRowChanged(copy, row));
  // A row past the end is refused without touching the copy.
  EXPECT_FALSE(CaptureShortcutKey(copy, 1000, 'A', false, false));
  ClearShortcutKey(copy, 0);
  EXPECT_EQ(copy.entries[0].key, 0u);
  EXPECT_EQ(copy.entries[0].modifiers, 0);

  // Four colours repeat by row number modulo 4: row 100 has remainder 0 and looks like row 0, and
  // row 9 has remainder 1 and looks like row 1.
  EXPECT_EQ(ShortcutRowBackground(0), 0xFAFA5Cu);
  EXPECT_EQ(ShortcutRowBackground(1), 0xFFFFFFu);
  EXPECT_EQ(ShortcutRowBackground(2), 0xCCECFFu);
  EXPECT_EQ(ShortcutRowBackground(3), 0xCCCCCCu);
  EXPECT_EQ(ShortcutRowBackground(100), 0xFAFA5Cu);
  EXPECT_EQ(ShortcutRowBackground(9), 0xFFFFFFu);
}

TEST_F(ShortcutPageTest, AConflictKeepsTheDialogOpenAndNamesBothCommands) {
  ShortcutWorkingCopy copy = MakeShortcutWorkingCopy();
  int options = -1;
  for (size_t i = 0; i < copy.entries.size(); i++)
    if (copy.entries[i].command == kCmdOptions) options = static_cast<int>(i);
  ASSERT_GE(options, 0);
  ASSERT_TRUE(CaptureShortcutKey(copy, options, 'O', true, false));
  ShortcutConflict conflict;
  EXPECT_FALSE(ApplyShortcuts(copy, &conflict));
  // Rows are reported in table order, so "Open file" in row 0 comes first although Options was the
  // one edited.
  EXPECT_EQ(conflict.first, 0);
  EXPECT_EQ(conflict.second, options);
  EXPECT_EQ(conflict.message,
            "Open file and Options use the same shortcut key.\nPlease change one of them");
  EXPECT_EQ(FindCommand(kCmdOptions)->modifiers, 0);  // nothing applied
  EXPECT_EQ(LookupShortcut('O', kModCtrl), kCmdOpenFile);

  // The same copy is corrected and applied again, as a user would do in the open dialog.
  // ApplyShortcuts then updates both the table and the map.
  ClearShortcutKey(copy, 0);
  EXPECT_TRUE(ApplyShortcuts(copy, &conflict));
  EXPECT_EQ(LookupShortcut('O', kModCtrl), kCmdOptions);
  EXPECT_EQ(FindCommand(kCmdOpenFile)->key, 0u);
}

TEST_F(ShortcutPageTest, MouseSelectionsRoundTrip) {
  auto selections = CurrentMouseSelections();
  // Positions in the choice list, one for each mouse action. 17 is full screen for the middle
  // button, 14 is zoom out for the wheel, and 0 means no command.
  EXPECT_EQ(selections, (std::array<int, kMouseActionCount>{7, 17, 1, 0, 0, 14, 13}));
  selections[3] = 9;   // left + middle: Prev archive
  // An empty selection is stored as command number 0, the same as choosing none.
  selections[0] = -1;  // nothing selected: none
  ApplyMouseSelections(selections);
  EXPECT_EQ(TheOptions().mouseLeftMiddle, CommandNumber(kCmdPrevArchive));
  EXPECT_EQ(TheOptions().mouseLeftDoubleClick, 0);
}

}  // namespace
}  // namespace glanc
