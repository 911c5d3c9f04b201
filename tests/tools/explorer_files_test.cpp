/*
 * Renames and deletes real files in temporary folders, then compares the disk, the picture list
 * and the messages shown. ExplorerFolder holds those three together: a folder, the list scanned
 * from it and a fake port that records messages and hands out queued answers. Files have to be
 * written before Scan(), and rows looked up after it, because Row() reads the list and not the
 * disk. Row numbers shift when entries are removed, so the tests look them up again by name.
 */
#include "tools/explorer_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "browse/picture_list.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::TempFolder;

// lstat() looks at the name itself, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void Write(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the text is on disk when
  // Write() returns.
  std::ofstream(path) << text;
}

std::string Read(const std::string& path) {
  // A missing file reads as an empty string, so comparing with a non-empty text also shows that
  // the file is there.
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExplorerFiles, RenameRefusesExistingNamesSeparatorsAndDots) {
  TempFolder dir("rename");
  Write(dir / "a.jpg", "A");
  Write(dir / "b.jpg", "B");
  const struct {
    const char* to;
    bool ok;
  } cases[] = {{"b.jpg", false}, {"", false},    {".", false},        {"..", false},
               {"/", false},     {"x/y", false}, {"../a.jpg", false}, {"c.jpg", true}};
  for (const auto& c : cases) {
    // Refused cases leave a.jpg in place as the source for the next one. Only the last case
    // succeeds; a case added after it would start from c.jpg.
    bool renamed = RenameNoReplace(dir.path(), Exists(dir / "a.jpg") ? "a.jpg" : "c.jpg", c.to);
    EXPECT_EQ(renamed, c.ok) << c.to;
    // Whatever happened, nothing was replaced.
    EXPECT_EQ(Read(dir / "b.jpg"), "B") << c.to;
  }
  EXPECT_EQ(Read(dir / "c.jpg"), "A");
  EXPECT_FALSE(Exists(dir / "a.jpg"));
  // The old name is held to the same rule as the new one.
  EXPECT_FALSE(RenameNoReplace(dir.path(), "..", "d"));
  // The length of 3 keeps the zero byte in the view; without it the view would end after "a" and
  // be a plain name.
  EXPECT_FALSE(PlainFileName(std::string_view("a\0b", 3)));
}

struct ExplorerFolder {
  ExplorerFolder() { CreateOptions(); }
  TempFolder dir{"explorer"};
  PictureList list;
  FakePort port;

  void Scan() {
    Clear(list);
    // A failed assertion returns from Scan() only, and the calling test goes on.
    ASSERT_TRUE(ScanFolder(list, dir.path(), false));
    list.folderPath = dir.path();
    // This puts the ".." row at 0, so the entries of the folder start at row 1.
    list.hasParent = 1;
    Sort(list, kSortByName, true);
  }
  // The explorer row of a name (after the ".." row).
  int32_t Row(std::string_view name) {
    for (int32_t row = 1; row < ExplorerRowCount(list); row++)
      if (ExplorerEntry(list, row)->name == name) return row;
    return -1;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& s : port.shown) texts.push_back(s.caption + ": " + s.text);
    return texts;
  }
};

TEST(ExplorerFiles, RenameReplacesTheEntryOrSaysWhyNot) {
  ExplorerFolder f;
  Write(f.dir / "a.jpg", "A");
  Write(f.dir / "b.jpg", "B");
  f.Scan();
  EXPECT_FALSE(RenameExplorerFile(f.list, f.Row("a.jpg"), "b.jpg", f.port));
  EXPECT_FALSE(RenameExplorerFile(f.list, f.Row("a.jpg"), "..", f.port));
  EXPECT_FALSE(RenameExplorerFile(f.list, 0, "up.jpg", f.port));  // the ".." row
  EXPECT_EQ(f.Texts(),
            (std::vector<std::string>{"Error: Cannot rename to b.jpg", "Error: Cannot rename to ..",
                                      "Error: Cannot rename to up.jpg"}));
  EXPECT_EQ(f.Row("a.jpg"), 1);
  ASSERT_TRUE(RenameExplorerFile(f.list, f.Row("a.jpg"), "z.jpg", f.port));
  // The entry is renamed in place and not sorted again: z.jpg keeps row 1, ahead of b.jpg.
  EXPECT_EQ(f.Row("z.jpg"), 1);
  EXPECT_EQ(Read(f.dir / "z.jpg"), "A");
  EXPECT_EQ(f.list.root.pictures[0]->size, 1u);  // the times and size stay
}

