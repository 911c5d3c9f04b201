/*
 * Checks how a docking tree divides its room among panes, how it is written to text and read back,
 * and how panes are hidden, resized, dragged, docked and undocked. A typical test builds the
 * default tree, changes it, runs LayoutDockTree and then reads the new positions and sizes from
 * the nodes. DetachNode hands a node's ownership to the test, and DockBeside, InsertIntoSplit or
 * the floating list takes it back. The node object itself survives these moves, so references
 * taken earlier stay usable. ExpectEveryPaneOnce guards the rule common to the tests: no operation
 * may lose or duplicate a pane.
 */
#include "ui/dock_tree.h"

#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <map>

namespace glanc {
namespace {

// ExpectEveryPaneOnce compares a tree with both the length and the ids of this list, so a pane
// added to the default tree must be added here too.
constexpr int kAllPanes[] = {kPaneMain,          kPaneMenuBar,
                             kPaneToolbar,       kPaneSecondaryToolbar,
                             kPaneDirectoryTree, kPanePictureList};

// The layout as glanc.ini holds it: the settings reader refuses what does not parse, and
// the docking manager then starts from an empty layout.
bool LoadDockLayout(DockTree& tree, const std::string& text, bool applyVisibility) {
  // A failed parse becomes an empty frame list, not an early return, so that LoadDockFrames still
  // runs, reports false and leaves the default tree behind. The damaged-layout cases depend on
  // this.
  auto frames = ParseDockLayout(text);
  return LoadDockFrames(tree, frames ? *frames : std::vector<DockFrame>{}, applyVisibility);
}
// Turns a whole tree into one string, so two trees can be compared in a single check that covers
// order, nesting, geometry, flags and stamps.
std::string SaveDockLayout(const DockTree& tree) {
  return FormatDockLayout(SaveDockFrames(tree));
}

// Counts how often each pane id occurs. Splits are left out because they share the id kPaneSplit
// and would show up as one pane with several occurrences.
std::map<int, int> PaneCounts(const DockTree& tree) {
  std::map<int, int> counts;
  auto count = [&](DockNode& n) {
    if (!n.IsSplit()) counts[n.paneId]++;
  };
  // Floating frames hang from their own list and not from the root, so both have to be walked; the
  // default tree's picture list is found only by the second loop.
  ForEachNode(tree.root.get(), count);
  for (auto& f : tree.floating) ForEachNode(f.get(), count);
  return counts;
}

// Checks that no pane is lost, doubled or foreign, and that the main area is docked.
void ExpectEveryPaneOnce(const DockTree& tree) {
  std::map<int, int> counts = PaneCounts(tree);
  // The size is checked before the loop because counts[id] inserts a zero entry for a missing id.
  // This check catches an unknown extra pane, and the loop catches missing and repeated ones.
  EXPECT_EQ(counts.size(), std::size(kAllPanes));
  for (int id : kAllPanes) EXPECT_EQ(counts[id], 1) << "pane " << id;
  // Protects the next line from a null pane. A failed ASSERT leaves only this helper, so the
  // calling test carries on after it.
  ASSERT_TRUE(FindPane(tree, kPaneMain));
  EXPECT_FALSE(IsFloating(tree, FindPane(tree, kPaneMain)));
}

// One child of the split under test. The size runs along the split's axis, and the gap is the
// space that follows the child.
struct ChildSetup {
  int size;
  uint32_t flags;
  int gap;
  bool visible = true;
};

// One row of the table. A true across puts the children side by side, so length is a width;
// otherwise they are stacked and it is a height. There must be at least as many children as sizes,
// and positions must be empty or as long as sizes, since one index runs over all three.
struct LayoutCase {
  const char* name;
  bool across;
  int length;
  std::vector<ChildSetup> children;
  std::vector<int> sizes;      // expected sizes along the axis
  std::vector<int> positions;  // expected positions, when given
};

TEST(DockLayout, SplitDividesItsRoom) {
  // Spare room: 100 + 4 + 100 + 4 + 50 is 258, so 500 leaves 242, or 121 for each sharing child;
  // at 501 the odd pixel makes the first one 222. Shortage: 300 + 4 + 200 is 204 too much for 300,
  // the 0x13 child would drop below zero and stops at 50, and the other shrinks to 300 - 4 - 50 =
  // 246. In a split of 90 that floor is gone, so 80 gives up the missing 74 and keeps 6.
  const LayoutCase cases[] = {
      {"fixed bars keep their size, the main area takes the rest",
       false,
       300,
       {{20, kDockFixed | kDockShareWidth, 0},
        {23, kDockFixed | kDockShareWidth, 0},
        {100, 0x13, 4}},
       {20, 23, 257},
       {0, 20, 43}},
      {"spare room shared equally",
       true,
       500,
       {{100, kDockShareWidth, 4}, {100, kDockShareWidth, 4}, {50, 0, 4}},
       {221, 221, 50},
       {0, 225, 450}},
      {"the first sharing child takes the remainder",
       true,
       501,
       {{100, kDockShareWidth, 4}, {100, kDockShareWidth, 4}, {50, 0, 4}},
       {222, 221, 50},
       {}},
      {"a giving child stops at 50 and the others cover the rest",
       true,
       300,
       {{300, 3, 4}, {200, 0x13, 4}},
       {246, 50},
       {0, 250}},
      {"the giver may come first", true, 300, {{200, 0x13, 4}, {300, 3, 4}}, {50, 246}, {}},
      {"a split of 100 or less lets the giver go to 0",
       true,
       90,
       {{80, 3, 4}, {80, 0x13, 4}},
       {80, 6},
       {}},
      {"no sharing child: the last takes what remains",
       false,
       100,
       {{20, kDockFixed, 0}, {30, kDockFixed, 0}},
       {20, 80},
       {}},
      {"no sharing child and too little room",
       false,
       30,
       {{20, kDockFixed, 0}, {30, kDockFixed, 0}},
       {20, 10},
       {}},
      {"no gap before a fixed last child",
       false,
       200,
       {{50, kDockShareHeight, 4}, {20, kDockFixed, 4}},
       {180, 20},
       {0, 180}},
      {"a hidden child keeps its size and its gap goes",
       true,
       500,
       {{100, kDockShareWidth, 4, false}, {100, kDockShareWidth, 4}},
       {100, 500},
       {}},
      {"a never-stretched child does not share",
       true,
       400,
       {{100, kDockShareWidth | kDockNoStretch, 4}, {100, kDockShareWidth, 4}},
       {100, 296},
       {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    DockTree tree;
    // The split is made the same way for both directions and has no side of its own; the side of
    // its children sets the axis.
    auto split = MakeDockNode(tree, kPaneSplit, kKindPane, kSideFloating, 0, 0, 0, 0, 0, true, "");
    for (const ChildSetup& s : c.children) {
      int side = c.across ? kSideLeft : kSideTop;
      // The children all carry the same pane id, which does no harm here because the layout works
      // on nodes and nothing looks a pane up by id.
      auto child =
          MakeDockNode(tree, kPaneDirectoryTree, kKindPane, side, 0, 0, c.across ? s.size : 70,
                       c.across ? 70 : s.size, s.flags, s.visible, "");
      child->gap = s.gap;
      // The child is attached by hand, so the back pointer must be set here as well; children owns
      // the node and parent only refers to it.
      child->parent = split.get();
      split->children.push_back(std::move(child));
    }
    LayoutDockNode(*split, 0, 0, c.across ? c.length : 70, c.across ? 70 : c.length);
    for (size_t i = 0; i < c.sizes.size(); i++) {
      const DockNode& n = *split->children[i];
      EXPECT_EQ(c.across ? n.width : n.height, c.sizes[i]) << "child " << i;
      // A hidden child is left out of the layout, so its cross size means nothing, while its size
      // along the axis is still checked because it must survive for the next showing.
      if (n.visible) {
        EXPECT_EQ(c.across ? n.height : n.width, 70) << "cross size of " << i;
      }
      if (!c.positions.empty()) {
        EXPECT_EQ(c.across ? n.x : n.y, c.positions[i]) << "child " << i;
      }
    }
  }
  // A split without visible children lays out nothing and does not fault.
  DockTree tree;
  auto empty = MakeDockNode(tree, kPaneSplit, kKindPane, kSideFloating, 0, 0, 10, 10, 0, true, "");
  LayoutDockNode(*empty, 0, 0, 100, 100);
}

TEST(DockLayout, CaptionBarsSitAtTheTopOrAtTheLeft) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  // The directory tree is hidden in the default tree and would get no place from the layout.
  ASSERT_TRUE(SetPaneShown(tree, kPaneDirectoryTree, true));
  LayoutDockTree(tree, 800, 600);
  const DockNode& dirTree = *FindPane(tree, kPaneDirectoryTree);
  EXPECT_EQ(dirTree.side, kSideLeft);
  // Docked at the left, a pane has its caption across the top, 18 high, and the client area starts
  // below it. The menu bar, docked at the top, has a caption 5 wide at its left end, which leaves
  // 800 - 5 = 795 for the client.
  EXPECT_EQ(dirTree.captionRect, IntRect::FromSize(dirTree.x, dirTree.y, dirTree.width, 18));
  EXPECT_EQ(dirTree.clientRect.top, dirTree.y + 18);
  const DockNode& bar = *FindPane(tree, kPaneMenuBar);
  EXPECT_EQ(bar.side, kSideTop);
  EXPECT_EQ(bar.captionRect, IntRect::FromSize(0, 0, 5, 20));
  EXPECT_EQ(bar.clientRect, IntRect::FromSize(5, 0, 795, 20));
  const DockNode& main = *FindPane(tree, kPaneMain);
  EXPECT_TRUE(main.captionRect.Empty());
  EXPECT_EQ(main.clientRect, main.Rect());
  // Bars stacked from the top, the main group fills the rest of the height.
  EXPECT_EQ(FindPane(tree, kPaneToolbar)->y, 20);
  EXPECT_EQ(main.y + main.height, 600);
  EXPECT_EQ(dirTree.width + 4 + main.width, 800);
}

TEST(DockLayout, DefaultTreeHoldsEveryPaneOnce) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  ExpectEveryPaneOnce(tree);
  const DockNode& root = *tree.root;
  ASSERT_EQ(root.children.size(), 4u);
  EXPECT_EQ(root.children[0]->paneId, kPaneMenuBar);
  EXPECT_EQ(root.children[1]->paneId, kPaneToolbar);
  EXPECT_EQ(root.children[2]->paneId, kPaneSecondaryToolbar);
  const DockNode& group = *root.children[3];
  ASSERT_TRUE(group.IsSplit());
  ASSERT_EQ(group.children.size(), 2u);
  EXPECT_EQ(group.children[0]->paneId, kPaneDirectoryTree);
  EXPECT_EQ(group.children[1]->paneId, kPaneMain);
  EXPECT_EQ(group.children[1]->side, kSideRight);
  // 19 is the 0x13 of the split cases: the main area is the child that gives up room when there is
  // too little.
  EXPECT_EQ(group.children[1]->flags, 19u);
  ASSERT_EQ(tree.floating.size(), 1u);
  const DockNode& list = *tree.floating[0];
  EXPECT_EQ(list.paneId, kPanePictureList);
  EXPECT_EQ(list.Rect(), IntRect::FromSize(100, 100, 300, 300));
  EXPECT_EQ(list.flags, 131u);
  EXPECT_FALSE(list.visible);
  EXPECT_FALSE(FindPane(tree, kPaneDirectoryTree)->visible);
  EXPECT_TRUE(FindPane(tree, kPaneMain)->visible);
}

TEST(DockLayout, SavedLayoutReadsBackToTheSameText) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  SetPaneShown(tree, kPaneDirectoryTree, true);
  SetPaneShown(tree, kPanePictureList, true);
  FindPane(tree, kPanePictureList)->translucent = true;
  // Hiding a docked pane stores a nonzero stamp in it, which must survive saving and loading.
  SetPaneShown(tree, kPaneToolbar, false);  // gives a stamp
  LayoutDockTree(tree, 1000, 700);
  std::string first = SaveDockLayout(tree);
  // The pane's own flags are 131; the 768 on top of them in 899 comes with the shown and
  // translucent states set above.
  EXPECT_NE(first.find("30037,0,100,100,300,300,0,31,18,4,899,0#"), std::string::npos) << first;

