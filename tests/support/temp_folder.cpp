/*
 * Makes a uniquely named folder and, when the object goes, restores the owner's rights below it
 * and deletes it.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

namespace glanc::test {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view tag) {
  std::string pattern =
      (fs::temp_directory_path() / ("glanc-" + std::string(tag) + "-XXXXXX")).string();
  // mkdtemp writes the final name into pattern itself; on failure path_ stays empty and the
  // destructor does nothing.
  if (mkdtemp(pattern.data())) path_ = pattern;
  EXPECT_FALSE(path_.empty()) << "cannot make a folder like " << pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // Tests take permissions away to see failures; give them back so everything can go.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  // Each folder gets its rights before increment opens it. Links are passed over, since changing
  // permissions would follow them out of the tree.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempFolder::operator/(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

}  // namespace glanc::test
