// Archive levels of the picture list: rows with and without the folder structure, nested
// archives, member loading from memory and from the level's folder, the kinds' listing
// rules, failures and the password prompt.
#include <sys/file.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "archive/ace.h"
#include "archive/archive_handler.h"
#include "archive/libarchive_reader.h"
#include "image/picture_loader.h"
#include "workspace_fixture.h"

namespace glanc::test {
namespace {

using RowList = std::vector<std::string>;

// Changes one bit of the shared options and leaves the other flags alone. The tests call it before
// entering an archive, so that the level's rows are built under the chosen setting.
void SetArchiveTree(bool on) {
  if (on)
    TheOptions().generalFlags |= kOptArchiveFolders;
  else
    TheOptions().generalFlags &= ~kOptArchiveFolders;
}

// Looks at the rows directly under level, by the row's own name: "b/" and not "a/b/". Null means
// either that no such row exists or that the row has no child level.
ListLevel* ChildNamed(const ListLevel& level, std::string_view name) {
  for (auto& row : level.containers)
    if (row->name == name) return row->child;
  return nullptr;
}

// A small BMP made by ImageMagick once, kept as bytes.
std::string SmallBmp() {
  // Runs the converter on the first call only. The bytes are read before the temporary folder goes
  // out of scope, so the cached copy does not depend on the file.
  static std::string bytes = [] {
    TempFolder t;
    std::string path = t / "s.bmp";
    RunCommand("convert -size 3x2 xc:red BMP3:" + Quote(path)).status;
    return ReadFile(path);
  }();
  return bytes;
}

// Everything below folder, as TreeOf gives it; empty when the folder does not exist.
std::vector<std::string> TreeOrEmpty(const std::string& folder) {
  // InstanceFolder is empty until something has needed a folder on disk, and the tests list it in
  // that state as well.
  if (folder.empty() || !fs::exists(folder)) return {};
  return TreeOf(folder);
}

struct LoadResult {
  bool ok;
  uint32_t width;
  uint32_t height;
};

// The size is taken from the list entry after loading, not from the loader, so it also shows that
// LoadPicture stored the dimensions there. An index without an entry gives 0 x 0.
LoadResult Load(PictureList& list, int32_t index) {
  PictureLoader loader;
  bool ok = LoadPicture(list, index, loader);
  PictureEntry* entry = ItemAt(list.currentLevel->pictures, index);
  return {ok, entry ? entry->width : 0, entry ? entry->height : 0};
}

TEST_F(WorkspaceTest, RowsFollowTheFolderStructureOption) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  struct Case {
    bool tree;
    // In these lists "D" marks a folder row, "A" a nested archive and "P" a picture, with the
    // containers before the pictures. a and ab are the rows expected inside "a/" and "a/b/".
    RowList archive, a, ab;
  } cases[] = {
      {true, {"D a/", "A inner.zip", "P big.bmp", "P z.jpg"}, {"D b/", "P x.jpg"}, {"P y.jpg"}},
      // Without it the members keep their paths; the empty folder part sorts first.
      {false, {"A inner.zip", "P big.bmp", "P z.jpg", "P a/x.jpg", "P a/b/y.jpg"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree ? "tree on" : "tree off");
    Clear(list());
    SetArchiveTree(c.tree);
    ASSERT_TRUE(EnterArchive(WorkspaceFixture("a.zip"), "a.zip")) << list().errorText;
    ListLevel& node = *list().archiveLevel;
    EXPECT_EQ(node.isArchive, 1);
    EXPECT_EQ(Rows(node), c.archive);
    ListLevel* a = ChildNamed(node, "a/");
    // With the option off there must be no folder row at all, and the rest of the case, which
    // walks down the folders, is skipped.
    ASSERT_EQ(a != nullptr, c.tree);
    if (!a) continue;
    EXPECT_EQ(a->name, "a/");
    EXPECT_EQ(a->parent, &node);
    EXPECT_EQ(Rows(*a), c.a);
    ListLevel* ab = ChildNamed(*a, "b/");
    ASSERT_NE(ab, nullptr);
    // The row is called "b/" but the level behind it carries the whole path from the archive's
    // top.
    EXPECT_EQ(ab->name, "a/b/");
    EXPECT_EQ(Rows(*ab), c.ab);
    // The member keeps its path as the full name, and its number.
    EXPECT_EQ(ab->pictures[0]->fullName, "a/b/y.jpg");
    EXPECT_EQ(ab->pictures[0]->memberId, 3);
    // Container 0 is the folder "a/", so the nested archive is at 1. The same position is the row
    // number used to select it in the tests below.
    EXPECT_EQ(node.containers[1]->fullName, "inner.zip");
    EXPECT_EQ(node.containers[1]->memberId, 5);
  }
}

TEST_F(WorkspaceTest, NestedArchiveOpensUnderItsMemberFolder) {
  SetArchiveTree(true);
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("a.zip"), "a.zip"));
  ASSERT_TRUE(SelectRow(list(), kArchiveComboLevel, 1)) << list().errorText;  // inner.zip
  ASSERT_EQ(list().archiveStack.size(), 2u);
  // Names sort character by character, so "p10" comes before "p2".
  EXPECT_EQ(Rows(*list().archiveLevel), (RowList{"P p10.jpg", "P p2.jpg"}));
  std::string temp = InstanceFolder();
  ASSERT_FALSE(temp.empty());
  // inner.zip is member 5 of its parent, and that number names the folder set aside for the nested
  // level's own files: "~5~". The extracted archive itself lies beside it, in the instance folder.
  EXPECT_EQ(TopArchiveLevel(TheWorkspace())->folder, temp + "/~5~");
  EXPECT_TRUE(fs::is_regular_file(temp + "/inner.zip"));