  DockTree again;
  ASSERT_TRUE(LoadDockLayout(again, first, true));
  EXPECT_EQ(SaveDockLayout(again), first);
  EXPECT_TRUE(FindPane(again, kPanePictureList)->translucent);
  EXPECT_EQ(FindPane(again, kPaneToolbar)->stamp, FindPane(tree, kPaneToolbar)->stamp);
  // Without this check the comparison above would also pass if both stamps were zero.
  EXPECT_NE(FindPane(again, kPaneToolbar)->stamp, 0);

  // Without applying visibility, the panes keep what they showed before the load.
  DockTree keep;
  BuildDefaultDockTree(keep);
  // The text has the picture list shown and the toolbar hidden, the reverse of the default tree,
  // so the checks below can tell which of the two won. Translucency is taken from the text all the
  // same, and the caption, which a record does not hold, stays as it was.
  ASSERT_TRUE(LoadDockLayout(keep, first, false));
  EXPECT_FALSE(FindPane(keep, kPanePictureList)->visible);
  EXPECT_TRUE(FindPane(keep, kPaneToolbar)->visible);
  EXPECT_TRUE(FindPane(keep, kPanePictureList)->translucent);
  EXPECT_EQ(FindPane(keep, kPanePictureList)->caption, "Picture List");
}

TEST(DockLayout, DamagedLayoutsFallBackToTheDefault) {
  // A record is twelve numbers: pane id, child count, x, y, width, height, side, kind, caption
  // size, gap, flags and stamp. A parent comes before its children, so this root claims the two
  // records after it.
  const std::string root = "0,2,0,0,500,500,0,31,0,0,256,0#";
  const std::string bar = "20099,0,0,0,500,20,4,1,5,0,266,0#";
  const std::string main = "1100,0,0,20,500,480,8,0,0,4,275,0#";
  DockTree good;
  // Shows that the three records load when whole, so each case built from them below fails because
  // of its own change.
  ASSERT_TRUE(LoadDockLayout(good, root + bar + main, true));
  // In the floating main area case the root's two children are already used up by the records
  // before main, which therefore starts a frame of its own outside the root.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"not numbers", "hello#world#"},
      {"children past the records", "0,5,0,0,500,500,0,31,0,0,256,0#" + bar + main},
      {"negative children", "0,-1,0,0,500,500,0,31,0,0,256,0#" + bar + main},
      {"duplicate pane", "0,3,0,0,500,500,0,31,0,0,256,0#" + bar + main + main},
      {"unknown pane", root + bar + "4242,0,0,20,500,480,8,31,18,4,275,0#"},
      {"absurd width", root + bar + "1100,0,0,20,999999999,480,8,0,0,4,275,0#"},
      {"negative height", root + bar + "1100,0,0,20,500,-5,8,0,0,4,275,0#"},
      {"split without children", "0,0,0,0,500,500,0,31,0,0,256,0#"},
      {"pane with children", "1100,1,0,0,500,500,0,0,0,0,256,0#" + bar},
      {"root that is a pane", main},
      {"floating main area", root + bar + "30069,0,0,20,500,480,8,31,18,4,275,0#" + main},
      {"cut inside a tree", root + bar + "1100,0,0,20"},
      {"main area of the wrong kind", root + bar + "1100,0,0,20,500,480,8,31,0,4,275,0#"},
      {"bad side", root + bar + "1100,0,0,20,500,480,3,0,0,4,275,0#"},
      {"docked pane without side", root + bar + "1100,0,0,20,500,480,0,0,0,4,275,0#"},
      {"stamp beyond 16 bits", root + bar + "1100,0,0,20,500,480,8,0,0,4,275,70000#"},
      {"thirteen numbers", root + bar + "1100,0,0,20,500,480,8,0,0,4,275,0,1#"},
      {"negative flags", root + bar + "1100,0,0,20,500,480,8,0,0,4,-1,0#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DockTree tree;
    // A refused text returns false but must still leave a complete, usable tree, identical to a
    // newly built default.
    EXPECT_FALSE(LoadDockLayout(tree, c.text, true));
    ExpectEveryPaneOnce(tree);
    EXPECT_EQ(SaveDockLayout(tree), [] {
      DockTree d;
      BuildDefaultDockTree(d);
      return SaveDockLayout(d);
    }());
    // Nothing is compared here; the layout only has to run through on the fallback tree.
    LayoutDockTree(tree, 640, 480);
  }
}

TEST(DockLayout, MissingPanesAreAddedWithTheirDefaults) {
  DockTree tree;
  ASSERT_TRUE(LoadDockLayout(tree,
                             "0,2,0,0,500,500,0,31,0,0,256,0#20099,0,0,0,500,20,4,1,5,0,266,0#1100,"
                             "0,0,20,500,480,8,0,0,4,275,0#",
                             true));
  // The text holds just the menu bar and the main area. The two toolbars are added after the menu
  // bar, the directory tree beside the main area, and the picture list as a floating frame.
  ExpectEveryPaneOnce(tree);
  const DockNode& root = *tree.root;
  EXPECT_EQ(root.children[0]->paneId, kPaneMenuBar);
  EXPECT_EQ(root.children[1]->paneId, kPaneToolbar);
  EXPECT_EQ(root.children[2]->paneId, kPaneSecondaryToolbar);
  EXPECT_EQ(FindPane(tree, kPaneDirectoryTree)->parent, FindPane(tree, kPaneMain)->parent);
  EXPECT_TRUE(IsFloating(tree, FindPane(tree, kPanePictureList)));

  // A value in which a floating frame holds the main area or the main frame is a pane.
  DockTree floatingFrames;
  // The root claims one child, so the second record begins a floating frame at 5,6 with a size of
  // 200 by 210.
  ASSERT_TRUE(LoadDockLayout(floatingFrames,
                             "0,1,0,0,500,500,0,31,0,0,256,0#1100,0,0,0,500,500,8,0,0,4,275,0#"
                             "30037,0,5,6,200,210,0,31,18,4,387,0#",
                             true));
  ExpectEveryPaneOnce(floatingFrames);
  EXPECT_EQ(FindPane(floatingFrames, kPanePictureList)->Rect(), IntRect::FromSize(5, 6, 200, 210));
  EXPECT_TRUE(FindPane(floatingFrames, kPanePictureList)->visible);
}

TEST(DockLayout, SplitterDragKeepsTheTotal) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  SetPaneShown(tree, kPaneDirectoryTree, true);
  LayoutDockTree(tree, 800, 600);
  DockNode& dirTree = *FindPane(tree, kPaneDirectoryTree);
  DockNode& main = *FindPane(tree, kPaneMain);
  int total = dirTree.width + main.width;
  // The middle of the directory tree is no splitter. The gap starts right after the pane, which
  // lies at x 0, so width + 1 falls inside its 4 pixels.
  SplitterHit none = FindSplitter(tree, {dirTree.width / 2, 300});
  EXPECT_FALSE(none.split);
  SplitterHit hit = FindSplitter(tree, {dirTree.width + 1, 300});
  ASSERT_TRUE(hit.split);
  EXPECT_TRUE(hit.across);
  EXPECT_EQ(hit.gapRect.Width(), 4);
  // -40 and 5000 lie outside the split: neither pane may become negative and the sum of both must
  // hold. The hit describes the gap where it was found, so it is looked up again after each
  // layout.
  for (int pos : {120, 500, -40, 5000}) {
    SCOPED_TRACE(pos);
    MoveSplitter(hit, pos);
    LayoutDockTree(tree, 800, 600);
    EXPECT_EQ(dirTree.width + main.width, total);
    EXPECT_GE(dirTree.width, 0);
    EXPECT_GE(main.width, 0);
    hit = FindSplitter(tree, {dirTree.x + dirTree.width + 1, 300});
    ASSERT_TRUE(hit.split);
  }
  MoveSplitter(hit, 120);
  LayoutDockTree(tree, 800, 600);
  // The pane starts at x 0, so the splitter position 120 is also its width, even after the extreme
  // positions before it.
  EXPECT_EQ(dirTree.width, 120);
}

