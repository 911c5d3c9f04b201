/*
 * Turns picture sizes, zoom, fit bits and alignment into display sizes, scroll ranges and
 * positions, all kept in the ViewState passed in. A change runs in a fixed order: LayoutPage sizes
 * the ready pages, then UpdateScrollRanges sums those sizes, limits the scroll position and places
 * imageRect. SetZoom wraps the same two steps, noting the picture point at the window's corner
 * before them and scrolling back to it after. Pages that are not ready take no room in the strip.
 * The lookups between window, content and picture coordinates read what the last layout left, so
 * they hold only once both steps have run.
 */
#include "view/view_geometry.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "settings/options.h"

namespace glanc {
namespace {

// Filtered zoom tables are built only up to this display size; beyond it (a large picture
// at a high zoom) the tables would cost more memory than they save, and the plain stretch
// draws the page.
constexpr int32_t kMaxFilteredSize = 1 << 16;

// The lower bound keeps thin pictures visible and the later divisions by a display size valid:
// 10000 x 10 fitted to a width of 500 gives height 500 * 10 / 10000 = 0, which becomes 1.
int32_t ClampSize(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 1, kMaxDisplaySize));
}

// Content smaller than the window gives a negative range, which becomes 0: nothing to scroll.
int32_t ClampRange(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

// The bounds come before the page access, so -1, TopPage's answer when nothing is ready, is a
// valid argument and gives false.
bool PageReady(const ViewState& view, int slot) {
  return slot >= 0 && slot < view.pageCount && view.Page(slot).ready;
}

// The page's extent along the layout (height, or width in horizontal layout) with the gap.
int64_t Span(const ViewState& view, const PageSlot& page) {
  // The gap follows the last page too, so a strip of two ready pages holds two gaps.
  return int64_t(view.Horizontal() ? page.displayWidth : page.displayHeight) + view.pageGap;
}

int32_t ZoomKernel() {
  return std::max<int32_t>(0, TheOptions().zoomFilter);
}

// The x of something w wide inside the content width (the client when the content is
// narrower) by the alignment.
int32_t AlignedOffset(const ViewState& view, int64_t w) {
  // With a client of 800, a content width of 1200 and a page of 1000, the room is 200 and the
  // offset 0, 100 or 200.
  int64_t room = std::max<int64_t>(view.clientWidth, view.contentWidth) - w;
  switch (ViewAlignment()) {
    case 0:
      return 0;
    case 1:
      return static_cast<int32_t>(room / 2);
    default:
      return static_cast<int32_t>(room);
  }
}

}  // namespace

// Out-of-range option values go to the nearest end, so the default branch of the switches on this
// value means 2, right alignment.
int32_t ViewAlignment() {
  return std::clamp<int32_t>(TheOptions().alignment, 0, 2);
}

bool RightToLeft(const ViewState& view) {
  return view.Horizontal() &&
         (ViewAlignment() == 2 || (TheOptions().displayFlags & kDisplayRightToLeft) != 0);
}

// With the enlarge option a fit sets the size alone and the zoom is ignored; without it the zoom
// comes first and a fit can only shrink the result. For a 400 x 400 picture in an 800 x 600 client
// at 100 % with both fits, the first way gives 600 x 600, the second leaves 400 x 400.
DisplaySize ComputeDisplaySize(const ViewState& view, int32_t width, int32_t height,
                               bool ignoreFit) {
  const int64_t w0 = std::max(1, width);
  const int64_t h0 = std::max(1, height);
  const int64_t cw = std::max(0, view.clientWidth);
  const int64_t ch = std::max(0, view.clientHeight);
  const bool fitWidth = !ignoreFit && view.FitWidth();
  const bool fitHeight = !ignoreFit && view.FitHeight();
  const bool enlarge = (TheOptions().generalFlags & kOptZoomToFitSmaller) != 0;
  int64_t w, h;
  if ((fitWidth || fitHeight) && enlarge) {
    if (fitWidth) {
      w = cw;
      h = cw * h0 / w0;
      if (fitHeight && h > ch) {
        h = ch;
        w = ch * w0 / h0;
      }
    } else {
      h = ch;
      w = ch * w0 / h0;
    }
  } else {
    const int64_t z = view.zoom;
    w = std::max<int64_t>(1, z * w0 / 100);
    h = std::max<int64_t>(1, z * h0 / 100);
    if (fitWidth && w > cw) {
      w = cw;
      h = cw * h0 / w0;
    }
    // Tests the height after the width fit has changed it. The new width comes from the original
    // sides, so rounding doesn't add up: 1000 x 2000 in 800 x 600 becomes 800 x 1600, then 300 x
    // 600.
    if (fitHeight && h > ch) {
      h = ch;
      w = ch * w0 / h0;
    }
  }
  return {ClampSize(w), ClampSize(h)};
}

