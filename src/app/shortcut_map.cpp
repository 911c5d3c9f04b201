/*
 * One static table of command numbers serves both sides: a rebuild zeroes and refills it, and a
 * lookup indexes it directly.
 */
#include "app/shortcut_map.h"

#include <array>

namespace glanc {
namespace {

std::array<uint16_t, kShortcutCells>& Cells() {
  static std::array<uint16_t, kShortcutCells> cells{};
  return cells;
}

}  // namespace

void RebuildShortcutMap(std::span<const CommandEntry> table) {
  auto& cells = Cells();
  cells.fill(0);
  for (const CommandEntry& entry : table) {
    // The bounds keep the index inside the array: key 255 with modifiers 15 gives 255 * 16 + 15 =
    // 4095, the last cell.
    if (entry.key == 0 || entry.key > kMaxKeyCode || entry.modifiers > 15) continue;
    cells[ShortcutCell(entry.key, entry.modifiers)] = CommandNumber(entry.command);
  }
}

void RebuildShortcutMap() {
  auto table = TheCommandTable();
  RebuildShortcutMap(std::span<const CommandEntry>(table.data(), table.size()));
}

CommandId LookupShortcut(uint32_t key, uint16_t modifiers) {
  if (key > kMaxKeyCode || modifiers > 15) return kCmdNone;
  return CommandFromNumber(Cells()[ShortcutCell(key, modifiers)]);
}

}  // namespace glanc
