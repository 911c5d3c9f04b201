/*
 * Keeps the arrangement of docked and floating panes as trees of nodes and does its arithmetic
 * without touching a window. Splits hold their children in a row or a column. Changes such as
 * docking, detaching, showing or moving a splitter edit sizes and links, and LayoutDockTree then
 * turns the stored sizes into rectangles. Hit tests for splitters and drop targets read those
 * rectangles, so they need a layout after each change. Layouts are saved as flat records in tree
 * order and read back into a new tree, which replaces the old one after the records have passed
 * their checks.
 */
#include "ui/dock_tree.h"

#include <algorithm>
#include <set>

namespace glanc {

namespace {

bool Across(const DockNode& split) {
  return LaysOutSideBySide(split);
}
// Returns a reference so that one piece of arithmetic can adjust widths in a row and heights in a
// column.
int& AxisSize(DockNode& n, bool across) {
  return across ? n.width : n.height;
}
int AxisPos(const DockNode& n, bool across) {
  return across ? n.x : n.y;
}
uint32_t ShareFlag(bool across) {
  return across ? kDockShareWidth : kDockShareHeight;
}
// A fixed or no-stretch flag overrides the share flag, so such a child keeps its size when room is
// spread.
bool Shares(const DockNode& n, bool across) {
  return (n.flags & ShareFlag(across)) && !(n.flags & (kDockFixed | kDockNoStretch));
}
// Leaves only: DockBeside copies the target's flags to the split that replaces it, and that split
// must not count as the giving pane as well.
bool Gives(const DockNode& n) {
  return (n.flags & kDockGivesFirst) && n.children.empty();
}

// The pointers are borrowed and in sibling order; positions in this list differ from indexes in
// split.children as soon as a sibling is hidden.
std::vector<DockNode*> VisibleChildren(const DockNode& split) {
  std::vector<DockNode*> v;
  for (auto& c : split.children)
    if (c->visible) v.push_back(c.get());
  return v;
}

// Gap after each visible child: a child's own gap counts before a child that is not fixed,
// or before a fixed one that another visible child follows.
std::vector<int> GapsAfter(const std::vector<DockNode*>& vis) {
  // The last entry stays 0 because nothing follows it. With visible children A, B and a fixed C,
  // A's gap counts since B is not fixed, but B's is dropped because C is fixed and last.
  std::vector<int> gaps(vis.size(), 0);
  for (size_t i = 0; i + 1 < vis.size(); i++) {
    bool counted = !(vis[i + 1]->flags & kDockFixed) || i + 2 < vis.size();
    gaps[i] = counted ? vis[i]->gap : 0;
  }
  return gaps;
}

// The index counts hidden siblings too, so it fits split.children directly. It is -1 when the node
// is not a direct child.
int SplitIndex(const DockNode& split, const DockNode* child) {
  for (size_t i = 0; i < split.children.size(); i++)
    if (split.children[i].get() == child) return static_cast<int>(i);
  return -1;
}

// The gap that appears or disappears with a visible child: its own when a visible sibling
// follows, else the one of the visible sibling before it.
int GapWith(const DockNode& split, const DockNode& child) {
  const DockNode* before = nullptr;
  bool seen = false;
  for (auto& c : split.children) {
    if (c.get() == &child) {
      seen = true;
      continue;
    }
    if (!c->visible) continue;
    if (seen) return child.gap;
    before = c.get();
  }
  // With no visible sibling on either side there is no gap to account for.
  return before ? before->gap : 0;
}

// A pane's room goes to the neighbour that gives up room first, else is spread over the
// sharing neighbours, else goes to the nearest neighbour that may grow.
void GiveRoom(DockNode& split, const DockNode& except, int amount) {
  bool across = Across(split);
  std::vector<DockNode*> others;
  for (auto& c : split.children)
    if (c->visible && c.get() != &except) others.push_back(c.get());
  if (others.empty() || amount == 0) return;
  for (DockNode* o : others)
    if (Gives(*o)) {
      AxisSize(*o, across) += amount;
      return;
    }
  std::vector<DockNode*> sharers;
  for (DockNode* o : others)
    if (Shares(*o, across)) sharers.push_back(o);
  if (!sharers.empty()) {
    int count = static_cast<int>(sharers.size());
    int each = amount / count;
    for (DockNode* s : sharers) AxisSize(*s, across) += each;
    // Division drops the remainder, which goes to the first sharer: 10 over three neighbours gives
    // 3 each and 1 more to the first, so the sum stays exact.
    AxisSize(*sharers[0], across) += amount - each * count;
    return;
  }
  // Reached when nobody gives or shares. If the other children are fixed too, no size changes here
  // and the next layout hands the rest to the last visible child.
  for (DockNode* o : others)
    if (!(o->flags & kDockFixed)) {
      AxisSize(*o, across) += amount;
      return;
    }
}

// The reverse: a shown pane takes its room from the giving neighbour (down to the smallest
// size it keeps), then from the sharing ones.
void TakeRoom(DockNode& split, const DockNode& except, int amount) {
  bool across = Across(split);
  std::vector<DockNode*> others;
  for (auto& c : split.children)
    if (c->visible && c.get() != &except) others.push_back(c.get());
  if (others.empty() || amount <= 0) return;
  // In a split over 100 long the giving pane keeps kDockMinGiveSize; in a shorter one it may
  // shrink to nothing.
  int floor = AxisSize(split, across) > 100 ? kDockMinGiveSize : 0;
  for (DockNode* o : others)
    if (Gives(*o)) {
      int& size = AxisSize(*o, across);
      // A giver already below the floor yields 0 rather than a negative amount, which would make
      // it grow.
      int take = std::min(amount, std::max(0, size - floor));
      size -= take;
      amount -= take;
      // One giver is asked; what it could not cover stays in amount for the sharers below.
      break;
    }
  if (amount <= 0) return;
  std::vector<DockNode*> sharers;
  for (DockNode* o : others)
    if (Shares(*o, across)) sharers.push_back(o);
  if (sharers.empty()) return;
  int count = static_cast<int>(sharers.size());
  int each = amount / count;
  for (size_t i = 0; i < sharers.size(); i++) {
    int& size = AxisSize(*sharers[i], across);
    // The first sharer also bears the remainder. Clamping at 0 can leave part of the amount
    // uncovered, and LayoutDockNode then fits the children into the real length.
    size = std::max(0, size - each - (i == 0 ? amount - each * count : 0));
  }
}

bool HasOtherVisible(const DockNode& split, const DockNode& child) {
  for (auto& c : split.children)
    if (c.get() != &child && c->visible) return true;
  return false;
}

// Moves room for a docked node that is about to be shown or hidden: the change is seen at
// the highest split whose own visibility changes with it.
void MoveRoomForVisibility(DockTree& tree, DockNode& node, bool show) {
  // The climb below reads the visible flags of splits, so they must match their children first.
  UpdateSplitVisibility(*tree.root);
  DockNode* n = &node;
  std::vector<DockNode*> opened;  // splits that had no shown child before this show
  // While the node is the one shown child of its parent, showing or hiding it shows or hides the
  // parent too, so the room really moves one level up. The climb stops below the root, which has
  // no siblings to trade with.
  while (n->parent && !HasOtherVisible(*n->parent, *n)) {
    opened.push_back(n->parent);
    if (n->parent == tree.root.get()) break;
    n = n->parent;
  }
  DockNode* p = n->parent;
  if (p && HasOtherVisible(*p, *n)) {
    bool across = Across(*p);
    // The gap comes and goes with the node, so it is part of the room: a pane 200 wide with a gap
    // of 4 moves 204.
    int amount = AxisSize(*n, across) + GapWith(*p, *n);
    if (show)
      TakeRoom(*p, *n, amount);
    else
      GiveRoom(*p, *n, amount);
  }
  if (!show) return;
  // Hidden siblings in a split that opens with this pane get equal shares of what is left,
  // for when they are shown.
  const DockNode* child = &node;
  // The opened splits run from the innermost outward, so each one is the child to measure in the
  // next.
  for (DockNode* s : opened) {
    bool across = Across(*s);
    std::vector<DockNode*> hidden;
    for (auto& c : s->children)
      if (c.get() != child) hidden.push_back(c.get());
    if (!hidden.empty()) {
      // A split 300 wide whose shown child takes 100 with a gap of 4, and which has two hidden
      // children, leaves 300 - 100 - 8 = 192, or 96 for each.
      int left = AxisSize(*s, across) - AxisSize(const_cast<DockNode&>(*child), across) -
                 child->gap * static_cast<int>(hidden.size());
      int each = std::max(0, left / static_cast<int>(hidden.size()));
      for (DockNode* h : hidden) AxisSize(*h, across) = each;
    }
    child = s;
  }
}

// Divides the target's length between target and dropped node. If the gap were 4, a target of 300
// would give a node of 200 half, 148 and 148, while a node of 100 would keep its size and leave
// the target 196. An odd pixel stays with the target. Beside a fixed target both sizes stay as
// they are.
void SizeForDrop(DockNode& target, DockNode& node, bool across) {
  if (target.flags & kDockFixed) return;
  int& t = AxisSize(target, across);
  int& p = AxisSize(node, across);
  int gap = kDockSplitterSize;
  if (p > t / 2) {
    p = std::max(0, (t - gap) / 2);
    t = std::max(0, t - gap - p);
  } else {
    t = std::max(0, t - p - gap);
  }
}

// One entry of the default arrangement. The table also decides which pane ids and kinds ReadNode
// accepts, so a pane missing here makes a layout that names it fail to load.
struct KnownPane {
  int paneId;
  int kind;
  int side;  // default place: 4 bars, 8 main, 1 beside the main area, 0 floating
  int x, y, width, height;
  uint32_t flags;
  bool visible;
  const char* caption;
};

// The panes of the main window, in the order they are put in place.
constexpr KnownPane kKnownPanes[] = {
    {kPaneMenuBar, kKindBar, kSideTop, 0, 0, 500, 20, kDockFixed | kDockShareWidth, true,
     "Menu bar"},
    {kPaneToolbar, kKindBar, kSideTop, 0, 0, 500, 23, kDockFixed | kDockShareWidth, true,
     "Toolbar"},
    {kPaneSecondaryToolbar, kKindBar, kSideTop, 0, 0, 500, 23, kDockFixed | kDockShareWidth, false,
     "Secondary toolbar"},
    {kPaneMain, kKindMain, kSideBottom, 0, 0, 500, 500, 19, true, ""},
    {kPaneDirectoryTree, kKindPane, kSideLeft, 0, 0, 300, 100, 3, false, "Directory Tree"},
    {kPanePictureList, kKindPane, kSideFloating, 100, 100, 300, 300, 131, false, "Picture List"},
};

const KnownPane* FindKnown(int paneId) {
  for (const KnownPane& k : kKnownPanes)
    if (k.paneId == paneId) return &k;
  return nullptr;
}

std::unique_ptr<DockNode> MakeKnownPane(DockTree& tree, const KnownPane& k) {
  return MakeDockNode(tree, k.paneId, k.kind, k.side, k.x, k.y, k.width, k.height, k.flags,
                      k.visible, k.caption);
}

// Puts one pane in its default place. From an empty root the bars stack at the top and the main
// pane goes below them; the directory tree then docks to the left of the main pane, which puts a
// new split holding both in the main pane's slot.
void AddKnownPane(DockTree& tree, const KnownPane& k) {
  auto node = MakeKnownPane(tree, k);
  DockNode& root = *tree.root;
  if (k.side == kSideFloating) {
    tree.floating.push_back(std::move(node));
    return;
  }
  if (k.kind == kKindBar) {
    // After the bars already there, before everything else.
    size_t at = 0;
    while (at < root.children.size() && root.children[at]->kind == kKindBar) at++;
    node->parent = &root;
    root.children.insert(root.children.begin() + static_cast<long>(at), std::move(node));
    return;
  }
  DockNode* main = FindPane(tree, kPaneMain);
  // Depends on the table listing the main pane before the panes that dock beside it; without a
  // docked main pane they go straight into the root.
  if (k.paneId != kPaneMain && main && !IsFloating(tree, main)) {
    auto back = DockBeside(tree, std::move(node), *main, k.side, false);
    // DockBeside returns null once it has taken the node; a node handed back is still ours and
    // goes into the root.
    if (!back) return;
    node = std::move(back);
  }
  InsertIntoSplit(tree, root, std::move(node));
}

// Depth first, a node before its children. A paneId or number of 0 means that this key is not
// being searched for.
DockNode* FindIn(DockNode* node, int paneId, int number) {
  if (!node) return nullptr;
  if ((paneId && node->paneId == paneId) || (number && node->number == number)) return node;
  for (auto& c : node->children)
    if (DockNode* f = FindIn(c.get(), paneId, number)) return f;
  return nullptr;
}

// Writes a node before its children along with its child count, which is what lets ReadNode
// rebuild the tree without end marks.
void SaveNode(const DockNode& n, std::vector<DockRecord>& out) {
  // Visibility and translucency travel as two bits in the saved flags. Both are cleared first so
  // that stale bits cannot contradict the node's own fields.
  uint32_t flags = n.flags & ~uint32_t(kDockSavedVisible | kDockSavedTranslucent);
  if (n.visible) flags |= kDockSavedVisible;
  if (n.translucent) flags |= kDockSavedTranslucent;
  // The order of these twelve values is the saved format; ReadNode picks them out by index 0 to
  // 11, so both must change together.
  out.push_back({n.paneId, static_cast<int32_t>(n.children.size()), n.x, n.y, n.width, n.height,
                 n.side, n.kind, n.captionSize, n.gap, static_cast<int32_t>(flags), n.stamp});
  for (auto& c : n.children) SaveNode(*c, out);
}

// Limits that keep a damaged layout from producing absurd windows.
constexpr int kMaxCoordinate = 100000;
// Also the upper limit for a sharing child's size in LayoutDockNode.
constexpr int kMaxSize = 100000;
// Applies to caption sizes and gaps alike.
constexpr int kMaxBarSize = 100;
constexpr int kMaxDepth = 32;
// Counts the records of the root and the floating frames together.
constexpr size_t kMaxRecords = 512;

// State shared by the recursive reads. The cursor next moves through one flat list, and seen spans
// the root and the floating trees, so a pane that occurs twice is refused wherever it turns up.
// The old tree is consulted just for captions and visibility.
struct RecordReader {
  const std::vector<DockRecord>& records;
  const DockTree& old;
  DockTree& fresh;
  bool applyVisibility;
  size_t next = 0;
  std::set<int> seen;
};

bool ValidSide(int side) {
  return side == 0 || side == 1 || side == 2 || side == 4 || side == 8;
}

// Reads one node and, through its child count, everything below it. A null result at any depth
// passes up and fails the whole load, so a half-read tree is not kept.
std::unique_ptr<DockNode> ReadNode(RecordReader& r, bool docked, int depth) {
  if (depth > kMaxDepth || r.next >= r.records.size()) return nullptr;
  const DockRecord& rec = r.records[r.next++];
  int paneId = rec[0], count = rec[1];
  const KnownPane* known = FindKnown(paneId);
  if (paneId != kPaneSplit && !known) return nullptr;
  if (known && rec[7] != known->kind) return nullptr;
  // A count larger than the number of records left cannot be met, so it is refused before a child
  // is read.
  if (count < 0 || static_cast<size_t>(count) > r.records.size() - r.next) return nullptr;
  // Splits must have children and panes must not; this also refuses a saved root that is empty.
  if ((paneId == kPaneSplit) != (count > 0)) return nullptr;
  if (paneId != kPaneSplit && !r.seen.insert(paneId).second) return nullptr;
  // The main pane has to stay in the docked tree.
  if (paneId == kPaneMain && !docked) return nullptr;
  if (rec[2] < -kMaxCoordinate || rec[2] > kMaxCoordinate || rec[3] < -kMaxCoordinate ||
      rec[3] > kMaxCoordinate)
    return nullptr;
  if (rec[4] < 0 || rec[4] > kMaxSize || rec[5] < 0 || rec[5] > kMaxSize) return nullptr;
  if (!ValidSide(rec[6]) || rec[7] < 0 || rec[7] > 255) return nullptr;
  if (rec[8] < 0 || rec[8] > kMaxBarSize || rec[9] < 0 || rec[9] > kMaxBarSize) return nullptr;
  // Flags are stored as a signed number, so a negative value means the top bit was set. The stamp
  // has to fit the 16 bits it is cast to below.
  if (rec[10] < 0 || rec[11] < 0 || rec[11] > 0xFFFF) return nullptr;
  // A docked pane has a side; the top of a tree (root or floating frame) has none.
  bool top = depth == 0;
  if (docked && !top && rec[6] == kSideFloating) return nullptr;

  uint32_t flags = static_cast<uint32_t>(rec[10]);
  bool visible;
  // Splits take the saved bit. Panes do so just when applyVisibility is set; otherwise they keep
  // their state from the old tree, or the table's when the old tree lacks them.
  if (paneId == kPaneSplit || r.applyVisibility) {
    visible = flags & kDockSavedVisible;
  } else if (const DockNode* before = FindPane(r.old, paneId)) {
    visible = before->visible;
  } else {
    visible = known->visible;
  }
  // Captions are not part of the records, so a caption set at run time is carried over from the
  // old tree.
  std::string caption;
  if (known) {
    const DockNode* before = FindPane(r.old, paneId);
    caption = before ? before->caption : known->caption;
  }
  auto node = MakeDockNode(
      r.fresh, paneId, rec[7], top ? kSideFloating : rec[6], rec[2], rec[3], rec[4], rec[5],
      flags & ~uint32_t(kDockSavedVisible | kDockSavedTranslucent), visible, std::move(caption));
  // MakeDockNode filled in the defaults for the kind; the saved values replace them.
  node->captionSize = rec[8];
  node->gap = rec[9];
  node->translucent = flags & kDockSavedTranslucent;
  node->stamp = static_cast<uint16_t>(rec[11]);
  for (int i = 0; i < count; i++) {
    auto child = ReadNode(r, docked, depth + 1);
    if (!child) return nullptr;
    child->parent = node.get();
    node->children.push_back(std::move(child));
  }
  return node;
}

}  // namespace

int CaptionSizeForKind(int kind) {
  if (kind == kKindPane) return kDockCaptionSize;
  return kind == kKindMain ? 0 : kDockGripSize;
}

bool SidesAcross(int side) {
  return side == kSideLeft || side == kSideRight;
}

// Side 0 has no opposite and comes back unchanged.
int OppositeSide(int side) {
  switch (side) {
    case kSideLeft:
      return kSideRight;
    case kSideRight:
      return kSideLeft;
    case kSideTop:
      return kSideBottom;
    case kSideBottom:
      return kSideTop;
  }
  return side;
}

// A split stores no direction of its own: its first child's side decides it. Code that changes
// that side, or puts a new child first, can turn the whole split.
bool LaysOutSideBySide(const DockNode& split) {
  return !split.children.empty() && SidesAcross(split.children[0]->side);
}

// Splits share the id kPaneSplit, so it cannot pick out one node and finds nothing. The docked
// tree is searched before the floating ones.
DockNode* FindPane(const DockTree& tree, int paneId) {
  if (paneId == kPaneSplit) return nullptr;
  if (DockNode* n = FindIn(tree.root.get(), paneId, 0)) return n;
  for (auto& f : tree.floating)
    if (DockNode* n = FindIn(f.get(), paneId, 0)) return n;
  return nullptr;
}

DockNode* FindNodeNumber(const DockTree& tree, int number) {
  // Number 0 stands for the root and needs its own case, since FindIn takes 0 as no key.
  if (number == 0) return tree.root.get();
  if (DockNode* n = FindIn(tree.root.get(), 0, number)) return n;
  for (auto& f : tree.floating)
    if (DockNode* n = FindIn(f.get(), 0, number)) return n;
  return nullptr;
}

// Climbs to the top of the node's tree and looks for that top among the floating ones. A null or
// detached node counts as not floating.
bool IsFloating(const DockTree& tree, const DockNode* node) {
  while (node && node->parent) node = node->parent;
  for (auto& f : tree.floating)
    if (f.get() == node) return true;
  return false;
}

// A node counts as part of its own subtree.
bool IsInSubtree(const DockNode* node, const DockNode* top) {
  for (; node; node = node->parent)
    if (node == top) return true;
  return false;
}

// Makes an unlinked node; the caller sets parent and puts it in a tree. Its number comes from the
// tree's counter, so numbers stay distinct as long as a replacement tree carries the counter on.
std::unique_ptr<DockNode> MakeDockNode(DockTree& tree, int paneId, int kind, int side, int x, int y,
                                       int width, int height, uint32_t flags, bool visible,
                                       std::string caption) {
  auto n = std::make_unique<DockNode>();
  n->number = ++tree.nodeCounter;
  n->paneId = paneId;
  n->kind = kind;
  n->side = side;
  n->x = x;
  n->y = y;
  n->width = std::max(0, width);
  n->height = std::max(0, height);
  n->flags = flags;
  n->visible = visible;
  n->caption = std::move(caption);
  n->captionSize = paneId == kPaneSplit ? 0 : CaptionSizeForKind(kind);
  // Bars lie directly against each other; with no gap there is also no splitter between them to
  // drag.
  n->gap = kind == kKindBar ? 0 : kDockSplitterSize;
  return n;
}

// The node's side must be set before the call, since it picks the end of the split: right and
// bottom append, the others go first. In the root, main and ordinary panes stay in one group: with
// children bar, bar, main, a pane for the top goes to index 2, below the bars, and not to index 0.
void InsertIntoSplit(DockTree& tree, DockNode& split, std::unique_ptr<DockNode> node) {
  bool after = node->side == kSideRight || node->side == kSideBottom;
  auto& kids = split.children;
  size_t at = after ? kids.size() : 0;
  if (&split == tree.root.get() && (node->kind == kKindMain || node->kind == kKindPane)) {
    auto together = [](const std::unique_ptr<DockNode>& c) {
      return c->kind == kKindMain || c->kind == kKindPane;
    };
    if (after) {
      for (size_t i = kids.size(); i-- > 0;)
        if (together(kids[i])) {
          at = i + 1;
          break;
        }
    } else {
      for (size_t i = 0; i < kids.size(); i++)
        if (together(kids[i])) {
          at = i;
          break;
        }
    }
  }
  node->parent = &split;
  kids.insert(kids.begin() + static_cast<long>(at), std::move(node));
}

// Takes the node and returns null on success; a node that cannot be docked comes back so that the
// caller does not lose it.
std::unique_ptr<DockNode> DockBeside(DockTree& tree, std::unique_ptr<DockNode> node,
                                     DockNode& target, int side, bool resize) {
  // Docking a node next to something inside itself would make the tree a loop.
  if (!node || side == kSideFloating || IsInSubtree(&target, node.get())) return node;
  node->side = side;
  node->captionSize = node->IsSplit() ? 0 : CaptionSizeForKind(node->kind);
  DockNode* p = target.parent;
  if (!p) {
    // The top of a tree has no parent to hold a neighbour, so the node goes inside it, and resize
    // plays no part.
    InsertIntoSplit(tree, target, std::move(node));
    return nullptr;
  }
  bool across = SidesAcross(side);
  bool after = side == kSideRight || side == kSideBottom;
  int at = SplitIndex(*p, &target);
  // The node can join the parent as a sibling when the parent already runs in the wanted
  // direction, or when it has a single child and its direction is still open.
  if (Across(*p) == across || p->children.size() == 1) {
    // The lone child's side decides the direction, so it has to face the new node: docking on the
    // left makes it a right-hand child, and the split becomes a row.
    if (p->children.size() == 1) target.side = OppositeSide(side);
    if (resize) SizeForDrop(target, *node, across);
    node->parent = p;
    p->children.insert(p->children.begin() + at + (after ? 1 : 0), std::move(node));
    return nullptr;
  }
  // The target is split in two: a new split takes its place and holds both in side order.
  auto split = MakeDockNode(tree, kPaneSplit, kKindPane, target.side, target.x, target.y,
                            target.width, target.height, target.flags, true, "");
  // With the target's rectangle, side, flags and gap, the new split looks to the parent just as
  // the target did, so its siblings keep their sizes.
  split->gap = target.gap;
  split->parent = p;
  // This leaves an empty slot in the parent until the new split is stored there below; nothing may
  // walk the tree in between. The target reference stays good because the node itself does not
  // move in memory.
  std::unique_ptr<DockNode> held = std::move(p->children[static_cast<size_t>(at)]);
  held->side = OppositeSide(side);
  if (resize) SizeForDrop(*held, *node, across);
  held->parent = split.get();
  node->parent = split.get();
  if (after) {
    split->children.push_back(std::move(held));
    split->children.push_back(std::move(node));
  } else {
    split->children.push_back(std::move(node));
    split->children.push_back(std::move(held));
  }
  p->children[static_cast<size_t>(at)] = std::move(split);
  return nullptr;
}

// Takes a node out and hands its ownership to the caller. Floating tops are looked up first
// because they have no parent; the root is not in that list and gives null.
std::unique_ptr<DockNode> DetachNode(DockTree& tree, DockNode& node) {
  for (size_t i = 0; i < tree.floating.size(); i++)
    if (tree.floating[i].get() == &node) {
      auto out = std::move(tree.floating[i]);
      tree.floating.erase(tree.floating.begin() + static_cast<long>(i));
      return out;
    }
  DockNode* p = node.parent;
  if (!p) return nullptr;
  // Must run while the node is still linked, since its siblings and gap decide who gets the room.
  // A hidden node holds none.
  if (node.visible) MoveRoomForVisibility(tree, node, false);
  int at = SplitIndex(*p, &node);
  if (at < 0) return nullptr;
  auto out = std::move(p->children[static_cast<size_t>(at)]);
  p->children.erase(p->children.begin() + at);
  out->parent = nullptr;
  // A split left with one child (or none) gives its place to what remains.
  while (p != tree.root.get() && p->children.size() <= 1) {
    DockNode* gp = p->parent;
    int pat = SplitIndex(*gp, p);
    // Removing an empty split can leave its own parent with one child or none, which is why the
    // loop goes on upward.
    if (p->children.empty()) {
      gp->children.erase(gp->children.begin() + pat);
    } else {
      auto child = std::move(p->children[0]);
      // The survivor takes over the split's slot, so it needs the split's side, gap and rectangle;
      // its old side referred to a neighbour that is gone.
      child->side = p->side;
      child->gap = p->gap;
      child->x = p->x;
      child->y = p->y;
      child->width = p->width;
      child->height = p->height;
      child->parent = gp;
      // This assignment destroys the split p, so whatever is needed from it has been copied by
      // now, and p moves on to the grandparent next.
      gp->children[static_cast<size_t>(pat)] = std::move(child);
    }
    p = gp;
  }
  UpdateSplitVisibility(*tree.root);
  return out;
}

// Works from the bottom up, since a split's state depends on nested splits being right already.
// Panes keep their own flag.
void UpdateSplitVisibility(DockNode& node) {
  if (!node.IsSplit()) return;
  bool any = false;
  for (auto& c : node.children) {
    UpdateSplitVisibility(*c);
    any = any || c->visible;
  }
  node.visible = any;
}

// Gives a node its rectangle and fits its visible children into it. Stored sizes are wishes: the
// difference from the real length goes to the giving and sharing children first, and the placing
// loop forces whatever remains.
void LayoutDockNode(DockNode& node, int x, int y, int width, int height) {
  node.x = x;
  node.y = y;
  node.width = std::max(0, width);
  node.height = std::max(0, height);
  if (!node.IsSplit()) {
    int c = std::max(0, node.captionSize);
    // The side chooses where the caption goes: panes docked at the top or bottom get a strip at
    // their left end, those at the left or right get it along their top.
    if (node.side == kSideTop || node.side == kSideBottom) {
      c = std::min(c, node.width);
      node.captionRect = IntRect::FromSize(x, y, c, node.height);
      node.clientRect = IntRect::FromSize(x + c, y, node.width - c, node.height);
    } else if (node.side == kSideLeft || node.side == kSideRight) {
      c = std::min(c, node.height);
      node.captionRect = IntRect::FromSize(x, y, node.width, c);
      node.clientRect = IntRect::FromSize(x, y + c, node.width, node.height - c);
    } else {
      node.captionRect = {};
      node.clientRect = node.Rect();
    }
    return;
  }
  // Hidden children are left out and keep their stored sizes, which MoveRoomForVisibility reads
  // when they are shown again.
  std::vector<DockNode*> vis = VisibleChildren(node);
  if (vis.empty()) return;
  bool across = Across(node);
  int length = across ? node.width : node.height;
  std::vector<int> gaps = GapsAfter(vis);
  long total = 0, gapTotal = 0;
  int sharers = 0;
  DockNode* giver = nullptr;
  for (size_t i = 0; i < vis.size(); i++) {
    total += AxisSize(*vis[i], across);
    gapTotal += gaps[i];
    if (Shares(*vis[i], across)) sharers++;
    if (!giver && Gives(*vis[i])) giver = vis[i];
  }
  // Negative when the children want too much: 300 and 250 with a gap of 4 in a length of 500 give
  // -54. A giver of 300 then drops to 246, provided its floor is not higher.
  long spare = length - total - gapTotal;
  if (spare < 0 && giver) {
    int floor = length > 100 ? kDockMinGiveSize : 0;
    int& size = AxisSize(*giver, across);
    long give = std::min<long>(std::max(0, size - floor), -spare);
    size -= static_cast<int>(give);
    spare += give;
  }
  // Spare room is shared out; a shortfall the giving child could not cover is taken from
  // the other sharing children, so the giver keeps its smallest size.
  if (spare < 0 && giver && Shares(*giver, across)) sharers--;
  if (sharers > 0 && spare != 0) {
    long each = spare / sharers;
    bool first = true;
    for (DockNode* c : vis)
      if (Shares(*c, across) && !(spare < 0 && c == giver)) {
        // The remainder goes to the first sharer for a shortfall too: -10 over three is -3 each
        // and -1 more for the first.
        long add = each + (first ? spare - each * sharers : 0);
        AxisSize(*c, across) =
            static_cast<int>(std::clamp<long>(AxisSize(*c, across) + add, 0, kMaxSize));
        first = false;
      }
  }
  int start = across ? node.x : node.y;
  int end = start + length;
  int pos = start;
  for (size_t i = 0; i < vis.size(); i++) {
    DockNode* c = vis[i];
    int room = std::max(0, end - pos);
    // The last visible child takes what is left, so no hole stays at the end. Earlier children are
    // cut to the remaining room, so in a very small window later ones can end up with size 0.
    int size = i + 1 == vis.size() ? room : std::clamp(AxisSize(*c, across), 0, room);
    if (across)
      LayoutDockNode(*c, pos, node.y, size, node.height);
    else
      LayoutDockNode(*c, node.x, pos, node.width, size);
    pos += size + gaps[i];
  }
}

// Rectangles are relative to the host's client area, starting at 0, 0. Floating trees are not laid
// out here.
void LayoutDockTree(DockTree& tree, int clientWidth, int clientHeight) {
  if (!tree.root) return;
  UpdateSplitVisibility(*tree.root);
  LayoutDockNode(*tree.root, 0, 0, clientWidth, clientHeight);
}

// False means that there is no such pane; a pane already in the wanted state gives true and
// changes nothing. The caller still has to lay the tree out again.
bool SetPaneShown(DockTree& tree, int paneId, bool show) {
  DockNode* node = FindPane(tree, paneId);
  if (!node) return false;
  if (node->visible == show) return true;
  // Each real hide draws a higher number, so stamps tell the order in which panes were hidden.
  if (!show) node->stamp = ++tree.hideCounter;
  if (!IsFloating(tree, node)) MoveRoomForVisibility(tree, *node, show);
  node->visible = show;
  UpdateSplitVisibility(*tree.root);
  return true;
}

namespace {

// Looks for the gap under a point, going down into the child that contains it. Nested splits are
// reached this way, and a point inside a pane ends without a hit.
bool FindSplitterIn(DockNode& split, IntPoint p, SplitterHit& hit) {
  if (!split.IsSplit() || !split.visible) return false;
  std::vector<DockNode*> vis = VisibleChildren(split);
  bool across = Across(split);
  for (size_t i = 0; i < vis.size(); i++) {
    DockNode* c = vis[i];
    if (c->Rect().Contains(p)) return FindSplitterIn(*c, p, hit);
    if (i + 1 == vis.size()) break;
    DockNode* d = vis[i + 1];
    IntRect gap = across ? IntRect{c->x + c->width, split.y, d->x, split.y + split.height}
                         : IntRect{split.x, c->y + c->height, split.x + split.width, d->y};
    // Neighbours that touch have an empty gap and therefore no splitter.
    if (gap.Empty() || !gap.Contains(p)) continue;
    hit.split = &split;
    // Indexes into all children, since hidden ones may lie between the two visible neighbours and
    // MoveSplitter uses split.children.
    hit.first = SplitIndex(split, c);
    hit.second = SplitIndex(split, d);
    hit.across = across;
    hit.gapRect = gap;
    hit.minPos = AxisPos(*c, across);
    int gapSize = across ? gap.Width() : gap.Height();
    // Positions are those of the gap's start. With the first child at 0, a gap of 4 and the second
    // child from 204 to 500, the range is 0 to 496, so either neighbour can shrink to nothing.
    hit.maxPos = std::max(hit.minPos, AxisPos(*d, across) + AxisSize(*d, across) - gapSize);
    return true;
  }
  return false;
}

}  // namespace

SplitterHit FindSplitter(const DockTree& tree, IntPoint p) {
  SplitterHit hit;
  if (tree.root) FindSplitterIn(*tree.root, p, hit);
  return hit;
}

// The hit holds a pointer and indexes into the tree, so it must be used before nodes are added or
// removed. Just the two sizes change; positions follow with the next layout.
void MoveSplitter(const SplitterHit& hit, int pos) {
  if (!hit.split || hit.first < 0 || hit.second < 0) return;
  DockNode& a = *hit.split->children[static_cast<size_t>(hit.first)];
  DockNode& b = *hit.split->children[static_cast<size_t>(hit.second)];
  pos = std::clamp(pos, hit.minPos, hit.maxPos);
  int newSize = pos - AxisPos(a, hit.across);
  // What one neighbour gains the other loses: moving the gap from 200 to 250 turns sizes 200 and
  // 296 into 250 and 246, so the rest of the split stays put.
  int delta = newSize - AxisSize(a, hit.across);
  AxisSize(a, hit.across) = newSize;
  AxisSize(b, hit.across) = std::max(0, AxisSize(b, hit.across) - delta);
}

namespace {

// The first match stops the search through t.target. The dragged node is skipped with all that
// lies below it, so it cannot become its own target.
void FindPaneTarget(DockNode& n, const DockNode& dragged, IntPoint p, DropTarget& t) {
  if (!n.visible || t.target || &n == &dragged) return;
  if (n.IsSplit()) {
    for (auto& c : n.children) FindPaneTarget(*c, dragged, p, t);
    return;
  }
  if (n.kind != kKindMain && n.kind != kKindPane) return;
  IntRect r = n.Rect();
  if (!r.Contains(p)) return;
  struct Edge {
    // Right and bottom edges lie one past the last pixel, hence the - 1 below: the outermost pixel
    // on each side has distance 0.
    int distance, side;
  } edges[] = {{p.x - r.left, kSideLeft},
               {r.right - 1 - p.x, kSideRight},
               {p.y - r.top, kSideTop},
               {r.bottom - 1 - p.y, kSideBottom}};
  const Edge* best = &edges[0];
  // The strict comparison settles ties by array order, so a corner pixel at the top left goes to
  // the left side.
  for (const Edge& e : edges)
    if (e.distance < best->distance) best = &e;
  // A point deep inside a pane is no target, which leaves the middle of a large pane free for
  // dropping without docking.
  if (best->distance >= kDockEdgeReach) return;
  t.target = &n;
  t.side = best->side;
  int hw = r.Width() / 2, hh = r.Height() / 2;
  switch (t.side) {
    case kSideLeft:
      t.outline = IntRect::FromSize(r.left, r.top, hw, r.Height());
      break;
    case kSideRight:
      t.outline = IntRect{r.right - hw, r.top, r.right, r.bottom};
      break;
    case kSideTop:
      t.outline = IntRect::FromSize(r.left, r.top, r.Width(), hh);
      break;
    default:
      t.outline = IntRect{r.left, r.bottom - hh, r.right, r.bottom};
      break;
  }
}

}  // namespace

// The kind of the dragged node picks the rules: ordinary panes go to the edges of other panes,
// bars among the bars, and the main pane nowhere. An unset target means that the point offers no
// place to dock.
DropTarget FindDropTarget(const DockTree& tree, const DockNode& dragged, IntPoint p) {
  DropTarget t;
  if (!tree.root) return t;
  if (dragged.kind == kKindPane) {
    FindPaneTarget(*tree.root, dragged, p, t);
    return t;
  }
  if (dragged.kind == kKindMain) return t;
  // A bar moves among the fixed children of the root, to the nearer half of the one under
  // the mouse; the top edge of the main group also takes it, so a lone floating bar can
  // come back.
  DockNode& root = *tree.root;
  bool across = Across(root);
  for (auto& c : root.children) {
    if (!c->visible || c.get() == &dragged || !(c->flags & kDockFixed)) continue;
    int a = AxisPos(*c, across), size = AxisSize(*c, across);
    int q = across ? p.x : p.y;
    // Just the position along the root's direction is compared, so the mouse may be beside the
    // bar.
    if (q < a || q >= a + size) continue;
    t.target = c.get();
    // For a bar at 20 with a height of 23, half is 11, so 20 to 30 drops before it and 31 to 42
    // after it.
    bool first = q < a + size / 2;
    t.side = across ? (first ? kSideLeft : kSideRight) : (first ? kSideTop : kSideBottom);
    IntRect r = c->Rect();
    if (across)
      t.outline = first ? IntRect{r.left, r.top, r.left + size / 2, r.bottom}
                        : IntRect{r.right - size / 2, r.top, r.right, r.bottom};
    else
      t.outline = first ? IntRect{r.left, r.top, r.right, r.top + size / 2}
                        : IntRect{r.left, r.bottom - size / 2, r.right, r.bottom};
    return t;
  }
  if (across) return t;
  for (auto& c : root.children) {
    if (!c->visible || (c->kind != kKindMain && c->kind != kKindPane)) continue;
    // Just the first visible main pane or pane group is tested, in a strip kDockEdgeReach deep
    // along its top; the break below ends the search even when the point misses it.
    if (p.y >= c->y && p.y < c->y + kDockEdgeReach && p.x >= c->x && p.x < c->x + c->width) {
      t.target = c.get();
      t.side = kSideTop;
      t.outline = IntRect::FromSize(c->x, c->y, c->width, std::min(dragged.height, c->height));
    }
    break;
  }
  return t;
}

// Drops the old nodes, so pointers into the tree are void afterwards. The counters run on, and
// node numbers are not used again.
void BuildDefaultDockTree(DockTree& tree) {
  tree.floating.clear();
  tree.root = MakeDockNode(tree, kPaneSplit, kKindPane, kSideFloating, 0, 0, 500, 500, 0, true, "");
  tree.root->gap = 0;
  AddMissingPanes(tree);
}

// Fills in the known panes that the tree lacks, in table order, and leaves those present where
// they are. It serves both an empty root and a loaded layout that does not mention some pane.
void AddMissingPanes(DockTree& tree) {
  if (!tree.root) {
    tree.root =
        MakeDockNode(tree, kPaneSplit, kKindPane, kSideFloating, 0, 0, 500, 500, 0, true, "");
    tree.root->gap = 0;
  }
  for (const KnownPane& k : kKnownPanes)
    if (!FindPane(tree, k.paneId)) AddKnownPane(tree, k);
  UpdateSplitVisibility(*tree.root);
}

namespace {

// Builds a separate tree and moves it over the old one as the last step, so a refusal at any point
// leaves the caller's tree as it was.
bool LoadDockRecords(DockTree& tree, const std::vector<DockRecord>& records, bool applyVisibility) {
  if (records.empty() || records.size() > kMaxRecords) return false;
  DockTree fresh;
  // Carrying the counters over keeps new node numbers and hide stamps from repeating earlier ones.
  fresh.nodeCounter = tree.nodeCounter;
  fresh.hideCounter = tree.hideCounter;
  RecordReader r{records, tree, fresh, applyVisibility, 0, {}};
  fresh.root = ReadNode(r, true, 0);
  if (!fresh.root || !fresh.root->IsSplit()) return false;
  // After the docked tree, each further top-level node is a floating tree, until the records are
  // used up.
  while (r.next < records.size()) {
    auto f = ReadNode(r, false, 0);
    if (!f) return false;
    fresh.floating.push_back(std::move(f));
  }
  AddMissingPanes(fresh);
  tree = std::move(fresh);
  return true;
}

}  // namespace

// The docked tree must be the first frame and the floating ones follow, because the loader takes
// the first tree it reads as the root.
std::vector<DockFrame> SaveDockFrames(const DockTree& tree) {
  std::vector<DockFrame> frames;
  if (tree.root) {
    frames.emplace_back();
    SaveNode(*tree.root, frames.back());
  }
  for (auto& f : tree.floating) {
    frames.emplace_back();
    SaveNode(*f, frames.back());
  }
  return frames;
}

bool LoadDockFrames(DockTree& tree, const std::vector<DockFrame>& frames, bool applyVisibility) {
  // Each frame is one tree, so the records read back frame after frame.
  std::vector<DockRecord> records;
  // Frame borders are not needed after this, as the child counts show where each tree ends.
  for (const DockFrame& f : frames) records.insert(records.end(), f.begin(), f.end());
  if (LoadDockRecords(tree, records, applyVisibility)) return true;
  // The records were refused, so the default arrangement takes the old tree's place; false tells
  // the caller that the saved layout was not used.
  DockTree fresh;
  fresh.nodeCounter = tree.nodeCounter;
  fresh.hideCounter = tree.hideCounter;
  BuildDefaultDockTree(fresh);
  tree = std::move(fresh);
  return false;
}

}  // namespace glanc
