/*
 * Checks the duplicate search from the typed folder list to the numbered groups, on real files in
 * a temporary DupTree. The grouping cases are rows of a table: the test builds a row's files and
 * links, Search runs the folder, scan and compare steps in that order, and AsGroups turns the
 * results into relative paths. Other tests call single steps to look at folder names, counts,
 * filters, stopping, large sizes and unreadable files. Contents come from a fixed formula, so a
 * changed byte is sure to differ.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "dup_tree.h"
#include "tools/duplicate_compare.h"
#include "tools/duplicate_folders.h"
#include "tools/duplicate_scan.h"

namespace glanc {
namespace {

using Groups = std::vector<std::vector<std::string>>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// With seed 'a' the bytes run a, h, o, v, f and stay within 'a' to 'w', so an 'x' or 'Z' put in by
// WithByte is a real change at any place. The i / 251 term shifts the 23-byte cycle, so the
// content repeats after 251 * 23 = 5773 bytes instead of 23.
std::string Bytes(size_t n, char seed = 'a') {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++)
    s[i] = static_cast<char>(static_cast<size_t>(seed) + (i * 7 + i / 251) % 23);
  return s;
}
// Works on its own copy of s; at must be below its size.
std::string WithByte(std::string s, size_t at, char c) {
  s[at] = c;
  return s;
}

// The results as groups of paths below root, checking that the numbers run from 1 in order.
Groups AsGroups(const std::vector<DuplicateFile>& results, const std::string& root) {
  Groups groups;
  uint32_t last = 0;
  for (const DuplicateFile& f : results) {
    // A new number opens a new group. Members of one group must stand together, or the number
    // would come back and fail the check.
    if (f.group != last) {
      EXPECT_EQ(f.group, last + 1) << f.path;
      last = f.group;
      groups.emplace_back();
    }
    // Cuts the root and the slash after it: with root "/tmp/r", "/tmp/r/a/k" becomes "a/k".
    groups.back().push_back(f.path.substr(root.size() + 1));
  }
  return groups;
}

std::vector<DuplicateFile> Search(const DupTree& tree, const std::vector<std::string>& folders,
                                  bool subfolders, unsigned threads = 1) {
  DuplicateScan scan;
  scan.subfolders = subfolders;
  // The result is ignored because some rows list a folder twice on purpose.
  for (const std::string& f : folders) AddSearchFolder(scan.folders, f, tree.root());
  // Only a recursive scan reaches nested folders by itself; without recursion a listed subfolder
  // has to stay in the list or its files would be missed.
  if (subfolders) DropNestedFolders(scan.folders);
  std::vector<DuplicateFile> candidates, results;
  // The empty stop token never asks for a stop, so both steps must finish. EXPECT is used because
  // ASSERT cannot return from a function that has a result.
  EXPECT_TRUE(CollectCandidates(scan, {}, candidates));
  EXPECT_TRUE(FindDuplicates(std::move(candidates), {.threads = threads}, {}, results));
  return results;
}

struct GroupCase {
  const char* name;
  Pairs files;      // path, content
  Pairs hardLinks;  // existing, new
  // The target is stored as written and read from the link's own folder: "../other" in
  // pics/to-other means other.
  Pairs symLinks;   // target, new
  // Taken relative to the tree's root, so "." is the root itself.
  std::vector<std::string> folders;
  bool subfolders;
  Groups groups;
};

const std::string kTen = "0123456789";
const std::string kMid = Bytes(100000);

// Expected groups are compared with their order. The last row shows the whole rule: the 3-byte
// groups come first, then 10 bytes, then 100000. Of the two 3-byte groups, the one starting with
// z/3 precedes the one starting with z/4. Within a group, files of z precede those of a because z
// is listed first, and z/1 precedes z/2 although it was written later.
const GroupCase kGroupCases[] = {
    {"TwoEqualTenByteFiles",
     {{"a", kTen}, {"b", kTen}, {"c", kTen + "x"}},
     {},
     {},
     {"."},
     false,
     {{"a", "b"}}},
    {"ThreeEqualOneDifferentOfTheSameSize",
     {{"a", kMid}, {"b", kMid}, {"c", WithByte(kMid, 500, 'Z')}, {"d", kMid}},
     {},
     {},
     {"."},
     false,
     {{"a", "b", "d"}}},
    {"EmptyFilesNever", {{"a", ""}, {"b", ""}, {"c", ""}}, {}, {}, {"."}, false, {}},
    {"DifferingOnlyInTheLastByte",
     {{"a", kTen}, {"b", WithByte(kTen, 9, 'x')}, {"c", kMid}, {"d", WithByte(kMid, 99999, 'x')}},
     {},
     {},
     {"."},
     false,
     {}},
    {"DifferingOnlyInTheMiddle",
     {{"a", kMid}, {"b", WithByte(kMid, 50000, 'x')}, {"c", kMid}},
     {},
     {},
     {"."},
     false,
     {{"a", "c"}}},
    {"HardLinkPairIsOneFile", {{"a", kTen}}, {{"a", "b"}}, {}, {"."}, false, {}},
    {"HardLinkAndACopy", {{"a", kTen}, {"c", kTen}}, {{"a", "b"}}, {}, {"."}, false, {{"a", "c"}}},
    {"SameFolderListedTwice",
     {{"pics/a", kTen}, {"pics/b", kTen}},
     {},
     {},
     {"pics", "pics/", "pics/../pics"},
     false,
     {{"pics/a", "pics/b"}}},
    {"SameFolderListedTwiceWithSubfolders",
     {{"pics/a", kTen}, {"pics/s/b", kTen}},
     {},
     {},
     {"pics", "./pics"},
     true,
     {{"pics/a", "pics/s/b"}}},
    {"FolderAndItsSubfolderScannedOnce",
     {{"pics/a", kTen}, {"pics/sub/b", kTen}},
     {},
     {},
     {"pics/sub", "pics"},
     true,
     {{"pics/a", "pics/sub/b"}}},
    {"SubfolderListedWithoutRecursion",
     {{"pics/a", kTen}, {"pics/sub/b", kTen}},
     {},
     {},
     {"pics", "pics/sub"},
     false,
     {{"pics/a", "pics/sub/b"}}},
    {"NeighbourWithALongerNameScannedToo",
     {{"pics/a", kTen}, {"pics2/a", kTen}},
     {},
     {},
     {"pics", "pics2"},
     true,
     {{"pics/a", "pics2/a"}}},
    {"FolderReachedByALinkScannedOnce",
     {{"pics/a", kTen}, {"pics/b", kTen}},
     {},
     {{"pics", "alias"}},
     {"pics", "alias"},
     true,
     {{"pics/a", "pics/b"}}},
    {"LinksAreNotFollowed",
     {{"pics/a", kTen}, {"pics/b", kTen}, {"other/c", kTen}},
     {},
     {{"a", "pics/to-a"}, {"../other", "pics/to-other"}},
     {"pics"},
     true,
     {{"pics/a", "pics/b"}}},
    {"OnlyWithSubfoldersAreTheyScanned", {{"a", kTen}, {"sub/b", kTen}}, {}, {}, {"."}, false, {}},
    {"GroupsBySizeThenFirstMemberMembersInScanOrder",
     {{"z/2", kMid},
      {"z/1", kMid},
      {"a/b/k", kTen},
      {"a/k", kTen},
      {"a/x", kMid},
      {"a/y", "xyz"},
      {"a/w", "uvw"},
      {"z/3", "xyz"},
      {"z/4", "uvw"}},
     {},
     {},
     {"z", "a"},
     true,
     {{"z/3", "a/y"}, {"z/4", "a/w"}, {"a/b/k", "a/k"}, {"z/1", "z/2", "a/x"}}},
};

// GoogleTest finds this by the argument's type and prints the row's name instead of a dump of its
// bytes.
void PrintTo(const GroupCase& c, std::ostream* os) {
  *os << c.name;
}

class GroupTable : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupTable, FindsTheGroups) {
  const GroupCase& c = GetParam();
  DupTree tree;
  // Files come first: File creates the parent folders that the links need, and a hard link needs
  // its existing file.
  for (const auto& [path, content] : c.files) tree.File(path, content);
  for (const auto& [existing, name] : c.hardLinks) tree.HardLink(existing, name);
  for (const auto& [target, name] : c.symLinks) tree.SymLink(target, name);
  EXPECT_EQ(AsGroups(Search(tree, c.folders, c.subfolders), tree.root()), c.groups);
  // Comparing size runs at once changes nothing, not even the order.
  EXPECT_EQ(AsGroups(Search(tree, c.folders, c.subfolders, 4), tree.root()), c.groups);
}

INSTANTIATE_TEST_SUITE_P(DuplicateSearch, GroupTable, testing::ValuesIn(kGroupCases),
                         [](const testing::TestParamInfo<GroupCase>& row) {
                           // GoogleTest requires these names to be unique and free of spaces and
                           // punctuation.
                           return std::string(row.param.name);
                         });

TEST(DuplicateSearch, LargeFilesAreComparedSideBySide) {
  const std::string big = Bytes((size_t(17) << 20) + 5);  // past the middle kept in memory
  DupTree tree;
  tree.File("a", big);
  // Same size as a, with one byte changed 9 MiB in, far from both ends; d differs only 5000 bytes
  // before the end. Neither may join a and c.
  tree.File("b", WithByte(big, 9 << 20, 'x'));
  tree.File("c", big);
  tree.File("d", WithByte(big, big.size() - 5000, 'x'));
  EXPECT_EQ(AsGroups(Search(tree, {"."}, false), tree.root()), (Groups{{"a", "c"}}));
}

struct NormalizeCase {
  const char* text;
  const char* base;
  const char* folder;
};

// Relative text is joined to the base, while absolute text ignores it. A ".." at the root stays
// there, so "/a/b/../../.." gives "/", and "..hidden" is an ordinary name. Empty text stays empty
// instead of becoming the base.
TEST(DuplicateFolders, NormalizesTypedFolders) {
  const NormalizeCase cases[] = {
      {"", "/home/u", ""},
      {"/pics", "/x", "/pics"},
      {"/pics/", "/x", "/pics"},
      {"/pics//sub///", "/x", "/pics/sub"},
      {"pics", "/home/u", "/home/u/pics"},
      {"./pics/./sub", "/home/u/", "/home/u/pics/sub"},
      {"../pics", "/home/u", "/home/pics"},
      {"/a/b/../../..", "/x", "/"},
      {"/", "/x", "/"},
      {".", "/home/u", "/home/u"},
      {"/pics/..hidden", "/x", "/pics/..hidden"},
  };
  for (const NormalizeCase& c : cases)
    EXPECT_EQ(NormalizeFolder(c.text, c.base), c.folder) << c.text << " in " << c.base;
}

TEST(DuplicateFolders, HoldsComparesWholeParts) {
  EXPECT_TRUE(FolderHolds("/pics", "/pics"));
  EXPECT_TRUE(FolderHolds("/pics", "/pics/sub"));
  EXPECT_TRUE(FolderHolds("/", "/pics"));
  // "/pics" is a prefix of "/pics2" as text, but not as a folder.
  EXPECT_FALSE(FolderHolds("/pics", "/pics2"));
  EXPECT_FALSE(FolderHolds("/pics/sub", "/pics"));
  EXPECT_FALSE(FolderHolds("/Pics", "/pics/sub"));  // folders are told apart exactly
}

TEST(DuplicateFolders, AddsEachFolderOnce) {
  std::vector<std::string> folders;
  EXPECT_EQ(AddSearchFolder(folders, "", "/home"), AddFolderResult::kEmpty);
  EXPECT_EQ(AddSearchFolder(folders, "/pics", "/home"), AddFolderResult::kAdded);
  EXPECT_EQ(AddSearchFolder(folders, "/pics/", "/home"), AddFolderResult::kAlreadyListed);
  // "../pics" from /home is /pics again, while plain "pics" below is /home/pics and therefore new.
  EXPECT_EQ(AddSearchFolder(folders, "../pics", "/home"), AddFolderResult::kAlreadyListed);
  EXPECT_EQ(AddSearchFolder(folders, "/Pics", "/home"), AddFolderResult::kAdded);
  EXPECT_EQ(AddSearchFolder(folders, "pics", "/home"), AddFolderResult::kAdded);
  EXPECT_EQ(folders, (std::vector<std::string>{"/pics", "/Pics", "/home/pics"}));
}

TEST(DuplicateFolders, DropsNestedAndRepeatedFolders) {
  struct Case {
    std::vector<std::string> listed, kept;
  };
  const Case cases[] = {
      {{"/a", "/a/b"}, {"/a"}},
      {{"/a/b", "/a"}, {"/a"}},
      {{"/a", "/a"}, {"/a"}},
      {{"/pics", "/pics2"}, {"/pics", "/pics2"}},
      {{"/x", "/a/b/c", "/y", "/a", "/a/b"}, {"/x", "/y", "/a"}},
      {{"/a", "/"}, {"/"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> folders = c.listed;
    // The result tells whether anything was dropped. What is kept stays in its listed order, even
    // when the outer folder comes after the nested one.
    EXPECT_EQ(DropNestedFolders(folders), c.listed != c.kept);
    EXPECT_EQ(folders, c.kept);
  }
}

TEST(DuplicateScan, CountsEveryFileAndFiltersNames) {
  DupTree tree;
  tree.File("a.jpg", kTen);
  tree.File("b.JPG", kTen);
  tree.File("c.txt", kTen);
  tree.File("empty.jpg", "");
  tree.File("sub/d.jpg", kTen);
  tree.SymLink("a.jpg", "link.jpg");
  DuplicateScan scan{.folders = {tree.root()}, .subfolders = true};
  scan.acceptName = [](std::string_view name) {
    return name.ends_with(".jpg") || name.ends_with(".JPG");
  };
  std::vector<DuplicateFile> candidates;
  std::atomic<uint64_t> seen{0};
  ASSERT_TRUE(CollectCandidates(scan, {}, candidates, &seen));
  // Six are seen but only three become candidates: c.txt fails acceptName, empty.jpg has no
  // content and link.jpg is a symbolic link.
  EXPECT_EQ(seen.load(), 6u);
  std::vector<std::string> names;
  for (const DuplicateFile& f : candidates) names.emplace_back(f.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.JPG", "d.jpg"}));
  EXPECT_EQ(candidates[2].Folder(), tree.Path("sub"));
  EXPECT_EQ(candidates[2].size, 10u);
}

TEST(DuplicateScan, FilesOfMoreThanFourGigabytesAreCandidates) {
  DupTree tree;
  for (const char* name : {"a", "b"}) {
    tree.File(name, "");
    // Only the size matters here, as nothing is compared. Cut to 32 bits, 5 GiB + 3 would read as
    // 1 GiB + 3, so the check below needs the full 64 bits.
    ASSERT_EQ(truncate(tree.Path(name).c_str(), (off_t(5) << 30) + 3), 0);  // sparse
  }
  DuplicateScan scan{.folders = {tree.root()}};
  std::vector<DuplicateFile> candidates;
  ASSERT_TRUE(CollectCandidates(scan, {}, candidates));
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].size, (uint64_t(5) << 30) + 3);
}

TEST(DuplicateSearch, StopsWhenAsked) {
  DupTree tree;
  tree.File("a", kTen);
  tree.File("b", kTen);
  std::stop_source stop;
  // Stopping is asked for before either step starts, so both must return false and hand back
  // nothing.
  stop.request_stop();
  DuplicateScan scan{.folders = {tree.root()}};
  std::vector<DuplicateFile> candidates, results;
  EXPECT_FALSE(CollectCandidates(scan, stop.get_token(), candidates));
  EXPECT_TRUE(candidates.empty());
  // The stopped scan gave no candidates, so an equal pair is made by hand; without the stop it
  // would form a group.
  candidates = {{.path = tree.Path("a"), .size = 10}, {.path = tree.Path("b"), .size = 10}};
  EXPECT_FALSE(FindDuplicates(candidates, {}, stop.get_token(), results));
  EXPECT_TRUE(results.empty());
}

TEST(DuplicateSearch, HandsOnEachRunInOrderAndCountsWhatItDealt) {
  DupTree tree;
  // Forty sizes from 1000 to 40000 bytes with three files each: a and b are equal, and c differs
  // from the first byte. That makes 40 * 3 = 120 files to compare and 40 * 2 = 80 results.
  for (int size = 1; size <= 40; size++) {
    tree.File("a" + std::to_string(size), Bytes(size_t(size) * 1000));
    tree.File("b" + std::to_string(size), Bytes(size_t(size) * 1000));
    tree.File("c" + std::to_string(size), Bytes(size_t(size) * 1000, 'c'));
  }
  tree.File("alone", "x");
  DuplicateScan scan{.folders = {tree.root()}};
  std::vector<DuplicateFile> candidates, results;
  ASSERT_TRUE(CollectCandidates(scan, {}, candidates));
  std::atomic<uint64_t> dealt{0};
  std::vector<DuplicateFile> handed;
  DuplicateCompare compare{.threads = 8, .dealt = &dealt};
  // Gathers the groups as they are handed on; with 8 threads they must still arrive in the order
  // of the final results.
  compare.found = [&](std::vector<DuplicateFile>&& groups) {
    handed.insert(handed.end(), groups.begin(), groups.end());
  };
  ASSERT_TRUE(FindDuplicates(std::move(candidates), compare, {}, results));
  EXPECT_EQ(dealt.load(), 120u);  // the run members; the lone size is never opened
  ASSERT_EQ(results.size(), 80u);
  // Results come in pairs: i = 0 and 1 are group 1 of 1000 bytes, i = 78 and 79 are group 40 of
  // 40000 bytes.
  for (size_t i = 0; i < results.size(); i++) {
    EXPECT_EQ(results[i].group, i / 2 + 1);
    EXPECT_EQ(results[i].size, (i / 2 + 1) * 1000);
    EXPECT_EQ(handed[i].path, results[i].path);
  }
}

TEST(DuplicateSearch, UnreadableFileIsEqualToNothing) {
  DupTree tree;
  for (const char* name : {"a", "b", "c", "d"}) tree.File(name, kMid);
  tree.File("e", kTen);
  tree.File("f", kTen);
  // b drops out of a group that still has three members, while the loss of e leaves f alone, so
  // the 10-byte pair vanishes.
  chmod(tree.Path("b").c_str(), 0);
  chmod(tree.Path("e").c_str(), 0);
  // Root could read the files in spite of mode 0. Declared after tree, this object is destroyed
  // first, so the tree is removed with the full rights back. The chmod calls above must come
  // before it, since they need the owner's rights.
  AsOtherUser other;
  EXPECT_EQ(AsGroups(Search(tree, {"."}, false), tree.root()), (Groups{{"a", "c", "d"}}));
}

}  // namespace
}  // namespace glanc
