/*
 * Translates between Qt's keys and the application's key codes, in both directions over the same
 * tables. TranslateQtKey works out letters, digits and function keys by arithmetic, looks up the
 * rest, first among the keys shared with the keypad, and then lets the scan code override digits
 * and punctuation. TranslateKeyEvent wraps it for real events and picks the message kind;
 * QtKeyOfCode goes the other way. A table row's shifted mark adds Shift going forward and makes
 * the row unusable going back.
 */
#include "ui/key_translation.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "app/key_names.h"

namespace glanc {
namespace {

struct KeyRow {
  int qtKey;
  uint32_t code;
  bool shifted;  // the character lies on the key's shifted side
};

// Keys whose code does not depend on the keypad modifier.
constexpr KeyRow kKeys[] = {
    {Qt::Key_Backspace, kVkBackspace, false},
    {Qt::Key_Tab, kVkTab, false},
    {Qt::Key_Backtab, kVkTab, true},
    {Qt::Key_Return, kVkEnter, false},
    {Qt::Key_Enter, kVkEnter, false},
    {Qt::Key_Shift, kVkShift, false},
    {Qt::Key_Control, kVkCtrl, false},
    {Qt::Key_Alt, kVkAlt, false},
    {Qt::Key_Pause, kVkPause, false},
    {Qt::Key_CapsLock, kVkCapsLock, false},
    {Qt::Key_Escape, kVkEscape, false},
    {Qt::Key_Space, kVkSpace, false},
    {Qt::Key_PageUp, kVkPageUp, false},
    {Qt::Key_PageDown, kVkPageDown, false},
    {Qt::Key_End, kVkEnd, false},
    {Qt::Key_Home, kVkHome, false},
    {Qt::Key_Left, kVkLeft, false},
    {Qt::Key_Up, kVkUp, false},
    {Qt::Key_Right, kVkRight, false},
    {Qt::Key_Down, kVkDown, false},
    {Qt::Key_Print, kVkPrintScreen, false},
    {Qt::Key_Insert, kVkInsert, false},
    {Qt::Key_Delete, kVkDelete, false},
    {Qt::Key_NumLock, kVkNumLock, false},
    {Qt::Key_ScrollLock, kVkScrollLock, false},
    // The digit row with its shifted characters (as a US keyboard has them).
    {Qt::Key_Exclam, '1', true},
    {Qt::Key_At, '2', true},
    {Qt::Key_NumberSign, '3', true},
    {Qt::Key_Dollar, '4', true},
    {Qt::Key_Percent, '5', true},
    {Qt::Key_AsciiCircum, '6', true},
    {Qt::Key_Ampersand, '7', true},
    {Qt::Key_ParenLeft, '9', true},
    {Qt::Key_ParenRight, '0', true},
    // Punctuation.
    {Qt::Key_Semicolon, kVkSemicolon, false},
    {Qt::Key_Colon, kVkSemicolon, true},
    {Qt::Key_Equal, kVkEquals, false},
    {Qt::Key_Less, kVkComma, true},
    {Qt::Key_Comma, kVkComma, false},
    {Qt::Key_Underscore, kVkMinus, true},
    {Qt::Key_Greater, kVkPeriod, true},
    {Qt::Key_Question, kVkSlash, true},
    {Qt::Key_QuoteLeft, kVkBackquote, false},
    {Qt::Key_AsciiTilde, kVkBackquote, true},
    {Qt::Key_BracketLeft, kVkLeftBracket, false},
    {Qt::Key_BraceLeft, kVkLeftBracket, true},
    {Qt::Key_Backslash, kVkBackslash, false},
    {Qt::Key_Bar, kVkBackslash, true},
    {Qt::Key_BracketRight, kVkRightBracket, false},
    {Qt::Key_BraceRight, kVkRightBracket, true},
    {Qt::Key_Apostrophe, kVkQuote, false},
    {Qt::Key_QuoteDbl, kVkQuote, true},
};

// Keys that are on the keypad as well as elsewhere: {Qt key, main code, shifted on the main
// keyboard, keypad code}.
struct SharedKeyRow {
  int qtKey;
  uint32_t code;
  bool shifted;
  uint32_t keypadCode;
};
constexpr SharedKeyRow kSharedKeys[] = {
    {Qt::Key_Asterisk, '8', true, kVkMultiply},    {Qt::Key_Plus, kVkEquals, true, kVkAdd},
    {Qt::Key_Minus, kVkMinus, false, kVkSubtract}, {Qt::Key_Period, kVkPeriod, false, kVkDecimal},
    {Qt::Key_Slash, kVkSlash, false, kVkDivide},
};

// XKB key codes (evdev + 8) of the digit row and the punctuation keys.
struct ScanRow {
  uint32_t scanCode;
  uint32_t code;
};
constexpr ScanRow kScanCodes[] = {
    {10, '1'},
    {11, '2'},
    {12, '3'},
    {13, '4'},
    {14, '5'},
    {15, '6'},
    {16, '7'},
    {17, '8'},
    {18, '9'},
    {19, '0'},
    {20, kVkMinus},
    {21, kVkEquals},
    {34, kVkLeftBracket},
    {35, kVkRightBracket},
    {47, kVkSemicolon},
    {48, kVkQuote},
    {49, kVkBackquote},
    {51, kVkBackslash},
    {59, kVkComma},
    {60, kVkPeriod},
    {61, kVkSlash},
};

uint16_t Modifiers(Qt::KeyboardModifiers m) {
  uint16_t bits = 0;
  if (m & Qt::ShiftModifier) bits |= kModShift;
  if (m & Qt::ControlModifier) bits |= kModCtrl;
  if (m & Qt::AltModifier) bits |= kModAlt;
  return bits;
}

// Tells which codes the scan code may override. The punctuation ranges are bounded by named codes,
// so the test depends on the numeric order of those codes.
bool IsCharacterCode(uint32_t code) {
  return (code >= '0' && code <= '9') || (code >= kVkSemicolon && code <= kVkBackquote) ||
         (code >= kVkLeftBracket && code <= kVkQuote);
}

}  // namespace

TranslatedKey TranslateQtKey(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t scanCode,
                             bool xkbScanCodes) {
  TranslatedKey out;
  out.modifiers = Modifiers(modifiers);
  bool keypad = (modifiers & Qt::KeypadModifier) != 0;
  bool shifted = false;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    out.key = static_cast<uint32_t>('A' + (qtKey - Qt::Key_A));
  } else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    uint32_t digit = static_cast<uint32_t>(qtKey - Qt::Key_0);
    // Keypad 5 becomes kVkNumpad0 + 5, while 5 on the digit row becomes the character '5'.
    out.key = keypad ? kVkNumpad0 + digit : '0' + digit;
  } else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
    out.key = kVkF1 + static_cast<uint32_t>(qtKey - Qt::Key_F1);
  } else {
    // Key_Plus gives kVkAdd from the keypad, and kVkEquals with Shift from the main keyboard; the
    // keypad key needs no Shift to produce it.
    for (const SharedKeyRow& row : kSharedKeys) {
      if (row.qtKey != qtKey) continue;
      out.key = keypad ? row.keypadCode : row.code;
      shifted = !keypad && row.shifted;
    }
    if (!out.key) {
      for (const KeyRow& row : kKeys) {
        if (row.qtKey != qtKey) continue;
        out.key = row.code;
        shifted = row.shifted;
        break;
      }
    }
  }
  // The key's place decides for the digit row and the punctuation keys, whatever character
  // the layout puts there.
  if (xkbScanCodes && !keypad && scanCode && (out.key == 0 || IsCharacterCode(out.key))) {
    // A scan code that is not listed leaves the table's answer as it was, which may still be 0.
    // Letters, named keys and keypad keys do not get this far.
    for (const ScanRow& row : kScanCodes) {
      if (row.scanCode != scanCode) continue;
      // On a French layout the unshifted first digit key yields '&', which the table reads as
      // Shift with '7'. Scan code 10 turns it into '1', and the table's Shift must be dropped with
      // it. A Shift really held is already in out.modifiers.
      out.key = row.code;
      shifted = false;
      break;
    }
  }
  // A shifted character is its key with Shift held; Shift stays in the modifiers.
  if (shifted) out.modifiers |= kModShift;
  // A key without a code leaves an empty result rather than bare modifiers.
  if (!out.key) out.modifiers = 0;
  return out;
}

