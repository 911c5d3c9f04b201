#include "ui/list_layout.h"

#include <algorithm>

namespace glanc {
namespace {

int VisibleColumnCount(const ListGeometry& g) {
  int n = 0;
  for (const ListColumn& c : g.columns) n += ColumnShown(c) ? 1 : 0;
  return n;
}

// Rows of view that hold an item: a last partial one counts when it shows four fifths.
int FittingCount(int extent, int item) {
  if (item <= 0) return 1;
  int n = extent / item;
  int rest = extent % item;
  if (rest > 0 && item - rest <= item / 5) n++;
  return std::max(n, 1);
}

int CeilDiv(int a, int b) {
  return b <= 0 ? 0 : (a + b - 1) / b;
}

// Column and row of an item's cell.
IntPoint CellOf(const ListGeometry& g, int item) {
  switch (g.layout) {
    case kListDetails:
      return {0, item};
    case kListList:
      return {item / g.rowsPerColumn, item % g.rowsPerColumn};
    default:
      return {item % g.itemsPerRow, item / g.itemsPerRow};
  }
}

int ContentViewHeight(const ListGeometry& g) {
  return std::max(g.viewHeight - g.headerHeight, 0);
}

void ArrangeItems(ListGeometry& g, int width, int height) {
  const int count = std::max(g.count, 0);
  height = std::max(height - g.headerHeight, 0);
  g.itemsPerRow = 1;
  g.rowsPerColumn = 1;
  switch (g.layout) {
    case kListDetails:
      g.rowsPerColumn = std::max(count, 1);
      g.contentWidth = g.itemWidth;
      g.contentHeight = count * g.itemHeight;
      break;
    case kListList: {
      g.rowsPerColumn = FittingCount(height, g.itemHeight);
      int columns = CeilDiv(count, g.rowsPerColumn);
      g.contentWidth = columns * g.itemWidth;
      int rows = std::min(count, g.rowsPerColumn);
      // A last row shown by four fifths is no reason for a vertical scroll bar.
      g.contentHeight = rows <= 1 ? rows * g.itemHeight : std::min(rows * g.itemHeight, height);
      break;
    }
    default: {
      g.itemsPerRow = FittingCount(width, g.itemWidth);
      int rows = CeilDiv(count, g.itemsPerRow);
      g.contentHeight = rows * g.itemHeight;
      int columns = std::min(count, g.itemsPerRow);
      g.contentWidth =
          columns <= 1 ? columns * g.itemWidth : std::min(columns * g.itemWidth, width);
      break;
    }
  }
}

bool AsciiStartsWith(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); i++) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool ColumnShown(const ListColumn& c) {
  return (c.flags & kColumnHidden) == 0;
}

bool LayoutDrawsColumn(const ListGeometry& g, size_t i) {
  if (i >= g.columns.size() || !ColumnShown(g.columns[i])) return false;
  if (g.layout == kListLargeIcons || g.layout == kListList) {
    for (size_t k = 0; k < g.columns.size(); k++)
      if (ColumnShown(g.columns[k])) return k == i;
    return false;
  }
  return true;
}

void ArrangeCells(ListGeometry& g, int width) {
  const int t = g.textHeight;
  const int shown = VisibleColumnCount(g);
  g.headerHeight = g.layout == kListDetails && g.headerOn ? t + 4 : 0;
  for (ListColumn& c : g.columns) {
    c.effective = c.flags;
    if (g.layout != kListThumbnails) c.effective &= ~kColumnThumbnail;
    c.text = {};
  }
  switch (g.layout) {
    case kListDetails: {
      int fixed = 0, stretching = 0;
      for (const ListColumn& c : g.columns) {
        if (!ColumnShown(c)) continue;
        if (c.flags & kColumnStretch)
          stretching++;
        else
          fixed += c.width;
      }
      if (stretching > 0) {
        int share = std::max(width - fixed, 0);
        int each = share / stretching;
        int first = share - each * (stretching - 1);
        bool firstDone = false;
        for (ListColumn& c : g.columns) {
          if (!ColumnShown(c) || !(c.flags & kColumnStretch)) continue;
          c.width = firstDone ? each : first;
          firstDone = true;
        }
      }
      int left = 0;
      for (ListColumn& c : g.columns) {
        if (!ColumnShown(c)) continue;
        c.width = std::max(c.width, 0);
        if (c.flags & kColumnIcon)
          c.text = IntRect::FromSize(left + 18, 1, std::max(c.width - 20, 0), t);
        else
          c.text = IntRect::FromSize(left + 2, 1, std::max(c.width - 4, 0), t);
        left += c.width;
      }
      g.itemWidth = left;
      g.itemHeight = t + 2;
      break;
    }
    case kListTiles: {
      g.itemWidth = g.tileWidth + 32;
      g.itemHeight = std::max(shown * t + (shown > 1 ? 4 : 0), 32);
      int y = (g.itemHeight - shown * t) / 2;
      for (ListColumn& c : g.columns) {
        if (!ColumnShown(c)) continue;
        c.effective &= ~kColumnAlignment;
        c.text = IntRect::FromSize(42, y, g.tileWidth - 12, t);
        y += t;
      }
      break;
    }
    case kListLargeIcons:
      g.itemWidth = kLargeIconWidth;
      g.itemHeight = kLargeIconHeight;
      for (size_t i = 0; i < g.columns.size(); i++) {
        ListColumn& c = g.columns[i];
        c.effective &= ~kColumnAlignment;
        if (LayoutDrawsColumn(g, i)) c.text = IntRect::FromSize(2, 34, kLargeIconWidth - 4, t);
      }
      break;
    case kListThumbnails: {
      g.itemWidth = g.thumbWidth + 4;
      g.itemHeight = shown * t + g.thumbHeight + 4;
      int y = g.thumbHeight + 2;
      for (ListColumn& c : g.columns) {
        if (!ColumnShown(c)) continue;
        c.effective = (c.effective & ~kColumnAlignment) | kColumnCentred;
        c.text = IntRect::FromSize(2, y, g.thumbWidth, t);
        y += t;
      }
      break;
    }
    default: {  // List
      g.layout = kListList;
      g.itemWidth = g.tileWidth;
      // The small icon is 16 pixels high: a row of a smaller font still holds it.
      g.itemHeight = std::max(t, 16);
      for (size_t i = 0; i < g.columns.size(); i++) {
        ListColumn& c = g.columns[i];
        c.effective &= ~kColumnAlignment;
        if (!LayoutDrawsColumn(g, i)) continue;
        int x = (c.flags & kColumnIcon) ? 18 : 2;
        c.text = IntRect::FromSize(x, 0, std::max(g.tileWidth - x - 2, 0), t);
      }
      break;
    }
  }
  g.itemWidth = std::max(g.itemWidth, 1);
  g.itemHeight = std::max(g.itemHeight, 1);
}

int ScrollUnit(int range) {
  return range >= 65536 ? (range + 65534) / 65535 : 1;
}

void Arrange(ListGeometry& g, int barExtent) {
  bool horizontal = false, vertical = false;
  int width = g.layoutWidth, height = g.layoutHeight;
  // A bar that shows takes room, which may call for the other one: at most one more round
  // each, since bars are only ever added.
  for (int round = 0; round < 3; round++) {
    width = std::max(g.layoutWidth - (vertical ? barExtent : 0), 0);
    height = std::max(g.layoutHeight - (horizontal ? barExtent : 0), 0);
    ArrangeCells(g, width);
    ArrangeItems(g, width, height);
    bool needH = g.contentWidth > width;
    bool needV = g.contentHeight > std::max(height - g.headerHeight, 0);
    if (needH == horizontal && needV == vertical) break;
    horizontal = horizontal || needH;
    vertical = vertical || needV;
  }
  g.horizontalBar = horizontal;
  g.verticalBar = vertical;
  g.viewWidth = width;
  g.viewHeight = height;
  g.range.x = std::max(g.contentWidth - g.viewWidth, 0);
  g.range.y = std::max(g.contentHeight - ContentViewHeight(g), 0);
  g.unit = {ScrollUnit(g.range.x), ScrollUnit(g.range.y)};
  ScrollTo(g, g.offset);
}

bool ScrollTo(ListGeometry& g, IntPoint offset) {
  IntPoint held{std::clamp(offset.x, 0, g.range.x), std::clamp(offset.y, 0, g.range.y)};
  bool changed = held.x != g.offset.x || held.y != g.offset.y;
  g.offset = held;
  return changed;
}

IntRect ItemCell(const ListGeometry& g, int item) {
  IntPoint cell = CellOf(g, item);
  int x = cell.x * g.itemWidth - g.offset.x;
  int y = g.headerHeight + cell.y * g.itemHeight - g.offset.y;
  return IntRect::FromSize(x, y, g.itemWidth, g.itemHeight);
}

ItemRange VisibleItems(const ListGeometry& g) {
  if (g.count <= 0) return {};
  return [&] {
    IntRect view = IntRect::FromSize(g.offset.x, g.offset.y, g.viewWidth, ContentViewHeight(g));
    if (view.Empty()) return ItemRange{};
    int c0 = view.left / g.itemWidth, c1 = (view.right - 1) / g.itemWidth;
    int r0 = view.top / g.itemHeight, r1 = (view.bottom - 1) / g.itemHeight;
    ItemRange r;
    switch (g.layout) {
      case kListDetails:
        r = {r0, r1};
        break;
      case kListList:
        r = {c0 * g.rowsPerColumn, (c1 + 1) * g.rowsPerColumn - 1};
        break;
      default:
        r = {r0 * g.itemsPerRow, (r1 + 1) * g.itemsPerRow - 1};
        break;
    }
    r.last = std::min(r.last, g.count - 1);
    if (r.first > r.last) return ItemRange{};
    return r;
  }();
}

std::vector<int> ItemsInContent(const ListGeometry& g, IntRect rect) {
  std::vector<int> items;
  if (g.count <= 0 || rect.Empty()) return items;
  int columns = g.layout == kListDetails ? 1
                : g.layout == kListList  ? CeilDiv(g.count, g.rowsPerColumn)
                                         : g.itemsPerRow;
  int rows = g.layout == kListDetails ? g.count
             : g.layout == kListList  ? g.rowsPerColumn
                                      : CeilDiv(g.count, g.itemsPerRow);
  int c0 = std::max(rect.left, 0) / g.itemWidth;
  int c1 = std::min((rect.right - 1) / g.itemWidth, columns - 1);
  int r0 = std::max(rect.top, 0) / g.itemHeight;
  int r1 = std::min((rect.bottom - 1) / g.itemHeight, rows - 1);
  if (rect.right <= 0 || rect.bottom <= 0) return items;
  for (int c = c0; c <= c1; c++) {
    for (int r = r0; r <= r1; r++) {
      int item = g.layout == kListDetails ? r
                 : g.layout == kListList  ? r + c * g.rowsPerColumn
                                          : r * g.itemsPerRow + c;
      if (item < g.count) items.push_back(item);
    }
  }
  std::sort(items.begin(), items.end());
  return items;
}

int ColumnLeft(const ListGeometry& g, size_t column) {
  int left = 0;
  for (size_t i = 0; i < g.columns.size(); i++) {
    if (!ColumnShown(g.columns[i])) {
      if (i == column) return -1;
      continue;
    }
    if (i == column) return left;
    left += g.columns[i].width;
  }
  return -1;
}

ListHit HitTest(const ListGeometry& g, IntPoint p) {
  ListHit hit;
  // Outside the view (a negative point included) is nothing: no row or column is made of
  // a division that rounds toward zero.
  if (p.x < 0 || p.y < 0 || p.x >= g.viewWidth || p.y >= g.viewHeight) return hit;
  int cx = p.x + g.offset.x;
  if (g.layout == kListDetails && p.y < g.headerHeight) {
    hit.header = true;
    for (size_t i = 0; i < g.columns.size(); i++) {
      int left = ColumnLeft(g, i);
      if (left >= 0 && cx >= left && cx < left + g.columns[i].width)
        hit.column = static_cast<int>(i);
    }
    return hit;
  }
  int cy = p.y - g.headerHeight + g.offset.y;
  if (cx < 0 || cy < 0) return hit;
  int column = cx / g.itemWidth, row = cy / g.itemHeight;
  int item = -1;
  switch (g.layout) {
    case kListDetails:
      if (cx >= g.itemWidth) return hit;
      item = row;
      break;
    case kListList:
      if (row >= g.rowsPerColumn) return hit;
      item = row + column * g.rowsPerColumn;
      break;
    default:
      if (column >= g.itemsPerRow) return hit;
      item = row * g.itemsPerRow + column;
      break;
  }
  if (item < 0 || item >= g.count) return hit;
  hit.item = item;
  IntRect cell = ItemCell(g, item);
  IntPoint local{p.x - cell.left, p.y - cell.top};
  for (size_t i = 0; i < g.columns.size(); i++) {
    if (!LayoutDrawsColumn(g, i)) continue;
    const ListColumn& c = g.columns[i];
    if (g.layout == kListDetails) {
      int left = ColumnLeft(g, i);
      if (local.x >= left && local.x < left + c.width) hit.column = static_cast<int>(i);
    } else if (c.text.Contains(local)) {
      hit.column = static_cast<int>(i);
    }
  }
  return hit;
}

int ResizeColumnAt(const ListGeometry& g, int x) {
  if (g.layout != kListDetails || g.headerHeight == 0) return -1;
  for (size_t i = g.columns.size(); i-- > 0;) {
    int left = ColumnLeft(g, i);
    if (left < 0) continue;
    int right = left + g.columns[i].width - g.offset.x;
    if (x >= right - 2 && x <= right + 2) return static_cast<int>(i);
  }
  return -1;
}

IntPoint OffsetShowing(const ListGeometry& g, int item, bool centred) {
  if (item < 0 || item >= g.count) return g.offset;
  IntPoint cell = CellOf(g, item);
  int x = cell.x * g.itemWidth, y = cell.y * g.itemHeight;
  int vw = g.viewWidth, vh = ContentViewHeight(g);
  IntPoint to = g.offset;
  if (centred) {
    to = {x - (vw - g.itemWidth) / 2, y - (vh - g.itemHeight) / 2};
  } else {
    if (x < to.x || g.itemWidth > vw)
      to.x = x;
    else if (x + g.itemWidth > to.x + vw)
      to.x = x + g.itemWidth - vw;
    if (y < to.y || g.itemHeight > vh)
      to.y = y;
    else if (y + g.itemHeight > to.y + vh)
      to.y = y + g.itemHeight - vh;
  }
  return {std::clamp(to.x, 0, g.range.x), std::clamp(to.y, 0, g.range.y)};
}

int KeyTarget(const ListGeometry& g, ListKey key, int focus) {
  if (g.count <= 0) return -1;
  int pageRows = std::max(ContentViewHeight(g) / std::max(g.itemHeight, 1), 1);
  bool list = g.layout == kListList;
  int row = list ? 1 : g.itemsPerRow;
  int side = list ? g.rowsPerColumn : 1;
  int page = list ? pageRows : pageRows * g.itemsPerRow;
  int target = focus;
  switch (key) {
    case ListKey::kHome:
      target = 0;
      break;
    case ListKey::kEnd:
      target = g.count - 1;
      break;
    case ListKey::kLeft:
      target = focus - side;
      break;
    case ListKey::kRight:
      target = focus + side;
      break;
    case ListKey::kUp:
      target = focus - row;
      break;
    case ListKey::kDown:
      target = focus + row;
      break;
    case ListKey::kPageUp:
      target = focus - page;
      break;
    case ListKey::kPageDown:
      target = focus + page;
      break;
  }
  return std::clamp(target, 0, g.count - 1);
}

void ResetSelection(ListSelection& s, int count) {
  s.states.assign(static_cast<size_t>(std::max(count, 0)), 0);
  s.focus = 0;
  s.anchor = 0;
}

int ItemCount(const ListSelection& s) {
  return static_cast<int>(s.states.size());
}

bool IsSelected(const ListSelection& s, int item) {
  return item >= 0 && item < ItemCount(s) && (s.states[static_cast<size_t>(item)] & kItemSelected);
}

std::vector<int> SelectedItems(const ListSelection& s) {
  std::vector<int> items;
  for (int i = 0; i < ItemCount(s); i++)
    if (s.states[static_cast<size_t>(i)] & kItemSelected) items.push_back(i);
  return items;
}

void MoveFocus(ListSelection& s, int item) {
  if (item < 0 || item >= ItemCount(s)) return;
  if (s.focus >= 0 && s.focus < ItemCount(s))
    s.states[static_cast<size_t>(s.focus)] &= ~kItemFocused;
  s.focus = item;
  s.states[static_cast<size_t>(item)] |= kItemFocused;
}

void SelectOnly(ListSelection& s, int item) {
  if (item < 0 || item >= ItemCount(s)) return;
  for (uint32_t& state : s.states) state &= ~kItemSelected;
  s.states[static_cast<size_t>(item)] |= kItemSelected;
  MoveFocus(s, item);
  s.anchor = item;
}

void SelectRange(ListSelection& s, int from, int to) {
  int n = ItemCount(s);
  if (n == 0) return;
  from = std::clamp(from, 0, n - 1);
  to = std::clamp(to, 0, n - 1);
  int lo = std::min(from, to), hi = std::max(from, to);
  for (int i = 0; i < n; i++) {
    uint32_t& state = s.states[static_cast<size_t>(i)];
    state = i >= lo && i <= hi ? state | kItemSelected : state & ~kItemSelected;
  }
  MoveFocus(s, to);
}

void ClearRemembered(ListSelection& s) {
  for (uint32_t& state : s.states) state &= ~kItemRemembered;
}

namespace {
void RememberSelected(ListSelection& s) {
  for (uint32_t& state : s.states)
    if (state & kItemSelected) state |= kItemRemembered;
}
}  // namespace

PressOutcome PressItem(ListSelection& s, int item, bool shift, bool ctrl, bool onSelectedText) {
  PressOutcome out;
  // What an earlier Ctrl press remembered must not come back in this one's band.
  ClearRemembered(s);
  if (item < 0 || item >= ItemCount(s)) return out;
  out.editCandidate = onSelectedText && !shift && !ctrl;
  if (shift) {
    SelectRange(s, s.anchor, item);
    out.band = false;
    return out;
  }
  if (ctrl) {
    // A Ctrl band adds to or takes from what was selected: that is remembered.
    RememberSelected(s);
    s.states[static_cast<size_t>(item)] ^= kItemSelected;
    MoveFocus(s, item);
  } else {
    SelectOnly(s, item);
  }
  return out;
}

void PressEmpty(ListSelection& s, bool shift, bool ctrl) {
  ClearRemembered(s);
  if (ctrl)
    RememberSelected(s);
  else if (!shift)
    for (uint32_t& state : s.states) state &= ~kItemSelected;
}

void MoveBand(ListSelection& s, const std::vector<int>& before, const std::vector<int>& after) {
  int n = ItemCount(s);
  for (int item : before) {
    if (item < 0 || item >= n || std::binary_search(after.begin(), after.end(), item)) continue;
    uint32_t& state = s.states[static_cast<size_t>(item)];
    state = (state & kItemRemembered) ? state | kItemSelected : state & ~kItemSelected;
  }
  for (int item : after) {
    if (item < 0 || item >= n) continue;
    uint32_t& state = s.states[static_cast<size_t>(item)];
    state = (state & kItemRemembered) ? state & ~kItemSelected : state | kItemSelected;
  }
}

void EndBand(ListSelection& s) {
  ClearRemembered(s);
}

void KeySelect(ListSelection& s, int target, bool shift, bool ctrl) {
  if (target < 0 || target >= ItemCount(s)) return;
  if (shift)
    SelectRange(s, s.anchor, target);
  else if (ctrl)
    MoveFocus(s, target);
  else
    SelectOnly(s, target);
}

void ToggleFocused(ListSelection& s) {
  if (s.focus >= 0 && s.focus < ItemCount(s))
    s.states[static_cast<size_t>(s.focus)] ^= kItemSelected;
}

int TypeAheadFind(TypeAhead& t, char c, int64_t nowMs, int focus, int count, ItemTextFn text,
                  const void* data) {
  bool fresh = t.lastMs < 0 || nowMs - t.lastMs > kTypeAheadPauseMs || t.prefix.empty();
  t.lastMs = nowMs;
  if (fresh)
    t.prefix.assign(1, c);
  else
    t.prefix.push_back(c);
  if (count <= 0) return -1;
  // The same letter again steps through the items beginning with it.
  bool repeated =
      std::all_of(t.prefix.begin(), t.prefix.end(), [&](char p) { return p == t.prefix[0]; });
  std::string wanted = repeated ? t.prefix.substr(0, 1) : t.prefix;
  int start = repeated ? focus + 1 : focus;
  start = ((start % count) + count) % count;
  for (int k = 0; k < count; k++) {
    int item = (start + k) % count;
    if (AsciiStartsWith(text(data, item), wanted)) return item;
  }
  return -1;
}

bool ReadDibView(const void* block, size_t length, DibView* view) {
  if (!block || length < 40) return false;
  const auto* p = static_cast<const uint8_t*>(block);
  if (Le32(p) != 40) return false;
  int64_t width = static_cast<int32_t>(Le32(p + 4));
  int64_t height = static_cast<int32_t>(Le32(p + 8));
  uint32_t bpp = static_cast<uint32_t>(p[14]) | static_cast<uint32_t>(p[15]) << 8;
  uint32_t compression = Le32(p + 16);
  uint32_t used = Le32(p + 32);
  if (width <= 0 || height <= 0 || compression != 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > (uint64_t(1) << 28))
    return false;
  uint64_t colours = bpp <= 8 ? (used ? used : (1u << bpp)) : used;
  if (colours > 256 || (bpp <= 8 && colours > (1u << bpp))) return false;
  uint64_t stride = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
  // Every term is bounded above (2^28 pixels, 256 colours), so the sum cannot wrap.
  uint64_t need = 40 + colours * 4 + stride * static_cast<uint64_t>(height);
  if (need > length) return false;
  view->width = static_cast<int32_t>(width);
  view->height = static_cast<int32_t>(height);
  view->bpp = static_cast<int32_t>(bpp);
  view->colours = static_cast<int32_t>(colours);
  view->stride = static_cast<int32_t>(stride);
  view->palette = colours ? p + 40 : nullptr;
  view->bits = p + 40 + colours * 4;
  return true;
}

}  // namespace glanc