  // Its small members come from memory: the member folder is not even made.
  for (int32_t i = 0; i < 2; i++) EXPECT_TRUE(Load(list(), i).ok);
  EXPECT_EQ(TreeOrEmpty(temp), (std::vector<std::string>{".lock", "inner.zip"}));

  // Going up closes the nested level and frees its node; the parent stays open.
  ASSERT_TRUE(LeaveArchiveLevel(list(), false));
  EXPECT_EQ(list().archiveStack.size(), 1u);
  EXPECT_EQ(list().archiveLevel->containers[1]->child, nullptr);
}

TEST_F(WorkspaceTest, OnlyTheLargeMemberReachesTheDisk) {
  SetArchiveTree(false);
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("a.zip"), "a.zip"));
  struct Want {
    const char* name;
    uint32_t width, height;
  } wants[] = {{"z.jpg", 6, 5}, {"a/x.jpg", 4, 3}, {"a/b/y.jpg", 5, 4}};
  // Three small members at different depths, looked up by full path because with the structure off
  // the list order is not the archive's order.
  for (const Want& w : wants) {
    int32_t i = PictureIndex(w.name);
    ASSERT_GE(i, 0) << w.name;
    LoadResult r = Load(list(), i);
    EXPECT_TRUE(r.ok) << w.name;
    EXPECT_EQ(r.width, w.width) << w.name;
    EXPECT_EQ(r.height, w.height) << w.name;
  }
  EXPECT_EQ(InstanceFolder(), "") << "no member so far needed a folder";

  int32_t big = PictureIndex("big.bmp");
  LoadResult r = Load(list(), big);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.width, 1200u);
  std::string temp = InstanceFolder();
  EXPECT_EQ(temp, Root() + "/0");
  EXPECT_EQ(TreeOrEmpty(temp), (std::vector<std::string>{".lock", "big.bmp"}));

  // A file already there is used as it is: replaced by a small picture, it is what loads.
  WriteFile(temp + "/big.bmp", SmallBmp());
  r = Load(list(), big);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.width, 3u);
}