TEST(DockLayout, HideThenShowRestoresTheWidths) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  SetPaneShown(tree, kPaneDirectoryTree, true);
  LayoutDockTree(tree, 900, 600);
  DockNode& dirTree = *FindPane(tree, kPaneDirectoryTree);
  DockNode& main = *FindPane(tree, kPaneMain);
  int treeWidth = dirTree.width, mainWidth = main.width;
  SetPaneShown(tree, kPaneDirectoryTree, false);
  LayoutDockTree(tree, 900, 600);
  // With the directory tree hidden its 4 pixel gap goes as well, so the main area gets the full
  // 900.
  EXPECT_EQ(main.width, 900);
  EXPECT_EQ(main.x, 0);
  SetPaneShown(tree, kPaneDirectoryTree, true);
  LayoutDockTree(tree, 900, 600);
  EXPECT_EQ(dirTree.width, treeWidth);
  EXPECT_EQ(main.width, mainWidth);

  // Bars: hiding one moves the main group up, showing it moves it back.
  int mainTop = main.y;
  SetPaneShown(tree, kPaneToolbar, false);
  LayoutDockTree(tree, 900, 600);
  // The toolbar is 23 high and has no gap after it, so the main area moves by exactly that.
  EXPECT_EQ(main.y, mainTop - 23);
  SetPaneShown(tree, kPaneToolbar, true);
  LayoutDockTree(tree, 900, 600);
  EXPECT_EQ(main.y, mainTop);
  EXPECT_FALSE(SetPaneShown(tree, 4242, true));
}

