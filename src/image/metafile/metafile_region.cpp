/*
 * Combines pixel regions by sweeping down the rows. Sweep cuts both operands at every top and
 * bottom edge, so that within one band each rectangle is either fully present or absent. For each
 * band it merges every operand's rectangles into x spans, combines the two span lists by the
 * requested mode and appends the outcome as rectangles. Equal bands that touch are joined, which
 * keeps regions in the banded, disjoint form the header describes. The result is built aside and
 * stored at the end, so a refused operation leaves its target alone.
 */
#include "image/metafile/metafile_region.h"

#include <algorithm>

namespace glanc {
namespace {

// Canvas coordinates never come near these; offsets saturate here so sums cannot overflow.
constexpr int64_t kCoordLimit = int64_t(1) << 30;

// The sum arrives in 64 bits, so 2000000000 + 2000000000 clamps to 1073741824 instead of wrapping
// negative.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

struct Span {
  int32_t left, right;
};

// The x spans covered by the active rectangles, merged and sorted.
void MergedSpans(const std::vector<const RegionRect*>& active, std::vector<Span>* out) {
  out->clear();
  for (const RegionRect* r : active) out->push_back({r->left, r->right});
  std::sort(out->begin(), out->end(), [](const Span& a, const Span& b) { return a.left < b.left; });
  // The merge compacts in place: n counts finished spans and never passes the span being read.
  size_t n = 0;
  for (const Span& s : *out) {
    // Spans that merely touch are joined too, so [0,5) and [5,9) become [0,9). Sorting by left
    // edge makes it enough to compare with the last finished span.
    if (n > 0 && s.left <= (*out)[n - 1].right)
      (*out)[n - 1].right = std::max((*out)[n - 1].right, s.right);
    else
      (*out)[n++] = s;
  }
  out->resize(n);
}

bool Keep(bool in_a, bool in_b, RegionOp op) {
  switch (op) {
    case RegionOp::And:
      return in_a && in_b;
    case RegionOp::Or:
      return in_a || in_b;
    case RegionOp::Xor:
      return in_a != in_b;
    case RegionOp::Diff:
      return in_a && !in_b;
    case RegionOp::Copy:
      return in_b;
  }
  // A value outside the five modes keeps no span, so such a combination comes out empty.
  return false;
}

// Spans of one band: a op b, walking the edges of both.
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, RegionOp op,
                  std::vector<Span>* out) {
  out->clear();
  // Membership in a and b can change only at an edge, so testing each interval between
  // neighbouring edges is enough. For [0,10) Diff [4,6) the edges are 0, 4, 6, 10: [0,4) and
  // [6,10) stay and [4,6) goes.
  std::vector<int32_t> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  // Both indices only move forward, which relies on each input being sorted and disjoint, as
  // MergedSpans leaves it.
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < xs.size(); k++) {
    const int32_t x0 = xs[k], x1 = xs[k + 1];
    while (ia < a.size() && a[ia].right <= x0) ia++;
    while (ib < b.size() && b[ib].right <= x0) ib++;
    const bool in_a = ia < a.size() && a[ia].left <= x0;
    const bool in_b = ib < b.size() && b[ib].left <= x0;
    if (!Keep(in_a, in_b, op)) continue;
    // Kept intervals that meet are joined again, because an edge of either operand may have split
    // a continuous span.
    if (!out->empty() && out->back().right == x0)
      out->back().right = x1;
    else
      out->push_back({x0, x1});
  }
}

// The rectangles of one operand in order of their tops, and those covering the current band.
struct Operand {
  // These point into the caller's vector, which must stay unchanged until the sweep is over.
  std::vector<const RegionRect*> by_top;
  size_t next = 0;
  std::vector<const RegionRect*> active;

  explicit Operand(const std::vector<RegionRect>& rects) {
    // Rectangles without area are left out here, so they add no band edges either.
    for (const RegionRect& r : rects)
      if (r.left < r.right && r.top < r.bottom) by_top.push_back(&r);
    std::sort(by_top.begin(), by_top.end(),
              [](const RegionRect* a, const RegionRect* b) { return a->top < b->top; });
  }
  // Every rectangle spans a band whole, because the bands are cut at every top and bottom.
  void Enter(int32_t y) {
    // Calls must come with rising y, since next never steps back. A rectangle whose bottom equals
    // y has already ended, as the bottom row is outside.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [y](const RegionRect* r) { return r->bottom <= y; }),
                 active.end());
    while (next < by_top.size() && by_top[next]->top <= y) active.push_back(by_top[next++]);
  }
};

