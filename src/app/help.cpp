/*
 * Turns a help topic into the argument list that shows its page, or into an error text; starting
 * the program is left to the caller. HelpCommand checks the name, finds the folder through
 * HelpFolder and tests the file, looking at the disk afresh on each call.
 */
#include "app/help.h"

#include <sys/stat.h>

#include "base/path.h"
#include "platform/paths.h"

namespace glanc {
namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A page name is a file of the help folder itself: letters, digits, '_', '-' and '.', not
// starting with '.', ending in ".htm".
bool PlainPageName(std::string_view name) {
  // No '/' can pass, so the joined path stays directly in the help folder: "a/b.htm" fails at the
  // slash, "../x.htm" at its first character.
  if (name.empty() || name[0] == '.' || !name.ends_with(".htm")) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> HelpFolder() {
  auto data = ProgramDataFolder();
  if (!data) return std::nullopt;
  std::string folder = JoinPath(*data, "help");
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return folder;
}

bool HelpAvailable() {
  return HelpFolder().has_value();
}

HelpLaunch HelpCommand(std::string_view topic) {
  HelpLaunch launch;
  std::string_view page = topic.empty() ? std::string_view(kHelpIndex) : topic;
  auto folder = HelpFolder();
  // An empty path stands for both a missing folder and a refused name.
  std::string path = folder && PlainPageName(page) ? JoinPath(*folder, page) : std::string();
  if (path.empty() || !IsFile(path)) {
    launch.error = kHelpFileMissing;
    return launch;
  }
  launch.argv = {"xdg-open", path};
  return launch;
}

}  // namespace glanc
