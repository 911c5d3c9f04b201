// Key codes seen by the toolkit's logic objects: the usual virtual-key numbers, with
// letters and digits as their upper-case ASCII codes.
#pragma once

namespace glanc {

enum UiKey : int {
  kKeyNone = 0,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyShift = 16,
  kKeyControl = 17,
  kKeyAlt = 18,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyLeftAlt = 164,
  kKeyRightAlt = 165,
};

constexpr bool IsLetterKey(int key) {
  return key >= 'A' && key <= 'Z';
}
constexpr bool IsDigitKey(int key) {
  return key >= '0' && key <= '9';
}
constexpr bool IsAltKey(int key) {
  return key == kKeyAlt || key == kKeyLeftAlt || key == kKeyRightAlt;
}

}  // namespace glanc
