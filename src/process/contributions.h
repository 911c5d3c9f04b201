// Contribution tables: for every destination sample, the source samples and 16.16 fixed-point
// weights that make it. Built once per resample and per zoom level of the view.
#pragma once

#include <cstdint>
#include <vector>

namespace glanc {

constexpr int32_t kWeightOne = 65536;  // 1.0 in 16 fraction bits
constexpr int32_t kTapLanes = 8;

// Every entry has the same number of taps, so the pairs lie in two flat arrays: entry i's
// taps are [i * taps, (i + 1) * taps). Each entry's weights sum to exactly kWeightOne and the
// sum of their magnitudes stays below 8 x kWeightOne (the kernels reach about 2.2), so a
// weighted sum of 12-bit values fits 32 bits.
struct ContributionTable {
  int32_t destination_size = 0;
  int32_t source_size = 0;
  int32_t taps = 0;
  std::vector<int32_t> index;   // source sample of each tap, 0..source_size-1
  std::vector<int32_t> weight;  // weight of each tap
  // Per entry: its first source index when the taps are consecutive samples (no mirrored
  // edge), else -1; the pixel loops take a faster path for those.
  std::vector<int32_t> run_start;
  // The weights again with each entry padded with zero weights to padded_taps, a multiple
  // of kTapLanes, for the vector loops.
  int32_t padded_taps = 0;
  std::vector<int32_t> padded_weight;

  const int32_t* IndexOf(int32_t i) const { return index.data() + int64_t(i) * taps; }
  const int32_t* WeightOf(int32_t i) const { return weight.data() + int64_t(i) * taps; }
};

// Builds the table for destination_size samples from source_size samples with kernel
// (an index at or beyond the kernel table takes the last kernel). 0 when a size is below 1,
// the kernel is negative or the table would be too large for memory.
int BuildContributions(int32_t destination_size, int32_t source_size, int kernel,
                       ContributionTable* table);

}  // namespace glanc
