// Key codes as the command table and glanc.ini store them (the virtual-key numbers: letters
// and digits are their upper-case ASCII codes), their names, and how a key with its
// modifiers is printed in menus and in the shortcut list.
#pragma once

#include <cstdint>
#include <string>

#include "app/command_table.h"

namespace glanc {

enum KeyCode : uint32_t {
  kVkNone = 0,
  kVkBackspace = 8,
  kVkTab = 9,
  kVkEnter = 13,
  kVkShift = 16,
  kVkCtrl = 17,
  kVkAlt = 18,
  kVkPause = 19,
  kVkCapsLock = 20,
  kVkEscape = 27,
  kVkSpace = 32,
  kVkPageUp = 33,
  kVkPageDown = 34,
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkPrintScreen = 44,
  kVkInsert = 45,
  kVkDelete = 46,
  kVkNumpad0 = 96,  // ... kVkNumpad0 + 9
  kVkMultiply = 106,
  kVkAdd = 107,
  kVkSubtract = 109,
  kVkDecimal = 110,
  kVkDivide = 111,
  kVkF1 = 112,  // ... kVkF1 + 11 for F12
  kVkF12 = 123,
  kVkNumLock = 144,
  kVkScrollLock = 145,
  kVkSemicolon = 186,
  kVkEquals = 187,
  kVkComma = 188,
  kVkMinus = 189,
  kVkPeriod = 190,
  kVkSlash = 191,
  kVkBackquote = 192,
  kVkLeftBracket = 219,
  kVkBackslash = 220,
  kVkRightBracket = 221,
  kVkQuote = 222,
};

// The arrow and paging keys: they always scroll the picture view and never reach the
// shortcut map.
constexpr bool IsViewScrollKey(uint32_t key) {
  return key >= kVkPageUp && key <= kVkDown;
}
constexpr bool IsArrowKey(uint32_t key) {
  return key >= kVkLeft && key <= kVkDown;
}

// The name of a key code: the named keys ("Comma", "+ (Num)", "F5"), any other printable
// ASCII code as its character, anything else as its number in brackets ("(226)").
std::string KeyName(uint32_t key);

// "" without a key; else "Alt+", "Ctrl+", "Shift+" as held, in this order, then the key's
// name: "Ctrl+Shift+Z".
std::string KeyText(uint32_t key, uint16_t modifiers);
std::string KeyText(const CommandEntry& entry);

// The command's name, then a tab and its key text when it has a key.
std::string MenuText(const CommandEntry& entry);

}  // namespace glanc