void LayoutPage(const ViewState& view, PageSlot& page, bool ignoreFit) {
  const Image* image = page.image();
  // A preview is laid out as the picture it stands for; its own pixels are drawn scaled to
  // that.
  int32_t sourceWidth = page.imageWidth, sourceHeight = page.imageHeight;
  if (image && image->dib) {
    sourceWidth = image->width;
    sourceHeight = image->height;
    const bool standsIn =
        page.preview() && page.picture->fileWidth > 0 && page.picture->fileHeight > 0;
    page.imageWidth = standsIn ? page.picture->fileWidth : image->width;
    page.imageHeight = standsIn ? page.picture->fileHeight : image->height;
  }
  // Placeholders keep their own size whatever the zoom and fit.
  if (page.placeholder || page.imageWidth < 1 || page.imageHeight < 1) {
    page.displayWidth = std::max(1, page.imageWidth);
    page.displayHeight = std::max(1, page.imageHeight);
    page.zoomTables.reset();
    return;
  }
  DisplaySize size = ComputeDisplaySize(view, page.imageWidth, page.imageHeight, ignoreFit);
  page.displayWidth = size.width;
  page.displayHeight = size.height;
  // Compared with the pixels at hand, not the size laid out for: a 200 x 150 preview of a 4000 x
  // 3000 picture needs no scaling at 5 %, but does at 100 %.
  if (size.width == sourceWidth && size.height == sourceHeight) {
    page.zoomTables.reset();
    return;
  }
  const int32_t kernel = ZoomKernel();
  ZoomTables* t = page.zoomTables.get();
  // The source sizes belong to the test because a whole picture can replace its preview at an
  // unchanged display size.
  if (t && t->horizontal.destination_size == size.width &&
      t->vertical.destination_size == size.height && t->horizontal.source_size == sourceWidth &&
      t->vertical.source_size == sourceHeight && page.tablesKernel == kernel)
    return;
  // Dropped before the early returns below, so that the page can't keep tables made for another
  // size.
  page.zoomTables.reset();
  // A hidden window (no client area) draws nothing; the tables come with the next size.
  if (view.clientWidth <= 0 || view.clientHeight <= 0 || size.width > kMaxFilteredSize ||
      size.height > kMaxFilteredSize || !image || !image->dib)
    return;
  auto tables = std::unique_ptr<ZoomTables>(new (std::nothrow) ZoomTables);
  // Running out of memory or a failed build is no error here; the page just stays without tables.
  if (!tables ||
      !BuildZoomTables(sourceWidth, sourceHeight, size.width, size.height, kernel, tables.get()))
    return;
  page.zoomTables = std::move(tables);
  page.tablesKernel = kernel;
}

// Fills only the first n entries of order and returns n. Three pages give 0, 1, 2, or 2, 1, 0 from
// right to left.
int LayoutOrder(const ViewState& view, int order[kPageSlots]) {
  int n = std::clamp(view.pageCount, 0, kPageSlots);
  bool reverse = RightToLeft(view);
  for (int i = 0; i < n; i++) order[i] = reverse ? n - 1 - i : i;
  return n;
}

// Walks the strip, taking off spans until the scroll position falls inside one: with spans 610 and
// 410, position 700 lies 90 into the second page. The offset can lie in the gap behind a page.
// With no ready page it returns -1 and leaves into unset.
int TopPage(const ViewState& view, int32_t* into) {
  int order[kPageSlots];
  int n = LayoutOrder(view, order);
  int64_t left = view.Horizontal() ? view.scrollX : view.scrollY;
  int last = -1;
  for (int k = 0; k < n; k++) {
    int slot = order[k];
    if (!PageReady(view, slot)) continue;
    int64_t span = Span(view, view.Page(slot));
    if (left < span) {
      if (into) *into = static_cast<int32_t>(left);
      return slot;
    }
    left -= span;
    last = slot;
  }
  // Past the end of the strip the last ready page counts, at its last pixel.
  if (last >= 0 && into) {
    const PageSlot& p = view.Page(last);
    *into = std::max(0, (view.Horizontal() ? p.displayWidth : p.displayHeight) - 1);
  }
  return last;
}

