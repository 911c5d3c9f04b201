// Regions of the metafile player and the raster operations, against pixel-by-pixel sums.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "image/metafile/metafile_canvas.h"
#include "image/metafile/metafile_region.h"

namespace glanc {
namespace {

// The region tests expand rectangles into sets of pixels and compare the player's region
// arithmetic with a plain true-or-false rule applied pixel by pixel. Right and bottom edges are
// exclusive throughout. Comparing the summed areas with the size of the pixel set also shows
// whether a result's rectangles overlap, and further tests cover merging, the limit on rectangles
// and offsets near the integer limits. The raster operation test stands apart: it feeds fixed bit
// patterns through the binary and ternary codes.
std::set<std::pair<int, int>> PixelsOf(const MetaRegion& r) {
  std::set<std::pair<int, int>> s;
  for (const RegionRect& q : r.rects)
    for (int y = q.top; y < q.bottom; y++)
      for (int x = q.left; x < q.right; x++) s.insert({x, y});
  return s;
}

// A pixel covered twice is counted twice here. Edges must be in order, since a negative width
// would turn into a huge size_t.
size_t AreaOf(const MetaRegion& r) {
  size_t n = 0;
  for (const RegionRect& q : r.rects) n += size_t(q.right - q.left) * size_t(q.bottom - q.top);
  return n;
}

// The rectangles of a region never overlap, so their areas add up to its pixels.
void ExpectDisjoint(const MetaRegion& r) {
  // Two copies of a 10 x 10 square would give an area of 200 against 100 pixels.
  EXPECT_EQ(AreaOf(r), PixelsOf(r).size());
}

TEST(MetaRegion, CombinesAsSetsOfPixels) {
  MetaRegion a, b;
  // The two boxes hold 100 and 50 pixels, and the box in b, of 180, overlaps them by 35 and 10.
  // The intersection is therefore 45 pixels and the union 285.
  ASSERT_TRUE(RegionOfRects({{0, 0, 10, 10}, {20, 0, 30, 5}}, &a));
  ASSERT_TRUE(RegionOfRects({{5, 3, 25, 12}}, &b));
  const auto pa = PixelsOf(a), pb = PixelsOf(b);
  struct Op {
    RegionOp op;
    bool (*keep)(bool, bool);
  };
  const Op ops[] = {
      {RegionOp::And, [](bool x, bool y) { return x && y; }},
      {RegionOp::Or, [](bool x, bool y) { return x || y; }},
      {RegionOp::Xor, [](bool x, bool y) { return x != y; }},
      {RegionOp::Diff, [](bool x, bool y) { return x && !y; }},
      {RegionOp::Copy, [](bool, bool y) { return y; }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(int(op.op));
    MetaRegion out;
    ASSERT_TRUE(CombineRegions(a, b, op.op, &out));
    ExpectDisjoint(out);
    std::set<std::pair<int, int>> want;
    // The scan reaches past the inputs' bounds of 0 to 30 and 0 to 12. A stray pixel even farther
    // out still fails, because the whole sets are compared.
    for (int y = -1; y < 14; y++)
      for (int x = -1; x < 32; x++)
        if (op.keep(pa.count({x, y}) > 0, pb.count({x, y}) > 0)) want.insert({x, y});
    EXPECT_EQ(PixelsOf(out), want);
  }
}

TEST(MetaRegion, UnionOfOverlappingRectanglesIsBandedAndCoalesced) {
  MetaRegion r;
  ASSERT_TRUE(RegionOfRects({{0, 0, 10, 10}, {0, 0, 10, 10}, {5, 0, 15, 10}, {3, 3, 3, 8}}, &r));
  ASSERT_EQ(r.rects.size(), 1u);  // one band, one span: the copies and the empty one vanish
  EXPECT_EQ(r.rects[0].right, 15);
  // Rows alike one above the other become one rectangle.
  ASSERT_TRUE(RegionOfRects({{0, 0, 4, 1}, {0, 1, 4, 2}, {0, 2, 4, 3}}, &r));
  ASSERT_EQ(r.rects.size(), 1u);
  EXPECT_EQ(r.rects[0].bottom, 3);
}

TEST(MetaRegion, RefusesResultsBeyondTheCap) {
  // A comb of thin columns across a stack of thin rows: their difference would need far
  // more pieces than any drawing does.
  std::vector<RegionRect> columns, rows;
  // Both inputs stay within the limit at 30000 rectangles each. Their exclusive or has 60000
  // one-row bands, each with 30000 separate pieces, so 1.8 billion rectangles.
  for (int i = 0; i < 30000; i++) columns.push_back({2 * i, 0, 2 * i + 1, 60000});
  for (int i = 0; i < 30000; i++) rows.push_back({0, 2 * i, 60000, 2 * i + 1});
  MetaRegion a, b;
  ASSERT_TRUE(RegionOfRects(columns, &a));
  ASSERT_TRUE(RegionOfRects(rows, &b));
  // The output starts with a known rectangle, so the checks below can tell that a refused
  // combination leaves it untouched.
  MetaRegion out = RectRegion(1, 2, 3, 4);
  EXPECT_FALSE(CombineRegions(a, b, RegionOp::Xor, &out));
  ASSERT_EQ(out.rects.size(), 1u);
  EXPECT_EQ(out.rects[0].left, 1);
  // All these copies would merge into a single rectangle, yet the call is refused: the limit holds
  // for the input count, not just for the result.
  EXPECT_FALSE(RegionOfRects(std::vector<RegionRect>(kMaxRegionRects + 1, {0, 0, 1, 1}), &out));
}

TEST(MetaRegion, OffsetSaturatesFarFromTheIntegerLimits) {
  MetaRegion r = RectRegion(0, 0, 10, 10);
  // The right edge, 10 + INT32_MAX, already overflows on the first move if it is added plainly.
  // The second move does the same to the left edge.
  OffsetRegion(&r, INT32_MAX, INT32_MIN);
  OffsetRegion(&r, INT32_MAX, INT32_MIN);
  EXPECT_LE(r.rects[0].left, 1 << 30);
  EXPECT_GE(r.rects[0].top, -(1 << 30));
  EXPECT_FALSE(RegionContains(r, 5, 5));
}

TEST(RasterOperations, BinaryAndTernaryCodes) {
  // Between them, the three values contain all eight combinations of a pattern, source and
  // destination bit, so a mistake in any entry of a ternary table shows up.
  const uint32_t p = 0xFF00F0, d = 0x0F0FF0, s = 0x3355AA;
  struct Binary {
    int code;
    uint32_t want;
  };
  // The complements are masked because ~ also sets the top byte, while colours use 24 bits.
  for (const Binary& c : std::initializer_list<Binary>{{1, 0},
                                                       {2, ~(p | d) & 0xFFFFFF},
                                                       {4, ~p & 0xFFFFFF},
                                                       {6, ~d & 0xFFFFFF},
                                                       {7, p ^ d},
                                                       {9, p & d},
                                                       {11, d},
                                                       {13, p},
                                                       {15, p | d},
                                                       {16, 0xFFFFFF}})
    EXPECT_EQ(ApplyRop2(c.code, p, d), c.want) << c.code;
  struct Ternary {
    uint8_t table;
    uint32_t want;
    bool source, pattern;
  };
  // The bit of the table at index 4p + 2s + d is the result for those three input bits. 0x88 has
  // bits 3 and 7 set, the two where source and destination are both 1, so it means s & d and does
  // not depend on the pattern.
  for (const Ternary& c : std::initializer_list<Ternary>{{0xCC, s, true, false},
                                                         {0xF0, p, false, true},
                                                         {0x55, ~d & 0xFFFFFF, false, false},
                                                         {0x88, s & d, true, false},
                                                         {0xEE, s | d, true, false},
                                                         {0x66, s ^ d, true, false},
                                                         {0x5A, p ^ d, false, true},
                                                         {0xC0, p & s, true, true},
                                                         {0x00, 0, false, false},
                                                         {0xFF, 0xFFFFFF, false, false}}) {
    EXPECT_EQ(ApplyRop3(c.table, p, s, d), c.want) << int(c.table);
    EXPECT_EQ(Rop3UsesSource(c.table), c.source) << int(c.table);
    EXPECT_EQ(Rop3UsesPattern(c.table), c.pattern) << int(c.table);
  }
}

}  // namespace
}  // namespace glanc
