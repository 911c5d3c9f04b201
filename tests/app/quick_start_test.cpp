/*
 * Checks the quick start text that BuildQuickStart makes from a command table and an Options
 * value. The key rows come from the table and the configurable mouse rows from the options, so the
 * page shows the bindings in force. Each test passes its own copies, changes them first and then
 * builds the page, which keeps the tests independent of each other and of any global table.
 */
#include "app/quick_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "base/key_code.h"
#include "settings/command_table.h"
#include "settings/options.h"

namespace glanc {
namespace {

using Rows = std::vector<QuickStartRow>;

// Returns a fresh copy that a test may change freely. std::copy does not check the target's size,
// so the default table must hold no more than kCommandCount entries.
std::array<CommandEntry, kCommandCount> Defaults() {
  std::array<CommandEntry, kCommandCount> table;
  auto defaults = DefaultCommandTable();
  std::copy(defaults.begin(), defaults.end(), table.begin());
  return table;
}

// The reference points into the caller's table, so writing through it changes the row in place. A
// missing command records a failure and falls back to the first row, because a reference has to
// refer to something.
CommandEntry& RowOf(std::array<CommandEntry, kCommandCount>& table, CommandId command) {
  for (CommandEntry& row : table)
    if (row.command == command) return row;
  ADD_FAILURE() << "no row for " << CommandNumber(command);
  return table[0];
}

TEST(QuickStartTest, TheDefaultsListTheMainKeysAndMouseActions) {
  const QuickStartText page = BuildQuickStart(Defaults(), Options{});
  EXPECT_EQ(page.title, "Glancerly 4.2");
  EXPECT_NE(page.about.find("picture viewer"), std::string::npos);
  ASSERT_FALSE(page.openWays.empty());
  EXPECT_NE(page.openWays[0].find("folder or an archive"), std::string::npos);
  EXPECT_EQ(page.keys, (Rows{
                           {"Ctrl+O", "Open file"},
                           {"T", "Explorer view"},
                           {"S", "Next file"},
                           {"A", "Previous file"},
                           {"Q", "First file"},
                           {"Z", "Last file"},
                           {".", "Next archive"},
                           {"Comma", "Prev archive"},
                           {"=", "Zoom in"},
                           {"-", "Zoom out"},
                           {"F", "Full screen"},
                           {"Ctrl+L", "Slide Show"},
                           {"C", "Continuous pages"},
                           {"Ctrl+E", "Edit image"},
                           {"O", "Options"},
                           {"Ctrl+Q", "Exit"},
                       }));
  // Dragging and the plain wheel come first and are not configurable actions. Left with right and
  // left with middle have no command by default and so have no row.
  EXPECT_EQ(page.mouse, (Rows{
                            {"Left button drag", "Move the picture"},
                            {"Mouse wheel", "Scroll"},
                            {"Left button double click", "Next file"},
                            {"Middle button", "Full screen"},
                            {"Right button", "Context menu"},
                            {"Left button + mouse wheel up", "Zoom out"},
                            {"Left button + mouse wheel down", "Zoom in"},
                        }));
}

// What the user set shows, not what the program ships with.
TEST(QuickStartTest, AReboundKeyAndMouseActionShowTheirNewBindings) {
  struct Case {
    const char* what;
    uint32_t key;
    uint16_t modifiers;
    Rows firstKeys;  // the first three rows
  };
  // "Next file" is the third key row by default, so three rows are enough to see its new text.
  // When its key is removed, "Previous file" moves up into third place.
  const Case cases[] = {
      {"rebound with modifiers",
       'J',
       kModCtrl | kModShift,
       {{"Ctrl+O", "Open file"}, {"T", "Explorer view"}, {"Ctrl+Shift+J", "Next file"}}},
      {"rebound to a named key",
       kVkF5,
       0,
       {{"Ctrl+O", "Open file"}, {"T", "Explorer view"}, {"F5", "Next file"}}},
      {"key removed: the row is left out",
       0,
       0,
       {{"Ctrl+O", "Open file"}, {"T", "Explorer view"}, {"A", "Previous file"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = Defaults();
    RowOf(table, kCmdNextFile).key = c.key;
    RowOf(table, kCmdNextFile).modifiers = c.modifiers;
    const QuickStartText page = BuildQuickStart(table, Options{});
    // Guards the begin() + 3 below, which needs at least three rows.
    ASSERT_GE(page.keys.size(), 3u);
    EXPECT_EQ(Rows(page.keys.begin(), page.keys.begin() + 3), c.firstKeys);
  }

  Options options;
  options.mouseMiddle = 0;  // none: not listed
  options.mouseRight = CommandNumber(kCmdExplorerView);
  const QuickStartText page = BuildQuickStart(Defaults(), options);
  // The defaults give seven rows. Without the middle button six remain, and "Right button" moves
  // from index 4 to 3.
  ASSERT_EQ(page.mouse.size(), 6u);
  EXPECT_EQ(page.mouse[3], (QuickStartRow{"Right button", "Explorer view"}));
}

TEST(QuickStartTest, WithoutAnyKeyTheKeyListIsEmpty) {
  auto table = Defaults();
  // Only the key is cleared; modifiers left in a row must not keep it listed.
  for (CommandEntry& row : table) row.key = 0;
  EXPECT_TRUE(BuildQuickStart(table, Options{}).keys.empty());
}

}  // namespace
}  // namespace glanc
