// Building the codec tables and the operation registry with the plug-ins in them, once at
// start-up (the viewer and glanc alike), and taking them down again in the reverse order.
#pragma once

#include <string>
#include <vector>

#include "image/plugins/plugin_loader.h"

namespace glanc {

// Creates the codec tables (without the built-in rows when builtIns is false) and the
// registry, loads the libraries of folders in order into ThePlugins(), sorts the plug-in
// operations by name and the encoders by short name. Libraries passed over are named on
// standard error, one line each. Runs once; later calls do nothing.
void StartCodecsAndPlugins(bool builtIns, const std::vector<std::string>& folders);

// The libraries StartCodecsAndPlugins kept.
PluginSet& ThePlugins();

// Adds the extensions of the plug-in decoders ("*.jp2;*.j2k") that filter lacks, so their
// pictures are listed in folders.
void JoinPluginExtensions(std::string& pictureFilter);

// At exit, after the last loader and save ended: frees the tables and the registry, which
// hold the plug-ins' slots, then releases the libraries in reverse load order.
void StopCodecsAndPlugins();

}  // namespace glanc
