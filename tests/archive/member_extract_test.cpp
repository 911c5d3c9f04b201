/*
 * Checks that extraction stays inside its target folder and leaves it in a known state whatever
 * the archive holds. The path rules are tested alone first, then with hostile archives of five
 * kinds, once through ExtractAll() and once through the command line. Later tests build small ZIP
 * archives to cover links already on disk, damaged members, older files in the way, password
 * answers and shared use by threads. Most compare the whole tree below the base with an exact
 * list, so a stray file fails as surely as a missing one.
 */
#include "archive/member_extract.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "archive/archive_reader.h"
#include "archive/member_path.h"
#include "archive_test_util.h"

namespace glanc {
namespace {

using namespace test;

// Each name tries to put a file "e" outside the base: by "..", with either slash, by an absolute
// path or by a drive prefix. The command line test expects "../e" in its messages, so that name
// must stay in the list.
const char* const kHostile[] = {"../e", "..\\e", "a/../../e", "/abs/e", "C:e", "C:\\e"};

TEST(MemberPath, RefusesEveryWayOut) {
  // A part that is exactly ".." is refused even in "a/..", which would only lead back to the base,
  // while "..a" and "b.." are ordinary names. Paths that leave no name at all, such as "./", are
  // refused too.
  struct Case {
    const char* path;
    const char* target;  // under "/base"; null when refused
  } cases[] = {
      {"a.jpg", "/base/a.jpg"},
      {"a/b/c.jpg", "/base/a/b/c.jpg"},
      {"a\\b\\c.jpg", "/base/a/b/c.jpg"},
      {"./a//b/./c", "/base/a/b/c"},
      {"dir/", "/base/dir"},
      {"..a/b..", "/base/..a/b.."},
      {"a/C:x", "/base/a/C:x"},  // only a leading drive prefix means a drive
      {"../e", nullptr},
      {"..\\e", nullptr},
      {"a/../../e", nullptr},
      {"a/..", nullptr},
      {"..", nullptr},
      {"/abs/e", nullptr},
      {"\\abs\\e", nullptr},
      {"C:e", nullptr},
      {"C:\\e", nullptr},
      {"c:/e", nullptr},
      {"", nullptr},
      {"./", nullptr},
      {"/", nullptr},
  };
  for (const Case& c : cases) {
    // The base is given with a trailing slash and the targets show that it isn't doubled.
    auto target = MemberTargetPath("/base/", c.path);
    if (c.target) {
      ASSERT_TRUE(target) << c.path;
      EXPECT_EQ(*target, c.target);
    } else {
      EXPECT_FALSE(target) << c.path;
    }
  }
  // The explicit length of 10 keeps the NUL and what follows it in the string. Without it only "a"
  // would be tested.
  EXPECT_FALSE(IsSafeMemberPath(std::string("a\0/../../e", 10)));
}

// Hostile archives of every kind, each with ok.txt, sub/ok2.txt and the hostile paths.
struct HostileArchive {
  const char* kind;
  std::string path;  // made in the test folder or a committed fixture
};

std::vector<HostileArchive> MakeHostileArchives(TempFolder& tmp) {
  std::vector<ZipSpec> zip = {{.name = "ok.txt", .data = "alpha\n"}};
  std::string tar = TarMember("ok.txt", "alpha\n");
  for (const char* name : kHostile) {
    zip.push_back({.name = name, .data = "evil\n"});
    tar += TarMember(name, "evil\n");
  }
  // ZIP keeps a link's target as the member's data and marks the link by its mode; the TAR member
  // below uses type '2' and the link field.
  zip.push_back({.name = "link", .data = "/tmp", .external = 0120777u << 16});
  zip.push_back({.name = "sub/ok2.txt", .data = "bravo bravo\n", .deflate = true});
  tar += TarMember("link", "", '2', "/tmp") + TarMember("sub/ok2.txt", "bravo bravo\n") + TarEnd();
  WriteFile(tmp / "hostile.zip", BuildZip(zip));
  WriteFile(tmp / "hostile.tar", tar);
  // The built archives lie in the test folder beside the base. ExpectOnlyTheGoodMembers() lets
  // them pass by the "hostile." at the start of their names.
  return {{"zip", tmp / "hostile.zip"},
          {"tar", tmp / "hostile.tar"},
          {"rar4", Fixture("rar4_traversal.rar")},
          {"rar5", Fixture("rar5_traversal.rar")},
          {"cab", Fixture("cab_traversal.cab")}};
}

// Nothing outside base: the test folder holds only the base and the archives.
void ExpectOnlyTheGoodMembers(const TempFolder& tmp, const fs::path& base, const char* kind) {
  // The exact list also proves that the member "link" was not created and that no name like "C:e"
  // became a file in the base.
  EXPECT_EQ(TreeOf(base), (std::vector<std::string>{"ok.txt", "sub/", "sub/ok2.txt"})) << kind;
  // Both "../e" and "a/../../e" would land here as "e", one level above the base.
  for (const auto& entry : fs::directory_iterator(tmp.path())) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "base" || name.starts_with("hostile.")) << kind << ": " << name;
  }
  EXPECT_EQ(ReadFile((base / "sub/ok2.txt").string()), "bravo bravo\n") << kind;
}