// The old scrollX and rangeX are inputs as well as results, so the page sizes must be final before
// this runs.
void UpdateScrollRanges(ViewState& view) {
  int order[kPageSlots];
  int n = LayoutOrder(view, order);
  const int64_t cw = std::max(0, view.clientWidth);
  const int64_t ch = std::max(0, view.clientHeight);
  const bool horizontal = view.Horizontal();
  const bool continuous = view.pageCount >= 2 && view.mode != kEditMode;
  int64_t across = 0;  // the widest page (tallest in horizontal layout)
  int64_t along = 0;   // the sum of the spans
  int64_t lastSpan = 0;
  int readyCount = 0;
  for (int k = 0; k < n; k++) {
    int slot = order[k];
    if (!PageReady(view, slot)) continue;
    const PageSlot& p = view.Page(slot);
    across = std::max<int64_t>(across, horizontal ? p.displayHeight : p.displayWidth);
    lastSpan = Span(view, p);
    along += lastSpan;
    readyCount++;
  }
  if (readyCount == 0) {
    view.contentWidth = view.contentHeight = 0;
    view.rangeX = view.rangeY = 0;
    view.scrollX = view.scrollY = 0;
    view.imageRect = Corners{};
    return;
  }
  int64_t contentW, contentH, rangeX, rangeY;
  if (!horizontal) {
    contentW = across;
    contentH = along;
    if (continuous) {
      // What is seen stays: the content never gets narrower than the part in view, and
      // the position moves so that nothing on the screen shifts.
      const int64_t sx = view.scrollX;
      const int64_t oldRange = view.rangeX;
      switch (ViewAlignment()) {
        case 0:
          // At scrollX 300 in an 800 wide client, 900 wide pages get a content width of 1100, so
          // 300 stays a valid position.
          contentW = std::max(contentW, sx + cw);
          break;
        case 2:
          // Here the distance to the right edge is kept. Client 800, old range 500 and scrollX 100
          // leave 400 to the right; the content becomes 1200 wide, its range 400, and scrollX 0 is
          // again 400 from the edge.
          if (contentW < cw + oldRange - sx) {
            contentW = cw + oldRange - sx;
            view.scrollX = 0;
          }
          break;
        default: {
          // Keeps the distance from the middle: client 800, old range 600 and scrollX 100 are 200
          // off centre, so 1200 is needed. The new range is 400, and position 0 is again 200 left
          // of its middle; a view right of the middle goes to 400 instead.
          int64_t need = cw + 2 * std::llabs(oldRange / 2 - sx);
          if (contentW < need) {
            contentW = need;
            view.scrollX = sx <= oldRange / 2 ? 0 : static_cast<int32_t>(need - cw);
          }
          break;
        }
      }
    }
    rangeX = contentW - cw;
    rangeY = contentH - ch;
    // Lets a last page shorter than the window reach the top: content 1500, client 800 and a last
    // span of 410 give 1090 instead of 700.
    if (continuous) rangeY = std::max(rangeY, contentH - lastSpan);
  } else {
    contentW = along;
    contentH = across;
    if (continuous) contentH = std::max<int64_t>(contentH, int64_t(view.scrollY) + ch);
    rangeX = contentW - cw;
    rangeY = contentH - ch;
    if (continuous) rangeX = std::max(rangeX, contentW - lastSpan);
  }
  view.contentWidth = ClampRange(contentW);
  view.contentHeight = ClampRange(contentH);
  view.rangeX = ClampRange(rangeX);
  view.rangeY = ClampRange(rangeY);
  // Must follow the new ranges, since a smaller layout can leave the old position beyond them.
  view.scrollX = std::clamp(view.scrollX, 0, view.rangeX);
  view.scrollY = std::clamp(view.scrollY, 0, view.rangeY);

  view.imageRect = Corners{};
  if (PageReady(view, 0)) {
    const PageSlot& first = view.pages[0];
    int32_t left = 0;
    if (view.rangeX == 0) {
      switch (ViewAlignment()) {
        case 0:
          break;
        case 1:
          left = static_cast<int32_t>((cw - first.displayWidth) / 2);
          break;
        default:
          left = static_cast<int32_t>(cw - first.displayWidth);
          break;
      }
    }
    // The corners are inclusive: a 500 wide page centred in an 800 wide client runs from 150 to
    // 649.
    view.imageRect = {left, 0, left + first.displayWidth - 1, first.displayHeight - 1};
  }
}