TEST(DockLayout, DroppingAtTheLeftEdgeOfTheMainAreaGivesHalf) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  SetPaneShown(tree, kPanePictureList, true);
  LayoutDockTree(tree, 560, 600);
  DockNode& main = *FindPane(tree, kPaneMain);
  DockNode& list = *FindPane(tree, kPanePictureList);
  int width = main.width;
  ASSERT_EQ(width, 560);  // the picture list (300) is more than half of it

  DropTarget away = FindDropTarget(tree, list, {main.x + 200, main.y + 200});
  EXPECT_FALSE(away.target);
  // A point 10 pixels inside an edge picks that side, while 200 pixels in from the left and the
  // top picks nothing. The outline shows a plain half, 560 / 2 = 280.
  DropTarget t = FindDropTarget(tree, list, {main.x + 10, main.y + 200});
  ASSERT_EQ(t.target, &main);
  EXPECT_EQ(t.side, kSideLeft);
  EXPECT_EQ(t.outline, IntRect::FromSize(main.x, main.y, 280, main.height));
  EXPECT_EQ(FindDropTarget(tree, list, {main.x + 559, main.y + 200}).side, kSideRight);
  EXPECT_EQ(FindDropTarget(tree, list, {main.x + 300, main.y + 5}).side, kSideTop);
  EXPECT_EQ(FindDropTarget(tree, list, {main.x + 300, main.y + main.height - 3}).side, kSideBottom);

  auto node = DetachNode(tree, list);
  ASSERT_TRUE(node);
  EXPECT_TRUE(tree.floating.empty());
  // DockBeside returns null once it has taken the node and hands the node back when it refuses.
  EXPECT_FALSE(DockBeside(tree, std::move(node), *t.target, t.side, true));
  LayoutDockTree(tree, 560, 600);
  // The 4 pixel gap comes off before halving: (560 - 4) / 2 = 278 for each side, slightly less
  // than the outline showed.
  EXPECT_EQ(list.width, (width - 4) / 2);
  EXPECT_EQ(list.x, 0);
  EXPECT_EQ(list.width + 4 + main.width, width);
  EXPECT_EQ(list.captionSize, 18);
  EXPECT_FALSE(IsFloating(tree, &list));
  ExpectEveryPaneOnce(tree);

  // A small pane keeps its size and the target gives that up.
  auto again = DetachNode(tree, list);
  // 100 is below half of the main area, so the size is kept and the main area pays for it and the
  // gap: 560 - 104 = 456.
  again->width = 100;
  DockBeside(tree, std::move(again), main, kSideRight, true);
  LayoutDockTree(tree, 560, 600);
  EXPECT_EQ(list.width, 100);
  EXPECT_EQ(main.width, 560 - 104);
}