TEST_F(WorkspaceTest, OpeningAnotherArchiveEmptiesTheFolderButItsLock) {
  SetArchiveTree(true);
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("a.zip"), "a.zip"));
  // Puts two files into the folder by different routes: a picture too large for memory, and a
  // nested archive, which is extracted so that it can be opened.
  ASSERT_TRUE(Load(list(), PictureIndex("big.bmp")).ok);
  ASSERT_TRUE(SelectRow(list(), kArchiveComboLevel, 1));  // inner.zip, extracted
  std::string temp = InstanceFolder();
  ASSERT_EQ(TreeOrEmpty(temp), (std::vector<std::string>{".lock", "big.bmp", "inner.zip"}));

  ASSERT_TRUE(LeaveArchiveLevel(list(), false));
  ASSERT_TRUE(LeaveArchiveLevel(list(), false));
  EXPECT_TRUE(list().archiveStack.empty());
  EXPECT_EQ(TreeOrEmpty(temp).size(), 3u) << "leaving keeps the files";

  // The same archive under another name is enough: it is entering a top archive that empties the
  // folder, not leaving the previous one.
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("a.zip"), "b.zip"));
  EXPECT_EQ(TreeOrEmpty(temp), (std::vector<std::string>{".lock"}));
  // The lock file that survived is the one still held.
  int probe = open((temp + "/.lock").c_str(), O_RDONLY);
  ASSERT_GE(probe, 0);
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
  close(probe);
}

TEST_F(WorkspaceTest, FailedOpeningsSayWhy) {
  std::string ace(32, '\0');
  // Puts the seven signature characters at offset 7 without changing the length, so the file is
  // recognised as ACE and fails for lack of the tool, not as an unknown archive.
  ace.replace(7, 7, "**ACE**");
  std::string text(600, 'x');
  struct Case {
    const char* name;
    std::string bytes;  // "" with missing: no file at all
    bool missing;
    // The two tar cases are well-formed but hold nothing that can be listed, one member being
    // under eight bytes and the other no picture. Such an archive is reported like an unknown one.
    const char* text;
  } cases[] = {
      {"seven.zip", "PK\x05\x06xyz", false, "Unknown archive file!"},
      {"plain.zip", text, false, "Unknown archive file!"},
      {"empty.zip", BuildZip({}), false, "Unknown archive file!"},  // end record at 0
      {"x.ace", ace, false, "Cannot open file.\r\nUnAceV2.dll is not available."},
      {"small.tar", TarMember("tiny.jpg", "1234567") + TarEnd(), false, "Unknown archive file!"},
      {"notes.tar", TarMember("notes.txt", "long enough text") + TarEnd(), false,
       "Unknown archive file!"},
      {"gone.zip", "", true, "Cannot open file for decoding!"},
  };
  // Without unace on PATH, as the ACE library's absence was reported.
  const char* path = std::getenv("PATH");
  // Copied because setenv may invalidate the pointer from getenv. The loop below uses only EXPECT,
  // so a failed check still reaches the line that puts PATH back.
  std::string savedPath = path ? path : "";
  setenv("PATH", "/nonexistent", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(list());
    bool opened = c.missing ? EnterRowNamed(c.name) : EnterArchiveBytes(c.bytes, c.name);
    EXPECT_FALSE(opened);
    EXPECT_EQ(list().errorText, c.text);
    EXPECT_TRUE(list().archiveStack.empty());
    // A row that failed to open points to the shared empty level and not to null, which sets it
    // apart from a row whose child was never made or has been freed.
    EXPECT_EQ(list().root.containers.back()->child, SharedEmptyLevel());
  }
  setenv("PATH", savedPath.c_str(), 1);
  Clear(list());
  EXPECT_FALSE(EnterArchive(Fixture("rar5_header_encrypted.rar"), "h.rar"));
  EXPECT_EQ(list().errorText, "Encrypted members of this archive cannot be read");
}

TEST_F(WorkspaceTest, TarListsRegularPicturesOfEightBytesOrMore) {
  SetArchiveTree(false);
  std::string tar = TarHeader("d/", 0, '5') + TarMember("d/pic.bmp", SmallBmp()) +
                    TarMember("tiny.jpg", "1234567") + TarMember("eight.jpg", "12345678") +
                    TarMember("notes.txt", "not a picture") + TarEnd();
  ASSERT_TRUE(EnterArchiveBytes(tar, "t.tar")) << list().errorText;
  // eight.jpg holds plain digits and is still listed: the rows are chosen by name and size, and
  // the content matters only when the picture is loaded.
  EXPECT_EQ(Rows(*list().archiveLevel), (RowList{"P eight.jpg", "P d/pic.bmp"}));
  int32_t pic = PictureIndex("d/pic.bmp");
  // Number 0 although the folder header comes first in the file, since the tar reader numbers only
  // the regular files.
  EXPECT_EQ(list().currentLevel->pictures[size_t(pic)]->memberId, 0);
  EXPECT_TRUE(Load(list(), pic).ok);
  EXPECT_EQ(InstanceFolder(), "") << "read from memory";
}