// A target is a rectangle in picture pixels, its corners in either order; it replaces percent and
// sets the fit aside for this layout. Returns false only when nothing was laid out.
bool SetZoom(ViewState& view, int32_t percent, const Corners* target, bool force) {
  const bool ignoreFit = target != nullptr;
  if (target) {
    int64_t selW = std::max(1, std::abs(target->x2 - target->x1));
    int64_t selH = std::max(1, std::abs(target->y2 - target->y1));
    // The tighter side decides: a 400 x 200 target in an 800 x 600 client allows 3 by height but 2
    // by width, so 200 %.
    double fit = std::min(double(std::max(0, view.clientHeight)) / double(selH),
                          double(std::max(0, view.clientWidth)) / double(selW));
    fit = std::trunc(fit * 100.0);
    percent = static_cast<int32_t>(std::clamp(fit, double(kMinZoom), double(kMaxZoom)));
  }
  percent = std::clamp(percent, kMinZoom, kMaxZoom);
  const bool fit = !ignoreFit && (view.FitWidth() || view.FitHeight());
  // With a fit on, an unchanged percentage still goes through the layout; ToggleFit relies on this
  // when it switches a fit on.
  if (!force && !fit && !target && percent == view.zoom) return false;

  // The picture point at the top-left corner (top-right with right alignment).
  const bool horizontal = view.Horizontal();
  const bool right = ViewAlignment() == 2;
  int32_t into = 0;
  // Has to be read before the pages are laid out, while position and sizes still match. A 1000
  // high picture shown 500 high and scrolled 100 in gives row 200; shown 2000 high it scrolls back
  // to 400 into the page.
  const int anchor = TopPage(view, &into);
  int64_t row = 0, column = 0;
  if (anchor >= 0) {
    const PageSlot& p = view.Page(anchor);
    const int64_t iw = std::max(1, p.imageWidth), ih = std::max(1, p.imageHeight);
    if (!horizontal) {
      row = int64_t(into) * ih / p.displayHeight;
      // Right alignment measures from the right limit, and the same subtraction below turns the
      // column back into a position.
      int64_t x = right ? int64_t(view.rangeX) - view.scrollX : view.scrollX;
      column = x * iw / p.displayWidth;
    } else {
      column = int64_t(into) * iw / p.displayWidth;
      row = int64_t(view.scrollY) * ih / p.displayHeight;
    }
  }

  view.zoom = percent;
  for (int slot = 0; slot < view.pageCount; slot++)
    if (PageReady(view, slot)) LayoutPage(view, view.Page(slot), ignoreFit);
  UpdateScrollRanges(view);

  if (target) {
    int64_t top = std::min(target->y1, target->y2), left = std::min(target->x1, target->x2);
    view.scrollY =
        static_cast<int32_t>(std::min<int64_t>(view.rangeY, int64_t(percent) * top / 100));
    view.scrollX =
        static_cast<int32_t>(std::min<int64_t>(view.rangeX, int64_t(percent) * left / 100));
  } else if (anchor >= 0) {
    int order[kPageSlots];
    int n = LayoutOrder(view, order);
    int64_t before = 0;
    // Summed afresh because the page sizes have changed while the gaps have not, so the old start
    // can't simply be scaled.
    for (int k = 0; k < n && order[k] != anchor; k++)
      if (PageReady(view, order[k])) before += Span(view, view.Page(order[k]));
    const PageSlot& p = view.Page(anchor);
    const int64_t iw = std::max(1, p.imageWidth), ih = std::max(1, p.imageHeight);
    int64_t x, y;
    if (!horizontal) {
      y = before + row * p.displayHeight / ih;
      x = column * p.displayWidth / iw;
      if (right) x = int64_t(view.rangeX) - x;
    } else {
      x = before + column * p.displayWidth / iw;
      y = row * p.displayHeight / ih;
    }
    view.scrollX = static_cast<int32_t>(std::clamp<int64_t>(x, 0, view.rangeX));
    view.scrollY = static_cast<int32_t>(std::clamp<int64_t>(y, 0, view.rangeY));
  }
  return true;
}

// Adds in 64 bits so that a huge delta can't overflow; SetZoom then brings the sum into the zoom
// limits. At a limit, with no fit on, a further step returns false.
bool ZoomBy(ViewState& view, int32_t delta) {
  return SetZoom(view, static_cast<int32_t>(
                           std::clamp<int64_t>(int64_t(view.zoom) + delta, INT32_MIN, INT32_MAX)));
}

bool ToggleFit(ViewState& view, uint32_t bit) {
  view.viewModeWord ^= bit;
  if ((view.viewModeWord & bit) == 0) {
    // Back to the percentage set before: the stored zoom is cleared so that setting it
    // again counts as a change.
    int32_t zoom = view.zoom;
    view.zoom = 0;
    return SetZoom(view, zoom);
  }
  return SetZoom(view, view.zoom);
}

