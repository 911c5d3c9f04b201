/*
 * Lists the folders to load plug-ins from, worked out from where the executable lies.
 * PluginFolders passes the running executable's folder to PluginFoldersFor, which tests each
 * candidate and keeps the order; an unknown executable path gives an empty list.
 */
#include "platform/install_paths.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "base/path.h"
#include "platform/paths.h"

namespace glanc {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Falls back to the path as given when it cannot be resolved.
std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// The prefix of an installed executable: the parent of its "bin" folder.
std::string PrefixOf(const std::string& exeFolder) {
  std::string folder(StripTrailingSeparator(exeFolder));
  if (NamePart(folder) != "bin") return {};
  auto parent = ParentPart(folder);
  // An empty parent stands for the root and becomes "/", since an empty result means there is no
  // prefix.
  return parent ? std::string(parent->empty() ? "/" : *parent) : std::string();
}

}  // namespace

std::vector<std::string> PluginFoldersFor(const std::string& exeFolder) {
  std::vector<std::string> folders;
  auto add = [&folders](const std::string& folder) {
    if (!IsFolder(folder)) return;
    // Real paths are compared, so a link to a folder already listed is not added again; the list
    // itself keeps the unresolved spelling.
    const std::string real = RealPath(folder);
    for (const std::string& f : folders)
      if (RealPath(f) == real) return;
    folders.push_back(folder);
  };
  add(JoinPath(exeFolder, "plugins"));
  if (std::string prefix = PrefixOf(exeFolder); !prefix.empty())
    add(JoinPath(prefix, "lib/glancerly/plugins"));
  return folders;
}

std::vector<std::string> PluginFolders() {
  auto exe = ExecutableFolder();
  return exe ? PluginFoldersFor(*exe) : std::vector<std::string>();
}

}  // namespace glanc