TEST_F(WorkspaceTest, CabListsEightBytesOrMoreAndExtractsToTheFolder) {
  SetArchiveTree(false);
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("pictures.cab"), "p.cab")) << list().errorText;
  EXPECT_EQ(Rows(*list().archiveLevel), (RowList{"P eight.jpg", "P p1.bmp"}));
  LoadResult r = Load(list(), PictureIndex("p1.bmp"));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.width, 3u);
  // The picture is tiny, yet it goes through the disk: cabinet members are extracted to the
  // level's folder whatever their size, unlike those of the tar above.
  EXPECT_TRUE(fs::is_regular_file(InstanceFolder() + "/p1.bmp"));
}

TEST_F(WorkspaceTest, RarWritesThePicturesOnTheWayInOnePass) {
  ASSERT_TRUE(EnterArchive(WorkspaceFixture("pictures.rar"), "p.rar")) << list().errorText;
  EXPECT_EQ(Rows(*list().archiveLevel), (RowList{"P p1.bmp", "P p2.bmp", "P p3.bmp"}));
  ArchiveReader& reader = *TopArchiveLevel(TheWorkspace())->state.reader;
  // The last picture is asked for first on purpose. Reaching it means passing p1 and p2, which are
  // written out on the way.
  EXPECT_TRUE(Load(list(), PictureIndex("p3.bmp")).ok);
  std::string temp = InstanceFolder();
  EXPECT_EQ(TreeOrEmpty(temp), (std::vector<std::string>{".lock", "p1.bmp", "p2.bmp", "p3.bmp"}));
  EXPECT_EQ(LibarchivePasses(reader), 1);
  // Earlier pictures are there already: no second pass.
  EXPECT_TRUE(Load(list(), PictureIndex("p1.bmp")).ok);
  EXPECT_TRUE(Load(list(), PictureIndex("p2.bmp")).ok);
  EXPECT_EQ(LibarchivePasses(reader), 1);
}

TEST_F(WorkspaceTest, AceListsEightBytesOrMoreAndReadsThroughUnace) {
  if (!AceLibraryAvailable()) GTEST_SKIP() << "unace is not installed";
  SetArchiveTree(false);
  ASSERT_TRUE(EnterArchive(Fixture("ace/members.ace"), "m.ace")) << list().errorText;
  // The folder entry, the member of 7 bytes and the text file are left out.
  EXPECT_EQ(Rows(*list().archiveLevel),
            (RowList{"P top.bmp", "P sub/mid.bmp", "P sub/deep/low.bmp"}));
  int32_t low = PictureIndex("sub/deep/low.bmp");
  EXPECT_EQ(list().currentLevel->pictures[size_t(low)]->memberId, 3);
  LoadResult r = Load(list(), low);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.width, 5u);
  // Read into memory through unace's private folder, which holds the only copy.
  std::string temp = InstanceFolder();
  ASSERT_NE(temp, "");
  std::vector<std::string> tree = TreeOrEmpty(temp);
  // At least the lock and one entry of unace must be there, otherwise the loop below would check
  // nothing.
  ASSERT_GE(tree.size(), 2u);
  EXPECT_EQ(tree[0], ".lock");
  for (size_t i = 1; i < tree.size(); i++) EXPECT_TRUE(tree[i].starts_with("ace-")) << tree[i];
  EXPECT_TRUE(Load(list(), PictureIndex("top.bmp")).ok);

  Clear(list());
  ASSERT_FALSE(EnterArchive(Fixture("ace/bad_crc.ace"), "b.ace"));
  EXPECT_NE(list().errorText.find("Error: archive is broken"), std::string::npos)
      << list().errorText;
}