bool Sweep(const std::vector<RegionRect>& a, const std::vector<RegionRect>& b, RegionOp op,
           MetaRegion* out) {
  Operand oa(a), ob(b);
  std::vector<int32_t> ys;
  for (const Operand* o : {&oa, &ob})
    for (const RegionRect* r : o->by_top) ys.insert(ys.end(), {r->top, r->bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<RegionRect> result;
  std::vector<Span> sa, sb, band, previous;
  // These describe the last band written, so that an equal band directly below can extend it.
  size_t previous_start = 0;  // first rectangle of the band above
  int32_t previous_bottom = 0;
  bool have_previous = false;
  for (size_t i = 0; i + 1 < ys.size(); i++) {
    const int32_t y0 = ys[i], y1 = ys[i + 1];
    oa.Enter(y0);
    ob.Enter(y0);
    MergedSpans(oa.active, &sa);
    MergedSpans(ob.active, &sb);
    CombineSpans(sa, sb, op, &band);
    // A gap ends the run, and the next filled band starts new rectangles.
    if (band.empty()) {
      have_previous = false;
      continue;
    }
    // A band like the one right above it only lengthens that one's rectangles.
    if (have_previous && previous_bottom == y0 && band.size() == previous.size() &&
        std::equal(band.begin(), band.end(), previous.begin(), [](const Span& p, const Span& q) {
          return p.left == q.left && p.right == q.right;
        })) {
      // From previous_start to the end lies exactly the band above, as nothing was added since.
      // Rows 0 to 5 and 5 to 8 with the same spans end as one set of rectangles with bottom 8.
      for (size_t k = previous_start; k < result.size(); k++) result[k].bottom = y1;
      previous_bottom = y1;
      continue;
    }
    // Checked before appending, so the result never grows past the limit.
    if (result.size() + band.size() > kMaxRegionRects) return false;
    previous_start = result.size();
    for (const Span& s : band) result.push_back({s.left, y0, s.right, y1});
    previous = band;
    previous_bottom = y1;
    have_previous = true;
  }
  out->rects = std::move(result);
  return true;
}

}  // namespace

MetaRegion RectRegion(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  MetaRegion r;
  // Corners may come in either order: (10, 5, 2, 9) gives left 2, top 5, right 10, bottom 9. Equal
  // edges give an empty region.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left < right && top < bottom) r.rects.push_back({left, top, right, bottom});
  return r;
}

bool RegionOfRects(const std::vector<RegionRect>& rects, MetaRegion* out) {
  if (rects.size() > kMaxRegionRects) return false;
  // A union with nothing turns arbitrary rectangles into the sorted, disjoint bands.
  return Sweep(rects, {}, RegionOp::Or, out);
}

bool CombineRegions(const MetaRegion& a, const MetaRegion& b, RegionOp op, MetaRegion* out) {
  if (op == RegionOp::Copy) {
    // When out is b itself the copy is already in place.
    if (out != &b) *out = b;
    return true;
  }
  // The separate result lets out be a or b, both of which the sweep still reads.
  MetaRegion result;
  if (!Sweep(a.rects, b.rects, op, &result)) return false;
  *out = std::move(result);
  return true;
}

void OffsetRegion(MetaRegion* region, int32_t dx, int32_t dy) {
  for (RegionRect& r : region->rects) {
    r.left = Saturate(int64_t(r.left) + dx);
    r.right = Saturate(int64_t(r.right) + dx);
    r.top = Saturate(int64_t(r.top) + dy);
    r.bottom = Saturate(int64_t(r.bottom) + dy);
  }
}

RegionRect RegionBounds(const MetaRegion& region) {
  if (region.rects.empty()) return {};
  // Starting from a real rectangle rather than zeros keeps the origin from being drawn into the
  // bounds.
  RegionRect b = region.rects.front();
  for (const RegionRect& r : region.rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool RegionContains(const MetaRegion& region, int32_t x, int32_t y) {
  for (const RegionRect& r : region.rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

}  // namespace glanc