TEST(MemberExtract, HostilePathsNeverLeaveTheBase) {
  // A machine may already have this file, so its absence at the end is checked only if it was
  // absent at the start.
  bool abs_existed = fs::exists("/abs/e");
  TempFolder tmp;
  for (const HostileArchive& a : MakeHostileArchives(tmp)) {
    std::unique_ptr<ArchiveReader> reader;
    ASSERT_EQ(OpenArchive(a.path, &reader), ArchiveError::None) << a.kind;
    fs::path base = tmp / "base";
    fs::remove_all(base);
    fs::create_directory(base);
    std::vector<ArchiveError> results;
    // ExtractAll() returns false once members are refused, yet still extracts the good ones and
    // reports each result to the callback.
    EXPECT_FALSE(ExtractAll(*reader, base.string(), nullptr,
                            [&](const ArchiveMember&, ArchiveError e) { results.push_back(e); }))
        << a.kind;
    ExpectOnlyTheGoodMembers(tmp, base, a.kind);
    // Other errors aren't accepted: a hostile member stopped only when writing would show up as
    // WriteFailed.
    for (ArchiveError e : results) {
      EXPECT_TRUE(e == ArchiveError::None || e == ArchiveError::UnsafePath ||
                  e == ArchiveError::NotRegularFile)
          << a.kind << ": " << ArchiveErrorText(e);
    }
    fs::remove_all(base);
  }
  if (!abs_existed) {
    EXPECT_FALSE(fs::exists("/abs/e"));
  }
}

TEST(MemberExtract, HostilePathsNeverLeaveTheBaseThroughTheCommandLine) {
  TempFolder tmp;
  for (const HostileArchive& a : MakeHostileArchives(tmp)) {
    fs::path base = tmp / "base";
    // Unlike the test above, the base is not created again, so the command has to make it.
    fs::remove_all(base);
    // The order of the redirections matters: stderr goes to the captured output first, then stdout
    // is dropped, so run.out holds only the messages.
    const CommandResult run = RunCommand(Glanc() + " extract " + Quote(a.path) + " " +
                                         Quote(base.string()) + " 2>&1 >/dev/null");
    const std::string& err = run.out;
    // Status 1 reports the members passed over, although the good ones were extracted.
    EXPECT_EQ(run.status, 1) << a.kind;
    ExpectOnlyTheGoodMembers(tmp, base, a.kind);
    EXPECT_NE(err.find("passed over ../e: Member path leaves the target folder"), std::string::npos)
        << a.kind << ": " << err;
    fs::remove_all(base);
  }
}

TEST(MemberExtract, LinksAlreadyInTheBaseAreNotFollowed) {
  TempFolder tmp;
  fs::path base = tmp / "base", outside = tmp / "outside";
  fs::create_directories(base);
  fs::create_directories(outside);
  WriteFile((outside / "victim").string(), "keep");
  // Two ways out that the path check can't see, since "dirlink/e" and "filelink" are harmless as
  // names. Only the state of the disk makes them dangerous.
  fs::create_directory_symlink(outside, base / "dirlink");
  fs::create_symlink(outside / "victim", base / "filelink");
  WriteFile(tmp / "a.zip", BuildZip({{.name = "dirlink/e", .data = "evil"},
                                     {.name = "filelink", .data = "replaces the link"},
                                     {.name = "plain", .data = "fine"}}));
  std::unique_ptr<ArchiveReader> reader;
  ASSERT_EQ(OpenArchive(tmp / "a.zip", &reader), ArchiveError::None);
  // A link in the place of a parent folder makes the member fail, but a link in the place of the
  // file itself is replaced by a regular file, and its target keeps its content.
  EXPECT_EQ(ExtractMember(*reader, 0, base.string(), nullptr), ArchiveError::WriteFailed);
  EXPECT_EQ(ExtractMember(*reader, 1, base.string(), nullptr), ArchiveError::None);
  EXPECT_EQ(ExtractMember(*reader, 2, base.string(), nullptr), ArchiveError::None);
  EXPECT_EQ(TreeOf(outside), std::vector<std::string>{"victim"});
  EXPECT_EQ(ReadFile((outside / "victim").string()), "keep");
  EXPECT_FALSE(fs::is_symlink(base / "filelink"));
  EXPECT_EQ(ReadFile((base / "filelink").string()), "replaces the link");
}

