/*
 * Pins the numbers of the key codes, the names KeyName gives them and the predicates that sort
 * them into groups. The first two tests take the named codes, then letters and digits, one at a
 * time. The last walks the whole range from 0 to kMaxKeyCode, so a group that takes in a
 * neighbouring code shows up. Changing a code's number can therefore fail the table and the group
 * checks together.
 */
#include "base/key_code.h"

#include <gtest/gtest.h>

#include <set>

namespace glanc {
namespace {

// Every named code with the number glanc.ini stores for it and the name menus show: a code
// that moved would turn saved shortcuts into other keys.
TEST(KeyCode, StoredNumbersAndNames) {
  struct Case {
    KeyCode code;
    uint32_t stored;
    const char* name;
  };
  // The expected names are literal text, including the mixed styles such as NUMPAD0 beside Num
  // Lock. For 164 and 165 the name is just the number in parentheses.
  const Case cases[] = {
      {kVkBackspace, 8, "Backspace"},
      {kVkTab, 9, "Tab"},
      {kVkEnter, 13, "Enter"},
      {kVkShift, 16, "Shift"},
      {kVkCtrl, 17, "Ctrl"},
      {kVkAlt, 18, "Alt"},
      {kVkPause, 19, "Pause"},
      {kVkCapsLock, 20, "Caps Lock"},
      {kVkEscape, 27, "Esc"},
      {kVkSpace, 32, "Space"},
      {kVkPageUp, 33, "PageUp"},
      {kVkPageDown, 34, "PageDown"},
      {kVkEnd, 35, "End"},
      {kVkHome, 36, "Home"},
      {kVkLeft, 37, "Left"},
      {kVkUp, 38, "Up"},
      {kVkRight, 39, "Right"},
      {kVkDown, 40, "Down"},
      {kVkPrintScreen, 44, "PrintScreen"},
      {kVkInsert, 45, "Insert"},
      {kVkDelete, 46, "Del"},
      {kVkNumpad0, 96, "NUMPAD0"},
      {kVkMultiply, 106, "* (Num)"},
      {kVkAdd, 107, "+ (Num)"},
      {kVkSubtract, 109, "- (Num)"},
      {kVkDecimal, 110, ". (Num)"},
      {kVkDivide, 111, "/ (Num)"},
      {kVkF1, 112, "F1"},
      {kVkF2, 113, "F2"},
      {kVkF3, 114, "F3"},
      {kVkF4, 115, "F4"},
      {kVkF5, 116, "F5"},
      {kVkF6, 117, "F6"},
      {kVkF7, 118, "F7"},
      {kVkF8, 119, "F8"},
      {kVkF9, 120, "F9"},
      {kVkF10, 121, "F10"},
      {kVkF11, 122, "F11"},
      {kVkF12, 123, "F12"},
      {kVkNumLock, 144, "Num Lock"},
      {kVkScrollLock, 145, "Scroll Lock"},
      {kVkLeftAlt, 164, "(164)"},
      {kVkRightAlt, 165, "(165)"},
      {kVkSemicolon, 186, ";"},
      {kVkEquals, 187, "="},
      {kVkComma, 188, "Comma"},
      {kVkMinus, 189, "-"},
      {kVkPeriod, 190, "."},
      {kVkSlash, 191, "/"},
      {kVkBackquote, 192, "`"},
      {kVkLeftBracket, 219, "["},
      {kVkBackslash, 220, "\\"},
      {kVkRightBracket, 221, "]"},
      {kVkQuote, 222, "'"},
  };
  // Numbers met so far. insert reports false in second when the number is already there, which
  // catches two rows with the same code even if each matches its own row.
  std::set<uint32_t> seen;
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(c.code), c.stored) << c.name;
    EXPECT_EQ(KeyName(c.code), c.name) << c.stored;
    // kMaxKeyCode has to cover each code in the table. The group test below also uses it as the
    // end of its loop, so a limit set too low would leave codes unchecked there.
    EXPECT_LE(c.stored, kMaxKeyCode) << c.name;
    EXPECT_TRUE(seen.insert(c.stored).second) << "two keys share " << c.stored;
  }
}

// Letters and digits are their own characters, for the shortcut map and the menus' access
// letters alike.
TEST(KeyCode, LettersAndDigitsAreTheirCharacters) {
  for (char c = 'A'; c <= 'Z'; c++) {
    EXPECT_TRUE(IsLetterKey(static_cast<uint32_t>(c)));
    EXPECT_EQ(KeyName(static_cast<uint32_t>(c)), std::string(1, c));
  }
  for (char c = '0'; c <= '9'; c++) {
    EXPECT_TRUE(IsDigitKey(static_cast<uint32_t>(c)));
    EXPECT_EQ(KeyName(static_cast<uint32_t>(c)), std::string(1, c));
  }
  // 'a' is 97, outside the range 65 to 90 of 'A' to 'Z', so a lower-case character is not a letter
  // key.
  EXPECT_FALSE(IsLetterKey('a'));
  // The numpad zero is 96 while the character '0' is 48; a numpad key does not count as a digit
  // key.
  EXPECT_FALSE(IsDigitKey(kVkNumpad0));
}

TEST(KeyCode, KeyGroups) {
  for (uint32_t key : {kVkAlt, kVkLeftAlt, kVkRightAlt}) EXPECT_TRUE(IsAltKey(key)) << key;
  EXPECT_FALSE(IsAltKey(kVkCtrl));
  // View scroll keys are the unbroken run 33 to 40, from PageUp to Down. The arrows are its upper
  // half, 37 to 40, so End (35) and Home (36) scroll a view without being arrows. Comparing both
  // answers for each number also catches a key wrongly let in.
  for (uint32_t key = 0; key <= kMaxKeyCode; key++) {
    EXPECT_EQ(IsViewScrollKey(key), key >= kVkPageUp && key <= kVkDown) << key;
    EXPECT_EQ(IsArrowKey(key), key == kVkLeft || key == kVkUp || key == kVkRight || key == kVkDown)
        << key;
  }
}

}  // namespace
}  // namespace glanc
