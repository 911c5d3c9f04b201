// The commands of edit mode as the dispatcher's owners: the registry's operations, the exact
// transforms, undo and redo, and the clipboard (copy, paste, paste to a side). The view and
// the shell use:
//   - EditCommands over the surface they implement, as the owner of those four groups;
//   - ResetEditHistory() when a picture is loaded into the view or edit mode is entered;
//   - FillEditFacts() when the facts are gathered (undo and redo labels, plug-ins).
#pragma once

#include "settings/command_owners.h"
#include "process/clipboard_compose.h"

namespace glanc {

class EditSurface;

// The owner of the operations, transforms, undo and clipboard groups, over one surface.
// Making one builds the operation registry when it is still empty.
class EditCommands final : public CommandHandler {
 public:
  explicit EditCommands(EditSurface& surface);
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;

 private:
  EditSurface& surface_;
};

// Undo and redo labels and the names of the plug-in operations.
void FillEditFacts(CommandFacts* facts);

// A picture was loaded, or edit mode entered: the history is emptied and the change count
// set to 0.
void ResetEditHistory();

// The handlers themselves, over a surface. Each is true when it acted.
bool RunEditOperation(EditSurface& surface, CommandId command);
bool RunEditTransform(EditSurface& surface, CommandId command);
bool RunUndoCommand(EditSurface& surface, CommandId command);  // kCmdUndo or kCmdRedo
bool CopyToClipboard(EditSurface& surface);
bool PasteFromClipboard(EditSurface& surface);
// A picture from outside (the clipboard, a scanner's page) takes the current one's place:
// in edit mode the one before becomes an undo step named label, otherwise edit mode is
// entered. replacement is moved (left empty).
bool ReplacePicture(EditSurface& surface, Image* replacement, const char* label);
bool PasteToSide(EditSurface& surface, PasteSide side);

}  // namespace glanc