TEST_F(WorkspaceTest, MemberPathsThatLeaveTheFolderAreNeverWritten) {
  SetArchiveTree(false);
  // One byte over the limit for reading into memory, so loading such a member has to go through a
  // file, and that is where its path matters.
  std::string big(kMemoryMemberBytes + 1, '\0');
  std::string zip = BuildZip({{.name = "../evil.bmp", .data = big, .deflate = true},
                              {.name = "a/../../evil2.bmp", .data = big, .deflate = true},
                              {.name = "..\\evil3.bmp", .data = big, .deflate = true},
                              {.name = "/abs/evil4.bmp", .data = big, .deflate = true},
                              {.name = "C:evil5.bmp", .data = big, .deflate = true},
                              {.name = "../nested.zip", .data = BuildZip({}), .deflate = false},
                              {.name = "ok.bmp", .data = SmallBmp()}});
  ASSERT_TRUE(EnterArchiveBytes(zip, "h.zip"));
  ListLevel& node = *list().archiveLevel;
  for (int32_t i = 0; i < node.PictureCount(); i++) {
    std::string name(node.pictures[size_t(i)]->name);
    // The large members are zeros and would not decode as pictures in any case, so the walk over
    // the temporary folder below is what shows that no file was written.
    EXPECT_EQ(Load(list(), i).ok, name == "ok.bmp") << name;
  }
  // The nested archive cannot be had without writing outside.
  ASSERT_EQ(node.ContainerCount(), 1);
  EXPECT_FALSE(SelectRow(list(), kArchiveComboLevel, 0));
  EXPECT_EQ(list().errorText, "Unable to extract ../nested.zip");
  for (auto& p : fs::recursive_directory_iterator(tmp.path()))
    EXPECT_EQ(p.path().filename().string().find("evil"), std::string::npos) << p.path();
  // The instance folder lies directly under Root(), so "../nested.zip" taken literally would end
  // up here.
  EXPECT_FALSE(fs::exists(Root() + "/nested.zip"));
}

// The answers of the password dialog, and who asked.
struct Answers {
  // The answers are handed out in order. Once they run out the dialog answers Cancel without
  // raising asked, so a prompt that keeps coming back cannot hang the test.
  std::vector<std::pair<PasswordAnswer, std::string>> script;
  size_t asked = 0;
  std::thread::id thread;
  // The dialog's side, for AnswerPasswords.
  auto Dialog() {
    // The returned function holds a pointer to this object, so Answers must outlive its use as the
    // dialog.
    return [this](std::string_view, std::string& password) {
      thread = std::this_thread::get_id();
      if (asked >= script.size()) return PasswordAnswer::Cancel;
      auto [answer, text] = script[asked++];
      password = text;
      return answer;
    };
  }
};

std::string EncryptedZip() {
  // s3 is too large for memory and takes the route through the disk, while s1 and s2 are decrypted
  // in memory. plain.bmp shows what still works without a password.
  std::string big(kMemoryMemberBytes + 100, 'b');
  return BuildZip({{.name = "s1.bmp", .data = SmallBmp(), .password = "pw"},
                   {.name = "s2.bmp", .data = SmallBmp(), .deflate = true, .password = "pw"},
                   {.name = "s3.bmp", .data = big, .deflate = true, .password = "pw"},
                   {.name = "plain.bmp", .data = SmallBmp()}});
}

TEST_F(WorkspaceTest, PasswordPromptComesBackUntilTheCheckPasses) {
  SetArchiveTree(false);
  Answers answers;
  answers.script = {
      {PasswordAnswer::Ok, ""}, {PasswordAnswer::Ok, "wrong"}, {PasswordAnswer::Ok, "pw"}};
  AnswerPasswords(answers.Dialog());
  ASSERT_TRUE(EnterArchiveBytes(EncryptedZip(), "e.zip"));
  // This one load uses up all three answers: the empty and the wrong password fail the check, and
  // the question is put again each time.
  EXPECT_TRUE(Load(list(), PictureIndex("s1.bmp")).ok);
  EXPECT_EQ(answers.asked, 3u) << "an empty password never passes";
  // The password that passed is tried first for the other members, in memory and on disk.
  EXPECT_TRUE(Load(list(), PictureIndex("s2.bmp")).ok);
  EXPECT_FALSE(Load(list(), PictureIndex("s3.bmp")).ok);  // not a picture, but decrypted:
  EXPECT_TRUE(fs::is_regular_file(InstanceFolder() + "/s3.bmp"));
  EXPECT_EQ(answers.asked, 3u);
}

