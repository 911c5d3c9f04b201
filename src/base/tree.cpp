/*
 * Empties a folder tree depth first, working from open descriptors instead of building paths. A
 * check on the path text comes before anything is opened. The folder itself is removed only when
 * everything inside it went.
 */
#include "base/tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/path.h"

namespace glanc {
namespace {

// True when path names something below a top-level folder: two components at least.
bool DeepEnough(std::string_view path) {
  path = StripTrailingSeparator(path);
  if (path.empty()) return false;
  size_t components = 0;
  bool in_part = false;
  // Doubled and trailing slashes add nothing: "/home//x" counts 2, "/tmp/" counts 1.
  for (char c : path) {
    if (c == '/') {
      in_part = false;
    } else if (!in_part) {
      in_part = true;
      components++;
    }
  }
  // ".." would undo the count: "/a/b/.." has three components but names "/a".
  if (path.find("/../") != path.npos || path.ends_with("/..") || path.starts_with("../"))
    return false;
  return components >= 2;
}

// Empties the folder open as dir_fd (which this call owns).
bool EmptyFolder(int dir_fd) {
  // On success the stream owns the descriptor and closedir closes it; on failure it must be closed
  // by hand.
  DIR* dir = fdopendir(dir_fd);
  if (!dir) {
    ::close(dir_fd);
    return false;
  }
  bool ok = true;
  while (struct dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st;
    // A link to a folder shows up as a link here, so it takes the plain unlink branch below.
    if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0 || !EmptyFolder(child)) ok = false;
      // Tried even when the child was not fully emptied: the call fails on a folder that still has
      // entries.
      if (unlinkat(dirfd(dir), name, AT_REMOVEDIR) != 0) ok = false;
    } else if (unlinkat(dirfd(dir), name, 0) != 0) {
      ok = false;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

bool DeleteTree(std::string_view path) {
  if (!DeepEnough(path)) return false;
  std::string p(path);
  int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  return EmptyFolder(fd);
}

bool RemoveTree(std::string_view path) {
  if (!DeleteTree(path)) return false;
  // rmdir takes only an empty folder, so an entry added after the walk makes this false.
  return ::rmdir(std::string(StripTrailingSeparator(path)).c_str()) == 0;
}

}  // namespace glanc
