/*
 * Turns key messages and mouse events into commands or view scrolling, depending on the frame's
 * viewMode. HandleKey first settles what belongs to the picture list pane, then passes key downs
 * to KeyDown, which tries the fixed keys, then the scroll keys, then the shortcut map. Mouse
 * events take their command from the options instead: MouseCommand chooses it and RunMouseAction
 * runs it. MouseChoice and MouseChoiceIndex convert between a position in the choice list and a
 * command.
 */
#include "app/key_handler.h"

#include <array>

#include "settings/command_owners.h"
#include "app/dispatch.h"
#include "app/key_names.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/shortcut_map.h"
#include "settings/options.h"

namespace glanc {
namespace {

// The position here is the index MouseChoice takes and MouseChoiceIndex returns, so reordering
// changes both. Keep kMouseChoiceCount in step: too many entries fail to compile, but too few
// leave value-initialized ones at the end.
constexpr std::array<CommandId, kMouseChoiceCount> kMouseChoices = {
    kCmdNone,
    kCmdContextMenu,
    kCmdLockMouseDrag,
    kCmdContinuousPages,
    kCmdContinuousPagesHorz,
    kCmdFirstFile,
    kCmdPreviousFile,
    kCmdNextFile,
    kCmdLastFile,
    kCmdPrevArchive,
    kCmdNextArchive,
    kCmdPreviousSeries,
    kCmdNextSeries,
    kCmdZoomIn,
    kCmdZoomOut,
    kCmdNormalSize,
    kCmdFitWidth,
    kCmdFullScreen,
    kCmdAutoScrollDown,
    kCmdAutoScrollUp,
    kCmdAlignLeft,
    kCmdAlignCenter,
    kCmdAlignRight,
    kCmdToolbar,
    kCmdPictureList,
    kCmdExplorerView,
    kCmdDirectoryTree,
};

bool OutsideExplorer() {
  return TheMainFrame().viewMode != ViewMode::Explorer;
}

KeyResult KeyDown(const KeyEvent& event) {
  MainFrame& frame = TheMainFrame();
  switch (event.key) {
    case kVkTab:
      return KeyResult::kConsumed;
    case kVkEnter:
      RunCommand(MakeCommandParam(kCmdFolderComboEnter));
      return KeyResult::kConsumed;
    case kVkEscape:
      // In Explorer mode neither branch applies; Esc is still consumed and never reaches the
      // shortcut map.
      if (frame.viewMode == ViewMode::SlideShow)
        CallOwner(CommandOwner::kSlideShow, kCmdSlideShow);
      else if (frame.viewMode == ViewMode::Picture)
        RunCommand(MakeCommandParam(kCmdExplorerView, kShortcutNotify));
      return KeyResult::kConsumed;
    case kVkPause:
    case 'P':
      // The slide show holds its picture; elsewhere the keys are what the shortcuts say.
      if (frame.viewMode == ViewMode::SlideShow) {
        // Modifiers are not checked, so Ctrl+P also pauses during a slide show.
        if (frame.panes.slideShow) frame.panes.slideShow->TogglePause();
        return KeyResult::kConsumed;
      }
      break;
    default:
      break;
  }
  if (IsViewScrollKey(event.key)) {
    ViewPane* view = TheMainFrame().panes.view;
    if (OutsideExplorer() && view) view->KeyDown(event.key);
    return KeyResult::kConsumed;
  }
  // The mask drops modifier bits beyond kMaxModifiers before the lookup.
  CommandId command = LookupShortcut(event.key, event.modifiers & kMaxModifiers);
  if (command == kCmdNone) return KeyResult::kDefault;
  PostCommand(command, kShortcutNotify);
  return KeyResult::kConsumed;
}

}  // namespace

KeyResult HandleKey(KeySource source, const KeyEvent& event) {
  if (source == KeySource::kPictureListPane) {
    bool listKey = event.key == kVkEnter || event.key == kVkPageUp || event.key == kVkPageDown ||
                   IsArrowKey(event.key);
    // Key ups go to the list too, so releasing an arrow here does not reach the view's KeyUp.
    // Enter opens the picture on the press only.
    if (listKey && (event.message == KeyMessage::kKeyDown || event.message == KeyMessage::kKeyUp)) {
      if (event.key == kVkEnter && event.message == KeyMessage::kKeyDown) PaneOpenSelected();
      return KeyResult::kToList;
    }
  }
  switch (event.message) {
    case KeyMessage::kKeyDown:
      return KeyDown(event);
    case KeyMessage::kKeyUp:
      if (IsArrowKey(event.key)) {
        ViewPane* view = TheMainFrame().panes.view;
        if (OutsideExplorer() && view) view->KeyUp(event.key);
        return KeyResult::kConsumed;
      }
      return KeyResult::kDefault;
    default:
      return KeyResult::kDefault;
  }
}

CommandId MouseCommand(MouseEvent event, bool leftHeld, int wheelDelta, bool editMode) {
  const Options& o = TheOptions();
  int32_t command = 0;
  switch (event) {
    case MouseEvent::kLeftDoubleClick:
      command = editMode ? 0 : o.mouseLeftDoubleClick;
      break;
    case MouseEvent::kRightDown:
      // A combined setting of 0 means none: with the left button held and mouseLeftRight 0,
      // mouseRight is used.
      command = leftHeld && o.mouseLeftRight ? o.mouseLeftRight : o.mouseRight;
      break;
    case MouseEvent::kMiddleDown:
      command = leftHeld && o.mouseLeftMiddle ? o.mouseLeftMiddle : o.mouseMiddle;
      break;
    case MouseEvent::kWheel:
      // Without the left button command stays 0, which ends as kCmdNone. A delta of 0 counts as
      // down.
      if (leftHeld) command = wheelDelta > 0 ? o.mouseLeftWheelUp : o.mouseLeftWheelDown;
      break;
  }
  // The range is checked before the cast, because narrowing would turn 65537 into 1 and pick an
  // unrelated command.
  if (command <= 0 || command > 0xFFFF) return kCmdNone;
  return CommandFromNumber(static_cast<uint16_t>(command));
}

bool RunMouseAction(MouseEvent event, bool leftHeld, int wheelDelta, bool editMode) {
  CommandId command = MouseCommand(event, leftHeld, wheelDelta, editMode);
  if (command == kCmdNone) return false;
  RunCommand(MakeCommandParam(command, kShortcutNotify));
  return true;
}

CommandId MouseChoice(int index) {
  if (index < 0 || index >= kMouseChoiceCount) return kCmdNone;
  return kMouseChoices[static_cast<size_t>(index)];
}

// Takes the full 32-bit setting, so a value outside the list, even a negative or oversized one,
// gives -1.
int MouseChoiceIndex(int32_t command) {
  for (int i = 0; i < kMouseChoiceCount; i++)
    if (CommandNumber(kMouseChoices[static_cast<size_t>(i)]) == command) return i;
  return -1;
}

}  // namespace glanc
