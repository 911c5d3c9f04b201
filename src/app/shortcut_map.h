// The shortcut map: one cell per key code (0-255) and modifier set (0-15), holding the
// command that key runs. Built from the command table in table order, so of two rows with
// the same key and modifiers the later one wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/command_table.h"

namespace glanc {

constexpr size_t kShortcutCells = 4096;

constexpr size_t ShortcutCell(uint32_t key, uint16_t modifiers) {
  return static_cast<size_t>(key) * 16 + modifiers;
}

// Clears every cell, then writes each row with a key into its cell. Run after the settings
// file set the keys and after the options dialog changed them.
void RebuildShortcutMap(std::span<const CommandEntry> table);
void RebuildShortcutMap();  // from TheCommandTable()

// The command of a key with the modifiers held at the moment of the press; kCmdNone when
// the key has none or is out of range.
CommandId LookupShortcut(uint32_t key, uint16_t modifiers);

}  // namespace glanc
