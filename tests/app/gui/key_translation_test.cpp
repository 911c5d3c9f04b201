/*
 * Checks how Qt keys turn into the stored key codes and modifiers, and how codes turn back into Qt
 * keys. A table drives TranslateQtKey with the Qt key alone, and a second test adds the key's
 * place on the keyboard. The round trip goes through QtKeyOfCode and back, and the toolkit's own
 * ToolkitKey has to agree with the same codes. The last test sends whole key events through
 * TranslateKeyEvent, one of them on to HandleKey.
 */
#include "ui/key_translation.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <string>
#include <vector>

#include "app/key_names.h"
#include "ui/toolbar.h"

namespace glanc {
namespace {

// The Qt key and modifiers are the input as Qt reports it; key and stored are the expected result.
// The text in what is printed when a row fails.
struct Case {
  const char* what;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  uint32_t key;
  uint16_t stored;
};

// Qt names the character, the stored code names the key. Key_Exclam with Shift therefore becomes
// '1' with kModShift, and Shift is added even where Qt did not report it. The keypad flag selects
// another code and is not stored itself: Key_Plus gives kVkEquals with Shift but kVkAdd from the
// keypad. A key without a code gives 0 and loses its modifiers too, as the Ctrl in the last row
// shows.
const Case kCases[] = {
    {"letter", Qt::Key_S, Qt::NoModifier, 'S', 0},
    {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 'Z', kModCtrl | kModShift},
    {"digit", Qt::Key_4, Qt::ControlModifier, '4', kModCtrl},
    {"Shift+1 arrives as !", Qt::Key_Exclam, Qt::ShiftModifier, '1', kModShift},
    {"Shift+8 arrives as *", Qt::Key_Asterisk, Qt::ShiftModifier, '8', kModShift},
    {"Shift+0 arrives as )", Qt::Key_ParenRight, Qt::ShiftModifier, '0', kModShift},
    {"Shift+= arrives as +", Qt::Key_Plus, Qt::ShiftModifier, kVkEquals, kModShift},
    {"=", Qt::Key_Equal, Qt::NoModifier, kVkEquals, 0},
    {"-", Qt::Key_Minus, Qt::NoModifier, kVkMinus, 0},
    {"Shift+- arrives as _", Qt::Key_Underscore, Qt::ShiftModifier, kVkMinus, kModShift},
    {"comma", Qt::Key_Comma, Qt::NoModifier, kVkComma, 0},
    {"Shift+comma arrives as <", Qt::Key_Less, Qt::ShiftModifier, kVkComma, kModShift},
    {"period", Qt::Key_Period, Qt::NoModifier, kVkPeriod, 0},
    {"Shift+/ arrives as ?", Qt::Key_Question, Qt::ShiftModifier, kVkSlash, kModShift},
    {"Shift+; arrives as :", Qt::Key_Colon, Qt::ShiftModifier, kVkSemicolon, kModShift},
    {"Shift+' arrives as \"", Qt::Key_QuoteDbl, Qt::ShiftModifier, kVkQuote, kModShift},
    {"backquote", Qt::Key_QuoteLeft, Qt::NoModifier, kVkBackquote, 0},
    {"Shift+] arrives as }", Qt::Key_BraceRight, Qt::ShiftModifier, kVkRightBracket, kModShift},
    {"shifted character without Shift reported", Qt::Key_Exclam, Qt::NoModifier, '1', kModShift},
    {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, kVkAdd, 0},
    {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, kVkSubtract, 0},
    {"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, kVkMultiply, 0},
    {"keypad /", Qt::Key_Slash, Qt::KeypadModifier, kVkDivide, 0},
    {"keypad .", Qt::Key_Period, Qt::KeypadModifier, kVkDecimal, 0},
    {"keypad 7", Qt::Key_7, Qt::KeypadModifier, kVkNumpad0 + 7, 0},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, kVkEnter, 0},
    {"keypad Home without Num Lock", Qt::Key_Home, Qt::KeypadModifier, kVkHome, 0},
    {"F9", Qt::Key_F9, Qt::NoModifier, kVkF1 + 8, 0},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, kVkDelete, 0},
    {"Backtab is Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, kVkTab, kModShift},
    {"Alt+letter", Qt::Key_F, Qt::AltModifier, 'F', kModAlt},
    {"a key without a code", Qt::Key_VolumeUp, Qt::ControlModifier, 0, 0},
};

TEST(KeyTranslation, QtKeysBecomeStoredCodes) {
  for (const Case& c : kCases) {
    TranslatedKey t = TranslateQtKey(c.qtKey, c.modifiers);
    EXPECT_EQ(t.key, c.key) << c.what;
    EXPECT_EQ(t.modifiers, c.stored) << c.what;
  }
}

// The third argument is the key's hardware code, and the fourth says whether it is an XKB code
// that can be used as a place.
TEST(KeyTranslation, TheKeyPlaceDecidesForDigitsAndPunctuation) {
  // A layout that puts '/' on Shift+7 still gives the code of the 7 key.
  TranslatedKey t = TranslateQtKey(Qt::Key_Slash, Qt::ShiftModifier, 16, true);
  EXPECT_EQ(t.key, uint32_t('7'));
  EXPECT_EQ(t.modifiers, kModShift);
  // The key right of 0 is the minus key, whatever it prints.
  t = TranslateQtKey(Qt::Key_ssharp, Qt::NoModifier, 20, true);
  EXPECT_EQ(t.key, uint32_t(kVkMinus));
  // Letters keep their meaning; without XKB codes the Qt key decides.
  EXPECT_EQ(TranslateQtKey(Qt::Key_Y, Qt::NoModifier, 29, true).key, uint32_t('Y'));
  // Same Qt key, Shift and code as in the first call of this test; only the last argument differs,
  // and the result changes from '7' to the slash key.
  EXPECT_EQ(TranslateQtKey(Qt::Key_Slash, Qt::ShiftModifier, 16, false).key, uint32_t(kVkSlash));
  // The keypad is never taken by place.
  EXPECT_EQ(TranslateQtKey(Qt::Key_Minus, Qt::KeypadModifier, 82, true).key, uint32_t(kVkSubtract));
}

TEST(KeyTranslation, EveryNamedKeyRoundTrips) {
  // Codes outside the unbroken runs; letters, digits, keypad digits and function keys are added by
  // the loops below.
  std::vector<uint32_t> codes = {8,   9,   13,  16,  17,  18,  19,  20,  27,  32,  33,  34,  35,
                                 36,  37,  38,  39,  40,  44,  45,  46,  106, 107, 109, 110, 111,
                                 144, 145, 186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222};
  for (uint32_t c = 'A'; c <= 'Z'; c++) codes.push_back(c);
  for (uint32_t c = '0'; c <= '9'; c++) codes.push_back(c);
  for (uint32_t c = kVkNumpad0; c <= kVkNumpad0 + 9; c++) codes.push_back(c);
  for (uint32_t c = kVkF1; c <= kVkF12; c++) codes.push_back(c);
  for (uint32_t code : codes) {
    std::string name = KeyName(code);
    // Some codes share a Qt key and differ only by the keypad, such as kVkEquals and kVkAdd, which
    // can both arrive as Key_Plus. The flag has to be handed back as KeypadModifier or the second
    // would not return to its own code.
    bool keypad = false;
    int qtKey = QtKeyOfCode(code, &keypad);
    // A result of 0 means that no Qt key stands for the code, so there is nothing to translate
    // back.
    ASSERT_NE(qtKey, 0) << name;
    TranslatedKey t = TranslateQtKey(qtKey, keypad ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(t.key, code) << name;
    // The Qt key given for a code must be the unshifted one. Key_Exclam for '1' would come back
    // with kModShift added.
    EXPECT_EQ(t.modifiers, 0) << name;
  }
}

// The toolkit's bars and fields read the same codes from the same Qt keys as the key path.
TEST(KeyTranslation, TheToolkitSpeaksTheSameCodes) {
  const uint32_t toolkitKeys[] = {kVkBackspace, kVkTab,    kVkEnter, kVkShift,  kVkCtrl,
                                  kVkAlt,       kVkEscape, kVkSpace, kVkPageUp, kVkPageDown,
                                  kVkEnd,       kVkHome,   kVkLeft,  kVkUp,     kVkRight,
                                  kVkDown,      'A',       'Z',      '0',       '9'};
  for (uint32_t code : toolkitKeys) {
    bool keypad = false;
    int qtKey = QtKeyOfCode(code, &keypad);
    ASSERT_NE(qtKey, 0) << code;
    EXPECT_EQ(ToolkitKey(qtKey), code) << KeyName(code);
    // Compared directly with the key path as well, so a change to one mapping that leaves the
    // other behind shows up here.
    EXPECT_EQ(ToolkitKey(qtKey), TranslateQtKey(qtKey, Qt::NoModifier).key) << KeyName(code);
  }
  // AltGr is a Qt key of its own but shares the code of Alt.
  EXPECT_EQ(ToolkitKey(Qt::Key_AltGr), uint32_t(kVkAlt));
  EXPECT_EQ(ToolkitKey(Qt::Key_F5), 0u) << "the toolkit leaves the function keys alone";
}

// The second argument of TranslateKeyEvent is true for a press and false for a release. With Alt
// held the press becomes kSysKeyDown, and HandleKey leaves it to the default handling.
TEST(KeyTranslation, AltMakesASystemKey) {
  QKeyEvent altF(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);
  KeyEvent e = TranslateKeyEvent(altF, true);
  EXPECT_EQ(e.message, KeyMessage::kSysKeyDown);
  EXPECT_EQ(HandleKey(KeySource::kMainWindow, e), KeyResult::kDefault);

  // Ctrl doesn't make a system key: the release is a plain kKeyUp that still carries the key and
  // its modifier.
  QKeyEvent ctrlF(QEvent::KeyRelease, Qt::Key_F, Qt::ControlModifier);
  e = TranslateKeyEvent(ctrlF, false);
  EXPECT_EQ(e.message, KeyMessage::kKeyUp);
  EXPECT_EQ(e.key, uint32_t('F'));
  EXPECT_EQ(e.modifiers, kModCtrl);
}

}  // namespace
}  // namespace glanc
