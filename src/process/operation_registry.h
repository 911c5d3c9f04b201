// The registry of picture operations: the eight built-in entries in their order, then those
// plug-ins add. One entry serves the Edit menu (interactive, usually through its dialog),
// batch conversion (its setup asks once, then each run computes) and the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ptr_list.h"
#include "image/plugins/glanc_plugin.h"
#include "process/operation_row.h"
#include "settings/command_table.h"

namespace glanc {

struct OperationEntry {
  OperationRunFn run = nullptr;
  OperationSetupFn setup = nullptr;   // null: the operation asks for nothing
  std::string name;                   // the undo label and the key of the stored parameters
  const OperationRow* row = nullptr;  // a built-in's description; null for a plug-in's
};

struct OperationRegistry {
  PtrList<OperationEntry> entries;  // in registration order
  int32_t builtinCount = 0;         // plug-in operation k is entry builtinCount + k
};

OperationRegistry& TheOperationRegistry();

// Empties the registry and registers the built-in entries ("Decrease Bpp", "Increase Bpp",
// "Gray Scale", "Dither", "Blur", "Resample", "Adjust color", "Edge detector").
void BuildOperationRegistry();
// Builds it when it is empty.
void EnsureOperationRegistry();
void FreeOperationRegistry();

// The registration function, also handed to plug-ins: the new entry's index, or -1 when the
// name is empty, run is missing or memory is short. Into an empty registry the built-in
// entries go first.
int RegisterOperation(const char* name, OperationRunFn run, OperationSetupFn setup);

// Sorts the plug-in entries (those after the built-in ones) by name, case-insensitively,
// keeping the order of equal names: command 31000 runs the first whatever the load order.
void SortPluginOperations();

int FindOperation(std::string_view name);
// The same with ASCII case folded, as the command line names operations.
int FindOperationNoCase(std::string_view name);
const OperationEntry* OperationAt(int index);
// The entry a command runs: a built-in's command, or 31000 + k for plug-in operation k.
// -1 when there is none.
int OperationForCommand(CommandId command);

// The built-in rows in registration order, each with the generic run and setup bound to it
// (the setup is registered only for a row with a dialog).
struct BuiltinOperation {
  const OperationRow* row;
  OperationRunFn run;
  OperationSetupFn setup;
};
extern const BuiltinOperation kBuiltinOperations[8];

}  // namespace glanc
