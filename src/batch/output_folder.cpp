/*
 * Compares folders by identity rather than spelling, and creates the output folder on demand.
 */
#include "batch/output_folder.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/path.h"

namespace glanc {

const char kSameFolderMessage[] = "Please select a different directory for output.";
const char kSameFolderCaption[] = "Conflict";
const char kCannotCreateFolder[] = "Cannot create output folder!";

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool PrepareOutputFolder(std::string_view folder, std::string* message) {
  // "out/" becomes "out", while "/" alone is kept, as cutting it would leave an empty path.
  const std::string path(
      folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder);
  struct stat st;
  if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  // Creates one level only; if a plain file has this name, mkdir fails and the message is set.
  if (!path.empty() && ::mkdir(path.c_str(), 0777) == 0) return true;
  if (message) *message = kCannotCreateFolder;
  return false;
}

}  // namespace glanc
