// The logic of the "Keyboard shortcuts" and "Mouse shortcuts" pages of the options dialog:
// the working copy the user edits, the captured keys, the row colours, the conflict check
// and what OK applies.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/command_table.h"

namespace glanc {

// The rows of the command table up to the first row with a negative group, as the page
// edits them.
struct ShortcutWorkingCopy {
  std::vector<CommandEntry> entries;
};
ShortcutWorkingCopy MakeShortcutWorkingCopy();

// The keys that move in the list instead of being captured.
bool IsListMoveKey(uint32_t key);

// A key pressed in the list becomes the key of the selected row, with Ctrl and Shift as held
// (Alt cannot be captured here). False, nothing changed, for a list-moving key or a row
// outside the copy.
bool CaptureShortcutKey(ShortcutWorkingCopy& copy, int row, uint32_t key, bool ctrl, bool shift);
// A double click clears the row's key and modifiers.
void ClearShortcutKey(ShortcutWorkingCopy& copy, int row);

// The row's background: by group mod 4 light yellow, white, light blue or grey (0xRRGGBB).
uint32_t ShortcutRowBackground(int32_t group);
// Rows whose key or modifiers differ from the command table are drawn in blue text.
constexpr uint32_t kChangedRowText = 0x0000FF;
bool ShortcutRowChanged(const ShortcutWorkingCopy& copy, int row);

// The first pair of rows with the same key and modifiers (the earlier row in table order
// first); first is -1 when there is none. message is the text shown with caption "Error".
struct ShortcutConflict {
  int first = -1;
  int second = -1;
  std::string message;
};
ShortcutConflict FindShortcutConflict(const ShortcutWorkingCopy& copy);

// OK of the options dialog: without a conflict the keys of the copy go into the command
// table and the shortcut map is rebuilt. With one, nothing changes and *conflict tells
// which row the page selects.
bool ApplyShortcuts(const ShortcutWorkingCopy& copy, ShortcutConflict* conflict);

// The mouse shortcuts page: seven lists in the order left double click, middle, right,
// left + middle, left + right, left + wheel up, left + wheel down. A selection is an index
// among the mouse choices, -1 for none selected.
constexpr int kMouseActionCount = 7;
extern const std::array<const char*, kMouseActionCount> kMouseActionLabels;
std::array<int, kMouseActionCount> CurrentMouseSelections();
// Each action becomes its list's choice, none when nothing is selected.
void ApplyMouseSelections(const std::array<int, kMouseActionCount>& selections);

}  // namespace glanc
