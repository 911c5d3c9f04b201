// The dispatcher: every command of the main window, the view and the shortcut paths ends
// here and is sent, by the mode of the main pane and the view's edit mode, to its owner.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/command_table.h"

namespace glanc {

// The high word a key or mouse shortcut puts into wParam.
constexpr uint32_t kShortcutNotify = 1;
// The high word of a combo box's "selection ended with OK" notification.
constexpr uint32_t kComboSelEndOk = 9;

constexpr uint32_t MakeCommandParam(CommandId command, uint32_t notify = 0) {
  return (notify << 16) | CommandNumber(command);
}
constexpr uint32_t NotifyCode(uint32_t wParam) {
  return wParam >> 16;
}

// The entry of menus, buttons, combo boxes and shortcuts: dispatches the low word of wParam
// and, when the command was handled on the recorded path (picture commands in edit mode),
// remembers it for "Repeat last command" (never that command itself). While it runs
// TheMainFrame().dispatching is 1.
void RunCommand(uint32_t wParam);

// RunCommand later on the main thread, as a WM_COMMAND posted to the main window would.
void PostCommand(CommandId command, uint32_t notify = kShortcutNotify);

// One dispatch. record is set by the stage of the picture commands and cleared by every
// other; the caller records the command when it is still set. True when handled.
bool Dispatch(CommandId command, uint32_t wParam, bool& record);

// A path handed over while a command runs (its dialog may be open) waits here and is opened
// when the outermost dispatch ends; without a running command it is opened at once.
void OpenWhenIdle(std::string_view path);

// Applies a sort command of the explorer (30090-30094, 20029, 20030) to the whole picture
// list and stores it in the settings. Picking the order already in force does nothing,
// except "Random", which always reshuffles.
bool ApplySortCommand(CommandId command);

}  // namespace glanc
