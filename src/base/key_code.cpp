/*
 * Maps a virtual-key number to a display text: a table scan first, then computed names for the
 * numpad digits and function keys, then the plain character, and a bracketed number for what is
 * left.
 */
#include "base/key_code.h"

#include "base/text.h"

namespace glanc {
namespace {

struct NamedKey {
  uint32_t key;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {kVkBackspace, "Backspace"},
    {kVkTab, "Tab"},
    {kVkEnter, "Enter"},
    {kVkShift, "Shift"},
    {kVkCtrl, "Ctrl"},
    {kVkAlt, "Alt"},
    {kVkPause, "Pause"},
    {kVkCapsLock, "Caps Lock"},
    {kVkEscape, "Esc"},
    {kVkSpace, "Space"},
    {kVkPageUp, "PageUp"},
    {kVkPageDown, "PageDown"},
    {kVkEnd, "End"},
    {kVkHome, "Home"},
    {kVkLeft, "Left"},
    {kVkUp, "Up"},
    {kVkRight, "Right"},
    {kVkDown, "Down"},
    {kVkPrintScreen, "PrintScreen"},
    {kVkInsert, "Insert"},
    {kVkDelete, "Del"},
    {kVkMultiply, "* (Num)"},
    {kVkAdd, "+ (Num)"},
    {kVkSubtract, "- (Num)"},
    {kVkDecimal, ". (Num)"},
    {kVkDivide, "/ (Num)"},
    {kVkNumLock, "Num Lock"},
    {kVkScrollLock, "Scroll Lock"},
    {kVkSemicolon, ";"},
    {kVkEquals, "="},
    {kVkComma, "Comma"},
    {kVkMinus, "-"},
    {kVkPeriod, "."},
    {kVkSlash, "/"},
    {kVkBackquote, "`"},
    {kVkLeftBracket, "["},
    {kVkBackslash, "\\"},
    {kVkRightBracket, "]"},
    {kVkQuote, "'"},
};

}  // namespace

// The order of the tests matters, because many key codes are also printable ASCII codes. 39 is an
// apostrophe in ASCII but must give "Right", and 112 is 'p' but must give "F1", so the character
// test comes after the others.
std::string KeyName(uint32_t key) {
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key) return named.name;
  if (key >= kVkNumpad0 && key <= kVkNumpad0 + 9)
    return "NUMPAD" + std::string(1, static_cast<char>('0' + (key - kVkNumpad0)));
  // 116 gives 116 - 112 + 1 = 5, hence "F5".
  if (key >= kVkF1 && key <= kVkF12) return "F" + IntText(key - kVkF1 + 1);
  // A bare byte above 127 would not be valid text, and control codes print as nothing: both
  // show as their number.
  if (key >= 32 && key < 127) return std::string(1, static_cast<char>(key));
  return "(" + IntText(key) + ")";
}

}  // namespace glanc