TEST(MemberExtract, AFailedMemberLeavesNothingBehind) {
  TempFolder tmp;
  fs::path base = tmp / "base";
  fs::create_directories(base / "taken");
  // The damaged member's folders are made for it and go with it; the folder that was
  // there already stays.
  std::string bytes = BuildZip({{.name = "new/deep/bad.txt", .data = std::string(5000, 'z')},
                                {.name = "taken", .data = "a folder has this name"},
                                {.name = "good.txt", .data = "good"}});
  // Flips a bit in the stored data: 30 bytes of local header, 16 of name, then 10 into the data,
  // so byte 56. The member is stored, so the damage shows only as a wrong CRC once its data has
  // been read.
  bytes[30 + 16 + 10] ^= 1;
  WriteFile(tmp / "a.zip", bytes);
  std::unique_ptr<ArchiveReader> reader;
  ASSERT_EQ(OpenArchive(tmp / "a.zip", &reader), ArchiveError::None);
  std::vector<ArchiveError> results;
  EXPECT_FALSE(ExtractAll(*reader, base.string(), nullptr,
                          [&](const ArchiveMember&, ArchiveError e) { results.push_back(e); }));
  // The results come in archive order, and neither failure stops the run: good.txt is still
  // written.
  EXPECT_EQ(results, (std::vector<ArchiveError>{ArchiveError::CrcMismatch,
                                                ArchiveError::WriteFailed, ArchiveError::None}));
  // Neither "new/" nor "new/deep/" may be left, while "taken/" was there before and stays.
  EXPECT_EQ(TreeOf(base), (std::vector<std::string>{"good.txt", "taken/"}));
}

// A second extraction over the first: each member replaces its older file whole, in one
// step (the old file is never written into, so a hard link to it keeps the old content), a
// damaged member leaves its older file as it was, a folder of a member's name stays, and no
// temporary name is left behind.
TEST(MemberExtract, ExtractionOverOlderFilesReplacesEachWhole) {
  TempFolder tmp;
  fs::path base = tmp / "base", outside = tmp / "outside";
  fs::create_directories(base / "sub");
  fs::create_directories(base / "folder");
  fs::create_directories(outside);
  WriteFile((base / "plain").string(), "old plain");
  WriteFile((base / "sub/deep").string(), "old deep");
  WriteFile((base / "linked").string(), "old linked");
  // Both names share one file, so writing into "linked" in place would also change "hardlink".
  // Replacing the directory entry leaves the old content under the other name.
  fs::create_hard_link(base / "linked", outside / "hardlink");
  WriteFile((outside / "victim").string(), "keep");
  // Extraction must replace this link itself; writing through it would change "victim" outside the
  // base.
  fs::create_symlink(outside / "victim", base / "symlink");
  WriteFile((base / "damaged").string(), "old damaged");
  std::string bytes = BuildZip({{.name = "damaged", .data = std::string(5000, 'z')},
                                {.name = "plain", .data = "new plain"},
                                {.name = "sub/deep", .data = "new deep", .deflate = true},
                                {.name = "linked", .data = "new linked"},
                                {.name = "symlink", .data = "new symlink"},
                                {.name = "folder", .data = "a folder has this name"},
                                {.name = "fresh", .data = "new fresh"}});
  bytes[30 + 7 + 10] ^= 1;  // in the first member's data
  WriteFile(tmp / "a.zip", bytes);
  std::unique_ptr<ArchiveReader> reader;
  ASSERT_EQ(OpenArchive(tmp / "a.zip", &reader), ArchiveError::None);
  std::vector<ArchiveError> results;
  EXPECT_FALSE(ExtractAll(*reader, base.string(), nullptr,
                          [&](const ArchiveMember&, ArchiveError e) { results.push_back(e); }));
  EXPECT_EQ(results,
            (std::vector<ArchiveError>{ArchiveError::CrcMismatch, ArchiveError::None,
                                       ArchiveError::None, ArchiveError::None, ArchiveError::None,
                                       ArchiveError::WriteFailed, ArchiveError::None}));
  // A temporary file left in the base would be one more entry here and fail the comparison.
  EXPECT_EQ(TreeOf(base), (std::vector<std::string>{"damaged", "folder/", "fresh", "linked",
                                                    "plain", "sub/", "sub/deep", "symlink"}));
  // The last two entries lie outside the base and prove that neither the hard link nor the
  // symbolic link was written through.
  const struct {
    fs::path path;
    const char* content;
  } want[] = {{base / "damaged", "old damaged"},    {base / "plain", "new plain"},
              {base / "sub/deep", "new deep"},      {base / "linked", "new linked"},
              {base / "symlink", "new symlink"},    {base / "fresh", "new fresh"},
              {outside / "hardlink", "old linked"}, {outside / "victim", "keep"}};
  for (const auto& w : want) EXPECT_EQ(ReadFile(w.path.string()), w.content) << w.path;
  EXPECT_FALSE(fs::is_symlink(base / "symlink"));
  EXPECT_TRUE(fs::is_empty(base / "folder"));
}

