// From Qt's keys to the key codes the command table stores. One fixed table: letters and the
// named keys by their meaning; digits and punctuation by their place on the keyboard, so a
// shifted character is folded back onto its key (Shift+1 arrives as '!' and is stored as
// Shift with '1'); keypad keys by Qt's keypad modifier.
#pragma once

#include <Qt>
#include <cstdint>

#include "app/key_handler.h"

class QKeyEvent;

namespace glanc {

struct TranslatedKey {
  uint32_t key = 0;  // 0 when the key has no code
  uint16_t modifiers = 0;
};

// qtKey with the modifiers Qt reports. scanCode is the event's native scan code, used for
// the digit row and the punctuation keys when the platform's codes are XKB key codes
// (xkbScanCodes: the xcb and wayland platforms); 0 leaves the decision to the Qt key.
TranslatedKey TranslateQtKey(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t scanCode = 0,
                             bool xkbScanCodes = false);

// A key event of a window as the key path takes it: with Alt held it is a system key, which
// only the menu access keys see.
KeyEvent TranslateKeyEvent(const QKeyEvent& event, bool press);

// Whether the running platform reports XKB key codes as native scan codes.
bool PlatformHasXkbScanCodes();

// The Qt key (and whether it is a keypad key) that translates to code without Shift; 0 for
// a code no key gives.
int QtKeyOfCode(uint32_t code, bool* keypad);

}  // namespace glanc
