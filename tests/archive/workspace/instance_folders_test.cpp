// Instance folders: numbering, the held lock, the clean-up at exit of this instance's folder
// and of those whose instance no longer runs, and a temporary root that is not ours.
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>

#include "archive/instance_folders.h"
#include "workspace_fixture.h"

namespace glanc::test {
namespace {

// flock belongs to the open file description, so this fresh open conflicts even with a lock taken
// in the same process; that lets two ArchiveWorkspace objects stand for two instances. LOCK_NB
// turns the conflict into an error instead of a wait, close gives back a lock won here, and a
// missing .lock counts as not held.
bool HeldByOthers(const std::string& folder) {
  int fd = open((folder + "/.lock").c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

TEST_F(WorkspaceTest, TheFirstToExitRemovesOnlyItsOwnFolder) {
  ArchiveWorkspace first, second;
  std::string f1, f2;
  ASSERT_TRUE(EnsureTempFolder(first, f1));
  ASSERT_TRUE(EnsureTempFolder(second, f2));
  EXPECT_EQ(f1, Root() + "/0");
  EXPECT_EQ(f2, Root() + "/1");
  EXPECT_TRUE(HeldByOthers(f1));
  // A level folder already set is kept as it is.
  std::string level = f1 + "/~3~";
  ASSERT_TRUE(EnsureTempFolder(first, level));
  EXPECT_EQ(level, f1 + "/~3~");

  WriteFile(f1 + "/gone.jpg", "x");
  WriteFile(f2 + "/kept.jpg", "x");
  ReleaseWorkspace(first);
  EXPECT_FALSE(fs::exists(f1));
  EXPECT_TRUE(fs::exists(f2 + "/kept.jpg"));
  EXPECT_TRUE(HeldByOthers(f2));
  ReleaseWorkspace(second);
  EXPECT_FALSE(fs::exists(Root())) << "the empty root goes with the last instance";
}

TEST_F(WorkspaceTest, TheNextExitCleansTheFolderOfAKilledInstance) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // Forked before the parent opens its workspaces: a child shares inherited descriptors, and with
  // them any flock, so a later fork could keep a parent's folder locked.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* ws = new ArchiveWorkspace;
    std::string folder;
    char ok = EnsureTempFolder(*ws, folder) ? 1 : 0;
    if (ok) WriteFile(folder + "/left.jpg", "x");
    // Tells the parent whether folder 0 is set up; without this handshake the parent could take
    // number 0 first. _exit skips the exit handlers copied from the parent.
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  close(ready[0]);
  close(ready[1]);
  std::string dead = Root() + "/0";

  {
    // While the other instance runs, its folder survives this one's exit.
    ArchiveWorkspace mine;
    std::string folder;
    ASSERT_TRUE(EnsureTempFolder(mine, folder));
    EXPECT_EQ(folder, Root() + "/1");
    ReleaseWorkspace(mine);
    EXPECT_TRUE(fs::exists(dead + "/left.jpg"));
  }
  // SIGKILL cannot be caught, so the child cleans nothing up and the kernel drops its lock as it
  // closes the descriptors. waitpid makes sure the child has ended before the next release looks
  // at its folder.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  {
    ArchiveWorkspace next;
    std::string folder;
    ASSERT_TRUE(EnsureTempFolder(next, folder));
    EXPECT_EQ(folder, Root() + "/1") << "a dead instance's number is still passed over";
    ReleaseWorkspace(next);
  }
  EXPECT_FALSE(fs::exists(dead));
}

TEST_F(WorkspaceTest, ARootThatIsNotOursIsRefused) {
  fs::create_directories(tmp / "elsewhere");
  struct Case {
    const char* what;
    void (*plant)(const std::string& root, const fs::path& elsewhere);
  } cases[] = {
      {"link",
       [](const std::string& root, const fs::path& elsewhere) {
         ASSERT_EQ(symlink(elsewhere.c_str(), root.c_str()), 0);
       }},
      {"open to others",
       [](const std::string& root, const fs::path&) {
         ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
         // The umask can cut the mode given to mkdir, so chmod sets the open bits for certain.
         ASSERT_EQ(chmod(root.c_str(), 0755), 0);
       }},
      {"file", [](const std::string& root, const fs::path&) { WriteFile(root, "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant(Root(), tmp / "elsewhere");
    ArchiveWorkspace ws;
    std::string folder;
    EXPECT_FALSE(EnsureTempFolder(ws, folder));
    EXPECT_EQ(ws.errorText, "Cannot create temp folder " + Root());
    // In the link case this shows that nothing was made through the link. fs::remove below deletes
    // the link itself, not its target.
    EXPECT_TRUE(fs::is_empty(tmp / "elsewhere"));
    // The next need tries again.
    fs::remove(Root());
    EXPECT_TRUE(EnsureTempFolder(ws, folder));
    EXPECT_EQ(folder, Root() + "/0");
    ReleaseWorkspace(ws);
  }
}

TEST_F(WorkspaceTest, NoMoreRoomAfterTheLastNumber) {
  ASSERT_TRUE(TempRoot());
  // Folders without a .lock suffice, because a number is passed over as soon as its folder exists;
  // 0 to kMaxInstanceFolders - 1 fills the range.
  for (int n = 0; n < kMaxInstanceFolders; n++)
    fs::create_directory(Root() + "/" + std::to_string(n));
  ArchiveWorkspace ws;
  std::string folder;
  EXPECT_FALSE(EnsureTempFolder(ws, folder));
  EXPECT_EQ(ws.errorText, "No more room for temp folder");
  // The folder under construction is not left behind.
  for (auto& e : fs::directory_iterator(Root()))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(WorkspaceTest, EmptyingKeepsTheLockAndFollowsNoLink) {
  ArchiveWorkspace ws;
  std::string folder;
  ASSERT_TRUE(EnsureTempFolder(ws, folder));
  fs::create_directories(tmp / "outside");
  WriteFile(tmp / "outside/precious", "x");
  fs::create_directories(folder + "/~1~/a/b");
  WriteFile(folder + "/~1~/a/b/x.jpg", "x");
  WriteFile(folder + "/top.jpg", "x");
  ASSERT_EQ(symlink((tmp / "outside").c_str(), (folder + "/link").c_str()), 0);
  EmptyInstanceFolder(folder);
  EXPECT_EQ(TreeOf(folder), (std::vector<std::string>{".lock"}));
  EXPECT_TRUE(fs::exists(tmp / "outside/precious"));
  // The lock sits on the open file, not on its name: had .lock been deleted and made again, this
  // new open would reach another file and find it free.
  EXPECT_TRUE(HeldByOthers(folder));
  ReleaseWorkspace(ws);
}

TEST_F(WorkspaceTest, ExitSweepsLeftoversAndSparesTheRuntimeFolder) {
  ASSERT_TRUE(TempRoot());
  fs::create_directories(Root() + "/run");
  WriteFile(Root() + "/run/socket", "");
  fs::create_directories(Root() + "/.new-abc123/sub");  // a building cut short
  fs::create_directories(Root() + "/7/sub");            // a folder without its lock
  WriteFile(Root() + "/7/sub/x.jpg", "x");
  ArchiveWorkspace ws;
  std::string folder;
  ASSERT_TRUE(EnsureTempFolder(ws, folder));
  EXPECT_EQ(folder, Root() + "/0");
  ReleaseWorkspace(ws);
  // Folder 7 goes even without a .lock, and so do .new-abc123 and the workspace's own 0. run/
  // keeps the root from being empty, so unlike in the first test the root stays.
  EXPECT_EQ(TreeOf(Root()), (std::vector<std::string>{"run/", "run/socket"}));
  ReleaseWorkspace(ws);  // twice is harmless
}

}  // namespace
}  // namespace glanc::test
