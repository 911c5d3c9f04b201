/*
 * Builds real folder trees on disk, runs ScanFolder over them and checks the rows left in a
 * PictureList. A plain scan gives folder, archive and picture rows; a recursive one gives
 * subfolder files under relative names and no folder rows. The later tests steer the scan from
 * inside through the list's progress callback, stop flag and archive hook, which have to be set on
 * the list before the scan starts. Container order is checked as delivered, while picture names
 * are sorted first unless Sort has run.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browse/picture_list.h"
#include "settings/options.h"
#include "support/fake_archive_levels.h"
#include "temp_tree.h"

namespace glanc {
namespace {

using Names = std::vector<std::string>;

// std::sort compares bytes, so capitals come first: B.PNG stands before a.jpg in the expected
// names.
template <class Entries>
Names SortedNames(const Entries& entries) {
  Names names;
  for (const auto& e : entries) names.emplace_back(e->name);
  std::sort(names.begin(), names.end());
  return names;
}

template <class Entries>
Names NamesInOrder(const Entries& entries) {
  Names names;
  for (const auto& e : entries) names.emplace_back(e->name);
  return names;
}

class FolderScan : public testing::Test {
 protected:
  void SetUp() override { CreateOptions(); }
  TempTree tree;
  PictureList list;
};

TEST_F(FolderScan, PlainScanListsFoldersArchivesAndPictures) {
  tree.File("a.jpg", 123, 1000000000);
  tree.File("B.PNG");
  tree.File("x.CBZ", 7);
  tree.File(".jpg");  // a dot first: no extension
  tree.File("jpg");
  tree.File("notes.txt");
  tree.File("sub/c.gif");
  tree.Folder("Zdir");
  tree.Folder("alpha.jpg");           // a folder is a folder whatever its name
  tree.Link("sub", "linkdir");        // a link to a folder is a folder row
  tree.Link("a.jpg", "linkpic.jpg");  // a link to a picture is a picture
  tree.Link("missing", "dangling.jpg");
  // A pipe with a picture's name must not be listed, and neither must the dangling link above.
  ASSERT_EQ(mkfifo(tree.Path("pipe.jpg").c_str(), 0600), 0);

  int32_t generation = list.generation;
  ASSERT_TRUE(ScanFolder(list, tree.root() + "/", false));
  EXPECT_EQ(list.folderPath, tree.root());  // no trailing separator
  EXPECT_EQ(list.hasParent, 1);
  EXPECT_GT(list.generation, generation);
  // Folders come before archives, and letter case is ignored: byte order would put Zdir first.
  EXPECT_EQ(NamesInOrder(list.root.containers),
            (Names{"alpha.jpg", "linkdir", "sub", "Zdir", "x.CBZ"}));
  EXPECT_EQ(list.root.folderCount, 4);
  EXPECT_EQ(list.root.containers[4]->kind, kArchiveContainer);
  EXPECT_EQ(list.root.containers[4]->size, 7u);
  EXPECT_EQ(list.root.containers[0]->kind, kFolderContainer);
  EXPECT_EQ(SortedNames(list.root.pictures), (Names{"B.PNG", "a.jpg", "linkpic.jpg"}));

  for (const auto& p : list.root.pictures) {
    EXPECT_EQ(p->fullName, p->name);
    EXPECT_EQ(p->memberId, -1);
    if (p->name == "a.jpg" || p->name == "linkpic.jpg") {
      EXPECT_EQ(p->size, 123u);  // the link shows its target
      // The time is held in nanoseconds. The value becomes a FileTime before the product because
      // 10^18 does not fit a 32-bit int.
      EXPECT_EQ(p->modified, FileTime{1000000000} * 1000000000);
      EXPECT_NE(p->created, 0);
    }
  }
}

TEST_F(FolderScan, RecursiveScanNamesSubfolderFilesAndNeverFollowsLinks) {
  tree.File("z.jpg");
  tree.File("sub/c.gif");
  tree.File("sub/e.zip");
  tree.File("sub/deeper/d.jpg");
  tree.Folder("empty");
  tree.Link("..", "sub/loop");  // back to the top: would loop forever if followed
  tree.Link(tree.Path("sub"), "linkdir");
  ASSERT_TRUE(ScanFolder(list, tree.root(), true));
  // Subfolders are walked instead of listed, so neither the empty folder nor the link gives a row.
  EXPECT_EQ(list.root.folderCount, 0);
  EXPECT_EQ(NamesInOrder(list.root.containers), (Names{"sub/e.zip"}));
  EXPECT_EQ(list.root.containers[0]->kind, kArchiveContainer);
  EXPECT_EQ(SortedNames(list.root.pictures), (Names{"sub/c.gif", "sub/deeper/d.jpg", "z.jpg"}));
  Sort(list, kSortByName, true);
  // Files of the top folder come before those of subfolders; by plain name order z.jpg would be
  // last.
  EXPECT_EQ(NamesInOrder(list.root.pictures), (Names{"z.jpg", "sub/c.gif", "sub/deeper/d.jpg"}));
  EXPECT_EQ(list.root.pictures[2]->fullName, "sub/deeper/d.jpg");
}

TEST_F(FolderScan, MissingFolderGivesAnEmptyListAndSuccess) {
  ASSERT_TRUE(ScanFolder(list, tree.Path("nothing-here"), false));
  EXPECT_EQ(list.root.RowCount(), 0);
  tree.File("file.jpg");
  ASSERT_TRUE(ScanFolder(list, tree.Path("file.jpg"), false));  // not a folder
  EXPECT_EQ(list.root.RowCount(), 0);
  ASSERT_TRUE(ScanFolder(list, "/", false));
  EXPECT_EQ(list.folderPath, "/");
  EXPECT_EQ(list.hasParent, 0);
}

TEST_F(FolderScan, ProgressEvery33Items) {
  for (int i = 0; i < 100; i++) tree.File("p" + std::to_string(i) + ".jpg");
  Names reports;
  // With no minimum time between reports the item count alone decides: 100 files report at 33, 66
  // and 99, and the last one adds no report.
  list.scanProgressIntervalMs = 0;
  list.scanProgress = [&](std::string_view text) { reports.emplace_back(text); };
  FakeArchiveLevels archives;
  list.archives = &archives;
  ASSERT_TRUE(ScanFolder(list, tree.root(), false));
  EXPECT_EQ(reports, (Names{"Loading..(33)", "Loading..(66)", "Loading..(99)"}));
  EXPECT_EQ(archives.workspaces, 1);
  EXPECT_EQ(list.root.pictures.size(), 100u);
}

TEST_F(FolderScan, StopFlagEndsTheScanWithWhatWasListed) {
  for (int i = 0; i < 60; i++) tree.File("a/p" + std::to_string(i) + ".jpg");
  for (int i = 0; i < 60; i++) tree.File("b/p" + std::to_string(i) + ".jpg");
  // The plain pass scans the 60 files of a; the recursive pass starts at the top, where a and b
  // hold 120 together.
  for (bool recursive : {false, true}) {
    std::string folder = recursive ? tree.root() : tree.Path("a");
    Names reports;
    list.stopFlag = 0;
    list.scanProgressIntervalMs = 0;
    list.scanProgress = [&](std::string_view text) {
      reports.emplace_back(text);
      list.stopFlag = 1;  // as the main thread would, mid-scan
    };
    FakeArchiveLevels archives;
    list.archives = &archives;
    int32_t generation = list.generation;
    EXPECT_FALSE(ScanFolder(list, folder, recursive)) << recursive;
    EXPECT_EQ(reports, (Names{"Loading..(33)"}));
    EXPECT_EQ(list.root.pictures.size(), 33u);  // the stopped inner scan ended the outer one
    EXPECT_EQ(list.generation, generation);
    EXPECT_EQ(archives.workspaces, 0);
    // The fake ends with this pass but the list lives on, so the pointer must not stay behind.
    list.archives = nullptr;
  }
  // Set before the scan: nothing is listed.
  list.scanProgress = nullptr;
  list.stopFlag = 1;
  EXPECT_FALSE(ScanFolder(list, tree.Path("a"), false));
  // The list still held 33 pictures from the last pass, so a stopped scan has to empty it as well.
  EXPECT_EQ(list.root.RowCount(), 0);
  list.stopFlag = 0;
}

}  // namespace
}  // namespace glanc
