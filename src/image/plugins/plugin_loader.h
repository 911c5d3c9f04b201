// Loading plug-in libraries: every "*.so" of a folder that reports the interface version is
// asked for its operations (AddMod) and codec rows (AddCodec) through the registration
// functions the program hands in, and kept while it offered either; the rest are released.
// What each kept library registered is remembered for listings, and every library passed
// over is named with the reason, for standard error.
#pragma once

#include <string>
#include <vector>

#include "base/ptr_list.h"
#include "image/plugins/glanc_plugin.h"

namespace glanc {

// The program's registration functions, handed on to each library through checks of ours:
// rows without a load or save slot or without a short name, and operations beyond
// maxOperations in all, are refused before they reach the tables.
struct PluginRegistrars {
  AddDecoderFn addDecoder = nullptr;
  AddEncoderFn addEncoder = nullptr;
  RegisterOperationFn registerOperation = nullptr;
  int maxOperations = 1000;  // the commands 31000 + k reach this many
};

struct LoadedPlugin {
  std::string path;
  void* handle = nullptr;
  int version = 0;
  std::vector<std::string> decoders;  // short names of the rows it added
  std::vector<std::string> encoders;
  std::vector<std::string> operations;
  int refused = 0;  // registrations turned down
};

struct PluginSet {
  PtrList<LoadedPlugin> plugins;      // kept libraries, in load order
  std::vector<std::string> failures;  // "path: reason", one per library passed over
  int operationCount = 0;             // operations all of them registered
};

// Whether a folder entry's name is one to load: longer than four characters and ending in
// ".so" in any case.
bool IsPluginFileName(const std::string& name);

// Loads the libraries of folder in name order into set. A missing folder is no failure.
void LoadPluginFolder(const std::string& folder, const PluginRegistrars& registrars,
                      PluginSet* set);
// Loads one library; true when it was kept.
bool LoadPlugin(const std::string& path, const PluginRegistrars& registrars, PluginSet* set);
// Releases the libraries in reverse load order and empties the set. Every row and entry
// they registered must be gone from the tables first.
void UnloadPlugins(PluginSet* set);

}  // namespace glanc
