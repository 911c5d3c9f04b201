// The nearest entry of a colour table to a colour: squared distance over red, green and blue,
// ties to the lowest index. Tables of 32 entries or more are indexed by an 8 x 8 x 8 grid of
// cells (top 3 bits of each channel) with the bounding box of each cell's colours, so a search
// visits only the cells that could hold something nearer than what it found. The answer is
// always the exact one a full scan gives.
#pragma once

#include <cstdint>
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

// The grid over one table. Read-only once built, so any number of NearestSearch objects
// on any threads may share it.
class ColourIndex {
 public:
  static constexpr int kGridLimit = 32;  // smaller tables are scanned linearly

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
  std::vector<uint32_t> table_;
  std::vector<Entry> entries_;  // grouped by cell, in table order within a cell
  int32_t start_[513] = {};     // cell c holds entries_[start_[c] .. start_[c + 1])
  uint8_t low_[512][3] = {};    // per cell: bounding box of its colours, red, green, blue
  uint8_t high_[512][3] = {};
};

// One thread's searches over a shared index, with the memos that make repeated colours
// cheap: the last query, the last query of each cell and a small cache of recent answers.
class NearestSearch {
 public:
  explicit NearestSearch(const ColourIndex& index);
  int Find(uint32_t colour);

 private:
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
