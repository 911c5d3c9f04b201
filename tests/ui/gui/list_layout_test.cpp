#include "ui/list_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace glanc {
namespace {

constexpr int kBar = 17;

// The explorer's four columns: Name (icon, stretches), Dimension (hidden), Size, Date.
ListGeometry ExplorerGeometry(int layout, int count, int width, int height) {
  ListGeometry g;
  g.layout = layout;
  g.count = count;
  g.textHeight = 13;
  g.layoutWidth = width;
  g.layoutHeight = height;
  g.columns = {{kColumnIcon | kColumnStretch | kColumnThumbnail, 0, 300, {}, "Name"},
               {kColumnRight | kColumnHidden, 0, 120, {}, "Dimension"},
               {kColumnRight, 0, 80, {}, "Size"},
               {kColumnRight, 0, 130, {}, "Date"}};
  return g;
}

struct ArrangeCase {
  const char* what;
  int layout;
  int count;
  int width;
  int height;
  int textHeight;
  int itemWidth;
  int itemHeight;
  int perRow;  // items per row (row layouts) or rows per column (List)
  bool hBar;
  bool vBar;
  int rangeX;
  int rangeY;
};

TEST(ListLayout, ArrangesEveryLayout) {
  const ArrangeCase cases[] = {
      // 530 / 16 leaves 2 pixels: no extra row. 542 leaves 14, four fifths of 16.
      {"list 530", kListList, 20, 800, 530, 16, 200, 16, 33, false, false, 0, 0},
      {"list 542", kListList, 20, 800, 542, 16, 200, 16, 34, false, false, 0, 0},
      // Enough items for a horizontal bar: its height comes off first (542 - 17 = 525,
      // 32 rows and 13 pixels, which is four fifths).
      {"list 542 with bar", kListList, 500, 800, 542, 16, 200, 16, 33, true, false, 2400, 0},
      // Details: 3 shown columns; Name stretches to the rest of 700 less the vertical bar;
      // the header (17) is not scrolled.
      {"details", kListDetails, 100, 700, 300, 13, 683, 15, 1, false, true, 0, 1500 - 283},
      // Thumbnails 120 x 120 with one caption: 124 x 137 cells.
      {"thumbnails", kListThumbnails, 10, 500, 300, 13, 124, 137, 4, false, true, 0, 3 * 137 - 300},
      // 620 holds 5 exactly; 615 leaves 119 of 124 in the fifth (4 short, <= 24).
      {"thumbnails 615", kListThumbnails, 10, 615, 400, 13, 124, 137, 5, false, false, 0, 0},
      {"thumbnails narrow", kListThumbnails, 3, 50, 1000, 13, 124, 137, 1, true, false, 74, 0},
      {"tiles", kListTiles, 7, 480, 500, 13, 232, 43, 2, false, false, 0, 0},
      {"large icons", kListLargeIcons, 7, 455, 500, 13, 150, 64, 3, false, false, 0, 0},
      {"empty", kListThumbnails, 0, 300, 300, 13, 124, 137, 2, false, false, 0, 0},
  };
  for (const ArrangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ListGeometry g = ExplorerGeometry(c.layout, c.count, c.width, c.height);
    g.textHeight = c.textHeight;
    if (c.layout == kListThumbnails) {
      for (size_t i = 1; i < g.columns.size(); i++) g.columns[i].flags |= kColumnHidden;
    }
    Arrange(g, kBar);
    EXPECT_EQ(g.itemWidth, c.itemWidth);
    EXPECT_EQ(g.itemHeight, c.itemHeight);
    EXPECT_EQ(c.layout == kListList ? g.rowsPerColumn : g.itemsPerRow, c.perRow);
    EXPECT_EQ(g.horizontalBar, c.hBar);
    EXPECT_EQ(g.verticalBar, c.vBar);
    EXPECT_EQ(g.range.x, c.rangeX);
    EXPECT_EQ(g.range.y, c.rangeY);
  }
}

TEST(ListLayout, TextBoxesFollowTheLayout) {
  ListGeometry g = ExplorerGeometry(kListDetails, 1, 700, 300);
  Arrange(g, kBar);
  EXPECT_EQ(g.headerHeight, 17);
  EXPECT_EQ(g.columns[0].text, IntRect::FromSize(18, 1, g.columns[0].width - 20, 13));
  EXPECT_EQ(g.columns[2].text, IntRect::FromSize(g.columns[0].width + 2, 1, 76, 13));
  EXPECT_EQ(g.columns[2].effective & kColumnRight, kColumnRight);
  EXPECT_EQ(g.columns[0].effective & kColumnThumbnail, 0u);  // only in Thumbnails

  g = ExplorerGeometry(kListTiles, 1, 700, 300);
  Arrange(g, kBar);
  // Three lines of 13 plus 4: 43 high, stacked from (43 - 39) / 2.
  EXPECT_EQ(g.columns[0].text, IntRect::FromSize(42, 2, 188, 13));
  EXPECT_EQ(g.columns[3].text, IntRect::FromSize(42, 28, 188, 13));
  EXPECT_EQ(g.columns[2].effective & kColumnAlignment, 0u);

  g = ExplorerGeometry(kListThumbnails, 1, 700, 300);
  g.thumbWidth = 80;
  g.thumbHeight = 60;
  Arrange(g, kBar);
  EXPECT_EQ(g.itemWidth, 84);
  EXPECT_EQ(g.itemHeight, 3 * 13 + 64);
  EXPECT_EQ(g.columns[0].text, IntRect::FromSize(2, 62, 80, 13));
  EXPECT_EQ(g.columns[3].effective & kColumnAlignment, kColumnCentred);
  EXPECT_EQ(g.columns[0].effective & kColumnThumbnail, kColumnThumbnail);

  g = ExplorerGeometry(kListList, 1, 700, 300);
  Arrange(g, kBar);
  EXPECT_EQ(g.columns[0].text, IntRect::FromSize(18, 0, 180, 13));
  EXPECT_TRUE(g.columns[2].text.Empty());  // List draws the first column only
}

TEST(ListLayout, StretchingColumnTakesTheRestAndNeverGoesNegative) {
  const struct {
    int width;
    int name;
  } cases[] = {{700, 490}, {211, 1}, {210, 0}, {100, 0}, {1000, 790}};
  for (const auto& c : cases) {
    ListGeometry g = ExplorerGeometry(kListDetails, 5, c.width, 300);
    Arrange(g, kBar);
    EXPECT_EQ(g.columns[0].width, c.name) << c.width;
    EXPECT_EQ(g.columns[2].width, 80);
    EXPECT_EQ(g.columns[3].width, 130);
  }
  // Two stretching columns share the rest; the first takes the remainder.
  ListGeometry g = ExplorerGeometry(kListDetails, 5, 711, 300);
  g.columns[2].flags |= kColumnStretch;
  Arrange(g, kBar);
  EXPECT_EQ(g.columns[0].width, 291);
  EXPECT_EQ(g.columns[2].width, 290);
}

TEST(ListLayout, ScrollUnitsKeepPositionsInSixteenBits) {
  const struct {
    int range;
    int unit;
  } cases[] = {{0, 1}, {65535, 1}, {65536, 2}, {70000, 2}, {131070, 2}, {131071, 3}};
  for (const auto& c : cases) EXPECT_EQ(ScrollUnit(c.range), c.unit) << c.range;

  ListGeometry g = ExplorerGeometry(kListDetails, 70000 / 15 + 40, 700, 300);
  Arrange(g, kBar);
  EXPECT_GE(g.range.y, 65536);
  EXPECT_EQ(g.unit.y, 2);
  EXPECT_TRUE(ScrollTo(g, {0, 1 << 30}));
  EXPECT_EQ(g.offset.y, g.range.y);
  EXPECT_FALSE(ScrollTo(g, {0, g.range.y + 5}));
  EXPECT_TRUE(ScrollTo(g, {-10, -10}));
  EXPECT_EQ(g.offset.y, 0);
  EXPECT_EQ(g.offset.x, 0);
}

TEST(ListLayout, HitTestsEdgesAndNegativePoints) {
  // List: 10 rows of 16 per column, 25 items in three columns of 200.
  ListGeometry list = ExplorerGeometry(kListList, 25, 800, 160);
  list.textHeight = 16;
  Arrange(list, kBar);
  ASSERT_EQ(list.rowsPerColumn, 10);
  // Thumbnails: 4 per row of 124 x 137.
  ListGeometry thumbs = ExplorerGeometry(kListThumbnails, 10, 500, 300);
  for (size_t i = 1; i < thumbs.columns.size(); i++) thumbs.columns[i].flags |= kColumnHidden;
  Arrange(thumbs, kBar);
  ListGeometry details = ExplorerGeometry(kListDetails, 3, 700, 300);
  Arrange(details, kBar);

  const struct {
    const char* what;
    const ListGeometry* g;
    IntPoint p;
    int item;
    int column;
    bool header;
  } cases[] = {
      {"list first", &list, {0, 0}, 0, -1, false},
      {"list text", &list, {20, 5}, 0, 0, false},
      {"list last row", &list, {0, 159}, 9, -1, false},
      {"list second column", &list, {200, 0}, 10, -1, false},
      {"list past the count", &list, {450, 100}, -1, -1, false},
      {"list negative x", &list, {-1, 0}, -1, -1, false},
      {"list negative y", &list, {0, -1}, -1, -1, false},
      {"list far negative", &list, {-199, -15}, -1, -1, false},
      {"list outside right", &list, {800, 0}, -1, -1, false},
      {"thumbs row 2", &thumbs, {130, 140}, 5, -1, false},
      {"thumbs caption", &thumbs, {130, 137 + 124}, 5, 0, false},
      {"thumbs past the row", &thumbs, {497, 0}, -1, -1, false},
      {"thumbs last row past count", &thumbs, {260, 280}, -1, -1, false},
      {"details header", &details, {5, 5}, -1, 0, true},
      {"details header size", &details, {details.columns[0].width + 3, 16}, -1, 2, true},
      {"details row 0", &details, {5, 17}, 0, 0, false},
      {"details row 2 date", &details, {699, 17 + 2 * 15 + 14}, 2, 3, false},
      {"details below the rows", &details, {5, 17 + 3 * 15}, -1, -1, false},
      {"details negative", &details, {-3, 20}, -1, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ListHit hit = HitTest(*c.g, c.p);
    EXPECT_EQ(hit.item, c.item);
    EXPECT_EQ(hit.column, c.column);
    EXPECT_EQ(hit.header, c.header);
  }
  EXPECT_EQ(ResizeColumnAt(details, details.columns[0].width + 1), 0);
  EXPECT_EQ(ResizeColumnAt(details, details.columns[0].width + 80 - 2), 2);
  EXPECT_EQ(ResizeColumnAt(details, details.columns[0].width + 40), -1);
}

TEST(ListLayout, VisibleItemsAndScrollingIntoView) {
  ListGeometry g = ExplorerGeometry(kListThumbnails, 100, 500, 300);
  for (size_t i = 1; i < g.columns.size(); i++) g.columns[i].flags |= kColumnHidden;
  Arrange(g, kBar);
  // 483 wide once the vertical bar is there: 3 whole and four fifths of a fourth.
  ASSERT_EQ(g.itemsPerRow, 4);
  ItemRange shown = VisibleItems(g);
  EXPECT_EQ(shown.first, 0);
  EXPECT_EQ(shown.last, 11);  // rows 0..2 reach into 300
  // The least scroll that shows item 40 (row 10) whole: its bottom at the view's bottom.
  IntPoint to = OffsetShowing(g, 40, false);
  EXPECT_EQ(to.y, 11 * 137 - 300);
  ScrollTo(g, to);
  EXPECT_EQ(OffsetShowing(g, 40, false).y, to.y);  // already shown
  to = OffsetShowing(g, 40, true);
  EXPECT_EQ(to.y, 10 * 137 - (300 - 137) / 2);
  EXPECT_EQ(OffsetShowing(g, 0, true).y, 0);  // held to the range
  EXPECT_EQ(OffsetShowing(g, 99, true).y, g.range.y);

  std::vector<int> band = ItemsInContent(g, {130, 10, 260, 150});
  EXPECT_EQ(band, (std::vector<int>{1, 2, 5, 6}));
  EXPECT_TRUE(ItemsInContent(g, {-50, -50, -1, -1}).empty());
}

TEST(ListLayout, KeyTargets) {
  ListGeometry rows = ExplorerGeometry(kListThumbnails, 50, 500, 300);
  for (size_t i = 1; i < rows.columns.size(); i++) rows.columns[i].flags |= kColumnHidden;
  Arrange(rows, kBar);  // 4 per row, 2 rows fit a page
  ListGeometry list = ExplorerGeometry(kListList, 50, 800, 160);
  list.textHeight = 16;
  Arrange(list, kBar);  // 143 high once the bar is there: 8 rows and 15 pixels, so 9
  const struct {
    const ListGeometry* g;
    ListKey key;
    int from;
    int to;
  } cases[] = {
      {&rows, ListKey::kRight, 4, 5},
      {&rows, ListKey::kLeft, 0, 0},
      {&rows, ListKey::kDown, 4, 8},
      {&rows, ListKey::kUp, 1, 0},
      {&rows, ListKey::kPageDown, 4, 12},
      {&rows, ListKey::kPageUp, 4, 0},
      {&rows, ListKey::kEnd, 4, 49},
      {&rows, ListKey::kHome, 30, 0},
      {&rows, ListKey::kDown, 48, 49},
      {&list, ListKey::kDown, 3, 4},
      {&list, ListKey::kRight, 3, 3 + list.rowsPerColumn},
      {&list, ListKey::kPageDown, 0, list.viewHeight / 16},
      {&list, ListKey::kLeft, 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyTarget(*c.g, c.key, c.from), c.to) << static_cast<int>(c.key) << " " << c.from;
  ListGeometry empty = ExplorerGeometry(kListList, 0, 800, 160);
  Arrange(empty, kBar);
  EXPECT_EQ(KeyTarget(empty, ListKey::kEnd, 0), -1);
}

std::string States(const ListSelection& s) {
  std::string out;
  for (uint32_t state : s.states) out += "0123456789abcdef"[state & 0xF];
  return out + " f" + std::to_string(s.focus) + " a" + std::to_string(s.anchor);
}

TEST(ListSelection, ClicksShiftAndCtrl) {
  ListSelection s;
  ResetSelection(s, 6);
  EXPECT_EQ(States(s), "000000 f0 a0");
  PressItem(s, 2, false, false, false);
  EXPECT_EQ(States(s), "003000 f2 a2");
  PressOutcome shift = PressItem(s, 4, true, false, false);
  EXPECT_FALSE(shift.band);
  EXPECT_EQ(States(s), "001130 f4 a2");
  PressItem(s, 0, true, false, false);  // the anchor stays
  EXPECT_EQ(States(s), "311000 f0 a2");
  PressOutcome ctrl = PressItem(s, 5, false, true, false);
  EXPECT_TRUE(ctrl.band);
  EXPECT_EQ(States(s), "999003 f5 a2");  // the selection before is remembered
  PressItem(s, 1, false, true, false);   // Ctrl again flips item 1 off
  EXPECT_EQ(States(s), "9a9009 f1 a2");
  // A plain press forgets what a Ctrl press remembered.
  PressItem(s, 3, false, false, false);
  EXPECT_EQ(States(s), "000300 f3 a3");
  PressEmpty(s, false, false);
  EXPECT_EQ(States(s), "000200 f3 a3");
  // A press on a selected item's text may start an edit; with a modifier it does not.
  PressItem(s, 3, false, false, false);
  EXPECT_TRUE(PressItem(s, 3, false, false, true).editCandidate);
  EXPECT_FALSE(PressItem(s, 3, true, false, true).editCandidate);
  EXPECT_EQ(States(s), "000300 f3 a3");
  // Outside the items nothing changes.
  PressItem(s, 6, false, false, false);
  PressItem(s, -1, false, true, false);
  EXPECT_EQ(States(s), "000300 f3 a3");
}

TEST(ListSelection, KeysMoveSelectionAndFocus) {
  ListSelection s;
  ResetSelection(s, 5);
  SelectOnly(s, 1);
  KeySelect(s, 2, false, true);  // Ctrl+Down: the focus frame alone
  EXPECT_EQ(States(s), "01200 f2 a1");
  ToggleFocused(s);  // Ctrl+Space
  EXPECT_EQ(States(s), "01300 f2 a1");
  KeySelect(s, 4, true, false);  // Shift+End
  EXPECT_EQ(States(s), "01113 f4 a1");
  KeySelect(s, 0, false, false);
  EXPECT_EQ(States(s), "30000 f0 a0");
  KeySelect(s, 9, false, false);  // outside: nothing
  EXPECT_EQ(States(s), "30000 f0 a0");
  EXPECT_EQ(SelectedItems(s), std::vector<int>{0});
}

TEST(ListSelection, BandTogglesAgainstWhatWasRemembered) {
  ListSelection s;
  ResetSelection(s, 6);
  SelectRange(s, 1, 2);
  EXPECT_EQ(States(s), "013000 f2 a0");
  // A Ctrl band over selected items unselects them while inside and gives them back after.
  PressEmpty(s, false, true);
  EXPECT_EQ(States(s), "09b000 f2 a0");
  MoveBand(s, {}, {2, 3});
  EXPECT_EQ(States(s), "09a100 f2 a0");
  MoveBand(s, {2, 3}, {3, 4});
  EXPECT_EQ(States(s), "09b110 f2 a0");
  MoveBand(s, {3, 4}, {});
  EXPECT_EQ(States(s), "09b000 f2 a0");
  EndBand(s);
  EXPECT_EQ(States(s), "013000 f2 a0");
  // A plain band selects what it covers and lets go of what it leaves.
  PressEmpty(s, false, false);
  MoveBand(s, {}, {4, 5});
  MoveBand(s, {4, 5}, {5});
  EndBand(s);
  EXPECT_EQ(States(s), "002001 f2 a0");
}

std::string NameOf(const void* data, int item) {
  return static_cast<const std::vector<std::string>*>(data)->at(static_cast<size_t>(item));
}

TEST(ListSelection, TypeAheadFindsPrefixesAndWraps) {
  const std::vector<std::string> names = {"apple.jpg", "Banana.png", "berry.gif", "cherry.jpg",
                                          "Blue.bmp"};
  const struct {
    char c;
    int64_t ms;
    int focus;
    int found;
  } steps[] = {
      {'b', 0, 0, 1},      // the next B after apple
      {'b', 100, 1, 2},    // the same letter steps on
      {'b', 200, 2, 4},    // and on
      {'b', 300, 4, 1},    // wrapping past the end
      {'b', 2000, 1, 2},   // after a pause a fresh prefix
      {'l', 2100, 2, 4},   // "bl" from the focused one
      {'x', 4000, 4, -1},  // none
      {'A', 6000, 3, 0},   // case ignored, wrapping
      {'c', 8000, 3, 3},   // the only C is the focused one: found after wrapping
  };
  TypeAhead t;
  for (const auto& s : steps)
    EXPECT_EQ(TypeAheadFind(t, s.c, s.ms, s.focus, 5, NameOf, &names), s.found)
        << s.c << " at " << s.ms;
  TypeAhead none;
  EXPECT_EQ(TypeAheadFind(none, 'a', 0, 0, 0, NameOf, &names), -1);
}

std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bpp, uint32_t colours,
                         size_t trim = 0) {
  uint32_t stride = (static_cast<uint32_t>(width) * bpp + 31) / 32 * 4;
  uint32_t table = bpp <= 8 ? (colours ? colours : 1u << bpp) : colours;
  std::vector<uint8_t> b(40 + table * 4 +
                         stride * static_cast<uint32_t>(height > 0 ? height : -height));
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(height));
  b[12] = 1;
  b[14] = static_cast<uint8_t>(bpp);
  b[15] = static_cast<uint8_t>(bpp >> 8);
  put32(32, colours);
  b.resize(b.size() - trim);
  return b;
}

TEST(ListThumbnail, BitmapsAreCheckedBeforeUse) {
  const struct {
    const char* what;
    std::vector<uint8_t> block;
    bool ok;
  } cases[] = {
      {"8-bit", Dib(7, 3, 8, 0), true},
      {"8-bit, 16 colours", Dib(7, 3, 8, 16), true},
      {"24-bit", Dib(5, 5, 24, 0), true},
      {"1-bit", Dib(9, 2, 1, 0), true},
      {"4-bit", Dib(3, 3, 4, 0), true},
      {"one byte short", Dib(7, 3, 8, 0, 1), false},
      {"header only", Dib(7, 3, 8, 0, 1024 + 24), false},
      {"16-bit", Dib(4, 4, 16, 0), false},
      {"more colours than the depth holds", Dib(4, 4, 4, 17), false},
      {"zero width", Dib(0, 4, 8, 0), false},
      {"top-down", Dib(4, -4, 8, 0), false},
  };
  for (const auto& c : cases) {
    DibView v;
    EXPECT_EQ(ReadDibView(c.block.data(), c.block.size(), &v), c.ok) << c.what;
  }
  std::vector<uint8_t> bad = Dib(4, 4, 8, 0);
  bad[0] = 12;
  DibView v;
  EXPECT_FALSE(ReadDibView(bad.data(), bad.size(), &v));
  // A header claiming 2^29 pixels is refused before its size is worked out.
  std::vector<uint8_t> huge = Dib(4, 4, 8, 0);
  huge[6] = 1;      // width 65540
  huge[10] = 0x20;  // height 2^21 + 4
  EXPECT_FALSE(ReadDibView(huge.data(), huge.size(), &v));
  EXPECT_FALSE(ReadDibView(nullptr, 100, &v));
  std::vector<uint8_t> good = Dib(7, 3, 8, 16);
  ASSERT_TRUE(ReadDibView(good.data(), good.size(), &v));
  EXPECT_EQ(v.colours, 16);
  EXPECT_EQ(v.stride, 8);
  EXPECT_EQ(v.bits, good.data() + 40 + 64);
}

}  // namespace
}  // namespace glanc
