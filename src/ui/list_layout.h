// The list control's logic without a window: the five layouts' cells, text boxes, columns
// and scroll ranges, hit testing, the keyboard's targets, the selection states with focus,
// anchor and the rubber band, type-ahead, and the check of the thumbnails it is handed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace glanc {

enum ListLayout : int {
  kListDetails = 0,
  kListTiles = 1,
  kListLargeIcons = 2,
  kListThumbnails = 3,
  kListList = 4,
};

// Column flags.
constexpr uint32_t kColumnIcon = 0x1;       // the first column, with the item's icon
constexpr uint32_t kColumnThumbnail = 0x2;  // wants the thumbnail (Thumbnails layout only)
constexpr uint32_t kColumnCentred = 0x4;
constexpr uint32_t kColumnRight = 0x8;
constexpr uint32_t kColumnStretch = 0x10;
constexpr uint32_t kColumnHidden = 0x20;
constexpr uint32_t kColumnSortDescending = 0x40;
constexpr uint32_t kColumnSortAscending = 0x80;
constexpr uint32_t kColumnAlignment = kColumnCentred | kColumnRight;

// Item states.
constexpr uint32_t kItemSelected = 0x1;
constexpr uint32_t kItemFocused = 0x2;
constexpr uint32_t kItemRemembered = 0x8;  // selected when a Ctrl press or band began

constexpr int kListTileWidth = 200;
constexpr int kLargeIconWidth = 150;
constexpr int kLargeIconHeight = 64;

struct ListColumn {
  uint32_t flags = 0;
  uint32_t effective = 0;  // the flags as the current layout uses them
  int width = 0;
  IntRect text;  // the text box inside an item cell
  std::string title;
};

struct ListGeometry {
  int layout = kListList;
  int count = 0;
  int textHeight = 13;
  bool headerOn = true;
  int headerHeight = 0;
  int tileWidth = kListTileWidth;
  int thumbWidth = 120;
  int thumbHeight = 120;
  int layoutWidth = 0;  // the client size before scroll bars
  int layoutHeight = 0;
  int viewWidth = 0;  // and after them
  int viewHeight = 0;
  bool horizontalBar = false;
  bool verticalBar = false;
  int itemWidth = 0;
  int itemHeight = 0;
  int itemsPerRow = 1;
  int rowsPerColumn = 1;
  int contentWidth = 0;
  int contentHeight = 0;  // below the header
  IntPoint offset;
  IntPoint range;
  IntPoint unit{1, 1};
  std::vector<ListColumn> columns;
};

bool ColumnShown(const ListColumn& c);
// Whether the layout draws column i (all visible ones in Details, Tiles and Thumbnails;
// the first otherwise).
bool LayoutDrawsColumn(const ListGeometry& g, size_t i);

// The cells, text boxes, effective flags, header height and, in Details, the stretching
// columns' widths, from the layout, the text height and the width there is for the items.
void ArrangeCells(ListGeometry& g, int width);
// Everything: cells, items per row or rows per column, content size, which scroll bars show
// (each barExtent pixels thick), view size, scroll ranges, units, clamped offsets. The List
// layout's columns are counted again once the horizontal bar's height is taken off.
void Arrange(ListGeometry& g, int barExtent);

// Scroll units of a range: 1, or (range + 65534) / 65535 from 65536 on.
int ScrollUnit(int range);
// The offsets held to 0..range; true when they changed.
bool ScrollTo(ListGeometry& g, IntPoint offset);

// An item's cell in view coordinates (the header's height included in Details).
IntRect ItemCell(const ListGeometry& g, int item);
// The first and last item whose cells reach into the view; last < first when none.
struct ItemRange {
  int first = 0;
  int last = -1;
};
ItemRange VisibleItems(const ListGeometry& g);
// The items whose cells meet a rectangle of content coordinates (the header not counted).
std::vector<int> ItemsInContent(const ListGeometry& g, IntRect rect);
// The left edge of a column in content coordinates (Details), -1 for a hidden one.
int ColumnLeft(const ListGeometry& g, size_t column);

struct ListHit {
  int item = -1;
  int column = -1;
  bool header = false;
};
// The item and column under a point of view coordinates. A point outside the view (left of
// or above it included) hits nothing.
ListHit HitTest(const ListGeometry& g, IntPoint p);
// The header column whose right edge lies within 2 pixels of x (view coordinates); -1 none.
int ResizeColumnAt(const ListGeometry& g, int x);

// The offset that shows an item: the least scroll, or the cell in the middle of the view.
IntPoint OffsetShowing(const ListGeometry& g, int item, bool centred);

enum class ListKey { kHome, kEnd, kLeft, kRight, kUp, kDown, kPageUp, kPageDown };
// Where a movement key leads from the focused item, held to the items.
int KeyTarget(const ListGeometry& g, ListKey key, int focus);

// Selection states with the focus and the anchor of Shift ranges.
struct ListSelection {
  std::vector<uint32_t> states;
  int focus = 0;
  int anchor = 0;
};

// A new count: every state cleared, focus and anchor at 0.
void ResetSelection(ListSelection& s, int count);
int ItemCount(const ListSelection& s);
bool IsSelected(const ListSelection& s, int item);
std::vector<int> SelectedItems(const ListSelection& s);
// item alone selected and focused; the anchor moves to it.
void SelectOnly(ListSelection& s, int item);
// from..to (either order) selected and nothing else; the focus on to.
void SelectRange(ListSelection& s, int from, int to);
void MoveFocus(ListSelection& s, int item);
void ClearRemembered(ListSelection& s);

// A left press on an item. onSelectedText: the press is on the text of an item that was
// selected already. Returns what follows: a band drag, or (the label may be edited) the
// edit timer.
struct PressOutcome {
  bool band = true;
  bool editCandidate = false;
};
PressOutcome PressItem(ListSelection& s, int item, bool shift, bool ctrl, bool onSelectedText);
// A left press on empty space; a band drag follows.
void PressEmpty(ListSelection& s, bool shift, bool ctrl);
// The band moved from the items of before to those of after: the items only in before get
// their remembered state back, those in after become selected unless remembered, which
// become unselected.
void MoveBand(ListSelection& s, const std::vector<int>& before, const std::vector<int>& after);
void EndBand(ListSelection& s);
// A movement key's result: Shift selects anchor..target, Ctrl moves only the focus,
// otherwise target alone.
void KeySelect(ListSelection& s, int target, bool shift, bool ctrl);
void ToggleFocused(ListSelection& s);

// Type-ahead: characters typed within kTypeAheadPauseMs of each other make one prefix; the
// next item (after the focused one for a fresh start or a repeated letter, from the focused
// one while the prefix grows) whose text begins with it, ignoring case, wrapping past the
// end. -1 when none.
inline constexpr int64_t kTypeAheadPauseMs = 1000;
struct TypeAhead {
  std::string prefix;
  int64_t lastMs = -1;
};
using ItemTextFn = std::string (*)(const void* data, int item);
int TypeAheadFind(TypeAhead& t, char c, int64_t nowMs, int focus, int count, ItemTextFn text,
                  const void* data);

// A thumbnail as handed to the control: a packed bitmap (40-byte header, the colour table
// its colour count gives, bottom-up rows), checked against its length before a pixel is read.
struct DibView {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 0;
  int32_t colours = 0;
  int32_t stride = 0;
  const uint8_t* palette = nullptr;  // colours entries of blue, green, red, 0
  const uint8_t* bits = nullptr;     // the bottom row first
};
bool ReadDibView(const void* block, size_t length, DibView* view);

}  // namespace glanc
