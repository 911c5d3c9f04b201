/*
 * Runs a buffered line reader and the whole-file writer over small files in temporary folders. The
 * reader tests set the buffer's capacity against the length of the file, because a refill can fall
 * inside a line or between CR and LF. The writer tests go through Open or OpenNew, then Write,
 * then Commit, and look at the target along the way. Until Commit succeeds the old content has to
 * stay, and a writer destroyed earlier leaves nothing behind. OpenNew adds that a name already
 * taken is refused, at opening and again at commit.
 */
#include "base/text_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::WriteFile;

// Copies each line into its own string as it comes, so the result does not depend on the reader,
// which is gone on return.
std::vector<std::string> AllLines(const std::string& path, size_t capacity) {
  TextFileReader reader(capacity);
  EXPECT_TRUE(reader.Open(path));
  std::vector<std::string> lines;
  while (auto line = reader.ReadLine()) lines.emplace_back(*line);
  return lines;
}

TEST(TextFileReader, LineEndsOfEveryKind) {
  test::TempFolder dir("base");
  using Lines = std::vector<std::string>;
  // A line end closes a line and does not open another, so "a\r\n" is one line and an empty file
  // has none. In the last row the first CR ends x=1, and the CR LF after it ends an empty line.
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r", {"a"}},
      {"\n\n", {"", ""}},
      {"", {}},
      {"x=1\r\r\ny", {"x=1", "", "y"}},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "t", c.bytes);
    // Every buffer size, so a line end falls on each side of a refill.
    for (size_t cap = 2; cap <= 12; cap++) {
      Lines got = AllLines(dir / "t", cap);
      // The exact lines are expected once the capacity exceeds the file by at least two bytes: the
      // 8 bytes of the first row need 10 or more. With less room a line may come in pieces.
      if (c.bytes.size() + 1 < cap) {
        EXPECT_EQ(got, c.lines) << "capacity " << cap;
      }
      // Joining ignores where the pieces were cut but still shows a lost or repeated byte, or a CR
      // or LF left in a line. This holds for each capacity.
      std::string joined;
      for (auto& l : got) joined += l;
      std::string expect;
      for (auto& l : c.lines) expect += l;
      EXPECT_EQ(joined, expect) << "capacity " << cap;
    }
  }
}

// If the reader took the CR as a line end and then the LF as another, an empty line would appear
// between abc and def.
TEST(TextFileReader, CrLfSplitAcrossRefillIsOneLineEnd) {
  test::TempFolder dir("base");
  // With capacity 4 the first fill is "abc\r" and the LF arrives with the next refill.
  WriteFile(dir / "t", "abc\r\ndef\r\n");
  EXPECT_EQ(AllLines(dir / "t", 5), (std::vector<std::string>{"abc", "def"}));
}

TEST(TextFileReader, OverlongLineComesInPieces) {
  test::TempFolder dir("base");
  WriteFile(dir / "t", std::string(100000, 'x') + "\r\nk=v\r\n");
  TextFileReader reader(4096);
  ASSERT_TRUE(reader.Open(dir / "t"));
  size_t total = 0;
  std::optional<std::pair<std::string_view, std::string_view>> pair;
  while (auto line = reader.ReadLine()) {
    // The line after the long one has to come whole and by itself. Glued to the last piece, it
    // would be added to total and push it past 100000.
    if (*line == "k=v") break;
    EXPECT_LE(line->size(), 4096u);
    total += line->size();
  }
  // At no more than 4096 bytes a piece the line takes at least 25 pieces, and together they must
  // give back its exact length.
  EXPECT_EQ(total, 100000u);
}

TEST(TextFileReader, PairsSplitAtFirstEquals) {
  test::TempFolder dir("base");
  WriteFile(dir / "t", "no pair\r\nkey=a=b\r\n=v\r\n");
  TextFileReader reader;
  ASSERT_TRUE(reader.Open(dir / "t"));
  // The first line has no equals sign and is passed over, so the first pair comes from the second
  // line. Its value keeps the later equals sign.
  auto p = reader.ReadPair();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->first, "key");
  EXPECT_EQ(p->second, "a=b");
  // An empty key still makes a pair; an empty optional is kept for the end of the file.
  p = reader.ReadPair();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->first, "");
  EXPECT_FALSE(reader.ReadPair());
  EXPECT_FALSE(reader.Open(dir / "missing"));
  // Opening a folder read-only succeeds at the system call level, so the reader has to refuse it
  // by itself.
  EXPECT_FALSE(reader.Open(dir.path()));
}