// The zoom stays as it is and only fitted pages change size. The scroll position isn't tied to a
// picture point as in SetZoom.
void ResizeClient(ViewState& view, int32_t width, int32_t height) {
  view.clientWidth = std::max(0, width);
  view.clientHeight = std::max(0, height);
  for (int slot = 0; slot < view.pageCount; slot++)
    if (PageReady(view, slot)) LayoutPage(view, view.Page(slot));
  UpdateScrollRanges(view);
}

// For a range of 400 the start is 0, 200 or 400 by alignment, so the ranges must be up to date.
int32_t StartScrollX(const ViewState& view) {
  switch (ViewAlignment()) {
    case 0:
      return 0;
    case 1:
      return view.rangeX / 2;
    default:
      return view.rangeX;
  }
}

// A slot that isn't ready gets the place where it would begin; one outside the order gets the
// length of the whole strip.
int64_t PageStart(const ViewState& view, int slot) {
  int order[kPageSlots];
  int n = LayoutOrder(view, order);
  int64_t before = 0;
  for (int k = 0; k < n && order[k] != slot; k++)
    if (PageReady(view, order[k])) before += Span(view, view.Page(order[k]));
  return before;
}

// Right and bottom are exclusive here, unlike in imageRect. A page that isn't ready gives an empty
// rectangle.
ViewRect PageContentRect(const ViewState& view, int slot) {
  if (!PageReady(view, slot)) return {};
  const int64_t before = PageStart(view, slot);
  const PageSlot& p = view.Page(slot);
  int64_t x, y;
  if (!view.Horizontal()) {
    y = before;
    x = AlignedOffset(view, p.displayWidth);
  } else {
    // The strip is aligned as a whole, which matters only when it is narrower than the window: 600
    // in 800, centred, starts at 100.
    x = before + AlignedOffset(view, view.contentWidth);
    y = 0;
  }
  auto c = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {c(x), c(y), c(x + p.displayWidth), c(y + p.displayHeight)};
}

// The result isn't cut to the window, so a page scrolled partly out has negative coordinates.
ViewRect PageClientRect(const ViewState& view, int slot) {
  ViewRect r = PageContentRect(view, slot);
  if (r.Empty()) return r;
  auto c = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {c(int64_t(r.left) - view.scrollX), c(int64_t(r.top) - view.scrollY),
          c(int64_t(r.right) - view.scrollX), c(int64_t(r.bottom) - view.scrollY)};
}

// Works on page 0 alone. With imageRect starting at 150 and a 1000 wide picture shown 500 wide,
// content x 400 is picture column 250 * 1000 / 500 = 500. Points outside go to the nearest edge
// pixel.
ImagePoint ContentToImage(const ViewState& view, int32_t contentX, int32_t contentY) {
  const PageSlot& p = view.pages[0];
  int64_t x = int64_t(contentX) - view.imageRect.x1;
  int64_t y = int64_t(contentY) - view.imageRect.y1;
  const int32_t iw = std::max(1, p.imageWidth), ih = std::max(1, p.imageHeight);
  if (p.displayWidth > 0 && p.displayWidth != iw) x = x * iw / p.displayWidth;
  if (p.displayHeight > 0 && p.displayHeight != ih) y = y * ih / p.displayHeight;
  return {static_cast<int32_t>(std::clamp<int64_t>(x, 0, iw - 1)),
          static_cast<int32_t>(std::clamp<int64_t>(y, 0, ih - 1))};
}

// False also when both corners fall on one picture pixel, as a small drag at a high zoom can; a
// line one pixel wide still counts. The corners keep the order they were dragged in, and out is
// written only on success.
bool SelectionInImage(const ViewState& view, Corners* out) {
  if (view.mode != kEditMode || !PageReady(view, 0)) return false;
  ImagePoint a = ContentToImage(view, view.selection.x1, view.selection.y1);
  ImagePoint b = ContentToImage(view, view.selection.x2, view.selection.y2);
  if (a.x == b.x && a.y == b.y) return false;
  if (out) *out = {a.x, a.y, b.x, b.y};
  return true;
}

// The margin widens the picture only to the left and right; top and bottom are exact.
bool NearImage(const ViewState& view, int32_t contentX, int32_t contentY, int32_t margin) {
  const Corners& r = view.imageRect;
  return contentX >= r.x1 - margin && contentX <= r.x2 + margin && contentY >= r.y1 &&
         contentY <= r.y2;
}

}  // namespace glanc
