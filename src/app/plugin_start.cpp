/*
 * Builds the codec tables and the operation registry, lets plug-in libraries add to them, and
 * takes everything down at exit. Both are created before any folder is loaded because the
 * registrars handed to the loader add to them; the sorting waits until the last folder, so it
 * covers what each plug-in added. The shared plug-in set is filled by the start, read when
 * extensions are joined and emptied by the stop.
 */
#include "app/plugin_start.h"

#include <cstdio>

#include "image/codec_table.h"
#include "process/operation_registry.h"
#include "settings/command_table.h"
#include "settings/filter_text.h"

namespace glanc {
namespace {

// Set before the work begins and not cleared by the stop, so a start after a stop does nothing.
bool g_started = false;

}  // namespace

PluginSet& ThePlugins() {
  static PluginSet set;
  return set;
}

void StartCodecsAndPlugins(bool builtIns, const std::vector<std::string>& folders) {
  if (g_started) return;
  g_started = true;
  CreateCodecTables(builtIns);
  EnsureOperationRegistry();
  PluginRegistrars registrars;
  registrars.addDecoder = AddDecoder;
  registrars.addEncoder = AddEncoder;
  registrars.registerOperation = RegisterOperation;
  registrars.maxOperations = kMaxPluginCommands;
  PluginSet& set = ThePlugins();
  for (const std::string& folder : folders) LoadPluginFolder(folder, registrars, &set);
  // A plug-in that did not appear says why; silence would leave the user guessing.
  for (const std::string& failure : set.failures)
    std::fprintf(stderr, "plug-in not loaded: %s\n", failure.c_str());
  for (const auto& plugin : set.plugins)
    if (plugin->refused > 0)
      std::fprintf(stderr, "plug-in %s: %d registrations refused\n", plugin->path.c_str(),
                   plugin->refused);
  SortPluginOperations();
  FinishCodecTables();
}

// Finds rows by the short names each plug-in registered, so the tables must already be built.
void JoinPluginExtensions(std::string& pictureFilter) {
  for (const auto& plugin : ThePlugins().plugins) {
    for (const std::string& shortName : plugin->decoders) {
      for (int i = 0; i < DecoderCount(); i++) {
        const CodecEntry* row = DecoderAt(i);
        if (!row || shortName != row->short_name) continue;
        std::string_view patterns = row->extensions;
        while (!patterns.empty()) {
          const size_t end = patterns.find(';');
          const std::string_view pattern = patterns.substr(0, end);
          patterns = end == patterns.npos ? std::string_view() : patterns.substr(end + 1);
          // For "*.jp2" the dot is at 1 and "x.jp2" is tried as a sample file name; ".jp2" is
          // added only if that fails to match.
          const size_t dot = pattern.find('.');
          if (dot == pattern.npos || dot + 1 >= pattern.size()) continue;
          const std::string_view extension = pattern.substr(dot);
          if (!MatchesFilter(pictureFilter, "x" + std::string(extension)))
            AppendFilterExtension(pictureFilter, extension);
        }
      }
    }
  }
}

void StopCodecsAndPlugins() {
  ShutdownCodecTables();
  FreeOperationRegistry();
  UnloadPlugins(&ThePlugins());
}

}  // namespace glanc
