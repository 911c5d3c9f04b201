/*
 * Tests the row, level and loading functions of PictureList on a small list built in memory. A
 * level numbers its rows straight through: folders, then archives, then pictures, so a picture's
 * row is its index plus the number of containers. The list points at a folder level, an archive
 * level and the current one; SelectRow, FindMember and LeaveArchiveLevel move these, and the tests
 * check that they still agree. Archives are played by hooks that build and free levels, so
 * UseFakeArchives must run before an archive row is selected.
 */
#include "browse/picture_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "image/picture_loader.h"
#include "support/fake_archive_levels.h"
#include "temp_tree.h"

namespace glanc {
namespace {

// A memberId of -1 marks a picture that is not in an archive. The level owns the entry, so the
// returned pointer holds until the row is removed.
PictureEntry* AddPicture(ListLevel& level, std::string_view name, int32_t memberId = -1) {
  level.pictures.push_back(MakePictureEntry(name, name));
  level.pictures.back()->memberId = memberId;
  return level.pictures.back().get();
}

// Rows are appended unsorted while folderCount says how many leading rows are folders, so a caller
// must add folders before archives.
ContainerEntry* AddContainer(ListLevel& level, std::string_view name, int32_t kind) {
  level.containers.push_back(MakeContainerEntry(name, name, kind));
  if (kind == kFolderContainer) level.folderCount++;
  return level.containers.back().get();
}

// Root rows: folder/ bad.zip good.zip | p0.jpg p1.jpg
class Model : public testing::Test {
 protected:
  // Appends rows without clearing, so a second call needs an emptied list. Containers get rows 0
  // to 2 and pictures rows 3 and 4, with folderCount 1.
  void SetUp() override {
    list.folderPath = "/pics";
    list.hasParent = 1;
    AddContainer(list.root, "folder", kFolderContainer);
    AddContainer(list.root, "bad.zip", kArchiveContainer);
    AddContainer(list.root, "good.zip", kArchiveContainer)->size = 2048;
    PictureEntry* p0 = AddPicture(list.root, "p0.jpg");
    p0->size = 5;
    p0->width = 640;
    p0->height = 480;
    p0->bpp = 24;
    AddPicture(list.root, "p1.jpg");
  }

  // A stand-in for the archive workspace: good.zip holds dir/deep.jpg (member 5), m1.jpg
  // and m0.jpg; bad.zip cannot be opened.
  void UseFakeArchives() {
    list.archives = &archives;
    // On failure the hook sets the error text and leaves row.child alone; binding the shared empty
    // level happens outside it. On success it hangs a new level under the row but does not touch
    // openArchiveCount, although the close hooks lower it.
    archives.open = [this](PictureList& l, ListLevel& level, ContainerEntry& row) {
      if (row.name == "bad.zip") {
        l.errorText = "Unknown archive file!";
        return false;
      }
      // The raw level is handed to row.child, and the folder level to dir->child; the parent and
      // ownerEntry links lead back up for leaving and closing.
      auto* archive = new ListLevel();
      archive->isArchive = 1;
      archive->parent = &level;
      archive->ownerEntry = &row;
      ContainerEntry* dir = AddContainer(*archive, "dir/", kFolderContainer);
      auto* folder = new ListLevel();
      folder->parent = archive;
      folder->ownerEntry = dir;
      folder->name = "dir/";
      dir->child = folder;
      AddPicture(*folder, "deep.jpg", 5);
      // Member ids run against the list order: index 0 is member 1 and index 1 is member 0, so
      // mixing up the two shows.
      AddPicture(*archive, "m1.jpg", 1);
      AddPicture(*archive, "m0.jpg", 0);
      row.child = archive;
      opened++;
      return true;
    };
    archives.close = [this](PictureList& l) {
      // A folder inside an archive can be the archive level without being the archive itself;
      // false then tells the caller that nothing was closed.
      if (!l.archiveLevel || !l.archiveLevel->isArchive) return false;
      // This frees the level that archiveLevel points at, so the list's pointers must be set anew
      // before they are used.
      FreeChildLevel(*l.archiveLevel->ownerEntry);
      l.openArchiveCount--;
      closed++;
      return true;
    };
    archives.closeAll = [this](PictureList& l) {
      // The shared empty level can hang under several rows that failed to open and belongs to none
      // of them, so it is skipped.
      for (auto& row : l.root.containers)
        if (row->child && row->child != SharedEmptyLevel() && row->child->isArchive) {
          FreeChildLevel(*row);
          l.openArchiveCount--;
          closed++;
        }
    };
  }

