// Mapping a picture to a colour table with Floyd-Steinberg error diffusion.
#pragma once

#include <cstdint>
#include <vector>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// Maps every pixel of the 24-bit source to the nearest entry of table (1-256 entries) into
// out's indices, spreading each pixel's error to its neighbours: rows from the bottom of the
// picture up, alternately left to right and right to left, 7/16 ahead, 3/16, 5/16 and 1/16 on
// the next row. 0 when memory is short.
int DiffuseRows(const Image* source, const std::vector<uint32_t>& table, Image* out);

}  // namespace glanc
