// The pictures the clipboard commands exchange: the copy of the selected area, the packed
// bitmap block handed to the clipboard, and the join of the clipboard's picture to a side of
// the current one ("Paste to left", "to right", "above", "below").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/selection.h"

namespace glanc {

// out becomes the selected area of picture (same depth and colour table, the pixels the user
// sees in the rectangle). 0 with "Not enough memory to copy!" when memory is short.
int CopySelection(const Image* picture, const PixelRect& selection, Image* out, std::string* error);

// The packed device-independent bitmap of a picture (header, colour table, rows) as the
// clipboard takes it: the picture's own block.
inline const uint8_t* PackedDib(const Image* picture) {
  return picture->dib;
}
inline size_t PackedDibSize(const Image* picture) {
  return picture->dib ? picture->block_size : 0;
}

enum class PasteSide { kLeft, kRight, kAbove, kBelow };

// result becomes a 24-bit picture holding current and pasted side by side (bottom edges
// level) or one above the other (left edges level); the area neither covers is black. No
// alpha plane, no transparent colour. 0 with "Cannot create bitmap".
int JoinPictures(const Image* current, const Image* pasted, PasteSide side, Image* result,
                 std::string* error);

}  // namespace glanc
