// How a key with its modifiers is printed in menus and in the shortcut list. The codes and
// their names are base/key_code.h's.
#pragma once

#include <cstdint>
#include <string>

#include "base/key_code.h"
#include "settings/command_table.h"

namespace glanc {

// "" without a key; else "Alt+", "Ctrl+", "Shift+" as held, in this order, then the key's
// name: "Ctrl+Shift+Z".
std::string KeyText(uint32_t key, uint16_t modifiers);
std::string KeyText(const CommandEntry& entry);

// The command's name, then a tab and its key text when it has a key.
std::string MenuText(const CommandEntry& entry);

}  // namespace glanc
