// The question asked before the picture being edited is left: the next picture, an open,
// "Stop edit" or closing the window would otherwise throw unsaved edits away without a word.
#pragma once

namespace glanc {

// True when the edited picture may be left: the view is not in edit mode, its changes were
// saved or undone, "Do not ask to save an edited picture" is set, or the user answered
// "Save changes to NAME?" with Yes and saved, or with No (the changes are then forgotten,
// so the steps of the same move do not ask again). False after Cancel, or when the save
// dialog was cancelled or failed: nothing is left then.
bool MayLeaveEdits();

}  // namespace glanc
