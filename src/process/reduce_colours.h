// The colour reduction every writer calls to reach a depth its format holds: Wu's quantizer
// without error diffusion.
#pragma once

#include <cstdint>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// destination becomes a bpp-bit palette picture (1, 4 or 8) of source; an alpha plane of the
// source is carried over. 1, or 0 when memory is short or bpp is not a palette depth. The
// programs make it the picture model's ReduceColours (the CodecIo and plug-in service):
// SetColourReducer(WuReduceColours).
int WuReduceColours(Image* destination, const Image* source, int32_t bpp);

}  // namespace glanc
