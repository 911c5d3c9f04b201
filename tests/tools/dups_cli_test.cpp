// Runs the built glanc binary: `glanc dups` on small trees, and on a generated tree beside
// fdupes and jdupes when they are installed.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dup_tree.h"
#include "support/command_line.h"

namespace glanc {
namespace {

using test::Quote;

// The command is joined as text for a shell, so callers wrap each path in Quote(). Messages on
// stderr are dropped, which leaves run.out holding the listing alone; tests that need the messages
// call RunCommand themselves.
test::CommandResult Dups(const std::string& args) {
  return test::RunCommand(test::Glanc() + " dups " + args + " 2>/dev/null");
}

using GroupSet = std::set<std::set<std::string>>;

// Groups of lines separated by blank lines, the listing of fdupes and its kind.
GroupSet ParseGroups(const std::string& listing) {
  // Sets within a set make the comparison blind to order, both of the groups and of the files in a
  // group. "a\nb\n\nc\nd\n" gives {{a, b}, {c, d}}.
  GroupSet groups;
  std::set<std::string> group;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    // A last line without a newline still counts: at then becomes size + 1 and the loop ends.
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(at, end - at);
    at = end + 1;
    if (line.empty()) {
      // Two blank lines in a row, or one at the start, must not add an empty group.
      if (!group.empty()) groups.insert(group);
      group.clear();
    } else {
      group.insert(line);
    }
  }
  // The last group is only stored here when no blank line follows it.
  if (!group.empty()) groups.insert(group);
  return groups;
}

const std::string kTen = "0123456789";

TEST(DupsCli, PrintsGroupsAsFdupesDoes) {
  DupTree tree;
  tree.File("a/x", kTen);
  tree.File("a/y", "other");
  tree.File("b/x", kTen);
  tree.File("b/z", "other");
  tree.File("b/w", "unique content");
  tree.File("b/sub/x", kTen);
  // Without --recursive b/sub/x stays out. The slash after b must not show up as a double slash in
  // the printed paths. The group of 5-byte files is expected before that of 10-byte ones, although
  // a/x sorts before a/y.
  test::CommandResult run = Dups(Quote(tree.Path("a")) + " " + Quote(tree.Path("b") + "/"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, tree.Path("a/y") + "\n" + tree.Path("b/z") + "\n\n" + tree.Path("a/x") + "\n" +
                         tree.Path("b/x") + "\n\n");
  // The folders are now given as b, a, and files within a group follow that order: those of b come
  // before a/x.
  run = Dups("--recursive " + Quote(tree.Path("b")) + " " + Quote(tree.Path("a")));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, tree.Path("b/z") + "\n" + tree.Path("a/y") + "\n\n" + tree.Path("b/sub/x") +
                         "\n" + tree.Path("b/x") + "\n" + tree.Path("a/x") + "\n\n");
  // The number of threads must not change the output, down to the order of the lines.
  EXPECT_EQ(Dups("--threads 3 -r " + Quote(tree.Path("b")) + " " + Quote(tree.Path("a"))).out,
            run.out);
  EXPECT_EQ(Dups(Quote(tree.Path("b/sub"))).out, "");
  EXPECT_EQ(Dups(Quote(tree.Path("b/sub"))).status, 0);
}

TEST(DupsCli, RelativeFoldersPrintAbsolutePaths) {
  DupTree tree;
  tree.File("x", kTen);
  tree.File("y", kTen);
  test::CommandResult run =
      test::RunCommand("cd " + Quote(tree.root()) + " && " + test::Glanc() + " dups .");
  EXPECT_EQ(run.out, tree.Path("x") + "\n" + tree.Path("y") + "\n\n");
}

TEST(DupsCli, PicturesOnlyFollowsThePictureFilter) {
  DupTree tree;
  // The contents are plain digits, so a file passes as a picture by its name alone, and the case
  // of the suffix does not matter. The two .txt files would form a group without the option.
  tree.File("a.jpg", kTen);
  tree.File("b.PNG", kTen);
  tree.File("c.txt", "text file");
  tree.File("d.txt", "text file");
  test::CommandResult run = Dups("--pictures-only " + Quote(tree.root()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, tree.Path("a.jpg") + "\n" + tree.Path("b.PNG") + "\n\n");
}

TEST(DupsCli, DeletesAllButTheFirstOfEachGroup) {
  DupTree tree;
  tree.File("1", kTen);
  tree.File("2", kTen);
  tree.File("3", kTen);
  tree.File("4", "four");
  tree.File("5", "four");
  tree.File("6", "alone");
  // 1-link is a second name of the same file as 1, not a copy. It must survive, as deleting it
  // would free nothing.
  tree.HardLink("1", "1-link");
  test::CommandResult run = Dups("--delete-dups-keep-first " + Quote(tree.root()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ParseGroups(run.out).size(), 2u);
  std::vector<std::string> left;
  for (const char* name : {"1", "1-link", "2", "3", "4", "5", "6"})
    if (access(tree.Path(name).c_str(), F_OK) == 0) left.push_back(name);
  // 2 and 3 go from the first group and 5 from the second.
  EXPECT_EQ(left, (std::vector<std::string>{"1", "1-link", "4", "6"}));
  // 1 and 1-link have equal contents, yet as names of one file they are not listed as duplicates.
  EXPECT_EQ(Dups(Quote(tree.root())).out, "");
}

TEST(DupsCli, AFailedDeleteIsReported) {
  // Root deletes in read-only folders; it runs the search as an ordinary user.
  std::string asUser;
  if (geteuid() == 0) {
    if (!test::HaveTool("setpriv")) GTEST_SKIP() << "setpriv is not installed";
    asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  DupTree tree;
  tree.File("keep/a", kTen);
  tree.File("locked/b", kTen);
  // Deleting a file needs write permission on its folder, not on the file. The mode is set after
  // locked/b is written, since nothing can be created there afterwards.
  chmod(tree.Path("locked").c_str(), 0555);
  // The folder keep is named first, so keep/a is the file kept and locked/b the one to delete.
  // stderr is merged in because the message is checked.
  test::CommandResult run =
      test::RunCommand(asUser + test::Glanc() + " dups --delete-dups-keep-first " +
                       Quote(tree.Path("keep")) + " " + Quote(tree.Path("locked")) + " 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("cannot delete " + tree.Path("locked/b") + ": Permission denied"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(access(tree.Path("locked/b").c_str(), F_OK), 0);
}

TEST(DupsCli, RefusesWhatItCannotSearch) {
  DupTree tree;
  tree.File("file", kTen);
  EXPECT_EQ(Dups("").status, 1);
  EXPECT_EQ(Dups("--fast " + Quote(tree.root())).status, 1);
  EXPECT_EQ(Dups("--threads 0 " + Quote(tree.root())).status, 1);
  EXPECT_EQ(Dups(Quote(tree.Path("missing"))).status, 1);
  EXPECT_EQ(Dups(Quote(tree.Path("file"))).status, 1);
}

// A few hundred files of 1 byte to 300 KB in nested folders: some duplicated in groups of
// two to five, many of one size that differ only in their last byte or in their middle.
void GenerateTree(const DupTree& tree) {
  // A fixed seed repeats the same random sequence in each run, so a mismatch can be reproduced.
  std::mt19937 random(20260101);
  auto content = [&](size_t size) {
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
  };
  int n = 0;
  auto place = [&](const std::string& data) {
    // The counter n gives each file its own name, so two files that land in the same folder cannot
    // overwrite each other.
    std::string folder = "d" + std::to_string(random() % 7) + "/e" + std::to_string(random() % 3);
    tree.File(folder + "/f" + std::to_string(n++), data);
  };
  for (int i = 0; i < 300; i++) place(content(1 + random() % 300000));
  for (int i = 0; i < 40; i++) {
    std::string data = content(1 + random() % 200000);
    // The number of copies is drawn once, when the loop starts, and is 2 to 5.
    for (unsigned k = 0, copies = 2 + random() % 4; k < copies; k++) place(data);
  }
  for (size_t size : {size_t(1), size_t(5000), size_t(8192), size_t(8193), size_t(70000)}) {
    std::string data = content(size);
    for (int k = 0; k < 6; k++) {
      // Only the last byte changes between the six variants. For size 1 it is the whole file.
      data.back() = static_cast<char>(k);
      place(data);
      // Variants 0 and 3 are placed twice, so each size gives 8 files with two pairs among them.
      if (k % 3 == 0) place(data);
    }
    if (size > 8192) {
      // The last byte is still 5 here, so this pair differs from the variant before it in one
      // middle byte only.
      data[size / 2] ^= 0x55;
      place(data);
      place(data);
    }
  }
}

class DupsPeers : public testing::TestWithParam<const char*> {};

TEST_P(DupsPeers, SameGroupsAsThePeer) {
  const char* peer = GetParam();
  if (!test::HaveTool(peer)) GTEST_SKIP() << peer << " is not installed";
  DupTree tree;
  GenerateTree(tree);
  test::CommandResult ours = Dups("-r " + Quote(tree.root()));
  test::CommandResult theirs =
      test::RunCommand(std::string(peer) + " -r " + Quote(tree.root()) + " 2>/dev/null");
  ASSERT_EQ(ours.status, 0);
  GroupSet groups = ParseGroups(ours.out);
  // Equal sets would also match if both were empty, so a minimum is asked for. The generator
  // plants 40 groups, two pairs for each of five sizes and two middle-byte pairs, 52 in all.
  EXPECT_GT(groups.size(), 40u);
  EXPECT_EQ(groups, ParseGroups(theirs.out));
}

INSTANTIATE_TEST_SUITE_P(DupsCli, DupsPeers, testing::Values("fdupes", "jdupes"));

}  // namespace
}  // namespace glanc
