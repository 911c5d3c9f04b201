/*
 * Paints a rectangle of the window by clipping it to the client area, finding which pages show in
 * it, blackening what they leave free and then drawing each visible page. DrawPage clips once more
 * and picks one of the drawing paths, which turn stored pixels into 4-byte pixels in a buffer and
 * pass them to the sink band by band. Display rows count from the top while stored rows count from
 * the bottom, so each path flips the row number. The renderer's buffers are reused from call to
 * call, so a band's pixels hold only until the next one is made, and one renderer cannot serve two
 * paints at once.
 */
#include "view/view_paint.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "image/image.h"
#include "process/parallel.h"
#include "view/view_geometry.h"

namespace glanc {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Disjoint rectangles give an all-zero result instead of one with crossed edges, so callers need
// only test Empty().
ViewRect Intersect(const ViewRect& a, const ViewRect& b) {
  ViewRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  if (r.Empty()) return {};
  return r;
}

// The colour table as 4-byte pixels; entries the picture does not have read black.
void FillTable(const Image& image, uint32_t table[256]) {
  // Black goes in first, so a missing or short palette still leaves all 256 entries defined for
  // any index a pixel may hold.
  for (int i = 0; i < 256; i++) table[i] = kOpaque;
  if (!image.palette) return;
  const int32_t n = std::min(image.colours, 256);
  for (int32_t i = 0; i < n; i++) {
    const uint8_t* p = image.palette + i * 4;
    // Blue lands in the lowest byte and 255 in the highest, which in little-endian memory is the
    // order blue, green, red, 255. The palette's own fourth byte is ignored.
    table[i] = kOpaque | uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  }
}

// n pixels of one stored row as 4-byte pixels: columns x0.. in turn, or map[i] when given.
void ReadPixels(const Image& image, const uint8_t* row, int32_t x0, int32_t n, const int32_t* map,
                const uint32_t* table, uint32_t* out) {
  switch (image.bpp) {
    case 24:
      for (int32_t i = 0; i < n; i++) {
        // The column is widened to 64 bits before the multiplication by 3, so the byte offset
        // cannot overflow.
        const uint8_t* p = row + int64_t(map ? map[i] : x0 + i) * 3;
        out[i] = kOpaque | uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
      }
      break;
    case 8:
      for (int32_t i = 0; i < n; i++) out[i] = table[row[map ? map[i] : x0 + i]];
      break;
    case 4:
      for (int32_t i = 0; i < n; i++) {
        int32_t x = map ? map[i] : x0 + i;
        uint8_t b = row[x >> 1];
        // The left pixel of a pair sits in the high half of the byte: column 5 reads the low half
        // of byte 2, column 4 its high half.
        out[i] = table[(x & 1) ? (b & 0x0F) : (b >> 4)];
      }
      break;
    case 1:
      for (int32_t i = 0; i < n; i++) {
        int32_t x = map ? map[i] : x0 + i;
        // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted down by 7 - 2 =
        // 5.
        out[i] = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
      }
      break;
    // Any other depth draws black, so the band never shows pixels left from an earlier draw.
    default:
      for (int32_t i = 0; i < n; i++) out[i] = kOpaque;
      break;
  }
}

bool HasPixels(const Image* image) {
  return image && image->dib && image->bits && image->width > 0 && image->height > 0;
}

}  // namespace

// The order of the tests matters: the null check guards the size comparison, and equal sizes win
// over zoom tables, so an unscaled page is copied even if it has tables.
PagePath PathOf(const PageSlot& page) {
  const Image* image = page.image();
  if (!HasPixels(image)) return PagePath::kNone;
  if (page.displayWidth == image->width && page.displayHeight == image->height)
    return PagePath::kDirect;
  if (page.zoomTables) return PagePath::kFiltered;
  return PagePath::kStretch;
}

