// What a whole-file write does with what is at its target, and what it leaves when it fails
// or is interrupted.
#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/temporary_names.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::WriteFile;

// The names in a folder, so that a temporary file left beside the target shows.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  // The iterator gives entries in no set order, so the sort is what lets tests compare the whole
  // list with ==.
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Stops at the first step that fails, so the error read afterwards belongs to that step. It is
// stored on success too, and the table test relies on that to see its -1 become 0.
bool WriteWhole(const std::string& path, const std::string& bytes, int* error = nullptr) {
  AtomicFileWriter w;
  bool ok = w.Open(path) && w.Write(bytes) && w.Commit();
  if (error) *error = w.error();
  return ok;
}

// Uses lstat, so a symbolic link reports itself and not what it points to; the S_ISLNK checks
// depend on this. If the call fails the result is all zero, so later mode and link count checks
// compare against zeros and not stray memory.
struct stat Stat(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// One row of the table below. make runs in a fresh folder and may return a path where nothing
// exists yet. names must be in sorted order, because it is compared with what Names returns, and
// check may be null when the common checks are enough.
struct TargetCase {
  const char* what;
  // Makes what is at the target below dir; the path to write.
  std::function<std::string(const std::string& dir)> make;
  // What the folder holds afterwards, and checks of its own.
  std::vector<std::string> names;
  std::function<void(const std::string& dir)> check;
};

TEST(AtomicFileWriter, WhatIsAtTheTargetDecidesWhatIsReplaced) {
  const TargetCase cases[] = {
      {"a regular file is replaced, keeping its mode",
       [](const std::string& d) {
         WriteFile(d + "/f", "old");
         // chmod ignores the umask, so the mode is exactly 0640 whatever the environment, and the
         // later comparison can be exact.
         chmod((d + "/f").c_str(), 0640);
         return d + "/f";
       },
       {"f"},
       [](const std::string& d) { EXPECT_EQ(Stat(d + "/f").st_mode & 07777, 0640u); }},
      {"a new name is made",
       [](const std::string& d) { return d + "/new"; },
       {"new"},
       [](const std::string& d) { EXPECT_TRUE(S_ISREG(Stat(d + "/new").st_mode)); }},
      {"a symbolic link stays and its target is written",
       [](const std::string& d) {
         fs::create_directory(d + "/sub");
         WriteFile(d + "/sub/t", "old");
         // The link's text is relative to the folder that holds the link, not to the working
         // directory, so the writer has to resolve sub/t against d.
         fs::create_symlink("sub/t", d + "/link");
         return d + "/link";
       },
       {"link", "sub"},
       [](const std::string& d) {
         EXPECT_TRUE(S_ISLNK(Stat(d + "/link").st_mode));
         EXPECT_EQ(ReadFile(d + "/sub/t"), "new");
         EXPECT_EQ(Names(d + "/sub"), std::vector<std::string>{"t"});
       }},
      {"a chain of links ending nowhere makes the file at its end",
       [](const std::string& d) {
         // first leads to second, and second to made, which does not exist. The write has to
         // follow both links and create the file at the end, leaving two links and one new file.
         fs::create_symlink("second", d + "/first");
         fs::create_symlink("made", d + "/second");
         return d + "/first";
       },
       {"first", "made", "second"},
       [](const std::string& d) {
         EXPECT_TRUE(S_ISLNK(Stat(d + "/first").st_mode));
         EXPECT_EQ(ReadFile(d + "/made"), "new");
       }},
      {"a file with another hard link is updated in place",
       [](const std::string& d) {
         // The old text is longer on purpose: writing three bytes over it without truncating would
         // leave "new content, longer than the new", and the comparison with "new" would fail.
         WriteFile(d + "/a", "old content, longer than the new");
         fs::create_hard_link(d + "/a", d + "/b");
         return d + "/a";
       },
       {"a", "b"},
       [](const std::string& d) {
         EXPECT_EQ(ReadFile(d + "/b"), "new");
         // Renaming a new file over a would give it another inode and leave b with the old bytes.
         // The same inode and a count of 2 show that the two names are still one file.
         EXPECT_EQ(Stat(d + "/a").st_ino, Stat(d + "/b").st_ino);
         EXPECT_EQ(Stat(d + "/a").st_nlink, 2u);
       }},
      {"a name of 255 bytes",
       [](const std::string& d) {
         // 251 bytes plus the four of ".png" make 255, the longest name common Linux file systems
         // take. A temporary name built by adding to the target's name would be too long here.
         WriteFile(d + "/" + std::string(251, 'n') + ".png", "old");
         return d + "/" + std::string(251, 'n') + ".png";
       },
       {std::string(251, 'n') + ".png"},
       nullptr},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder dir("atomic");
    std::string target = c.make(dir.path());
    // Starts at -1 so that the 0 expected below must have come from the writer.
    int error = -1;
    ASSERT_TRUE(WriteWhole(target, "new", &error)) << std::strerror(error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(Names(dir.path()), c.names);
    if (c.check) c.check(dir.path());
  }
}

TEST(AtomicFileWriter, RefusesAFolderAndSaysWhy) {
  test::TempFolder dir("atomic");
  fs::create_directory(dir / "sub");
  struct Case {
    std::string path;
    int error;
  };
  // The folder is refused with and without a trailing slash. The last name is 256 bytes, one more
  // than the longest name in the table above. The checks after the loop make sure that no refused
  // write left a file behind, either beside sub or inside it.
  const Case cases[] = {
      {dir / "sub", EISDIR},
      {dir / "sub/", EISDIR},
      {dir / "missing/f", ENOENT},
      {dir / (std::string(256, 'n')), ENAMETOOLONG},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_FALSE(WriteWhole(c.path, "new", &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path << ": " << std::strerror(error);
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(dir / "sub"));
}

TEST(AtomicFileWriter, AFifoIsWrittenDirectly) {
  test::TempFolder dir("atomic");
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  // Opening one end of a FIFO normally blocks until the other end is opened, so reading and
  // writing in the same thread would hang. The thread fills got by reference, hence the join
  // before got is looked at.
  std::thread reader([&] { got = ReadFile(fifo); });
  EXPECT_TRUE(WriteWhole(fifo, "through the pipe"));
  reader.join();
  EXPECT_EQ(got, "through the pipe");
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
}

TEST(AtomicFileWriter, ACharacterDeviceIsWrittenDirectly) {
  test::TempFolder dir("atomic");
  // The null device made again in our own folder (only root may): writing to it must not
  // replace it with a file.
  const std::string null = dir / "null";
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device here: " << std::strerror(errno);
  // What is written vanishes into the device, so the test can look only at the type of the node
  // and at the names in the folder.
  EXPECT_TRUE(WriteWhole(null, "gone"));
  EXPECT_TRUE(S_ISCHR(Stat(null).st_mode));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"null"});
}

TEST(AtomicFileWriter, RootKeepsTheOwnerOfTheFileItReplaces) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  test::TempFolder dir("atomic");
  const std::string target = dir / "theirs";
  WriteFile(target, "old");
  // Values that a newly made file would not get by chance: neither id is root's, and 0604 gives
  // others a read right that the group lacks.
  ASSERT_EQ(chown(target.c_str(), 4321, 8765), 0);
  ASSERT_EQ(chmod(target.c_str(), 0604), 0);
  EXPECT_TRUE(WriteWhole(target, "new"));
  struct stat st = Stat(target);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadFile(target), "new");
}

