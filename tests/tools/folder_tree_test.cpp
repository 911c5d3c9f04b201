#include "tools/folder_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::TempFolder;

void Folder(const std::string& path) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
}
void File(const std::string& path) {
  std::ofstream(path) << "x";
}

std::vector<std::string> Names(const std::vector<std::unique_ptr<FolderNode>>& nodes) {
  std::vector<std::string> names;
  for (const auto& n : nodes) names.push_back(n->name);
  return names;
}

TEST(FolderTree, HasSubfolderStopsAtTheFirstAndCountsLinksToFolders) {
  TempFolder dir("tree-test");
  const std::string d = dir.path();
  Folder(d + "/empty");
  Folder(d + "/files");
  File(d + "/files/a.jpg");
  File(d + "/files/b.jpg");
  Folder(d + "/nested");
  Folder(d + "/nested/inner");
  Folder(d + "/hidden");
  Folder(d + "/hidden/.git");
  Folder(d + "/linked");
  ASSERT_EQ(::symlink((d + "/nested").c_str(), (d + "/linked/to-folder").c_str()), 0);
  Folder(d + "/broken");
  ASSERT_EQ(::symlink((d + "/nowhere").c_str(), (d + "/broken/gone").c_str()), 0);
  ASSERT_EQ(::symlink((d + "/files/a.jpg").c_str(), (d + "/broken/to-file").c_str()), 0);
  const struct {
    const char* folder;
    bool has;
  } cases[] = {{"empty", false}, {"files", false},  {"nested", true},  {"hidden", false},
               {"linked", true}, {"broken", false}, {"missing", false}};
  for (const auto& c : cases) EXPECT_EQ(HasSubfolder(d + "/" + c.folder), c.has) << c.folder;
}

TEST(FolderTree, VolumesComeFromTheMountTable) {
  const std::string mountinfo =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 0:25 / /home rw shared:2 - ext4 /dev/sda2 rw\n"
      "41 22 8:17 / /media/usb\\040stick rw,nosuid shared:9 - vfat /dev/sdb1 rw\n"
      "42 22 0:40 / /run/media/alice rw shared:10 - tmpfs tmpfs rw\n"
      "43 42 8:33 / /run/media/alice/CARD rw shared:11 - exfat /dev/sdc1 rw\n"
      "44 22 8:49 / /mnt/backup rw shared:12 - ext4 /dev/sdd1 rw\n"
      "45 22 8:49 / /mnt/backup rw shared:13 - ext4 /dev/sdd1 rw\n"
      "46 22 0:41 / /media rw shared:14 - tmpfs tmpfs rw\n";
  EXPECT_EQ(VolumeMounts(mountinfo),
            (std::vector<std::string>{"/media/usb stick", "/run/media/alice/CARD", "/mnt/backup"}));
  EXPECT_TRUE(VolumeMounts("").empty());
  EXPECT_TRUE(VolumeMounts("garbage\n\n1 2\n").empty());
}

struct FolderTreeModel : testing::Test {
  TempFolder dir{"tree"};
  std::string home, pictures;
  FolderTree tree;
  void SetUp() override {
    home = dir / "home";
    pictures = home + "/Pictures";
    Folder(home);
    Folder(pictures);
    Folder(home + "/b");
    Folder(home + "/B2");
    Folder(home + "/a");
    Folder(home + "/a/deep");
    Folder(home + "/a/deep/er");
    File(home + "/a/file.jpg");
    tree.Reset(home, home + "/NoDesktop", pictures, {dir.path()});
  }
};

TEST_F(FolderTreeModel, TopItemsAreTheNamespaceOfTheUser) {
  EXPECT_EQ(Names(tree.roots()),
            (std::vector<std::string>{"Home", "Pictures", "/",
                                      std::string(dir.path().substr(dir.path().rfind('/') + 1))}));
  EXPECT_EQ(tree.roots()[0]->kind, FolderKind::kHome);
  EXPECT_EQ(tree.roots()[2]->path, "/");
  EXPECT_EQ(tree.roots()[3]->kind, FolderKind::kVolume);
}

