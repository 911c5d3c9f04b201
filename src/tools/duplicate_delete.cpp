/*
 * Unlinks a path only after lstat shows the same regular file by device and inode; a failure comes
 * back as text, success as an empty string.
 */
#include "tools/duplicate_delete.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace glanc {

std::string DeleteDuplicateFile(const DuplicateFile& file) {
  struct stat st;
  if (lstat(file.path.c_str(), &st) != 0) return std::strerror(errno);
  if (static_cast<uint64_t>(st.st_dev) != file.device ||
      static_cast<uint64_t>(st.st_ino) != file.inode || !S_ISREG(st.st_mode))
    return "it is no longer the file that was compared";
  if (unlink(file.path.c_str()) != 0) return std::strerror(errno);
  return {};
}

}  // namespace glanc