TEST(MemberExtract, CancelEndsTheRunAndDismissPassesOver) {
  TempFolder tmp;
  // Encrypted and plain members alternate, so the files left behind show how far each answer let
  // the run go.
  WriteFile(tmp / "a.zip", BuildZip({{.name = "1", .data = "one", .password = "pw"},
                                     {.name = "2", .data = "two"},
                                     {.name = "3", .data = "three", .password = "pw"},
                                     {.name = "4", .data = "four"}}));
  for (PasswordAnswer answer : {PasswordAnswer::Cancel, PasswordAnswer::Dismissed}) {
    std::unique_ptr<ArchiveReader> reader;
    ASSERT_EQ(OpenArchive(tmp / "a.zip", &reader), ArchiveError::None);
    fs::path base = tmp / "base";
    fs::remove_all(base);
    fs::create_directory(base);
    int prompts = 0;
    ExtractAll(
        *reader, base.string(),
        [&](const ArchiveMember&, std::string&) {
          // Counts the calls and leaves the password string alone, since neither answer supplies
          // one.
          prompts++;
          return answer;
        },
        nullptr);
    // Cancel at member 1 ends the run, so even the plain member 2 is missing. Dismissed passes
    // over member 1 only, and member 3 asks again, which makes two prompts.
    if (answer == PasswordAnswer::Cancel) {
      EXPECT_EQ(prompts, 1);
      EXPECT_TRUE(TreeOf(base).empty());
    } else {
      EXPECT_EQ(prompts, 2);
      EXPECT_EQ(TreeOf(base), (std::vector<std::string>{"2", "4"}));
    }
  }
}

// Loaders, thumbnails and extraction share one reader: its lock keeps each member whole.
TEST(MemberExtract, OneReaderServesSeveralThreads) {
  TempFolder tmp;
  std::vector<ZipSpec> members;
  // Each member has its own length and letter, 100000 times 'a' up to 100007 times 'h', so data
  // mixed between members shows in the size or the bytes.
  for (int i = 0; i < 8; i++)
    members.push_back({.name = "m" + std::to_string(i),
                       .data = std::string(100000 + i, char('a' + i)),
                       .deflate = true});
  WriteFile(tmp / "a.zip", BuildZip(members));
  std::unique_ptr<ArchiveReader> reader;
  ASSERT_EQ(OpenArchive(tmp / "a.zip", &reader), ArchiveError::None);
  // Threads only count failures here; the one expectation is checked on the main thread at the
  // end.
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; round++) {
        for (uint32_t i = 0; i < 8; i++) {
          // Each thread starts at another member, thread 3 with 3, 4 and so on up to 7, then 0, 1,
          // 2, so that they ask for different members at the same time.
          uint32_t index = (i + uint32_t(t)) % 8;
          std::vector<uint8_t> out;
          // The order of the tests matters: out[index] may be read only after the size is known to
          // be right.
          if (ReadMember(*reader, index, &out, nullptr) != ArchiveError::None ||
              out.size() != 100000 + index || out[index] != uint8_t('a' + index))
            bad++;
        }
      }
    });
  }
  // The threads use reader and bad by reference, so all must end before the count is read and the
  // reader is destroyed.
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace glanc