TEST_F(WorkspaceTest, CancelStopsThePromptForTheLevelTheCloseBoxDoesNot) {
  SetArchiveTree(false);
  struct Case {
    PasswordAnswer first;
    // Cancel holds for the whole level, so the second member fails without a question and the
    // count stays at 1. Dismissed refuses one member only, so the second asks again and the count
    // becomes 2.
    size_t askedAfterSecond;  // prompts after loading a second encrypted member
  } cases[] = {{PasswordAnswer::Cancel, 1}, {PasswordAnswer::Dismissed, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.first));
    Clear(list());
    Answers answers;
    answers.script = {{c.first, ""}, {PasswordAnswer::Dismissed, ""}};
    AnswerPasswords(answers.Dialog());
    ASSERT_TRUE(EnterArchiveBytes(EncryptedZip(), "e.zip"));
    EXPECT_FALSE(Load(list(), PictureIndex("s1.bmp")).ok);
    EXPECT_EQ(answers.asked, 1u);
    EXPECT_FALSE(Load(list(), PictureIndex("s2.bmp")).ok);
    EXPECT_EQ(answers.asked, c.askedAfterSecond);
    // Unencrypted members still load, and the level stays open.
    EXPECT_TRUE(Load(list(), PictureIndex("plain.bmp")).ok);
    // A new level starts without the password and without the Cancel.
    Clear(list());
    answers.script.push_back({PasswordAnswer::Ok, "pw"});
    // Moves to the answer just added, whatever the case has used so far: with three answers in the
    // script, asked becomes 2 and the next prompt gets "pw".
    answers.asked = answers.script.size() - 1;
    ASSERT_TRUE(EnterArchiveBytes(EncryptedZip(), "e.zip"));
    EXPECT_TRUE(Load(list(), PictureIndex("s1.bmp")).ok);
    // The dialog points into answers, which ends with this pass of the loop, so it is taken away
    // first.
    TheWorkspace().passwordDialog = nullptr;
  }
}

TEST_F(WorkspaceTest, PromptOfALoaderThreadIsAskedOnTheMainThread) {
  SetArchiveTree(false);
  Answers answers;
  answers.script = {{PasswordAnswer::Ok, "pw"}};
  AnswerPasswords(answers.Dialog());
  ASSERT_TRUE(EnterArchiveBytes(EncryptedZip(), "e.zip"));
  int32_t index = PictureIndex("s1.bmp");
  // Only done is read while the loader runs, so it is atomic. ok can be a plain bool because it is
  // read after the join.
  std::atomic<bool> done{false};
  bool ok = false;
  std::thread loader([&] {
    ok = Load(list(), index).ok;
    done = true;
  });
  // The loader blocks until its question has been answered here. Joining at once would leave both
  // threads waiting for each other.
  while (!done) {
    fake.RunPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  loader.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(answers.asked, 1u);
  EXPECT_EQ(answers.thread, std::this_thread::get_id());
}

TEST_F(WorkspaceTest, CalledOffPromptsLeaveTheLoaderWaitingNoLonger) {
  SetArchiveTree(false);
  Answers answers;
  AnswerPasswords(answers.Dialog());
  ASSERT_TRUE(EnterArchiveBytes(EncryptedZip(), "e.zip"));
  int32_t index = PictureIndex("s1.bmp");
  // Starts as true so that the false expected below must come from the loader.
  bool ok = true;
  std::thread loader([&] { ok = Load(list(), index).ok; });
  // The main thread never runs the question; calling the prompts off frees the loader.
  while (true) {
    // The lock is held for one look at a time and released before CallOffPasswordPrompts, so the
    // loader can post its question between looks.
    std::lock_guard<std::mutex> hold(fake.postedMutex);
    if (!fake.posted.empty()) break;
  }
  CallOffPasswordPrompts();
  loader.join();
  ResumePasswordPrompts();
  EXPECT_FALSE(ok);
  // The posted call stays in the queue after being called off. It still runs when served, but
  // finds nothing left to ask.
  EXPECT_EQ(fake.RunPosted(), 1);
  EXPECT_EQ(answers.asked, 0u) << "a question called off is not shown later";
}

}  // namespace
}  // namespace glanc::test
