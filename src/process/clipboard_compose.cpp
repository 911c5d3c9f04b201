/*
 * Cuts a rectangle out of a picture at its own depth, or lays two pictures against each other in a
 * new 24-bit one. Both jobs build into a local OwnedImage and move it to the caller's image as the
 * last step, so a failure leaves that image as it was. Pixels are addressed by stored row, which
 * counts from the bottom of the picture.
 */
#include "process/clipboard_compose.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/image.h"
#include "image/owned_image.h"
#include "process/row_reader.h"

namespace glanc {
namespace {

int Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return 0;
}

// Puts picture's rows as colours at column x, stored row y of the 24-bit out.
void Place(const Image* picture, Image* out, int32_t x, int32_t y) {
  // Nothing here checks bounds: picture placed at x, y must fit inside out, which JoinPictures
  // ensures by sizing out first.
  BgrRowReader reader(picture);
  std::vector<uint8_t> scratch(size_t(picture->width) * 3);
  for (int32_t r = 0; r < picture->height; r++) {
    const uint8_t* row = reader.Row(r, scratch.data());
    std::memcpy(RowAt(out, y + r) + size_t(x) * 3, row, size_t(picture->width) * 3);
  }
}

}  // namespace

int CopySelection(const Image* picture, const PixelRect& sel, Image* out, std::string* error) {
  if (!picture->dib) return Fail(error, "Not enough memory to copy!");
  OwnedImage copy;
  if (!CreateImage(copy.get(), sel.Width(), sel.Height(), picture->bpp))
    return Fail(error, "Not enough memory to copy!");
  if (picture->colours) {
    SetColourCount(copy.get(), picture->colours);
    std::memcpy(copy->palette, picture->palette, size_t(picture->palette_bytes));
  }
  copy->gray = picture->gray;
  copy->transparent = picture->transparent;
  copy->palette_alpha = picture->palette_alpha;
  // The rectangle's rows count from the top; its lowest row is the copy's stored row 0.
  const int32_t bottom = StoredRow(sel.y2, picture->height);
  if (picture->bpp == 24) {
    for (int32_t r = 0; r < copy->height; r++)
      std::memcpy(RowAt(copy.get(), r), RowAt(picture, bottom + r) + size_t(sel.x1) * 3,
                  size_t(copy->width) * 3);
  } else {
    // Below 24 bits pixels can share a byte, so column x1 need not start on one. The whole row is
    // unpacked to one index per byte and packed again from entry x1.
    std::vector<uint8_t> indices(size_t(picture->width));
    for (int32_t r = 0; r < copy->height; r++) {
      GetRowIndices(picture, bottom + r, indices.data());
      WriteIndexRow(copy.get(), r, indices.data() + sel.x1);
    }
  }
  copy.MoveTo(out);
  return 1;
}

int JoinPictures(const Image* current, const Image* pasted, PasteSide side, Image* result,
                 std::string* error) {
  if (!current->dib || !pasted->dib) return Fail(error, "Cannot create bitmap");
  const bool across = side == PasteSide::kLeft || side == PasteSide::kRight;
  // Summed in 64 bits so that two large sizes cannot wrap before the INT32_MAX check. Pasting 30 x
  // 80 to the left of 100 x 50 gives 130 x 80, with current at column 30 in stored rows 0 to 49
  // and black above it.
  const int64_t w =
      across ? int64_t(current->width) + pasted->width : std::max(current->width, pasted->width);
  const int64_t h = across ? std::max(current->height, pasted->height)
                           : int64_t(current->height) + pasted->height;
  OwnedImage out;
  // New pictures start zeroed: what neither picture covers stays black.
  if (w > INT32_MAX || h > INT32_MAX || !CreateImage(out.get(), int32_t(w), int32_t(h), 24))
    return Fail(error, "Cannot create bitmap");
  switch (side) {
    case PasteSide::kLeft:
      Place(pasted, out.get(), 0, 0);
      Place(current, out.get(), pasted->width, 0);
      break;
    case PasteSide::kRight:
      Place(current, out.get(), 0, 0);
      Place(pasted, out.get(), current->width, 0);
      break;
    case PasteSide::kAbove:  // the pasted picture on top: the higher stored rows
      Place(current, out.get(), 0, 0);
      Place(pasted, out.get(), 0, current->height);
      break;
    // The pasted picture takes the lowest stored rows, so current moves up by its height.
    case PasteSide::kBelow:
      Place(pasted, out.get(), 0, 0);
      Place(current, out.get(), 0, pasted->height);
      break;
  }
  out.MoveTo(result);
  return 1;
}

}  // namespace glanc