TEST(ExplorerFiles, DeleteAsksThenRemovesFromTheLastAndStopsAtAFolderThatIsNotEmpty) {
  ExplorerFolder f;
  ASSERT_EQ(::mkdir((f.dir / "empty").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((f.dir / "full").c_str(), 0700), 0);
  Write(f.dir / "full/keep.jpg", "K");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Write(f.dir / name, name);
  f.Scan();
  // Rows: .., empty, full, a, b, c.

  // Only the ".." row: nothing is asked or done.
  DeleteOutcome none = DeleteExplorerRows(f.list, {0}, f.port);
  EXPECT_FALSE(none.asked);
  EXPECT_TRUE(f.port.shown.empty());

  // Cancel keeps everything.
  f.port.answers.push_back(MessageAnswer::Cancel);
  DeleteOutcome kept =
      DeleteExplorerRows(f.list, {f.Row("a.jpg"), f.Row("b.jpg"), f.Row("c.jpg")}, f.port);
  EXPECT_EQ(kept.removed, 0);
  EXPECT_EQ(f.Texts(), std::vector<std::string>{"Confirm Delete: Delete 3 files?"});
  EXPECT_TRUE(Exists(f.dir / "a.jpg"));

  // A folder with something in it stops the run and loses nothing; what came after it in
  // the list (deleted first) is gone.
  f.port.shown.clear();
  // currentIndex counts pictures only: a.jpg is 0, b.jpg 1 and c.jpg 2, while their rows are 3, 4
  // and 5.
  f.list.currentIndex = 2;  // c.jpg
  DeleteOutcome run =
      DeleteExplorerRows(f.list, {f.Row("full"), f.Row("a.jpg"), f.Row("b.jpg")}, f.port);
  // The rows are 2, 3 and 4, taken from the last: b.jpg and a.jpg go, then full fails. No answer
  // is queued this time, and the fake port lets the run go ahead.
  EXPECT_EQ(run.removed, 2);
  // Row 2 is that of full, the lowest one selected, even though it was not removed.
  EXPECT_EQ(run.firstRow, 2);
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"Confirm Delete: Delete 3 files?",
                                                 "Error: Cannot remove full"}));
  EXPECT_EQ(Read(f.dir / "full/keep.jpg"), "K");
  EXPECT_FALSE(Exists(f.dir / "a.jpg"));
  EXPECT_FALSE(Exists(f.dir / "b.jpg"));
  EXPECT_EQ(f.list.currentIndex, 0);  // c.jpg moved down two places
  EXPECT_EQ(f.list.root.PictureCount(), 1);

  // An empty folder goes with rmdir.
  f.port.shown.clear();
  DeleteOutcome folder = DeleteExplorerRows(f.list, {f.Row("empty")}, f.port);
  EXPECT_EQ(folder.removed, 1);
  // A single entry is asked about by name, several by their number.
  EXPECT_EQ(f.Texts(), std::vector<std::string>{"Confirm Delete: Delete empty?"});
  EXPECT_FALSE(Exists(f.dir / "empty"));

  // Nothing inside an archive.
  f.list.browsingArchive = 1;
  f.port.shown.clear();
  // The flag alone must refuse the delete before any question, although c.jpg is a real file on
  // disk.
  EXPECT_FALSE(DeleteExplorerRows(f.list, {f.Row("c.jpg")}, f.port).asked);
  EXPECT_TRUE(Exists(f.dir / "c.jpg"));
}

}  // namespace
}  // namespace glanc