  FakeArchiveLevels archives;
  PictureList list;
  int opened = 0;
  int closed = 0;
};

TEST_F(Model, RowsOfTheComboLevels) {
  EXPECT_EQ(RowCount(list, kFolderComboLevel), 5);
  EXPECT_EQ(SupportedRowCount(list, kFolderComboLevel), 4);
  EXPECT_EQ(RowCount(list, kArchiveComboLevel), 0);  // no archive open
  EXPECT_EQ(SupportedRowCount(list, kArchiveComboLevel), 0);

  struct Case {
    int32_t row;
    const char* name;
    bool isFolder, isArchive;
  } cases[] = {
      {0, "folder", true, false}, {1, "bad.zip", false, true}, {3, "p0.jpg", false, false},
      {5, "", false, false},      {-1, "", false, false},
  };
  for (const Case& c : cases) {
    RowInfo info = RowText(list, kFolderComboLevel, c.row);
    EXPECT_EQ(info.name, c.name) << c.row;
    EXPECT_EQ(info.isFolder, c.isFolder) << c.row;
    EXPECT_EQ(info.isArchive, c.isArchive) << c.row;
  }
  EXPECT_EQ(RowText(list, kArchiveComboLevel, 0).name, "");

  SetCurrentRow(list, kFolderComboLevel, 3);
  EXPECT_EQ(GetCurrentRow(list, kFolderComboLevel), 3);
  EXPECT_EQ(GetCurrentRow(list, kArchiveComboLevel), -1);

  RowMatch m = FindInFolderLevel(list, "P1.JPG");
  EXPECT_TRUE(m.found);
  // Three containers plus picture index 1 give row 4, and the search ignores case. A container
  // match has no picture index and reports -1.
  EXPECT_EQ(m.row, 4);
  EXPECT_EQ(m.pictureIndex, 1);
  m = FindInFolderLevel(list, "FOLDER");
  EXPECT_TRUE(m.found);
  EXPECT_EQ(m.row, 0);
  EXPECT_EQ(m.pictureIndex, -1);
  EXPECT_FALSE(FindInFolderLevel(list, "p2.jpg").found);
}

TEST_F(Model, CurrentPictureAndDialogName) {
  CurrentPictureInfo info = CurrentPicture(list, 1);
  ASSERT_NE(info.entry, nullptr);
  EXPECT_EQ(info.entry->name, "p1.jpg");
  EXPECT_EQ(info.comboLevel, kFolderComboLevel);
  EXPECT_EQ(info.row, 4);
  EXPECT_EQ(CurrentPicture(list, 2).entry, nullptr);

  SetCurrentPicture(list, 1);
  EXPECT_EQ(list.currentIndex, 1);
  EXPECT_EQ(list.root.currentIndex, 1);
  EXPECT_EQ(list.root.currentRow, 4);

  EXPECT_FALSE(CurrentLevelIsPicturesOnly(list));  // it has archive rows

  list.root.currentRow = -1;  // the first row after the folders
  EXPECT_EQ(DialogFileName(list), "bad.zip");
  list.root.currentRow = 3;
  EXPECT_EQ(DialogFileName(list), "p0.jpg");
  list.root.currentRow = 99;  // no such row: the first picture
  EXPECT_EQ(DialogFileName(list), "p0.jpg");

  PictureList other;
  EXPECT_EQ(DialogFileName(other), "*");
  EXPECT_FALSE(CurrentLevelIsPicturesOnly(other));  // no pictures
  AddContainer(other.root, "f", kFolderContainer);
  AddContainer(other.root, "a.cbz", kArchiveContainer);
  // Row 99 does not exist and there is no picture to fall back on, so the first row after the
  // folders is used.
  other.root.currentRow = 99;
  EXPECT_EQ(DialogFileName(other), "a.cbz");
  RemoveRow(other.root, 1);
  AddPicture(other.root, "x.png");
  EXPECT_TRUE(CurrentLevelIsPicturesOnly(other));  // folders do not count
}

TEST_F(Model, TooltipsRenameAndRemove) {
  EXPECT_EQ(RowTooltip(list.root, 0), "folder");
  EXPECT_EQ(RowTooltip(list.root, 2), "good.zip\nFile size: 2.00 KB");
  EXPECT_EQ(RowTooltip(list.root, 3), "p0.jpg\nImage size: 640x480x24\nFile size: 5 bytes");
  EXPECT_EQ(RowTooltip(list.root, 9), "");

  list.root.pictures[0]->modified = 77;
  ASSERT_TRUE(RenameRow(list.root, 3, "q0.jpg"));
  const PictureEntry& renamed = *list.root.pictures[0];
  EXPECT_EQ(renamed.name, "q0.jpg");
  EXPECT_EQ(renamed.fullName, "q0.jpg");
  EXPECT_EQ(renamed.size, 5u);
  EXPECT_EQ(renamed.modified, 77);
  EXPECT_EQ(renamed.width, 640u);
  EXPECT_EQ(renamed.bpp, 24);

  // Inside an archive folder the full name keeps its folder part.
  ListLevel level;
  level.pictures.push_back(MakePictureEntry("m.jpg", "dir/m.jpg"));
  level.pictures.back()->memberId = 9;
  ASSERT_TRUE(RenameRow(level, 0, "n.jpg"));
  EXPECT_EQ(level.pictures[0]->name, "n.jpg");
  EXPECT_EQ(level.pictures[0]->fullName, "dir/n.jpg");
  EXPECT_EQ(level.pictures[0]->memberId, 9);

  // A container keeps its kind and its opened level.
  auto* child = new ListLevel();
  list.root.containers[2]->child = child;
  // The child points back at its row, and closing an archive goes through that pointer, so a
  // rename must leave it aimed at the live entry.
  child->ownerEntry = list.root.containers[2].get();
  ASSERT_TRUE(RenameRow(list.root, 2, "better.zip"));
  EXPECT_EQ(list.root.containers[2]->kind, kArchiveContainer);
  EXPECT_EQ(list.root.containers[2]->child, child);
  EXPECT_EQ(child->ownerEntry, list.root.containers[2].get());
  EXPECT_FALSE(RenameRow(list.root, 5, "x"));

  ASSERT_TRUE(RemoveRow(list.root, 0));  // the folder row
  // Had the count stayed at 1, bad.zip, now row 0, would be taken for a folder.
  EXPECT_EQ(list.root.folderCount, 0);
  EXPECT_EQ(list.root.RowCount(), 4);
  // The rows are now bad.zip, better.zip, q0.jpg and p1.jpg, so row 3 is p1.jpg; once it is gone,
  // row 3 is out of range.
  ASSERT_TRUE(RemoveRow(list.root, 3));  // the last picture
  EXPECT_EQ(list.root.pictures.size(), 1u);
  EXPECT_FALSE(RemoveRow(list.root, 3));
}

TEST_F(Model, ExplorerRowsFollowTheGoUpRow) {
  // With a parent folder, explorer row 0 goes up and the others are level rows plus one: 5 rows
  // become 6, and p1.jpg moves from row 4 to 5.
  EXPECT_EQ(ExplorerRowCount(list), 6);
  EXPECT_EQ(ExplorerEntry(list, 0), nullptr);  // "go up"
  EXPECT_EQ(ExplorerEntry(list, 1)->name, "folder");
  EXPECT_EQ(ExplorerEntry(list, 4)->name, "p0.jpg");
  EXPECT_EQ(ExplorerRowOfEntry(list, list.root.pictures[1].get()), 5);
  EXPECT_EQ(ExplorerRowOfEntry(list, nullptr), 0);
  EXPECT_EQ(ExplorerTooltip(list, 1), "folder");
  ASSERT_TRUE(RenameExplorerRow(list, 5, "z.jpg"));
  EXPECT_EQ(list.root.pictures[1]->name, "z.jpg");
  ASSERT_TRUE(RemoveExplorerRow(list, 1));
  EXPECT_EQ(list.root.containers[0]->name, "bad.zip");

  // Without a parent the shift is gone: the 4 rows left after the removal count from 0.
  list.hasParent = 0;
  EXPECT_EQ(ExplorerRowCount(list), 4);
  EXPECT_EQ(ExplorerEntry(list, 0)->name, "bad.zip");
  EXPECT_EQ(ExplorerRowOfEntry(list, list.root.containers[0].get()), 0);
}

// A 24-bit BMP of width x height, rows padded to 4 bytes, every pixel grey.
std::string Bmp24(uint32_t width, uint32_t height) {
  // Rounds the row up to a multiple of 4: width 1 gives 3 bytes and a stride of 4, while width
  // 70000 gives 210000, which needs no padding.
  uint32_t stride = (width * 3 + 3) & ~3u;
  uint32_t pixels = stride * height;
  std::string b;
  auto u16 = [&](uint32_t v) { b += char(v & 0xFF), b += char(v >> 8 & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b += "BM";
  // Pixels start at byte 54, after 14 bytes of file header and 40 of info header.
  u32(54 + pixels), u32(0), u32(54);
  u32(40), u32(width), u32(height), u16(1), u16(24), u32(0), u32(pixels), u32(2835), u32(2835);
  u32(0), u32(0);
  b.append(pixels, '\x80');
  return b;
}

TEST_F(Model, LoadPictureReadsTheFileOrAsksTheArchiveHook) {
  TempTree tree;
  list.folderPath = tree.root();
  {
    std::ofstream(tree.Path("p1.jpg"), std::ios::binary) << Bmp24(70000, 2);  // wider than 16 bits
    std::ofstream(tree.Path("p0.jpg"), std::ios::binary) << "not a picture";
  }
  PictureLoader loader;
  ASSERT_TRUE(LoadPicture(list, 1, loader)) << loader.info.message;
  EXPECT_EQ(list.root.pictures[1]->width, 70000u);
  EXPECT_EQ(list.root.pictures[1]->height, 2u);
  EXPECT_EQ(list.root.pictures[1]->bpp, 24);
  EXPECT_FALSE(LoadPicture(list, 0, loader));
  EXPECT_EQ(list.root.pictures[0]->width, 640u);  // a failed load changes nothing
  EXPECT_FALSE(LoadPicture(list, 2, loader));
  EXPECT_FALSE(LoadPicture(list, -1, loader));

  UseFakeArchives();
  // The archive's level becomes current, so the indexes below count its pictures m1.jpg and
  // m0.jpg.
  ASSERT_TRUE(SelectRow(list, kFolderComboLevel, 2));
  EXPECT_FALSE(LoadPicture(list, 1, loader));  // no archive workspace yet
  std::vector<int32_t> members;
  archives.loadMember = [&](PictureList&, PictureEntry& e, PictureLoader& l) {
    members.push_back(e.memberId);
    return e.memberId == 0 && l.LoadFile(tree.Path("p1.jpg"));
  };
  EXPECT_TRUE(LoadPicture(list, 1, loader));  // m0.jpg
  EXPECT_EQ(list.currentLevel->pictures[1]->width, 70000u);
  EXPECT_FALSE(LoadPicture(list, 0, loader));
  // Index 1 asked for member 0, then index 0 for member 1, which the hook refuses. The call made
  // before the hook was set left no trace.
  EXPECT_EQ(members, (std::vector<int32_t>{0, 1}));
}

TEST_F(Model, LevelMovesThroughArchivesAndTheirFolders) {
  UseFakeArchives();
  // Starts as true so that the failed SelectRow has to write false.
  bool changed = true;
  int32_t generation = list.generation;

  // An archive that cannot be opened is bound to the shared empty level.
  EXPECT_FALSE(SelectRow(list, kFolderComboLevel, 1, &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(list.errorText, "Unknown archive file!");
  EXPECT_EQ(list.root.containers[1]->child, SharedEmptyLevel());
  EXPECT_EQ(list.currentLevel, &list.root);

  ASSERT_TRUE(SelectRow(list, kFolderComboLevel, 2, &changed));
  EXPECT_TRUE(changed);
  EXPECT_TRUE(list.errorText.empty());
  ListLevel* archive = list.root.containers[2]->child;
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(list.archiveLevel, archive);
  EXPECT_EQ(list.currentLevel, archive);
  EXPECT_EQ(list.folderLevel, &list.root);
  EXPECT_EQ(list.browsingArchive, 1);
  EXPECT_EQ(list.openArchiveCount, 1);
  EXPECT_GT(list.generation, generation);
  EXPECT_EQ(RowCount(list, kArchiveComboLevel), 3);
  EXPECT_TRUE(RowText(list, kArchiveComboLevel, 0).isFolder);

  // Selecting the open archive's row again changes nothing.
  ASSERT_TRUE(SelectRow(list, kFolderComboLevel, 2, &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(opened, 1);

  // Into the archive's folder: the archive becomes the folder level.
  ASSERT_TRUE(SelectRow(list, kArchiveComboLevel, 0, &changed));
  ListLevel* folder = archive->containers[0]->child;
  // The two combos show neighbouring levels: folderLevel is the parent of archiveLevel, and both
  // move down one step together.
  EXPECT_EQ(list.folderLevel, archive);
  EXPECT_EQ(list.archiveLevel, folder);
  EXPECT_EQ(list.currentLevel, folder);
  EXPECT_EQ(CurrentPicture(list, 0).comboLevel, kArchiveComboLevel);

  // Up within the archive: its folder is left, the archive stays open.
  ASSERT_TRUE(LeaveArchiveLevel(list, false));
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(list.currentLevel, archive);
  EXPECT_EQ(list.archiveLevel, archive);
  EXPECT_EQ(list.folderLevel, &list.root);
  EXPECT_EQ(list.currentIndex, 0);
  EXPECT_EQ(archive->currentRow, 1);

  // The member search: the archive's own pictures, then its folders when asked.
  EXPECT_FALSE(FindMember(list, 5, false));
  ASSERT_TRUE(FindMember(list, 0, false));
  EXPECT_EQ(list.currentIndex, 1);
  ASSERT_TRUE(FindMember(list, 5, true));
  EXPECT_EQ(list.currentLevel, folder);
  EXPECT_EQ(list.folderLevel, archive);
  EXPECT_EQ(list.currentIndex, 0);
  // One call leaves one level, even with true: the archive stays open, as the closed count of 1
  // further down confirms.
  ASSERT_TRUE(LeaveArchiveLevel(list, true));
  EXPECT_EQ(list.currentLevel, archive);

  // A picture row of the folder level closes the archive.
  ASSERT_TRUE(SelectRow(list, kFolderComboLevel, 4, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(list.root.containers[2]->child, nullptr);
  EXPECT_EQ(list.archiveLevel, nullptr);
  EXPECT_EQ(list.currentLevel, &list.root);
  EXPECT_EQ(list.browsingArchive, 0);
  EXPECT_EQ(list.currentIndex, 1);

  // Open again and go up out of it.
  ASSERT_TRUE(SelectRow(list, kFolderComboLevel, 2, &changed));
  ASSERT_TRUE(LeaveArchiveLevel(list, true));
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(list.currentLevel, &list.root);
  EXPECT_EQ(list.hasParent, 1);                  // from "/pics"
  EXPECT_FALSE(LeaveArchiveLevel(list, false));  // nothing left to leave

  EXPECT_FALSE(SelectRow(list, kFolderComboLevel, 0));  // a folder row opens as a path
  EXPECT_FALSE(SelectRow(list, kFolderComboLevel, 9));
  EXPECT_FALSE(SelectRow(list, kArchiveComboLevel, 0));  // no archive level
}

TEST_F(Model, ClearKeepsTheSharedEmptyLevel) {
  UseFakeArchives();
  ListLevel* shared = SharedEmptyLevel();
  for (int round = 0; round < 2; round++) {
    // Clear has emptied the rows but kept the archive hooks, so SetUp can append the same rows
    // again.
    if (round) SetUp();
    EXPECT_FALSE(SelectRow(list, kFolderComboLevel, 1));
    EXPECT_EQ(list.root.containers[1]->child, shared);
    ASSERT_TRUE(SelectRow(list, kFolderComboLevel, 2));
    Clear(list);  // frees the open archive and every row, never the shared level
    EXPECT_EQ(list.root.RowCount(), 0);
    EXPECT_EQ(list.root.folderCount, 0);
    EXPECT_EQ(list.archiveLevel, nullptr);
    EXPECT_EQ(list.folderLevel, &list.root);
    EXPECT_EQ(list.currentLevel, &list.root);
    EXPECT_EQ(list.browsingArchive, 0);
    EXPECT_EQ(list.openArchiveCount, 0);
  }
  EXPECT_EQ(SharedEmptyLevel(), shared);
  EXPECT_EQ(shared->RowCount(), 0);
  // One close per round: Clear closes good.zip, while bad.zip never opened.
  EXPECT_EQ(closed, 2);

  Create(list);
  EXPECT_EQ(list.generation, 1);
  EXPECT_EQ(list.folderPath, "");
}

}  // namespace
}  // namespace glanc
