/*
 * Keeps the list of picture operations in one function-local static and hands out positions in it
 * as operation indices. The built-in rows take the first positions: a registration into an empty
 * list builds them first, and the build itself registers through the same function. The lookups do
 * not build the list, so one of the building calls has to come before them.
 */
#include "process/operation_registry.h"

#include <new>

#include "app/dispatch.h"

namespace glanc {

namespace {

// Set while the built-in rows are being registered. The list is still empty at the first row, so
// without this flag RegisterOperation and BuildOperationRegistry would call each other without
// end.
bool g_building = false;

}  // namespace

OperationRegistry& TheOperationRegistry() {
  static OperationRegistry registry;
  return registry;
}

void BuildOperationRegistry() {
  OperationRegistry& r = TheOperationRegistry();
  r.entries.clear();
  g_building = true;
  for (const BuiltinOperation& row : kBuiltinOperations)
    RegisterOperation(row.name, row.run, row.setup);
  g_building = false;
  r.builtinCount = static_cast<int32_t>(r.entries.size());
}

void EnsureOperationRegistry() {
  if (TheOperationRegistry().entries.empty()) BuildOperationRegistry();
}

void FreeOperationRegistry() {
  OperationRegistry& r = TheOperationRegistry();
  r.entries.clear();
  r.builtinCount = 0;
}

int RegisterOperation(const char* name, OperationRunFn run, OperationSetupFn setup) {
  if (!name || !*name || !run) return -1;
  OperationRegistry& r = TheOperationRegistry();
  // The built-in entries come first whoever registers first: plug-in operation k is always
  // command 31000 + k.
  if (r.entries.empty() && !g_building) BuildOperationRegistry();
  try {
    auto entry = std::make_unique<OperationEntry>();
    entry->run = run;
    entry->setup = setup;
    entry->name = name;
    r.entries.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(r.entries.size()) - 1;
}

int FindOperation(std::string_view name) {
  const OperationRegistry& r = TheOperationRegistry();
  // Duplicate names are not refused on registration; the lowest index wins, so a built-in hides a
  // plug-in entry of the same name.
  for (size_t i = 0; i < r.entries.size(); i++)
    if (r.entries[i]->name == name) return static_cast<int>(i);
  return -1;
}

const OperationEntry* OperationAt(int index) {
  return ItemAt(TheOperationRegistry().entries, index);
}

int OperationForCommand(CommandId command) {
  const OperationRegistry& r = TheOperationRegistry();
  const int n = CommandNumber(command);
  const int first = CommandNumber(kCmdPluginFirst);
  if (n >= first && n < first + kMaxPluginCommands) {
    // With eight built-ins, the third plug-in command has n - first = 2 and gives index 10.
    const int index = r.builtinCount + (n - first);
    return index < static_cast<int>(r.entries.size()) ? index : -1;
  }
  for (const BuiltinOperation& row : kBuiltinOperations)
    if (row.command == command) return FindOperation(row.name);
  return -1;
}

}  // namespace glanc
