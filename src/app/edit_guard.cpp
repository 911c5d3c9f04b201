/*
 * Decides whether the picture being edited may be left, asking the user only when the view is in
 * edit mode, the history has unsaved changes and the option does not forbid the question.
 */
#include "app/edit_guard.h"

#include <string>

#include "app/dispatch.h"
#include "app/main_frame.h"
#include "app/navigation_models.h"
#include "base/port.h"
#include "process/undo_history.h"
#include "settings/command_owners.h"
#include "settings/options.h"

namespace glanc {

bool MayLeaveEdits() {
  MainFrame& frame = TheMainFrame();
  const ViewPane* view = frame.panes.view;
  if (!view || !view->InEditMode()) return true;
  UndoHistory& history = TheUndoHistory();
  if (!HasUnsavedChanges(history) || (TheOptions().generalFlags & kOptNoSavePrompt)) return true;
  const std::string& title = TheNavigationModels().pictureTitle;
  const std::string text = "Save changes to " + (title.empty() ? "the picture" : title) + "?";
  switch (
      ThePort().Message(text, "Glancerly", MessageButtons::YesNoCancel, MessageIcon::Question)) {
    case MessageAnswer::Yes: {
      CommandHandler* save = frame.owners[CommandOwner::kSave];
      // The handler's answer is not used. The history tells whether the save took place, so a
      // missing handler also keeps the picture open.
      if (save) save->HandleCommand(CommandOwner::kSave, kCmdSaveAs, MakeCommandParam(kCmdSaveAs));
      // The save dialog marks the history saved when it wrote the file.
      return !HasUnsavedChanges(history);
    }
    case MessageAnswer::No:
      MarkHistorySaved(history);
      return true;
    // Any answer but Yes or No means staying, with the changes kept.
    default:
      return false;
  }
}

}  // namespace glanc
