// The one vocabulary of keys: the codes the command table, glanc.ini, the key path, the
// picture view and the toolkit's bars and menus all use. They are the virtual-key numbers the
// settings file has always stored, so no value here may change: letters and digits are their
// upper-case ASCII codes, everything else is named below. Modifiers held with a key are the
// kMod bits.
#pragma once

#include <cstdint>
#include <string>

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
  kVkF1 = 112,
  kVkF2 = 113,
  kVkF3 = 114,
  kVkF4 = 115,
  kVkF5 = 116,
  kVkF6 = 117,
  kVkF7 = 118,
  kVkF8 = 119,
  kVkF9 = 120,
  kVkF10 = 121,
  kVkF11 = 122,
  kVkF12 = 123,
  kVkNumLock = 144,
  kVkScrollLock = 145,
  kVkLeftAlt = 164,
  kVkRightAlt = 165,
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

// The largest code a shortcut may have (the settings file stores one byte).
constexpr uint32_t kMaxKeyCode = 255;

// Modifier bits held with a key.
constexpr uint16_t kModShift = 0x1;
constexpr uint16_t kModCtrl = 0x2;
constexpr uint16_t kModAlt = 0x4;
constexpr uint16_t kMaxModifiers = 7;

constexpr bool IsLetterKey(uint32_t key) {
  return key >= 'A' && key <= 'Z';
}
constexpr bool IsDigitKey(uint32_t key) {
  return key >= '0' && key <= '9';
}
constexpr bool IsAltKey(uint32_t key) {
  return key == kVkAlt || key == kVkLeftAlt || key == kVkRightAlt;
}
// The arrow and paging keys: they always scroll the picture view and never reach the
// shortcut map.
constexpr bool IsViewScrollKey(uint32_t key) {
  return key >= kVkPageUp && key <= kVkDown;
}
constexpr bool IsArrowKey(uint32_t key) {
  return key >= kVkLeft && key <= kVkDown;
}

// The name of a key code as menus and the shortcut list show it: the named keys ("Comma",
// "+ (Num)", "F5"), any other printable ASCII code as its character, anything else as its
// number in brackets ("(226)").
std::string KeyName(uint32_t key);

}  // namespace glanc