TEST(DockLayout, APaneIsNeverDroppedIntoItself) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  SetPaneShown(tree, kPaneDirectoryTree, true);
  LayoutDockTree(tree, 800, 600);
  DockNode& dirTree = *FindPane(tree, kPaneDirectoryTree);
  // The point lies at the pane's own left edge, where another pane being dragged could be docked.
  DropTarget t = FindDropTarget(tree, dirTree, {dirTree.x + 3, dirTree.y + 100});
  EXPECT_NE(t.target, &dirTree);
  // Docking a split beside one of its own children is refused and hands the node back.
  DockNode* group = dirTree.parent;
  auto taken = DetachNode(tree, *group);
  ASSERT_TRUE(taken);
  // The target sits inside the split being moved, so docking there would cut both off from the
  // tree. The node comes back and must be inserted again, or the main area would be lost with it.
  auto back = DockBeside(tree, std::move(taken), dirTree, kSideLeft, true);
  ASSERT_TRUE(back);
  InsertIntoSplit(tree, *tree.root, std::move(back));
  ExpectEveryPaneOnce(tree);
}

TEST(DockLayout, UndockingCollapsesASplitOfOne) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  DockNode& main = *FindPane(tree, kPaneMain);
  auto dirTree = DetachNode(tree, *FindPane(tree, kPaneDirectoryTree));
  ASSERT_TRUE(dirTree);
  // With its neighbour gone the split holds only the main area, so it is dissolved. The main area
  // moves up into the stacked root and its side changes from right to bottom to suit that axis.
  EXPECT_EQ(main.parent, tree.root.get());
  EXPECT_EQ(main.side, kSideBottom);
  // Docking at the top of the main area goes beside it in the stacked root.
  DockBeside(tree, std::move(dirTree), main, kSideTop, true);
  // Three bars and the main area make four children; the directory tree becomes the fifth, at
  // index 3, just before the main area.
  ASSERT_EQ(tree.root->children.size(), 5u);
  EXPECT_EQ(tree.root->children[3]->paneId, kPaneDirectoryTree);
  const DockNode& t = *FindPane(tree, kPaneDirectoryTree);
  EXPECT_EQ(t.side, kSideTop);
  LayoutDockTree(tree, 800, 600);
  SetPaneShown(tree, kPaneDirectoryTree, true);
  LayoutDockTree(tree, 800, 600);
  // Docked at the top: the caption runs down the left side.
  EXPECT_EQ(t.captionRect.Width(), 18);
  EXPECT_EQ(t.captionRect.Height(), t.height);
}

