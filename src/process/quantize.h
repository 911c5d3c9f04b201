// The three palette builders behind colour reduction. Each makes a table of at most the
// asked number of colours from a 24-bit picture and brings its own way of mapping pixels to
// it without error diffusion; the reduction itself (reduce.h) chooses between that mapping and
// error diffusion.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

enum QuantizeMethod { kNeuralNet = 0, kOctree = 1, kWu = 2 };

struct Quantized {
  std::vector<uint32_t> table;  // 0x00RRGGBB; at most the asked count, at least one entry
  // Maps rows [begin, end) of the source into out's indices (out has the source's size and a
  // palette depth). Calls on different rows may run at once.
  std::function<void(const Image* source, Image* out, int32_t begin, int32_t end)> map;
};

// source must be a 24-bit picture. 1, or 0 when memory is short.
int BuildWuPalette(const Image* source, int colours, Quantized* result);
int BuildOctreePalette(const Image* source, int colours, Quantized* result);
// factor: sampling factor 1..30 (about one pixel in factor is learned from).
int BuildNeuralPalette(const Image* source, int colours, int factor, Quantized* result);

class ColourIndex;
// The plain mapping through the exact nearest-colour search, for builders without their own.
void MapNearestRows(const ColourIndex& index, const Image* source, Image* out, int32_t begin,
                    int32_t end);

}  // namespace glanc
