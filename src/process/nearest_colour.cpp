#include "process/nearest_colour.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace glanc {
namespace {

// Packs the top 3 bits of red, green and blue into a cell number from 0 to 511: 0xFF8020 gives 7,
// 4 and 1, so 7 * 64 + 4 * 8 + 1 = 481.
int CellOf(uint32_t c) {
  return int((c >> 21) & 7) << 6 | int((c >> 13) & 7) << 3 | int((c >> 5) & 7);
}

uint32_t Channel(uint32_t c, int k) {
  return (c >> (16 - 8 * k)) & 255;  // k: 0 red, 1 green, 2 blue
}

constexpr int kBoxes = 32 * 32 * 32;

}  // namespace

int LinearNearest(const uint32_t* table, int n, uint32_t colour) {
  int best = 0;
  int32_t best_d = INT32_MAX;
  for (int i = 0; i < n; i++) {
    int32_t d = ColourDistance(table[i], colour);
    // The strict comparison keeps the lowest index on a tie, and a distance of 0 ends the scan
    // because nothing can beat it.
    if (d < best_d) {
      best_d = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

void ColourIndex::Build(const uint32_t* table, int n) {
  table_.assign(table, table + n);
  for (uint32_t& c : table_) c &= 0xFFFFFF;
  entries_.clear();
  std::memset(start_, 0, sizeof(start_));
  lists_.reset();
  state_.reset();
  if (n < kGridLimit) return;
  lists_ = std::make_unique_for_overwrite<Candidates[]>(size_t(kBoxes));
  state_ = std::make_unique<std::atomic<uint8_t>[]>(size_t(kBoxes));
  for (int b = 0; b < kBoxes; b++) state_[size_t(b)].store(kUnmade, std::memory_order_relaxed);
  int32_t count[512] = {};
  for (int i = 0; i < n; i++) count[CellOf(table[i])]++;
  for (int c = 0; c < 512; c++) start_[c + 1] = start_[c] + count[c];
  entries_.resize(size_t(n));
  int32_t fill[512];
  std::memcpy(fill, start_, sizeof(fill));
  for (int c = 0; c < 512; c++)
    for (int k = 0; k < 3; k++) {
      low_[c][k] = 255;
      high_[c][k] = 0;
    }
  for (int i = 0; i < n; i++) {
    const int c = CellOf(table[i]);
    entries_[size_t(fill[c]++)] = Entry{table[i] & 0xFFFFFF, i};
    for (int k = 0; k < 3; k++) {
      uint8_t v = uint8_t(Channel(table[i], k));
      low_[c][k] = std::min(low_[c][k], v);
      high_[c][k] = std::max(high_[c][k], v);
    }
  }
  // Within a cell by green, then index: a search walks out from the query's green and stops
  // where the green difference alone exceeds the best distance.
  for (int c = 0; c < 512; c++)
    std::sort(entries_.begin() + start_[c], entries_.begin() + start_[c + 1],
              [](const Entry& a, const Entry& b) {
                const uint32_t ga = Channel(a.colour, 1), gb = Channel(b.colour, 1);
                return ga != gb ? ga < gb : a.index < b.index;
              });
}

// An entry can be the nearest to some colour of the box only if its nearest point of the
// box is no farther than the farthest point of the box is from some other entry: whatever
// entry is nearest to a colour c lies within that entry's farthest distance of c. Entries
// tied at the nearest distance pass the same test, so the lowest index is among them.
bool ColourIndex::MakeCandidates(size_t box, Candidates* list) const {
  const int32_t low[3] = {int32_t(box >> 10 & 31) * 8, int32_t(box >> 5 & 31) * 8,
                          int32_t(box & 31) * 8};
  const size_t n = table_.size();
  int32_t near[256];
  int32_t farthest_best = INT32_MAX;
  for (size_t i = 0; i < n; i++) {
    int32_t dmin = 0, dmax = 0;
    for (int k = 0; k < 3; k++) {
      const int32_t v = int32_t(Channel(table_[i], k));
      const int32_t below = low[k] - v, above = v - (low[k] + 7);
      const int32_t dn = below > 0 ? below : above > 0 ? above : 0;
      const int32_t df = std::max(std::abs(below), std::abs(above));
      dmin += dn * dn;
      dmax += df * df;
    }
    near[i] = dmin;
    farthest_best = std::min(farthest_best, dmax);
  }
  int count = 0;
  for (size_t i = 0; i < n; i++) {
    if (near[i] > farthest_best) continue;
    if (count == kListLimit) return false;
    list->entry[count++] = table_[i] | uint32_t(i) << 24;
  }
  for (int k = count; k < kListLimit; k++) list->entry[k] = list->entry[0];
  return true;
}

NearestSearch::NearestSearch(const ColourIndex& index) : index_(index) {
  std::fill(std::begin(memo_colour_), std::end(memo_colour_), 0xFFFFFFFF);
  std::fill(std::begin(memo_index_), std::end(memo_index_), 0);
  cache_key_.assign(size_t(1) << kCacheBits, 0);
  cache_index_.assign(size_t(1) << kCacheBits, 0);
}

void NearestSearch::Visit(int cell, uint32_t colour) {
  // GridFind can reach a cell twice, from the neighbourhood and from the rings; the stamp lets it
  // be examined once per query.
  if (stamp_[cell] == query_) return;
  stamp_[cell] = query_;
  const int32_t begin = index_.start_[cell];
  const int32_t end = index_.start_[cell + 1];
  if (begin == end) return;
  // The distance to the cell's bounding box is a lower bound for all its entries.
  int32_t bound = 0;
  for (int k = 0; k < 3; k++) {
    int32_t v = int32_t(Channel(colour, k));
    int32_t d = v < index_.low_[cell][k]    ? index_.low_[cell][k] - v
                : v > index_.high_[cell][k] ? v - index_.high_[cell][k]
                                            : 0;
    bound += d * d;
  }
  // An equal bound goes on, since a tie may hold a lower index. With red 10 against a box starting
  // at 40 the bound is at least 900, so a best of 800 skips the cell.
  if (bound > best_distance_) return;
  const ColourIndex::Entry* entries = index_.entries_.data();
  auto consider = [&](const ColourIndex::Entry& entry) {
    const int32_t d = ColourDistance(entry.colour, colour);
    if (d < best_distance_ || (d == best_distance_ && entry.index < best_index_)) {
      best_distance_ = d;
      best_index_ = entry.index;
    }
  };
  if (end - begin <= 4) {
    for (int32_t e = begin; e < end; e++) consider(entries[e]);
    return;
  }
  const int32_t g = int32_t(Channel(colour, 1));
  const ColourIndex::Entry* first = std::lower_bound(
      entries + begin, entries + end, g,
      [](const ColourIndex::Entry& a, int32_t v) { return int32_t(Channel(a.colour, 1)) < v; });
  for (const ColourIndex::Entry* p = first; p < entries + end; p++) {
    const int32_t dg = int32_t(Channel(p->colour, 1)) - g;
    // With green 100 and a best of 25, the walk still considers 105 and ends at 106, where 36
    // exceeds 25.
    if (dg * dg > best_distance_) break;
    consider(*p);
  }
  for (const ColourIndex::Entry* p = first; p > entries + begin;) {
    --p;
    const int32_t dg = g - int32_t(Channel(p->colour, 1));
    if (dg * dg > best_distance_) break;
    consider(*p);
  }
}

int NearestSearch::GridFind(uint32_t colour) {
  if (++query_ == 0) {  // the stamps wrapped: start them again
    std::fill(std::begin(stamp_), std::end(stamp_), 0);
    query_ = 1;
  }
  best_distance_ = INT32_MAX;
  best_index_ = INT32_MAX;
  int axis[3], lo[3], hi[3];
  int gap = 32;
  for (int k = 0; k < 3; k++) {
    const int v = int(Channel(colour, k));
    // A value of 100 lies in cell 3 at offset 4: only cell 2 is near enough to try early, and the
    // gap to the closest other cell is 5. Offsets 9 to 22 try both sides.
    const int low5 = v & 31;
    axis[k] = v >> 5;
    // Near a cell's edge the neighbour on that side is the likely home of the answer.
    lo[k] = low5 <= 22 ? axis[k] - 1 : axis[k];
    hi[k] = low5 >= 9 ? axis[k] + 1 : axis[k];
    lo[k] = std::max(lo[k], 0);
    hi[k] = std::min(hi[k], 7);
    gap = std::min(gap, std::min(low5 + 1, 32 - low5));
  }
  // The colour's own cell first: what it finds prunes the others.
  Visit(axis[0] << 6 | axis[1] << 3 | axis[2], colour);
  // This early pass only tightens the best distance; the rings below make the answer exact.
  for (int r = lo[0]; r <= hi[0]; r++)
    for (int g = lo[1]; g <= hi[1]; g++)
      for (int b = lo[2]; b <= hi[2]; b++) Visit(r << 6 | g << 3 | b, colour);
  // Rings of cells at growing distance: a cell radius rad away lies at least
  // (rad - 1) * 32 + gap from the colour on some axis; once that exceeds the best, stop.
  for (int rad = 1; rad <= 7; rad++) {
    // With a gap of 5, ring 2 is at least 37 away, so a best below 1369 ends the search; at
    // exactly 1369 it goes on, for ties.
    const int32_t bound = (rad - 1) * 32 + gap;
    if (bound * bound > best_distance_) break;
    const int r0 = std::max(axis[0] - rad, 0), r1 = std::min(axis[0] + rad, 7);
    const int g0 = std::max(axis[1] - rad, 0), g1 = std::min(axis[1] + rad, 7);
    const int b0 = std::max(axis[2] - rad, 0), b1 = std::min(axis[2] + rad, 7);
    for (int r = r0; r <= r1; r++)
      for (int g = g0; g <= g1; g++) {
        const bool edge_rg = std::abs(r - axis[0]) == rad || std::abs(g - axis[1]) == rad;
        for (int b = b0; b <= b1; b++) {
          if (!edge_rg && std::abs(b - axis[2]) != rad) {
            b = axis[2] + rad - 1;  // jump over the inside of the ring
            continue;
          }
          Visit(r << 6 | g << 3 | b, colour);
        }
      }
  }
  return best_index_;
}

int NearestSearch::ListFind(uint32_t colour) {
  const size_t box = ColourIndex::BoxOf(colour);
  ColourIndex::Candidates made;
  const bool listed = index_.MakeCandidates(box, &made);
  // Kept for every search unless another thread is making the same list at this moment.
  uint8_t expected = ColourIndex::kUnmade;
  if (index_.state_[box].compare_exchange_strong(expected, ColourIndex::kMaking,
                                                 std::memory_order_relaxed)) {
    if (listed) index_.lists_[box] = made;
    index_.state_[box].store(listed ? ColourIndex::kMade : ColourIndex::kLong,
                             std::memory_order_release);
  }
  return listed ? ScanList(made, colour) : -1;
}

int NearestSearch::CellFind(uint32_t colour) {
  const int cell = CellOf(colour);
  if (memo_colour_[cell] == colour) return memo_index_[cell];
  int found;
  const uint32_t slot = (colour * 2654435761u) >> (32 - kCacheBits);
  if (cache_key_[slot] == (colour | kCached)) {
    found = cache_index_[slot];
  } else {
    found = GridFind(colour);
    cache_key_[slot] = colour | kCached;
    cache_index_[slot] = uint8_t(found);
  }
  memo_colour_[cell] = colour;
  memo_index_[cell] = found;
  return found;
}

int NearestSearch::SlowFind(uint32_t colour) {
  const int n = index_.size();
  if (n < ColourIndex::kGridLimit) return LinearNearest(index_.table(), n, colour);
  const size_t box = ColourIndex::BoxOf(colour);
  if (index_.state_[box].load(std::memory_order_acquire) != ColourIndex::kLong) {
    const int found = ListFind(colour);
    if (found >= 0) return found;
  }
  return CellFind(colour);
}

}  // namespace glanc
