// The nearest entry of a colour table to a colour: squared distance over red, green and blue,
// ties to the lowest index. Tables of 32 entries or more get two structures:
// - candidate lists over a 32 x 32 x 32 grid of boxes (top 5 bits of each channel): a box
//   lists, in table order, every entry that is the nearest (or tied nearest) to some colour
//   in it, so a search is a short scan. A box's list is made the first time a colour falls
//   into it, by whichever thread asks first.
// - for the few boxes whose list would be long, an 8 x 8 x 8 grid of cells (top 3 bits) with
//   the bounding box of each cell's colours, so a search visits only the cells that could
//   hold something nearer than what it found.
// The answer is always the exact one a full scan gives.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace glanc {

// Squared distance of two 0x00RRGGBB colours.
inline int32_t ColourDistance(uint32_t a, uint32_t b) {
  int32_t dr = int32_t((a >> 16) & 255) - int32_t((b >> 16) & 255);
  int32_t dg = int32_t((a >> 8) & 255) - int32_t((b >> 8) & 255);
  int32_t db = int32_t(a & 255) - int32_t(b & 255);
  return dr * dr + dg * dg + db * db;
}

// The full scan: the first entry at the smallest distance. n must be at least 1.
int LinearNearest(const uint32_t* table, int n, uint32_t colour);

// The grids over one table. Once built, any number of NearestSearch objects on any threads
// may share it: the candidate lists it makes on demand are published atomically.
class ColourIndex {
 public:
  static constexpr int kGridLimit = 32;  // smaller tables are scanned linearly
  static constexpr int kListLimit = 16;  // longer candidate lists use the cell search

  // table: n entries 0x00RRGGBB, 1 <= n <= 256 (the table is copied).
  void Build(const uint32_t* table, int n);
  int size() const { return static_cast<int>(table_.size()); }
  const uint32_t* table() const { return table_.data(); }

 private:
  friend class NearestSearch;
  struct Entry {
    uint32_t colour;
    int32_t index;
  };
  // A box's list: the entries' colours with their index in the top byte, in table order,
  // the rest of the slots filled with copies of the first. One cache line.
  struct alignas(64) Candidates {
    uint32_t entry[kListLimit];
  };
  // Per box: not made, being made by some thread, made, made and too long for a list.
  static constexpr uint8_t kUnmade = 0, kMaking = 1, kMade = 2, kLong = 3;

  static size_t BoxOf(uint32_t c) {
    return size_t((c >> 19) & 31) << 10 | size_t((c >> 11) & 31) << 5 | size_t((c >> 3) & 31);
  }
  // Fills list with the candidates of box (the top 5 bits of red, green and blue); false
  // when there are more than kListLimit.
  bool MakeCandidates(size_t box, Candidates* list) const;

  std::vector<uint32_t> table_;
  std::unique_ptr<Candidates[]> lists_;            // 32768 boxes
  std::unique_ptr<std::atomic<uint8_t>[]> state_;  // per box
  std::vector<Entry> entries_;                     // grouped by cell, in table order within a cell
  int32_t start_[513] = {};   // cell c holds entries_[start_[c] .. start_[c + 1])
  uint8_t low_[512][3] = {};  // per cell: bounding box of its colours, red, green, blue
  uint8_t high_[512][3] = {};
};

// One thread's searches over a shared index, with the memos that make repeated colours
// cheap: the last query and, for the cell search, the last query of each cell and a small
// cache of recent answers.
class NearestSearch {
 public:
  explicit NearestSearch(const ColourIndex& index);
  // Inline for the pixel loops: the common case is one short list scan.
  int Find(uint32_t colour) {
    colour &= 0xFFFFFF;
    if (colour == last_colour_) return last_index_;
    int found = -1;
    if (index_.lists_) {
      const size_t box = ColourIndex::BoxOf(colour);
      if (index_.state_[box].load(std::memory_order_acquire) == ColourIndex::kMade)
        found = ScanList(index_.lists_[box], colour);
    }
    if (found < 0) found = SlowFind(colour);
    last_colour_ = colour;
    last_index_ = found;
    return found;
  }

 private:
  // The nearest entry of list. Distance and index make one key: the smallest key is the
  // nearest entry and, of tied ones, the lowest index (distances are below 2^18, so the key
  // fits). A fixed count without branches, so the compiler can use vectors.
  static int ScanList(const ColourIndex::Candidates& list, uint32_t colour) {
    const int32_t r = int32_t(colour >> 16 & 255), g = int32_t(colour >> 8 & 255),
                  b = int32_t(colour & 255);
    uint32_t best = UINT32_MAX;
    for (int i = 0; i < ColourIndex::kListLimit; i++) {
      const uint32_t e = list.entry[i];
      const int32_t dr = int32_t(e >> 16 & 255) - r, dg = int32_t(e >> 8 & 255) - g,
                    db = int32_t(e & 255) - b;
      best = std::min(best, uint32_t(dr * dr + dg * dg + db * db) << 8 | e >> 24);
    }
    return int(best & 255);
  }
  // Tables too small for the grids, boxes whose list is not made yet or too long.
  int SlowFind(uint32_t colour);
  // The nearest by the box's candidate list, made now; -1 when the list is too long.
  int ListFind(uint32_t colour);
  // The nearest by the cell grid, through the memos.
  int CellFind(uint32_t colour);
  void Visit(int cell, uint32_t colour);
  int GridFind(uint32_t colour);

  const ColourIndex& index_;
  uint32_t last_colour_ = 0xFFFFFFFF;  // no 24-bit colour matches this
  int32_t last_index_ = 0;
  uint32_t memo_colour_[512];
  int32_t memo_index_[512];
  uint32_t stamp_[512] = {};
  uint32_t query_ = 0;
  int32_t best_distance_ = 0;
  int32_t best_index_ = 0;
  static constexpr int kCacheBits = 12;
  static constexpr uint32_t kCached = 0x01000000;
  std::vector<uint32_t> cache_key_;  // colour | kCached; 0 for an empty slot
  std::vector<uint8_t> cache_index_;
};

}  // namespace glanc
