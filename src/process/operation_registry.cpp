/*
 * Keeps the program-wide list of operations and finds entries by name, index or menu command.
 * Built-in entries fill the front and builtinCount marks where the plug-in ones start; both the
 * sort and the command lookup rest on that boundary. An index stays good only until the list is
 * sorted, rebuilt or freed.
 */
#include "process/operation_registry.h"

#include <algorithm>
#include <new>

#include "base/text.h"

namespace glanc {

namespace {

// Set while the built-in entries go in. The first of them finds the list empty, and without this
// flag AddEntry would start the build again without end.
bool g_building = false;

int AddEntry(const char* name, OperationRunFn run, OperationSetupFn setup,
             const OperationRow* row) {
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
    entry->row = row;
    // The entry is complete before it joins the list, so running out of memory leaves the list
    // unchanged.
    r.entries.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(r.entries.size()) - 1;
}

}  // namespace

OperationRegistry& TheOperationRegistry() {
  static OperationRegistry registry;
  return registry;
}

void BuildOperationRegistry() {
  OperationRegistry& r = TheOperationRegistry();
  r.entries.clear();
  g_building = true;
  for (const BuiltinOperation& b : kBuiltinOperations)
    AddEntry(b.row->name, b.run, b.row->dialog ? b.setup : nullptr, b.row);
  g_building = false;
  // Taken from the list itself, so it counts only entries that were really added.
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
  return AddEntry(name, run, setup, nullptr);
}

void SortPluginOperations() {
  OperationRegistry& r = TheOperationRegistry();
  if (r.entries.size() <= static_cast<size_t>(r.builtinCount)) return;
  std::stable_sort(
      r.entries.begin() + r.builtinCount, r.entries.end(),
      [](const auto& a, const auto& b) { return CompareNoCase(a->name, b->name) < 0; });
}

// The first match wins, so a built-in hides a plug-in operation of the same name.
int FindOperation(std::string_view name) {
  const OperationRegistry& r = TheOperationRegistry();
  for (size_t i = 0; i < r.entries.size(); i++)
    if (r.entries[i]->name == name) return static_cast<int>(i);
  return -1;
}

int FindOperationNoCase(std::string_view name) {
  // An exact match beats an earlier one that differs in case: with a built-in "Blur" and a plug-in
  // "BLUR", asking for "BLUR" finds the plug-in and "blur" the built-in.
  const int exact = FindOperation(name);
  if (exact >= 0) return exact;
  const OperationRegistry& r = TheOperationRegistry();
  for (size_t i = 0; i < r.entries.size(); i++)
    if (EqualsNoCase(r.entries[i]->name, name)) return static_cast<int>(i);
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
    // With 8 built-in entries, the third plug-in command (n - first = 2) gives index 10, or -1 if
    // the list holds only 10 entries.
    const int index = r.builtinCount + (n - first);
    return index < static_cast<int>(r.entries.size()) ? index : -1;
  }
  for (const BuiltinOperation& b : kBuiltinOperations)
    if (b.row->command == command) return FindOperation(b.row->name);
  return -1;
}

}  // namespace glanc