// Runs body in a child process as another user when we are root (root may write anywhere),
// as ourselves otherwise; the child's exit status.
int AsOtherUser(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    // The group is changed first, because once the user id is given up the process no longer has
    // the right to change its group. Status 99 tells the caller that the switch failed, apart from
    // the small numbers that body returns.
    if (geteuid() == 0 &&
        (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(99);
    // _exit skips destructors and exit handlers, so the child does not clean up the temporary
    // folder or the test framework state it shares a copy of with the parent.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, so a crash cannot pass for status 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AtomicFileWriter, AWritableFileInAReadOnlyFolderIsUpdatedInPlace) {
  test::TempFolder dir("atomic");
  const std::string folder = dir / "locked";
  fs::create_directory(folder);
  const std::string target = folder + "/open.txt";
  WriteFile(target, "old and longer");
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  // The other user must be able to pass through the temporary folder to reach the locked one.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  // Without write permission on the folder no temporary file can be made there and nothing renamed
  // into place. The file itself has mode 0666, so writing into it is the one way left.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const std::string locked_new = folder + "/new.txt";
  // A failed EXPECT in the child would not be counted in the parent, so the outcome travels as the
  // exit status: 1 when the update failed, 2 when the new name was made or refused with another
  // error.
  int status = AsOtherUser([&] {
    int error = 0;
    if (!WriteWhole(target, "new", &error)) return 1;
    // A new name cannot be made there, and says why.
    if (WriteWhole(locked_new, "x", &error) || error != EACCES) return 2;
    return 0;
  });
  // Restored before the assertions, since ASSERT_NE leaves the test when it fails, and a folder
  // still locked could not be emptied by an ordinary user.
  chmod(folder.c_str(), 0755);
  ASSERT_NE(status, 99) << "cannot change user";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"open.txt"});
}

TEST(TemporaryNames, ASignalRemovesTheKnownFilesAndEndsTheProgram) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    test::TempFolder dir("atomic");
    const std::string kept = dir / ".glanc-kept";
    const std::string forgotten = dir / ".glanc-forgotten";
    pid_t pid = fork();
    if (pid == 0) {
      WriteFile(kept, "x");
      WriteFile(forgotten, "x");
      // Called in the child, so the test process keeps its own signal handling. The names are
      // registered after this call.
      RemoveTemporariesOnSignals();
      KeepTemporaryName(kept);
      // Forgetting takes what KeepTemporaryName returned, not the path. It ends the tracking and
      // leaves the file on disk, which is why this file is the survivor below.
      ForgetTemporaryName(KeepTemporaryName(forgotten));
      raise(number);
      _exit(0);  // not reached: the signal ends the program
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child has to die of the signal itself and not exit with a code, so that a parent process
    // can see why it ended.
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), number);
    }
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{".glanc-forgotten"});
  }
}

TEST(AtomicFileWriter, AnOpenWriteLeavesNothingOnDiskUntilCommit) {
  test::TempFolder dir("atomic");
  WriteFile(dir / "f", "old");
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(dir / "f"));
  // 1 << 20 is 1 MiB. Restart has to drop it all: anything kept would show in the final comparison
  // with the three bytes of "new".
  ASSERT_TRUE(w.Write(std::string(1 << 20, 'x')));
  // A kill now loses nothing and leaves nothing: the new content has no name yet.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"f"});
  EXPECT_EQ(ReadFile(dir / "f"), "old");
  ASSERT_TRUE(w.Restart());
  ASSERT_TRUE(w.Write("new"));
  ASSERT_TRUE(w.Commit());
  EXPECT_EQ(ReadFile(dir / "f"), "new");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"f"});
}

}  // namespace
}  // namespace glanc
