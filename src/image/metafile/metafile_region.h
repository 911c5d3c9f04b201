// Clip and fill regions of the metafile player: sets of canvas pixels held as disjoint
// rectangles in bands of rows, with the five ways of combining two of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glanc {

// Half-open: the right column and the bottom row are outside.
struct RegionRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Rectangles sorted top to bottom, then left to right; within a band of rows they share top
// and bottom and do not touch.
struct MetaRegion {
  std::vector<RegionRect> rects;
};

// The combine modes, numbered as the metafile records number them.
enum class RegionOp : int { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// More rectangles than this in one region are refused: the operation leaves its target as it
// was (a region that big comes only from a hostile file).
constexpr size_t kMaxRegionRects = size_t(1) << 16;

MetaRegion RectRegion(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The union of any rectangles, overlapping or not, in any order; degenerate ones are dropped.
// False (out untouched) above kMaxRegionRects.
bool RegionOfRects(const std::vector<RegionRect>& rects, MetaRegion* out);
// a op b into out (which may be a or b). Copy gives b. False (out untouched) when the result
// would exceed kMaxRegionRects.
bool CombineRegions(const MetaRegion& a, const MetaRegion& b, RegionOp op, MetaRegion* out);
void OffsetRegion(MetaRegion* region, int32_t dx, int32_t dy);
// The smallest rectangle holding every pixel; all zero for an empty region.
RegionRect RegionBounds(const MetaRegion& region);
bool RegionContains(const MetaRegion& region, int32_t x, int32_t y);

}  // namespace glanc
