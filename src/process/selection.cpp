/*
 * Turns two dragged corners into an ordered, inclusive rectangle inside the picture, and carries
 * it to and from the host's four corner fields, where four zeros stand for no selection.
 */
#include "process/selection.h"

#include <algorithm>

namespace glanc {

bool NormalizeSelection(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t width,
                        int32_t height, PixelRect* out) {
  if (width <= 0 || height <= 0 || (ax == bx && ay == by)) return false;
  PixelRect r{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
  // Must come before the clamping: on a width of 8, columns 9..12 would otherwise become 9..7.
  // Columns -3..10 pass and become 0..7. On false, out is not written.
  if (r.x2 < 0 || r.y2 < 0 || r.x1 >= width || r.y1 >= height) return false;
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, width - 1);
  r.y2 = std::min(r.y2, height - 1);
  *out = r;
  return true;
}

bool HostSelection(const OperationHost* host, const Image* picture, PixelRect* out) {
  if (!picture || !picture->dib) return false;
  if (!host->sel_x1 && !host->sel_y1 && !host->sel_x2 && !host->sel_y2) return false;
  return NormalizeSelection(host->sel_x1, host->sel_y1, host->sel_x2, host->sel_y2, picture->width,
                            picture->height, out);
}

void SetHostSelection(OperationHost* host, const PixelRect* rect) {
  const PixelRect none;
  const PixelRect& r = rect ? *rect : none;
  host->sel_x1 = r.x1;
  host->sel_y1 = r.y1;
  host->sel_x2 = r.x2;
  host->sel_y2 = r.y2;
}

}  // namespace glanc
