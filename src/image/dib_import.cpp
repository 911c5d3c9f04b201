/*
 * Turns a packed DIB into an Image: the header fields are read and judged first, then the
 * positions of masks, colour table and rows are worked out, and the pixels are copied last.
 * Nothing is allocated until the whole layout is known to fit in length. The picture is built in a
 * local OwnedImage and moved into the caller's image at the very end, which is how a refusal
 * leaves image as it was.
 */
#include "image/dib_import.h"

#include <cstring>

#include "base/byte_cursor.h"
#include "image/dib_pixels.h"
#include "image/image.h"
#include "image/image_transform.h"
#include "image/owned_image.h"

namespace glanc {
namespace {

// Gives 0 back so that a check can set the message and leave in one statement; message may be
// null.
int Refuse(std::string* message, const char* text) {
  if (message) *message = text;
  return 0;
}

}  // namespace

int ImageFromPackedDib(Image* image, const void* block, size_t length, std::string* message) {
  const auto* p = static_cast<const uint8_t*>(block);
  if (!p || length < kDibHeaderSize) return Refuse(message, "Invalid bitmap");
  // The 40 bytes every header starts with are there: no read below can fall short.
  ByteCursor c(p, length);
  const uint32_t header = c.get_le32();
  if (header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
    return Refuse(message, "Invalid bitmap");
  if (header > length) return Refuse(message, "Invalid bitmap");
  const int64_t width = static_cast<int32_t>(c.get_le32());
  const int64_t signed_height = static_cast<int32_t>(c.get_le32());
  c.skip(2);  // planes
  const uint32_t bpp = c.get_le16();
  const uint32_t compression = c.get_le32();
  c.skip(12);  // image size, resolution
  const uint32_t used = c.get_le32();
  c.skip(4);  // important colours
  // Held in 64 bits so that the lowest 32-bit value can be negated: -2147483648 becomes
  // 2147483648, which the next check refuses as above INT32_MAX.
  const int64_t height = signed_height < 0 ? -signed_height : signed_height;
  if (width <= 0 || height <= 0 || height > INT32_MAX) return Refuse(message, "Invalid bitmap");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Refuse(message, "Invalid bitmap");
  const bool fields = compression == 3;
  if (compression != 0 && !(fields && (bpp == 16 || bpp == 32)))
    return Refuse(message, "Unsupported bitmap compression");

  uint64_t offset = header;
  // Without bit fields a 32-bit pixel gets the layout IsPlain32 recognises, so PackedRowTo24 takes
  // its byte-copy path.
  PixelMasks masks = bpp == 32 ? MasksOf(0x00FF0000, 0x0000FF00, 0x000000FF) : Default16BitMasks();
  if (fields) {
    // A 40-byte header is followed by the three masks; the longer ones hold them.
    if (header == 40) {
      if (length < offset + 12) return Refuse(message, "Invalid bitmap");
      offset += 12;
    }
    // The cursor stands at byte 40 in either case: right behind a 40-byte header, or at the mask
    // fields inside a longer one. Only the first case moves offset.
    const uint32_t red = c.get_le32();
    const uint32_t green = c.get_le32();
    const uint32_t blue = c.get_le32();
    masks = MasksOf(red, green, blue);
  }
  uint64_t colours = 0;
  uint64_t table_bytes = 0;
  if (bpp <= 8) {
    // A count of 0 means a full table and a larger one is cut to it: at 4 bits both 0 and 20 give
    // 16 entries, 64 bytes.
    colours = used == 0 || used > (1u << bpp) ? (1u << bpp) : used;
    table_bytes = colours * 4;
  } else {
    table_bytes = uint64_t(used) * 4;  // a deeper bitmap's table is skipped
  }
  const uint64_t stride = RowStride(uint64_t(width), bpp);
  uint64_t stride_check = 0;
  if (!CheckImageSize(width, height, int32_t(bpp), &stride_check, nullptr))
    return Refuse(message, "Cannot create bitmap");
  // Each term is bounded: the header by length, the table by 2^34, the rows by the caps.
  if (offset + table_bytes + stride * uint64_t(height) > length)
    return Refuse(message, "Invalid bitmap");

  OwnedImage out;
  if (!CreateImage(out.get(), int32_t(width), int32_t(height), int32_t(bpp)))
    return Refuse(message, "Cannot create bitmap");
  const uint8_t* table = p + offset;
  const uint8_t* rows = table + table_bytes;
  if (bpp <= 8) {
    SetColourCount(out.get(), int32_t(colours));
    std::memcpy(out->palette, table, size_t(table_bytes));
    std::memcpy(out->bits, rows, size_t(stride * uint64_t(height)));
  } else if (bpp == 24) {
    std::memcpy(out->bits, rows, size_t(stride * uint64_t(height)));
  } else {
    for (int32_t y = 0; y < out->height; y++)
      PackedRowTo24(rows + stride * uint64_t(y), int(bpp / 8), out->width, masks,
                    RowAt(out.get(), y));
  }
  if (signed_height < 0) FlipImage(out.get());
  out.MoveTo(image);
  return 1;
}

}  // namespace glanc
