/*
 * Checks recursive deletion on real folders. DeleteTree empties a folder and keeps the folder
 * itself, while RemoveTree takes the folder as well. The tests fix its limits: paths at or just
 * below the root are refused, symbolic links are removed without being entered, and one entry that
 * cannot be deleted does not stop the rest.
 */
#include "base/tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

TEST(DeleteTree, RefusesRootAndTopLevelFolders) {
  // The last two climb back up: /tmp/.. is the root and /tmp/../etc a top-level folder, so
  // counting the parts of the path as written would let them through.
  for (const char* p : {"", "/", "//", "/tmp", "/tmp/", "tmp", "/tmp/..", "/tmp/../etc"})
    EXPECT_FALSE(DeleteTree(p)) << p;
}

TEST(DeleteTree, EmptiesWithoutFollowingLinks) {
  test::TempFolder temp("tree");
  const fs::path base = temp.path();
  fs::path victim = base / "victim";
  fs::path doomed = base / "doomed";
  fs::create_directories(victim / "keep");
  std::ofstream(victim / "keep" / "file") << "x";
  fs::create_directories(doomed / "a" / "b");
  std::ofstream(doomed / "a" / "b" / "f") << "x";
  std::ofstream(doomed / "top") << "x";
  fs::create_directory_symlink(victim, doomed / "link-to-folder");
  fs::create_symlink(victim / "keep" / "file", doomed / "a" / "link-to-file");

  EXPECT_TRUE(DeleteTree(doomed.string()));
  EXPECT_TRUE(fs::is_directory(doomed));
  EXPECT_TRUE(fs::is_empty(doomed));
  EXPECT_TRUE(fs::exists(victim / "keep" / "file"));

  // A link given as the path itself is not entered.
  fs::create_directory_symlink(victim, base / "link");
  EXPECT_FALSE(DeleteTree((base / "link").string()));
  EXPECT_TRUE(fs::exists(victim / "keep" / "file"));

  EXPECT_TRUE(RemoveTree(doomed.string()));
  EXPECT_FALSE(fs::exists(doomed));
}

TEST(DeleteTree, GoesOnPastWhatItCannotDelete) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  test::TempFolder temp("tree");
  const fs::path base = temp.path();
  fs::create_directories(base / "locked");
  std::ofstream(base / "locked" / "f") << "x";
  std::ofstream(base / "free") << "x";
  // Read and execute without write: the folder can be listed, but f cannot be removed from it.
  fs::permissions(base / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(DeleteTree(base.string()));
  EXPECT_FALSE(fs::exists(base / "free"));
  // Gives write permission back so that the temporary folder can be cleared away afterwards.
  fs::permissions(base / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace glanc
