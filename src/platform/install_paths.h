// Where the program's own files are, whether it runs from its build tree or a portable
// folder (everything beside the executable) or is installed under a prefix (the executable
// in prefix/bin, plug-ins in prefix/lib/glancerly/plugins, data in prefix/share/glancerly).
#pragma once

#include <string>
#include <vector>

namespace glanc {

// The plug-in folders of an executable in exeFolder, existing ones only, each once:
// exeFolder/plugins, then, when exeFolder is a "bin" folder, ../lib/glancerly/plugins.
std::vector<std::string> PluginFoldersFor(const std::string& exeFolder);
// The same for the running executable.
std::vector<std::string> PluginFolders();

// The folder of the help pages, tips and icons of an executable in exeFolder: ../share/glancerly
// when exeFolder is a "bin" folder holding it, else exeFolder itself.
std::string InstalledDataFolderFor(const std::string& exeFolder);
// The same for the running executable; "." when its path is unknown.
std::string InstalledDataFolder();

}  // namespace glanc
