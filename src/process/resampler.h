// The two-pass filtered resampler. Each destination row is made from horizontally filtered
// source rows kept in a small ring (each source row is filtered once per band), then
// combined vertically. The same tables and band renderer serve the Resample operation and
// the view's filtered zoom, which renders only the rectangle it paints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/contributions.h"

namespace glanc {

// The pair of tables for one source size, destination size and kernel.
struct ZoomTables {
  ContributionTable horizontal;  // destination columns from source columns
  ContributionTable vertical;    // destination rows from source rows, both in storage order
  int32_t margin = 0;            // (taps of a horizontal entry + 1) / 2
};

// 1, or 0 when a size is below 1, the kernel is negative or memory is short.
int BuildZoomTables(int32_t source_width, int32_t source_height, int32_t width, int32_t height,
                    int kernel, ZoomTables* tables);

// True when the resampled picture is an 8-bit gray one: a 1-bit source whose two colours
// are gray. Only one channel is filtered then.
bool ResamplesToGray(const Image* source);

// How a band's pixels are written: kNative as the destination Image's rows hold them (blue,
// green, red; one byte for a gray result), kBgrx32 as four bytes blue, green, red, 255.
enum class BandPixels { kNative, kBgrx32 };

struct BandTarget {
  uint8_t* pixels = nullptr;  // the band's first row (destination row y)
  ptrdiff_t stride = 0;       // bytes from destination row y to row y + 1; may be negative
  BandPixels format = BandPixels::kNative;
};

// Renders destination columns [x, x + width) of rows [y, y + height) (storage order, row 0
// at the bottom) from source through tables made for the source's size. 1, or 0 when the
// rectangle is outside the tables or memory is short.
int RenderBand(const ZoomTables& tables, const Image* source, int32_t x, int32_t y, int32_t width,
               int32_t height, const BandTarget& target);

// result becomes source resampled to width x height with kernel, 24 bits per pixel (8-bit
// gray for a gray 1-bit source); alpha and transparency are not carried over. Runs on the
// worker threads in bands of rows; the bytes do not depend on the thread count. 0 with the
// reason in error: a size below 1, an empty source, a negative kernel, short memory.
int Resample(const Image* source, int kernel, int32_t width, int32_t height, Image* result,
             std::string* error);

}  // namespace glanc
