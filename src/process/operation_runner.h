// Running a registry entry: on the picture of edit mode as the Edit menu does (the stored
// parameters in, the result recorded as an undo step), as one step of a batch or the
// command line (parameters given, no dialog, no history), and the batch setup.
#pragma once

#include <string>

#include "image/plugins/glanc_plugin.h"
#include "settings/options.h"

namespace glanc {

class EditSurface;
struct UndoHistory;

// The Edit menu's run of entry index. "Function not available" when there is no such
// entry; a failure shows the operation's error text (or "Error") in a box titled with its
// name. A result picture replaces the current one as the undo step named after the entry;
// without one the redo branch is discarded. 1 when the run succeeded.
int RunOperation(int index, EditSurface& surface, UndoHistory& history);

// One batch run of entry index with strings on picture, which the result replaces. Safe on
// a worker thread as long as the operation itself is. 0 with the reason in error.
int RunOperationBatch(int index, const OperationStrings& strings, Image* picture,
                      std::string* error);

// The batch setup of entry index: its dialog with batch set, starting from *strings and
// writing the confirmed parameters back. picture (may be null) is the one the dialog
// describes, the batch's first input: its size and depth. 1 when the user confirmed (an
// entry without a setup confirms at once); 0 when cancelled or there is no such entry.
int SetupOperation(int index, OperationStrings* strings, void* owner, Image* picture = nullptr);

}  // namespace glanc