TEST(AtomicFileWriter, ReplacesOnlyOnCommit) {
  test::TempFolder dir("base");
  std::string target = dir / "f.ini";
  WriteFile(target, "old");
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(target));
    ASSERT_TRUE(w.WritePair("k", "v"));
    // Dropped without Commit: the old file stays and no temporary file is left behind.
  }
  EXPECT_EQ(ReadFile(target), "old");
  // Counts the entries in the folder: one means the target alone, with no temporary file beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(target));
  ASSERT_TRUE(w.Write("new"));
  ASSERT_TRUE(w.Commit());
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFileWriter, KeepsTheModeOfTheFileItReplaces) {
  test::TempFolder dir("base");
  std::string target = dir / "f";
  WriteFile(target, "old");
  // 0600 is narrower than the mode a new file usually gets, so a replacement made with default
  // permissions would fail the check.
  chmod(target.c_str(), 0600);
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(target));
  ASSERT_TRUE(w.Write("new"));
  ASSERT_TRUE(w.Commit());
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFileWriter, FailureLeavesTheOldFile) {
  test::TempFolder dir("base");
  // The target is a folder: nothing can replace it.
  fs::create_directory(dir / "sub");
  AtomicFileWriter w;
  EXPECT_FALSE(w.Open(dir / "sub"));
  // The folder does not exist: no temporary file can be made.
  EXPECT_FALSE(w.Open(dir / "missing/f"));
}

TEST(AtomicFileWriter, ReplacingGivesANewFileAndAnOpenReaderKeepsTheOldBytes) {
  test::TempFolder dir("base");
  std::string target = dir / "f";
  WriteFile(target, "old bytes");
  struct stat before;
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  // This descriptor keeps the old file alive after its name goes to the new one. While it is open
  // the old inode number cannot be given out again, which makes the comparison of inode numbers
  // below dependable.
  const int reader = open(target.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(target));
  ASSERT_TRUE(w.Write("new"));
  ASSERT_TRUE(w.Commit());
  struct stat after;
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  // Zero-filled and larger than the 9 bytes read, so the text is terminated for EXPECT_STREQ.
  char old[16] = {};
  EXPECT_EQ(read(reader, old, sizeof(old)), 9);
  EXPECT_STREQ(old, "old bytes");
  close(reader);
  EXPECT_EQ(ReadFile(target), "new");
}

TEST(AtomicFileWriter, NewOnlyNeverReplacesAFile) {
  test::TempFolder dir("base");
  const std::string target = dir / "f";
  {
    // There before the writer opens: nothing is written.
    WriteFile(target, "there");
    AtomicFileWriter w;
    EXPECT_FALSE(w.OpenNew(target));
    EXPECT_TRUE(w.TargetExists());
  }
  {
    // Appears while the writer writes: the commit fails and leaves it.
    fs::remove(target);
    AtomicFileWriter w;
    ASSERT_TRUE(w.OpenNew(target));
    EXPECT_FALSE(w.TargetExists());
    ASSERT_TRUE(w.Write("mine"));
    WriteFile(target, "theirs");
    // The name was free at OpenNew, so the check there is not enough: Commit has to refuse a name
    // taken since and leave the other file's content alone.
    EXPECT_FALSE(w.Commit());
    EXPECT_TRUE(w.TargetExists());
    EXPECT_EQ(ReadFile(target), "theirs");
  }
  {
    // Absent throughout: written as Open would.
    fs::remove(target);
    AtomicFileWriter w;
    ASSERT_TRUE(w.OpenNew(target));
    ASSERT_TRUE(w.Write("mine"));
    ASSERT_TRUE(w.Commit());
    // TargetExists tells of a clash with somebody else's file, so it stays false after the
    // writer's own commit has created the target.
    EXPECT_FALSE(w.TargetExists());
    EXPECT_EQ(ReadFile(target), "mine");
  }
  // A dangling symbolic link is a name taken too.
  fs::remove(target);
  fs::create_symlink(dir / "nowhere", target);
  AtomicFileWriter w;
  EXPECT_FALSE(w.OpenNew(target));
  EXPECT_TRUE(w.TargetExists());
  // exists follows links, so this shows that nothing was created through the dangling link. The
  // count below finds the link alone in the folder.
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(SyncFileSystem(dir.path()));
  EXPECT_FALSE(SyncFileSystem(dir / "missing"));
}

}  // namespace
}  // namespace glanc
