/*
 * Checks the command table from three sides: the default rows taken as a value, the live rows
 * looked up by command, and key changes written to the live rows. The live table is shared state
 * outside the fixture, so it is reset before and after each test. A key change has to show in the
 * live row, leave the defaults alone and be gone after a reset.
 */
#include "settings/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace glanc {
namespace {

class CommandTableTest : public testing::Test {
 protected:
  void SetUp() override { ResetCommandTable(); }
  void TearDown() override { ResetCommandTable(); }
};

TEST_F(CommandTableTest, RowsAreUniqueAndTheUnsavedOnesComeLast) {
  auto table = DefaultCommandTable();
  std::set<uint16_t> numbers;
  for (const CommandEntry& e : table) {
    // insert reports false for a number already in the set, so a second row for one command fails
    // here under that row's name.
    EXPECT_TRUE(numbers.insert(CommandNumber(e.command)).second) << e.name;
    EXPECT_NE(std::string(e.name), "");
    EXPECT_LE(e.key, kMaxKeyCode);
    EXPECT_LE(e.modifiers, kMaxModifiers);
  }
  // The shortcut page lists the rows up to the first one with a negative group.
  EXPECT_EQ(table[0].command, kCmdOpenFile);
  EXPECT_EQ(table[88].command, kCmdAbout);
  EXPECT_EQ(table[89].command, kCmdClearRecent);
  // Rows 0 to 87 are the listed part and 88 and 89 the tail; a row added in between shifts these
  // positions.
  for (size_t i = 0; i < 88; i++) EXPECT_GE(table[i].group, 0) << table[i].name;
  EXPECT_LT(table[88].group, 0);
  EXPECT_LT(table[89].group, 0);
}

TEST_F(CommandTableTest, DefaultKeysOfSomeRows) {
  struct Case {
    CommandId command;
    const char* name;
    uint32_t key;
    uint16_t modifiers;
    int32_t group;
  } cases[] = {
      {kCmdOpenFile, "Open file", 'O', kModCtrl, 0},
      {kCmdRedo, "Redo", 'Z', kModCtrl | kModShift, 1},
      {kCmdDeleteFile, "Delete current file", 46, 0, 0},
      {kCmdNextFile2, "Next file 2", 32, 0, 3},
      {kCmdPrevArchive, "Prev archive", 188, 0, 3},
      {kCmdNextArchive, "Next archive", 190, 0, 3},
      {kCmdZoomIn, "Zoom in", 187, 0, 4},
      {kCmdZoomOut, "Zoom out", 189, 0, 4},
      {kCmdMenuBar, "Menu bar", '0', kModCtrl, 2},
      {kCmdContextMenu, "Context menu", 0, 0, 100},
      {kCmdSetWallpaper, "Set as wallpaper", 120, 0, 6},
      {kCmdHelpContents, "Help contents", 112, 0, 9},
      {PluginCommand(0), "Plugin #1", 0, 0, 9},
      {kCmdPluginLast, "Plugin #9", 0, 0, 9},
  };
  for (const Case& c : cases) {
    const CommandEntry* e = FindCommand(c.command);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(std::string(e->name), c.name);
    EXPECT_EQ(e->key, c.key) << c.name;
    EXPECT_EQ(e->modifiers, c.modifiers) << c.name;
    EXPECT_EQ(e->group, c.group) << c.name;
  }
  // A command can exist without a row: the lookup then gives null, while the name comes back
  // empty.
  EXPECT_EQ(FindCommand(kCmdGoUp), nullptr);
  EXPECT_EQ(CommandName(kCmdGoUp), "");
  EXPECT_EQ(CommandName(kCmdExit), "Exit");
}

TEST_F(CommandTableTest, SetKeyRefusesWhatCannotBeStored) {
  EXPECT_TRUE(SetCommandKey(kCmdOptions, 'P', kModAlt | kModShift));
  EXPECT_EQ(FindCommand(kCmdOptions)->key, uint32_t('P'));
  EXPECT_EQ(FindCommand(kCmdOptions)->modifiers, kModAlt | kModShift);

  // Each call breaks one rule only, and a refusal must leave the row's old key in place.
  EXPECT_FALSE(SetCommandKey(kCmdAbout, 'A', 0));     // negative group
  EXPECT_FALSE(SetCommandKey(kCmdGoUp, 'A', 0));      // no row
  EXPECT_FALSE(SetCommandKey(kCmdOpenFile, 256, 0));  // key out of range
  EXPECT_FALSE(SetCommandKey(kCmdOpenFile, 'A', 8));  // modifiers out of range
  EXPECT_EQ(FindCommand(kCmdAbout)->key, 0u);
  EXPECT_EQ(FindCommand(kCmdOpenFile)->key, uint32_t('O'));

  // The defaults are untouched and come back on reset.
  EXPECT_EQ(DefaultCommandTable()[49].key, uint32_t('O'));
  // Up to here the live row still holds Alt+Shift+P.
  ResetCommandTable();
  EXPECT_EQ(FindCommand(kCmdOptions)->modifiers, 0);
}

}  // namespace
}  // namespace glanc
