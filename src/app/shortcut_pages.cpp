/*
 * The options dialog edits a copy of the command table's leading rows, and nothing reaches the
 * live table until ApplyShortcuts finds no two rows with the same key and modifiers. Row numbers
 * in the copy double as indexes into the live table, so a row can be compared with its original
 * and written back by position. The mouse page has no such copy: its selections are read from and
 * written to the options through one table of member pointers.
 */
#include "app/shortcut_pages.h"

#include "app/key_handler.h"
#include "app/key_names.h"
#include "app/shortcut_map.h"
#include "settings/options.h"

namespace glanc {
namespace {

// Slot i belongs to label i in kMouseActionLabels and to entry i of the selection arrays, so the
// three orders must change together.
constexpr std::array<int32_t Options::*, kMouseActionCount> kMouseFields = {
    &Options::mouseLeftDoubleClick, &Options::mouseMiddle,    &Options::mouseRight,
    &Options::mouseLeftMiddle,      &Options::mouseLeftRight, &Options::mouseLeftWheelUp,
    &Options::mouseLeftWheelDown,
};

CommandEntry* Row(ShortcutWorkingCopy& copy, int row) {
  if (row < 0 || static_cast<size_t>(row) >= copy.entries.size()) return nullptr;
  return &copy.entries[static_cast<size_t>(row)];
}

}  // namespace

const std::array<const char*, kMouseActionCount> kMouseActionLabels = {
    "Left button double click:",
    "Middle button:",
    "Right button:",
    "Left button + middle button:",
    "Left button + right button:",
    "Left button + mouse wheel up:",
    "Left button + mouse wheel down:",
};

ShortcutWorkingCopy MakeShortcutWorkingCopy() {
  ShortcutWorkingCopy copy;
  for (const CommandEntry& entry : TheCommandTable()) {
    // Stopping here rather than skipping the row keeps copy index and table index equal; a row
    // skipped in the middle would shift the ones after it.
    if (entry.group < 0) break;
    copy.entries.push_back(entry);
  }
  return copy;
}

bool IsListMoveKey(uint32_t key) {
  return key == kVkTab || key == kVkEnter || key == kVkPageUp || key == kVkPageDown ||
         key == kVkUp || key == kVkDown;
}

bool CaptureShortcutKey(ShortcutWorkingCopy& copy, int row, uint32_t key, bool ctrl, bool shift) {
  CommandEntry* entry = Row(copy, row);
  // Key 0 is refused because in a row it stands for having no key; ClearShortcutKey is the way to
  // set it.
  if (!entry || IsListMoveKey(key) || key == 0 || key > kMaxKeyCode) return false;
  entry->key = key;
  entry->modifiers = static_cast<uint16_t>((ctrl ? kModCtrl : 0) | (shift ? kModShift : 0));
  return true;
}

void ClearShortcutKey(ShortcutWorkingCopy& copy, int row) {
  if (CommandEntry* entry = Row(copy, row)) {
    entry->key = 0;
    entry->modifiers = 0;
  }
}

uint32_t ShortcutRowBackground(int32_t group) {
  // The remainder of a negative number is negative or zero in C++, so 4 is added before the second
  // remainder: group -1 gives 3, grey.
  switch (((group % 4) + 4) % 4) {
    case 0:
      return 0xFAFA5C;  // light yellow (250, 250, 92)
    case 1:
      return 0xFFFFFF;
    case 2:
      return 0xCCECFF;  // light blue (204, 236, 255)
    default:
      return 0xCCCCCC;
  }
}

bool ShortcutRowChanged(const ShortcutWorkingCopy& copy, int row) {
  if (row < 0 || static_cast<size_t>(row) >= copy.entries.size()) return false;
  const CommandEntry& edited = copy.entries[static_cast<size_t>(row)];
  const CommandEntry& live = TheCommandTable()[static_cast<size_t>(row)];
  return edited.key != live.key || edited.modifiers != live.modifiers;
}

ShortcutConflict FindShortcutConflict(const ShortcutWorkingCopy& copy) {
  ShortcutConflict conflict;
  const auto& rows = copy.entries;
  for (size_t i = 0; i < rows.size(); i++) {
    // Rows without a key share the value 0 and would otherwise clash with one another.
    if (rows[i].key == 0) continue;
    for (size_t j = i + 1; j < rows.size(); j++) {
      if (rows[j].key != rows[i].key || rows[j].modifiers != rows[i].modifiers) continue;
      conflict.first = static_cast<int>(i);
      conflict.second = static_cast<int>(j);
      conflict.message = std::string(rows[i].name) + " and " + rows[j].name +
                         " use the same shortcut key.\nPlease change one of them";
      return conflict;
    }
  }
  return conflict;
}

bool ApplyShortcuts(const ShortcutWorkingCopy& copy, ShortcutConflict* conflict) {
  ShortcutConflict found = FindShortcutConflict(copy);
  if (found.first >= 0) {
    if (conflict) *conflict = std::move(found);
    return false;
  }
  auto table = TheCommandTable();
  // Key and modifiers are the two fields written back; table rows past the end of the copy keep
  // theirs.
  for (size_t i = 0; i < copy.entries.size() && i < table.size(); i++) {
    table[i].key = copy.entries[i].key;
    table[i].modifiers = copy.entries[i].modifiers;
  }
  // The map holds its own record of the keys, so it has to be rebuilt after the table is written.
  RebuildShortcutMap();
  return true;
}

std::array<int, kMouseActionCount> CurrentMouseSelections() {
  std::array<int, kMouseActionCount> selections{};
  const Options& o = TheOptions();
  for (size_t i = 0; i < kMouseFields.size(); i++)
    selections[i] = MouseChoiceIndex(o.*kMouseFields[i]);
  return selections;
}

void ApplyMouseSelections(const std::array<int, kMouseActionCount>& selections) {
  Options& o = TheOptions();
  for (size_t i = 0; i < kMouseFields.size(); i++)
    o.*kMouseFields[i] = CommandNumber(MouseChoice(selections[i]));
}

}  // namespace glanc
