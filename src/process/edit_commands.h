// The commands of edit mode wired into the dispatcher: the registry's operations, the exact
// transforms, undo and redo, and the clipboard (copy, paste, paste to a side). This is the
// one place the view and the shell call:
//   - fill TheEditSurface() when the picture view is built, then call InstallEditCommands();
//   - ResetEditHistory() when a picture is loaded into the view or edit mode is entered;
//   - FillEditFacts() from the dispatcher's facts hook (undo and redo labels, plug-ins).
#pragma once

#include "app/command_owners.h"
#include "process/clipboard_compose.h"

namespace glanc {

struct EditSurface;

// Builds the operation registry when it is still empty and puts the handlers of the
// operations, transforms, undo and clipboard owners into the dispatcher's slots.
void InstallEditCommands();

// Undo and redo labels and the names of the plug-in operations.
void FillEditFacts(CommandFacts* facts);

// A picture was loaded, or edit mode entered: the history is emptied and the change count
// set to 0.
void ResetEditHistory();

// The handlers themselves, over a surface (the installed ones use TheEditSurface()). Each
// is true when it acted.
bool RunEditOperation(EditSurface& surface, CommandId command);
bool RunEditTransform(EditSurface& surface, CommandId command);
bool RunUndoCommand(EditSurface& surface, CommandId command);  // kCmdUndo or kCmdRedo
bool CopyToClipboard(EditSurface& surface);
bool PasteFromClipboard(EditSurface& surface);
bool PasteToSide(EditSurface& surface, PasteSide side);

}  // namespace glanc