// Volumes mounted later show up at the end, those unmounted go with what was listed and
// revealed in them (an archive shown there too); the other top items keep their state.
TEST_F(FolderTreeModel, VolumesFollowTheMountTable) {
  const std::string usb = dir / "usb", card = dir / "card";
  Folder(usb);
  Folder(card);
  Folder(card + "/DCIM");
  FolderNode* a = tree.Reveal(home + "/a");
  ASSERT_NE(a, nullptr);
  const std::string volume = tree.roots()[3]->name;
  EXPECT_TRUE(tree.SetVolumes({dir.path(), usb, card, dir / "not-mounted-here"}));
  EXPECT_EQ(Names(tree.roots()),
            (std::vector<std::string>{"Home", "Pictures", "/", volume, "usb", "card"}));
  EXPECT_EQ(tree.roots()[5]->kind, FolderKind::kVolume);
  EXPECT_EQ(tree.Find(home + "/a"), a);  // Home was left alone
  EXPECT_TRUE(tree.roots()[0]->expanded);
  EXPECT_FALSE(tree.SetVolumes({dir.path(), usb, card}));  // nothing new

  ASSERT_NE(tree.ShowArchiveLevels(card + "/DCIM", {{"shots.zip", true}}), nullptr);
  EXPECT_TRUE(tree.SetVolumes({usb}));
  EXPECT_EQ(Names(tree.roots()), (std::vector<std::string>{"Home", "Pictures", "/", "usb"}));
  EXPECT_EQ(tree.archiveHolder(), nullptr);
  EXPECT_EQ(tree.Find(card + "/DCIM"), nullptr);
  // Home and "/" are never volumes, whatever the table says.
  EXPECT_FALSE(tree.SetVolumes({usb, home, "/"}));
}

TEST_F(FolderTreeModel, RevealExpandsDownToTheFolderFromTheClosestTopItem) {
  FolderNode* deep = tree.Reveal(home + "/a/deep/");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->path, home + "/a/deep");
  // From Home, not from "/" or the volume that holds it too.
  const FolderNode* top = deep;
  while (top->parent) top = top->parent;
  EXPECT_EQ(top->kind, FolderKind::kHome);
  FolderNode* homeNode = tree.roots()[0].get();
  EXPECT_TRUE(homeNode->expanded);
  EXPECT_EQ(Names(homeNode->children), (std::vector<std::string>{"a", "b", "B2", "Pictures"}));
  std::vector<std::string> rows;
  for (const FolderRow& r : tree.Rows()) rows.push_back(std::string(r.depth, '-') + r.node->name);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "Home", "-a", "--deep", "-b", "-B2", "-Pictures", "Pictures", "/",
                      std::string(dir.path().substr(dir.path().rfind('/') + 1))}));
  EXPECT_EQ(tree.Find(home + "/a/deep"), deep);
  EXPECT_EQ(tree.Reveal(home + "/a/missing"), nullptr);
  EXPECT_EQ(tree.Reveal("relative/path"), nullptr);
  EXPECT_EQ(tree.Reveal("/"), tree.roots()[2].get());
  // A folder outside the home goes through "/".
  FolderNode* tmp = tree.Reveal(dir.path());
  ASSERT_NE(tmp, nullptr);
  EXPECT_EQ(tmp, tree.roots()[3].get());  // the volume is the closest top item
}

TEST_F(FolderTreeModel, LinksToFoldersAreShownButNeverFollowedIntoALoop) {
  ASSERT_EQ(::symlink((home + "/a").c_str(), (home + "/a/deep/up").c_str()), 0);
  ASSERT_EQ(::symlink((home + "/b").c_str(), (home + "/a/deep/side").c_str()), 0);
  Folder(home + "/b/inside");
  FolderNode* deep = tree.Reveal(home + "/a/deep");
  ASSERT_NE(deep, nullptr);
  tree.Fill(*deep);
  EXPECT_EQ(Names(deep->children), (std::vector<std::string>{"er", "side", "up"}));
  FolderNode* up = tree.Find(home + "/a/deep/up");
  ASSERT_NE(up, nullptr);
  EXPECT_TRUE(up->link);
  tree.Expand(*up, true);
  EXPECT_TRUE(up->children.empty());  // "up" is its own grandparent
  EXPECT_FALSE(up->expanded);
  EXPECT_EQ(up->hasChildren, 0);
  FolderNode* side = tree.Find(home + "/a/deep/side");
  tree.Expand(*side, true);
  EXPECT_EQ(Names(side->children), std::vector<std::string>{"inside"});
}

