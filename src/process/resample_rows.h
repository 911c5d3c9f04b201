// The resampler's pixel loops, in 8-lane vector form: the horizontal filtering of one source
// row and the vertical combination of filtered rows. Used by resampler.cpp only.
#pragma once

#include <cstdint>

#include "process/contributions.h"

namespace glanc {

// The horizontal pass keeps 4 fraction bits of each filtered value (still clamped to
// 0..255): rounding it to a byte before the vertical pass would truncate twice and drift
// from the exact result by up to two levels.
constexpr int kMidBits = 4;
constexpr int32_t kMidMax = 255 << kMidBits;

// Filters destination columns [x0, x0 + width) of one source row given as channel planes
// (each source_size values plus kTapLanes zeros) into out, channels values per column.
void FilterPlanes(const ContributionTable& h, const int32_t* const* planes, int channels,
                  int32_t x0, int32_t width, int16_t* out);

// acc[x] = sum over k of weights[k] x rows[k][x] for x in [0, n); n is a multiple of
// kTapLanes and the rows hold n values.
void SumRows(const int32_t* weights, const int16_t* const* rows, int32_t taps, int32_t n,
             int32_t* acc);

}  // namespace glanc