// Returns room for kBandRows rows of the given width, or null when memory runs out. A width of 800
// gives a stride of 3200 and needs 204800 bytes. Growing may move the buffer, so a pointer from an
// earlier call must not be kept across a wider request.
uint8_t* PageRenderer::Band(int32_t width, ptrdiff_t* stride) {
  *stride = ptrdiff_t(width) * 4;
  size_t need = size_t(*stride) * kBandRows;
  if (band_.size() < need) {
    try {
      band_.resize(need);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return band_.data();
}

void PageRenderer::DrawPage(const PageSlot& page, const ViewRect& requested, int32_t clientX,
                            int32_t clientY, const PaintSink& sink) {
  ViewRect whole{0, 0, page.displayWidth, page.displayHeight};
  ViewRect part = Intersect(requested, whole);
  if (part.Empty()) return;
  // Clipping may cut the left or top side, and the window position moves by the same amount: a
  // request starting at column -10 is drawn from column 0, 10 pixels further right.
  clientX += part.left - requested.left;
  clientY += part.top - requested.top;
  switch (PathOf(page)) {
    case PagePath::kDirect:
      DrawDirect(*page.image(), part, clientX, clientY, sink);
      return;
    case PagePath::kFiltered:
      // False comes back only before anything reached the sink, so the stretch can draw the whole
      // part afresh.
      if (DrawFiltered(page, part, clientX, clientY, sink)) return;
      [[fallthrough]];
    case PagePath::kStretch:
      DrawStretch(page, part, clientX, clientY, sink);
      return;
    case PagePath::kNone:
      if (sink.fillBlack)
        sink.fillBlack({clientX, clientY, clientX + part.Width(), clientY + part.Height()});
      return;
  }
}

void PageRenderer::DrawDirect(const Image& image, const ViewRect& part, int32_t clientX,
                              int32_t clientY, const PaintSink& sink) {
  ptrdiff_t stride;
  uint8_t* band = Band(part.Width(), &stride);
  if (!band) {
    if (sink.fillBlack)
      sink.fillBlack({clientX, clientY, clientX + part.Width(), clientY + part.Height()});
    return;
  }
  // 24-bit pixels carry their own colour and never look at the table.
  if (image.bpp != 24) FillTable(image, table_);
  for (int32_t top = part.top; top < part.bottom; top += kBandRows) {
    const int32_t rows = std::min(kBandRows, part.bottom - top);
    for (int32_t r = 0; r < rows; r++) {
      // Display row 0 is the last stored row: in a picture 100 rows high it reads row 99.
      const uint8_t* row = RowAt(&image, image.height - 1 - (top + r));
      ReadPixels(image, row, part.left, part.Width(), nullptr, table_,
                 reinterpret_cast<uint32_t*>(band + r * stride));
    }
    if (sink.copy)
      sink.copy({clientX, clientY + (top - part.top), part.Width(), rows, band, stride});
  }
}

bool PageRenderer::DrawFiltered(const PageSlot& page, const ViewRect& part, int32_t clientX,
                                int32_t clientY, const PaintSink& sink) {
  // Only parts taller than 128 rows are worth splitting. If the parallel path fails, it has drawn
  // nothing, and the loop below tries again with a single band's memory.
  if (part.Height() > 2 * kBandRows && WorkerThreads() > 1 &&
      DrawFilteredInParallel(page, part, clientX, clientY, sink))
    return true;
  const Image* image = page.image();
  ptrdiff_t stride;
  uint8_t* band = Band(part.Width(), &stride);
  if (!band) return false;
  for (int32_t top = part.top; top < part.bottom; top += kBandRows) {
    const int32_t rows = std::min(kBandRows, part.bottom - top);
    // The band's rows in storage order run bottom-up: its last row comes first.
    BandTarget target;
    target.pixels = band + (rows - 1) * stride;
    target.stride = -stride;
    target.format = BandPixels::kBgrx32;
    // First stored row of the band, counted from the bottom: with a display height of 1000, top
    // 128 and 64 rows it is 808, and rows 808 to 871 are display rows 191 up to 128.
    const int32_t storageY = page.displayHeight - top - rows;
    if (!RenderBand(*page.zoomTables, image, part.left, storageY, part.Width(), rows, target)) {
      // Short of memory: the rest of the part goes by the plain stretch.
      ViewRect rest{part.left, top, part.right, part.bottom};
      DrawStretch(page, rest, clientX, clientY + (top - part.top), sink);
      return true;
    }
    if (sink.copy)
      sink.copy({clientX, clientY + (top - part.top), part.Width(), rows, band, stride});
  }
  return true;
}

// A tall part (a full repaint after a zoom or a new picture) is cut into runs of whole
// bands, one per core, each made with its own ring; the pixels are those of the band-by-band
// path, since every destination row is computed from the same table entries.
bool PageRenderer::DrawFilteredInParallel(const PageSlot& page, const ViewRect& part,
                                          int32_t clientX, int32_t clientY, const PaintSink& sink) {
  const ptrdiff_t stride = ptrdiff_t(part.Width()) * 4;
  const size_t need = size_t(stride) * size_t(part.Height());
  if (whole_.size() < need) {
    try {
      whole_.resize(need);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // Rounded up, so 150 rows make 3 bands, the last one 22 rows high.
  const int32_t bands = (part.Height() + kBandRows - 1) / kBandRows;
  std::atomic<bool> failed{false};
  ParallelFor(bands, 1, [&](int64_t first, int64_t last) {
    const int32_t top = part.top + static_cast<int32_t>(first) * kBandRows;
    // The last band may be short, so the run's end is cut to the part's bottom edge.
    const int32_t bottom = std::min(part.bottom, part.top + static_cast<int32_t>(last) * kBandRows);
    const int32_t rows = bottom - top;
    BandTarget target;
    // Each run writes only its own rows of the shared buffer, starting at its lowest row and going
    // up, so the runs need no locking among themselves.
    target.pixels = whole_.data() + (top - part.top + rows - 1) * stride;
    target.stride = -stride;
    target.format = BandPixels::kBgrx32;
    if (!RenderBand(*page.zoomTables, page.image(), part.left, page.displayHeight - bottom,
                    part.Width(), rows, target))
      failed.store(true, std::memory_order_relaxed);
  });
  // One failed run drops the whole result. Nothing is sent to the sink before this point, which
  // lets the caller start over.
  if (failed.load()) return false;
  if (sink.copy)
    for (int32_t top = part.top; top < part.bottom; top += kBandRows) {
      const int32_t rows = std::min(kBandRows, part.bottom - top);
      sink.copy({clientX, clientY + (top - part.top), part.Width(), rows,
                 whole_.data() + (top - part.top) * stride, stride});
    }
  return true;
}

void PageRenderer::DrawStretch(const PageSlot& page, const ViewRect& part, int32_t clientX,
                               int32_t clientY, const PaintSink& sink) {
  const Image& image = *page.image();
  ptrdiff_t stride;
  uint8_t* band = Band(part.Width(), &stride);
  try {
    // Without the column map no pixel can be placed, so this failure is treated like a missing
    // band and the part goes black.
    columns_.resize(size_t(part.Width()));
  } catch (const std::bad_alloc&) {
    band = nullptr;
  }
  if (!band) {
    if (sink.fillBlack)
      sink.fillBlack({clientX, clientY, clientX + part.Width(), clientY + part.Height()});
    return;
  }
  // Each display pixel takes the source pixel its own position maps to, so any cut of the
  // page into rectangles gives the same pixels.
  const int64_t dw = page.displayWidth, dh = page.displayHeight;
  // Multiplying before dividing, in 64 bits, rounds down: a width of 300 shown at 100 takes column
  // 15 for display column 5. The last display column stays below the image width, and the divisor
  // is positive because DrawPage has already returned for an empty page.
  for (int32_t i = 0; i < part.Width(); i++)
    columns_[size_t(i)] = static_cast<int32_t>(int64_t(part.left + i) * image.width / dw);
  FillTable(image, table_);
  for (int32_t top = part.top; top < part.bottom; top += kBandRows) {
    const int32_t rows = std::min(kBandRows, part.bottom - top);
    for (int32_t r = 0; r < rows; r++) {
      const int32_t sourceRow = static_cast<int32_t>(int64_t(top + r) * image.height / dh);
      const uint8_t* row = RowAt(&image, image.height - 1 - sourceRow);
      ReadPixels(image, row, 0, part.Width(), columns_.data(), table_,
                 reinterpret_cast<uint32_t*>(band + r * stride));
    }
    if (sink.copy)
      sink.copy({clientX, clientY + (top - part.top), part.Width(), rows, band, stride});
  }
}

void PaintViewRect(const ViewState& view, PageRenderer& renderer, const ViewRect& requested,
                   const PaintSink& sink) {
  ViewRect client{0, 0, view.clientWidth, view.clientHeight};
  ViewRect rect = Intersect(requested, client);
  if (rect.Empty()) return;
  struct Piece {
    const PageSlot* slot;
    ViewRect page;   // the whole page in window pixels
    ViewRect shown;  // the part of rect it covers
  };
  Piece pieces[kPageSlots];
  int n = 0;
  bool anyReady = false;
  // The backdrop depends on whether a page is ready, not on whether it is visible: a ready page
  // outside rect still keeps the backdrop away. As the backdrop joins only when no page did, the
  // array cannot overflow.
  for (int slot = 0; slot < view.pageCount && slot < kPageSlots; slot++) {
    if (!view.Page(slot).ready) continue;
    anyReady = true;
    ViewRect page = PageClientRect(view, slot);
    ViewRect shown = Intersect(page, rect);
    if (!shown.Empty()) pieces[n++] = {&view.Page(slot), page, shown};
  }
  if (!anyReady && view.backdrop.ready) {
    ViewRect shown = Intersect(view.backdropRect, rect);
    if (!shown.Empty()) pieces[n++] = {&view.backdrop, view.backdropRect, shown};
  }
  if (sink.fillBlack) {
    // With a single page only its surroundings are blackened, so its own area is not painted black
    // just before the picture. Otherwise the whole rectangle is blackened first and the pages are
    // drawn over it.
    if (n == 1) {
      // The black around one page: above, below, then left and right of it.
      const ViewRect& s = pieces[0].shown;
      ViewRect around[4] = {{rect.left, rect.top, rect.right, s.top},
                            {rect.left, s.bottom, rect.right, rect.bottom},
                            {rect.left, s.top, s.left, s.bottom},
                            {s.right, s.top, rect.right, s.bottom}};
      for (const ViewRect& r : around)
        if (!r.Empty()) sink.fillBlack(r);
    } else {
      sink.fillBlack(rect);
    }
  }
  for (int k = 0; k < n; k++) {
    const Piece& p = pieces[k];
    // Turns window pixels into the page's display pixels: a page whose left edge is at -200 and
    // which shows from window column 0 is drawn from its column 200.
    ViewRect part{p.shown.left - p.page.left, p.shown.top - p.page.top, p.shown.right - p.page.left,
                  p.shown.bottom - p.page.top};
    renderer.DrawPage(*p.slot, part, p.shown.left, p.shown.top, sink);
  }
}

// The moving corner may lie on either side of the anchor, so the corners are sorted before the
// scroll position is taken off. Without a selection outline is left untouched.
bool SelectionOutline(const ViewState& view, Corners* outline) {
  if (!view.HasSelection()) return false;
  const Corners& s = view.selection;
  *outline = {std::min(s.x1, s.x2) - view.scrollX, std::min(s.y1, s.y2) - view.scrollY,
              std::max(s.x1, s.x2) - view.scrollX, std::max(s.y1, s.y2) - view.scrollY};
  return true;
}

}  // namespace glanc
