// A picture operation described as one row: its name, the command that runs it, what its
// four strings mean, what it computes from them and the dialog session that sets them. Each
// built-in row sits at the bottom of the file that computes it; builtin_operations.cpp lists
// them in registry order, and one run and one setup serve every row.
#pragma once

#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/op_params.h"
#include "settings/command_table.h"

namespace glanc {

struct PixelRect;

// The result of source with the strings; region is the selection (null: the whole
// picture), honoured by the operations that work on part of a picture. Leaves result empty
// (and succeeds) when there is nothing to do; 0 with the reason in error.
using OperationCompute = int (*)(const OperationParams& params, const Image* source,
                                 const PixelRect* region, Image* result, std::string* error);

enum class DialogOutcome {
  kConfirmed,    // OK
  kCancelled,    // Cancel, or the window closed
  kNotOpened,    // the session would not open on the picture and told the user why
  kUnavailable,  // the GUI provides no such dialog
};

// Opens the row's dialog session over host on picture (in a batch setup the first input, for
// its size and depth, or null), shows the dialog and closes the session, which writes the
// strings back.
using OperationDialog = DialogOutcome (*)(OperationHost* host, const Image* picture);

struct OperationRow {
  const char* name;  // the undo label, the key of the stored strings, the command-line name
  CommandId command;
  ParamSpec params[kParamCount];
  OperationCompute compute;
  OperationDialog dialog = nullptr;  // null: nothing to ask, the menu's run computes at once
  // The menu's run: true when the dialog puts its own results on the picture (Apply, OK);
  // false when the run computes from the strings the dialog confirmed.
  bool dialogApplies = true;
  // The menu's run: false for a picture the operation leaves alone without asking. Null:
  // it asks about any picture.
  bool (*asksAbout)(const Image* picture) = nullptr;
};

// The run of any row as the registry calls it: a batch run (host->batch) computes from the
// host's strings; the menu's run shows the dialog, if the row has one, over a session.
int RunOperationRow(const OperationRow& row, OperationHost* host, Image* result, Image* source);
// The batch setup of any row: its dialog with batch set; 1 when the user confirmed.
int SetupOperationRow(const OperationRow& row, OperationHost* host);

// The compute of an operation that always works on the whole picture.
template <int (*run)(const OperationParams&, const Image*, Image*, std::string*)>
int WholePicture(const OperationParams& params, const Image* source, const PixelRect*,
                 Image* result, std::string* error) {
  return run(params, source, result, error);
}

}  // namespace glanc
