// The key path shared by the main window, the picture view and the picture list pane, and
// the mouse actions of the picture view.
#pragma once

#include <cstdint>

#include "settings/command_table.h"

namespace glanc {

enum class KeyMessage : uint8_t {
  kKeyDown,
  kKeyUp,
  kChar,
  kSysKeyDown,  // a key pressed with Alt held: it goes to the menu access keys only
  kSysKeyUp,
  kDeadChar,
};

enum class KeySource : uint8_t { kMainWindow, kView, kPictureListPane };

struct KeyEvent {
  KeyMessage message = KeyMessage::kKeyDown;
  uint32_t key = 0;        // key code of the command table
  uint16_t modifiers = 0;  // kModShift | kModCtrl | kModAlt held at the press
};

enum class KeyResult : uint8_t {
  kDefault,   // not ours: the window's default processing
  kConsumed,  // acted on (or deliberately ignored)
  kToList,    // the picture list pane's own list moves with it
};

// What the key path does with one key message:
// - Tab does nothing; Enter runs command 30005 (stops a running scan, or enters the folder
//   combo's row); Esc stops a slide show, or shows the explorer in Picture mode.
// - The arrows and the paging keys scroll the view outside Explorer mode; they never reach
//   the shortcut map, whatever modifiers are held.
// - Any other key down is looked up in the shortcut map; a command is posted to the main
//   window (high word 1) and the message consumed.
// - Key up of an arrow ends the view's keyboard scrolling outside Explorer mode.
// - Characters and system keys (Alt held) get default processing, so Alt+letter reaches
//   only the menu access keys.
// In the picture list pane Enter first opens the selected picture, and Enter, the paging
// keys and the arrows then go to the list itself; Home and End and every other key take
// the common path.
KeyResult HandleKey(KeySource source, const KeyEvent& event);

// The seven mouse actions of the picture view.
enum class MouseEvent : uint8_t {
  kLeftDoubleClick,
  kRightDown,
  kMiddleDown,
  kWheel,  // only while the left button is held
};

// The command a mouse event runs by the settings: the right and middle buttons with the
// left one held fall back to their plain action when their combined one is none; the wheel
// with the left button held runs wheel up (delta > 0) or wheel down. kCmdNone when nothing
// runs (the wheel then goes to the view). A double click in edit mode runs nothing.
CommandId MouseCommand(MouseEvent event, bool leftHeld, int wheelDelta, bool editMode);

// Runs the command of a mouse event through RunCommand (so it is recorded like a key's);
// false when there was none.
bool RunMouseAction(MouseEvent event, bool leftHeld, int wheelDelta, bool editMode);

// The commands a mouse action may be set to, in the order the mouse shortcuts page lists
// them; the first is none (shown empty).
constexpr int kMouseChoiceCount = 27;
CommandId MouseChoice(int index);
// The index of command among the choices; -1 when it is not one.
int MouseChoiceIndex(int32_t command);

}  // namespace glanc
