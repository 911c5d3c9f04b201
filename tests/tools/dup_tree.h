// A temporary folder tree of small files with chosen contents for the duplicate-search
// tests, removed when the test ends. Its root is open to every user, so that a test may
// look at it as another user (AsOtherUser).
#pragma once

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace glanc {

class DupTree {
 public:
  DupTree() { chmod(folder_.path().c_str(), 0755); }
  const std::string& root() const { return folder_.path(); }
  std::string Path(const std::string& relative) const { return folder_ / relative; }

  void File(const std::string& relative, const std::string& content) const {
    std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  void Folder(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
  }
  void HardLink(const std::string& existing, const std::string& relative) const {
    ASSERT_EQ(link(Path(existing).c_str(), Path(relative).c_str()), 0) << relative;
  }
  void SymLink(const std::string& target, const std::string& relative) const {
    ASSERT_EQ(symlink(target.c_str(), Path(relative).c_str()), 0) << relative;
  }

 private:
  test::TempFolder folder_{"dups"};
};

// While it lives, the files of this thread are opened and deleted with the rights of an
// ordinary user: a test run by root sees permissions as everybody else does.
class AsOtherUser {
 public:
  AsOtherUser() {
    if (geteuid() == 0) setfsuid(kNobody);
  }
  ~AsOtherUser() {
    if (geteuid() == 0) setfsuid(0);
  }
  AsOtherUser(const AsOtherUser&) = delete;
  AsOtherUser& operator=(const AsOtherUser&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
};

}  // namespace glanc