bool PlatformHasXkbScanCodes() {
  QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

KeyEvent TranslateKeyEvent(const QKeyEvent& event, bool press) {
  // Looked up once, at the first key event, and kept for the life of the program, so the platform
  // must be set up by then.
  static const bool xkb = PlatformHasXkbScanCodes();
  TranslatedKey key = TranslateQtKey(event.key(), event.modifiers(), event.nativeScanCode(), xkb);
  KeyEvent out;
  out.key = key.key;
  out.modifiers = key.modifiers;
  // Alt's own press or release counts as a system key even when the reported modifiers do not
  // include Alt.
  bool alt = (event.modifiers() & Qt::AltModifier) != 0 || event.key() == Qt::Key_Alt;
  if (alt)
    out.message = press ? KeyMessage::kSysKeyDown : KeyMessage::kSysKeyUp;
  else
    out.message = press ? KeyMessage::kKeyDown : KeyMessage::kKeyUp;
  return out;
}

// Ranges are tested before tables, and the first match wins: kVkEnter gives Key_Return because
// that row stands before Key_Enter. kVkEquals passes over the shifted Key_Plus row and is found as
// Key_Equal, while kVkAdd gives Key_Plus with *keypad set.
int QtKeyOfCode(uint32_t code, bool* keypad) {
  *keypad = false;
  if (code >= 'A' && code <= 'Z') return Qt::Key_A + static_cast<int>(code - 'A');
  if (code >= '0' && code <= '9') return Qt::Key_0 + static_cast<int>(code - '0');
  if (code >= kVkNumpad0 && code <= kVkNumpad0 + 9) {
    *keypad = true;
    return Qt::Key_0 + static_cast<int>(code - kVkNumpad0);
  }
  if (code >= kVkF1 && code <= kVkF12) return Qt::Key_F1 + static_cast<int>(code - kVkF1);
  for (const SharedKeyRow& row : kSharedKeys) {
    if (row.keypadCode == code) {
      *keypad = true;
      return row.qtKey;
    }
    if (row.code == code && !row.shifted) return row.qtKey;
  }
  for (const KeyRow& row : kKeys)
    if (row.code == code && !row.shifted) return row.qtKey;
  return 0;
}

}  // namespace glanc
