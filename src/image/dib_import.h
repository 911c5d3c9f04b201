// A packed device-independent bitmap from outside the program (the clipboard, a scanner)
// made into an Image.
#pragma once

#include <cstddef>
#include <string>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// Reads the header (40, 52, 56, 108 or 124 bytes), the colour table and the rows of block,
// every part checked against length. 1, 4, 8 and 24 bits are copied as they stand; 16- and
// 32-bit pixels, with or without bit fields, become 24-bit. Top-down rows (a negative
// height) are turned bottom-up. 0 with a message when the block is not such a bitmap, is
// shorter than its header says or memory is short; image is then unchanged.
int ImageFromPackedDib(Image* image, const void* block, size_t length, std::string* message);

}  // namespace glanc
