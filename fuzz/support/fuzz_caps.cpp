// Linked into every fuzz target: pictures of more than 2^22 pixels are refused, as a lowered
// cap (glanc --max-pixels) refuses them. Up to the program's own cap they are legal, and a
// few header bytes can ask for one (a 33-byte TGA for 225 million pixels); filling and
// walking such a picture under the sanitizers takes longer than a unit may, without finding
// anything the smaller pictures do not.
#include <cstdint>

#include "image/image.h"

namespace {

[[maybe_unused]] const bool kCapped = (glanc::SetPixelCap(uint64_t(1) << 22), true);

}  // namespace
