/*
 * Maps the rows from begin up to but not including end to palette indices, with a search object of
 * its own per call so that calls on separate threads can share one index.
 */
#include <vector>

#include "image/image.h"
#include "process/nearest_colour.h"
#include "process/quantize.h"
#include "process/row_reader.h"
#include "process/simd_clones.h"

namespace glanc {

GLANC_SIMD_CLONES void MapNearestRows(const ColourIndex& index, const Image* source, Image* out,
                                      int32_t begin, int32_t end) {
  NearestSearch search(index);
  std::vector<uint8_t> indices(static_cast<size_t>(source->width));
  for (int32_t y = begin; y < end; y++) {
    const uint8_t* p = RowAt(source, y);
    // One byte holds any index, as a table has at most 256 entries.
    for (int32_t x = 0; x < source->width; x++, p += 3)
      indices[size_t(x)] = uint8_t(search.Find(PackBgr(p)));
    WriteIndexRow(out, y, indices.data());
  }
}

}  // namespace glanc
