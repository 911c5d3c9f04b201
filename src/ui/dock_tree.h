// The docking manager's arrangement of panes: a tree of horizontal and vertical splits that
// fills the main window's client area, plus the floating panes, with the layout arithmetic,
// docking, showing and hiding, splitter moves and the saved layout records. No windows here:
// the widget side reads the rectangles this computes and places its windows by them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ptr_list.h"
#include "settings/dock_layout.h"
#include "ui/geometry.h"

namespace glanc {

inline constexpr int kDockCaptionSize = 18;  // caption bar of a movable pane
inline constexpr int kDockGripSize = 5;      // grip of a bar pane
inline constexpr int kDockSplitterSize = 4;  // gap between neighbouring docked panes
inline constexpr int kDockEdgeReach = 50;    // a drop this near an edge docks at that side
inline constexpr int kDockDragThreshold = 6;
inline constexpr int kDockMinGiveSize = 50;  // a giving pane keeps at least this much

enum DockSide : int {
  kSideFloating = 0,
  kSideLeft = 1,
  kSideRight = 2,
  kSideTop = 4,
  kSideBottom = 8,
};

enum DockKind : int {
  kKindMain = 0,   // the main area: no caption, never floats
  kKindBar = 1,    // a bar pane: a thin grip, moves among the other bars
  kKindPane = 31,  // a movable pane with a caption
};

enum DockFlag : uint32_t {
  kDockShareHeight = 0x1,
  kDockShareWidth = 0x2,
  kDockFixed = 0x8,
  kDockGivesFirst = 0x10,
  kDockNoStretch = 0x80,
  kDockSavedVisible = 0x100,      // only in saved records
  kDockSavedTranslucent = 0x200,  // only in saved records
};

enum PaneId : int {
  kPaneSplit = 0,
  kPaneMain = 1100,
  kPaneMenuBar = 20099,
  kPaneToolbar = 30026,
  kPaneSecondaryToolbar = 30073,
  kPaneDirectoryTree = 30069,
  kPanePictureList = 30037,
};

struct DockNode {
  int number = 0;
  int paneId = kPaneSplit;                  // 0 for a split node
  int x = 0, y = 0, width = 0, height = 0;  // client coordinates, or screen when floating
  int captionSize = 0;
  int side = kSideFloating;
  int kind = kKindMain;
  int gap = 0;  // splitter gap after this node in its parent
  uint32_t flags = 0;
  bool visible = false;
  bool translucent = false;
  uint16_t stamp = 0;  // hide counter when last hidden; kept in the saved layout
  std::string caption;
  PtrList<DockNode> children;
  DockNode* parent = nullptr;

  // Results of the last layout (docked panes): the caption bar and the client window.
  IntRect captionRect;
  IntRect clientRect;

  bool IsSplit() const { return paneId == kPaneSplit; }
  IntRect Rect() const { return IntRect::FromSize(x, y, width, height); }
};

struct DockTree {
  std::unique_ptr<DockNode> root;
  PtrList<DockNode> floating;
  int nodeCounter = 0;
  uint16_t hideCounter = 0;
};

// Caption size for a pane of the kind: 18 movable, 0 main area, 5 anything else.
int CaptionSizeForKind(int kind);
bool SidesAcross(int side);  // left or right: the split lays its children side by side
int OppositeSide(int side);
bool LaysOutSideBySide(const DockNode& split);

DockNode* FindPane(const DockTree& tree, int paneId);
DockNode* FindNodeNumber(const DockTree& tree, int number);
bool IsFloating(const DockTree& tree, const DockNode* node);
bool IsInSubtree(const DockNode* node, const DockNode* top);
// Calls fn on every node, root tree first, then the floating trees, depth-first.
template <class Fn>
void ForEachNode(DockNode* node, Fn&& fn) {
  if (!node) return;
  fn(*node);
  for (auto& c : node->children) ForEachNode(c.get(), fn);
}

// A new node numbered from the counter; not yet in the tree.
std::unique_ptr<DockNode> MakeDockNode(DockTree& tree, int paneId, int kind, int side, int x, int y,
                                       int width, int height, uint32_t flags, bool visible,
                                       std::string caption);

// Puts node into split following the insertion rule: side right/bottom after the
// children, left/top before them; at the root, nodes of the main and movable kinds keep
// together (after the last / before the first of them).
void InsertIntoSplit(DockTree& tree, DockNode& split, std::unique_ptr<DockNode> node);
// Docks node at side of target (a docked node): beside it when the target's split runs the
// same way, else the target is split in two. With resize, sizes are shared as a drop does.
// Fails (and leaves node unplaced, handed back) when target is node itself or inside it.
std::unique_ptr<DockNode> DockBeside(DockTree& tree, std::unique_ptr<DockNode> node,
                                     DockNode& target, int side, bool resize);
// Takes a node out of the tree or out of the floating list, giving its room to its
// neighbours; a split left with one child is replaced by that child. Null for the root.
std::unique_ptr<DockNode> DetachNode(DockTree& tree, DockNode& node);

// Recomputes split visibility (a split is shown when a child is).
void UpdateSplitVisibility(DockNode& node);
// Lays out node and its subtree in the rectangle.
void LayoutDockNode(DockNode& node, int x, int y, int width, int height);
// Lays out the docked tree in the client area.
void LayoutDockTree(DockTree& tree, int clientWidth, int clientHeight);

// Shows or hides a pane, moving room between it and its neighbours; false when the pane
// does not exist.
bool SetPaneShown(DockTree& tree, int paneId, bool show);

// Splitter dragging.
struct SplitterHit {
  DockNode* split = nullptr;
  int first = -1;   // index of the child before the gap
  int second = -1;  // index of the next visible child
  int minPos = 0;   // limits of the new end of the first child along the axis
  int maxPos = 0;
  bool across = false;  // children side by side: the gap is vertical
  IntRect gapRect;
};
SplitterHit FindSplitter(const DockTree& tree, IntPoint p);
// Moves the end of the first child to pos (clamped to the limits); the second child gains
// or loses the difference.
void MoveSplitter(const SplitterHit& hit, int pos);

// Where a dragged node would go.
struct DropTarget {
  DockNode* target = nullptr;  // none: float at the outline's place
  int side = kSideFloating;
  IntRect outline;  // client coordinates when docking
};
DropTarget FindDropTarget(const DockTree& tree, const DockNode& dragged, IntPoint p);

// The default arrangement: bars stacked at the top, the main area with the directory tree
// docked at its left (hidden), the picture list floating (hidden).
void BuildDefaultDockTree(DockTree& tree);
// Adds every known pane the tree lacks, with its defaults.
void AddMissingPanes(DockTree& tree);

// The saved layout (Options::dockLayout): the main frame's tree first, then every floating
// tree, each as its records depth-first. A record holds pane id, children, x, y, width,
// height, side, kind, caption size, gap, flags (with 0x100 visible and 0x200 translucent)
// and the stamp.
std::vector<DockFrame> SaveDockFrames(const DockTree& tree);
// Rebuilds the tree from a saved layout. A broken structure (unknown or duplicate panes, a
// split without children, a pane with children, a floating main area, a pane of the wrong
// kind, absurd numbers) builds the default arrangement instead and gives false; so does an
// empty layout. Known panes absent from the layout are added with their defaults.
// Visibility comes from the layout only with applyVisibility; otherwise each pane keeps its
// current (or default) visibility.
bool LoadDockFrames(DockTree& tree, const std::vector<DockFrame>& frames, bool applyVisibility);

}  // namespace glanc