TEST_F(FolderTreeModel, AnswersOfAnOlderTreeAreDropped) {
  std::vector<std::string> untested = tree.Untested();
  ASSERT_FALSE(untested.empty());
  uint32_t asked = tree.generation();
  EXPECT_TRUE(tree.SetHasChildren(asked, home, true));
  EXPECT_EQ(tree.roots()[0]->hasChildren, 1);
  // A Refresh came in between: the answer is for nodes that went.
  tree.Reset(home, "", pictures, {});
  EXPECT_NE(tree.generation(), asked);
  EXPECT_FALSE(tree.SetHasChildren(asked, pictures, false));
  EXPECT_EQ(tree.roots()[1]->hasChildren, -1);
  EXPECT_FALSE(tree.SetHasChildren(tree.generation(), home + "/none", false));
  // A batch of answers: those of nodes there are taken, the others and stale ones dropped.
  ASSERT_NE(tree.Reveal(home + "/a"), nullptr);
  // (Home is listed already: its children say it all.)
  const std::vector<std::pair<std::string, bool>> answers = {
      {home, false}, {home + "/a", true}, {home + "/none", true}, {home + "/b", false}};
  EXPECT_EQ(tree.SetHasChildren(tree.generation() - 1, answers), 0);
  EXPECT_EQ(tree.Find(home + "/b")->hasChildren, -1);
  EXPECT_EQ(tree.SetHasChildren(tree.generation(), answers), 2);
  EXPECT_EQ(tree.Find(home + "/a")->hasChildren, 1);
  EXPECT_EQ(tree.Find(home + "/b")->hasChildren, 0);
  EXPECT_EQ(tree.roots()[0]->hasChildren, 1);
}

// The levels open in an archive of a folder hang below it, each expanded into the next, and
// go when others are shown; nothing asks the disk about them.
TEST_F(FolderTreeModel, OpenArchiveLevelsHangBelowTheirFolder) {
  auto rows = [&] {
    std::vector<std::string> out;
    for (const FolderRow& r : tree.Rows()) out.push_back(std::string(r.depth, '-') + r.node->name);
    return out;
  };
  const std::string deep = home + "/a/deep";
  const struct {
    std::vector<ArchiveStep> steps;
    std::vector<std::string> rows;  // of Home's first branch
  } cases[] = {
      {{{"comic.cbz", true}, {"ch 1", false}, {"inner.zip", true}},
       {"Home", "-a", "--deep", "---er", "---comic.cbz", "----ch 1", "-----inner.zip", "-b"}},
      {{{"comic.cbz", true}}, {"Home", "-a", "--deep", "---er", "---comic.cbz", "-b"}},
      {{}, {"Home", "-a", "--deep", "---er", "-b"}},
  };
  for (const auto& c : cases) {
    FolderNode* node = tree.ShowArchiveLevels(deep, c.steps);
    ASSERT_NE(node, nullptr);
    std::vector<std::string> got = rows();
    got.resize(c.rows.size());
    EXPECT_EQ(got, c.rows) << c.steps.size();
    EXPECT_EQ(node->archiveDepth, static_cast<int>(c.steps.size()));
    EXPECT_EQ(node->name, c.steps.empty() ? "deep" : c.steps.back().name);
    // Never tested on disk, never listed again.
    for (const std::string& path : tree.Untested()) EXPECT_EQ(path.find(".cbz"), std::string::npos);
    if (!c.steps.empty()) {
      EXPECT_EQ(node->kind,
                c.steps.back().archive ? FolderKind::kArchive : FolderKind::kArchiveFolder);
      EXPECT_FALSE(tree.SetHasChildren(tree.generation(), node->path, true));
      EXPECT_EQ(tree.archiveHolder(), tree.Find(deep));
    } else {
      EXPECT_EQ(tree.archiveHolder(), nullptr);
    }
  }
  // "er" stays collapsed: the levels shown did not expand what is on disk.
  EXPECT_FALSE(tree.Find(deep + "/er")->expanded);

  // Levels in a folder without sub-folders: it is expandable while they are shown.
  FolderNode* b = tree.Reveal(home + "/b");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(tree.ShowArchiveLevels(home + "/b", {{"x.zip", true}}), nullptr);
  EXPECT_EQ(b->hasChildren, 1);
  EXPECT_TRUE(b->expanded);
  // Another folder: they go, and b is a folder without sub-folders again.
  ASSERT_NE(tree.ShowArchiveLevels(home, {}), nullptr);
  EXPECT_TRUE(b->children.empty());
  EXPECT_EQ(b->hasChildren, 0);
  EXPECT_FALSE(b->expanded);
  // A folder that cannot be revealed shows none; a Refresh drops them with everything.
  EXPECT_EQ(tree.ShowArchiveLevels(home + "/missing", {{"y.zip", true}}), nullptr);
  EXPECT_EQ(tree.archiveHolder(), nullptr);
  ASSERT_NE(tree.ShowArchiveLevels(home + "/b", {{"x.zip", true}}), nullptr);
  tree.Reset(home, "", pictures, {});
  EXPECT_EQ(tree.archiveHolder(), nullptr);
  EXPECT_NE(tree.ShowArchiveLevels(home + "/b", {{"x.zip", true}}), nullptr);
}

}  // namespace
}  // namespace glanc
