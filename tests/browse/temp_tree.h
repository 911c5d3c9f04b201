// A temporary folder tree for the browse tests, removed when the test ends.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace glanc {

class TempTree {
 public:
  const std::string& root() const { return folder_.path(); }
  std::string Path(const std::string& relative) const { return folder_ / relative; }

  // A file of size bytes (sparse: nothing is written) with the last-write time seconds
  // after the epoch, when given.
  void File(const std::string& relative, uint64_t size = 0, int64_t mtimeSeconds = -1) {
    std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0) << path;
    if (mtimeSeconds >= 0) {
      struct timespec times[2] = {{mtimeSeconds, 0}, {mtimeSeconds, 0}};
      ASSERT_EQ(futimens(fd, times), 0);
    }
    close(fd);
  }
  void Folder(const std::string& relative) { std::filesystem::create_directories(Path(relative)); }
  void Link(const std::string& target, const std::string& relative) {
    ASSERT_EQ(symlink(target.c_str(), Path(relative).c_str()), 0) << relative;
  }

 private:
  test::TempFolder folder_{"browse"};
};

}  // namespace glanc
