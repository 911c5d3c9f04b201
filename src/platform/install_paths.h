// Where the program's own files are, whether it runs from its build tree or a portable
// folder (everything beside the executable) or is installed under a prefix (the executable
// in prefix/bin, plug-ins in prefix/lib/glancerly/plugins). The data folder (help pages,
// tips) is ProgramDataFolder of platform/paths.h.
#pragma once

#include <string>
#include <vector>

namespace glanc {

// The plug-in folders of an executable in exeFolder, existing ones only, each once:
// exeFolder/plugins, then, when exeFolder is a "bin" folder, ../lib/glancerly/plugins.
std::vector<std::string> PluginFoldersFor(const std::string& exeFolder);
// The same for the running executable.
std::vector<std::string> PluginFolders();

}  // namespace glanc