TEST(DockLayout, BarsMoveAmongTheBars) {
  DockTree tree;
  BuildDefaultDockTree(tree);
  SetPaneShown(tree, kPaneSecondaryToolbar, true);
  LayoutDockTree(tree, 800, 600);
  DockNode& menu = *FindPane(tree, kPaneMenuBar);
  DockNode& second = *FindPane(tree, kPaneSecondaryToolbar);
  // Three pixels below the top of the 20 pixel menu bar counts as its top edge, so the toolbar
  // goes above it.
  DropTarget t = FindDropTarget(tree, second, {100, menu.y + 3});
  ASSERT_EQ(t.target, &menu);
  EXPECT_EQ(t.side, kSideTop);
  auto node = DetachNode(tree, second);
  DockBeside(tree, std::move(node), menu, kSideTop, true);
  EXPECT_EQ(tree.root->children[0]->paneId, kPaneSecondaryToolbar);
  EXPECT_EQ(menu.height, 20);  // a fixed bar gives nothing up
  // A bar that floats alone comes back at the top edge of the main group.
  LayoutDockTree(tree, 800, 600);
  DockNode& main = *FindPane(tree, kPaneMain);
  auto floating = DetachNode(tree, menu);
  // DetachNode leaves the node with the caller, so the test makes it a floating frame itself;
  // otherwise it would be freed at the end of the test while still outside the tree.
  tree.floating.push_back(std::move(floating));
  LayoutDockTree(tree, 800, 600);
  // The point is 10 pixels below the top of the split that holds the main area, which is where the
  // bars end.
  DropTarget back = FindDropTarget(tree, menu, {300, main.parent->y + 10});
  EXPECT_TRUE(back.target);
  EXPECT_EQ(back.side, kSideTop);
}

}  // namespace
}  // namespace glanc
