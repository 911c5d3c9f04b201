// Sizes and positions of the view's pages: the display size after zoom and fit, zooming
// about the picture point at the top-left corner, the scroll ranges, the alignment of pages
// narrower than the content, and where each page lies. Pure arithmetic on ViewState; every
// product of a zoom and a size is taken in 64 bits, and a zero client size divides nothing.
#pragma once

#include <cstdint>

#include "view/view_state.h"

namespace glanc {

// The alignment option: 0 left, 1 center, 2 right.
int32_t ViewAlignment();

// Pages across the window run from the right end leftwards: with right alignment, or with
// the reading direction "Right to left" (manga).
bool RightToLeft(const ViewState& view);

struct DisplaySize {
  int32_t width = 1;
  int32_t height = 1;
  bool operator==(const DisplaySize&) const = default;
};

// The size a picture of width x height is drawn at with the view's zoom, fit bits and
// client size. ignoreFit treats both fit bits as off (zoom to a selection). Each side is
// at least 1 and at most kMaxDisplaySize.
DisplaySize ComputeDisplaySize(const ViewState& view, int32_t width, int32_t height,
                               bool ignoreFit = false);

// Sets the page's display size (its image size for a placeholder) and builds its zoom
// tables with the "Resampling filter for zoom" when the sizes differ.
void LayoutPage(const ViewState& view, PageSlot& page, bool ignoreFit = false);

// Sets the zoom (clamped to kMinZoom..kMaxZoom) and relays the pages out, keeping the
// picture point at the top-left corner of the window in place. target (a selection in image
// pixels) replaces the percentage by the one that fits it into the window and scrolls to
// it. Unless forced, a fit bit is set or a target is given, the current percentage again
// does nothing. True when the layout changed.
bool SetZoom(ViewState& view, int32_t percent, const Corners* target = nullptr, bool force = false);

// The zoom commands: zoom in and out by "Zoom in/out delta", normal size, and the fit
// toggles (which set the current zoom again; turning one off relays out at the percentage
// set before).
bool ZoomBy(ViewState& view, int32_t delta);
bool ToggleFit(ViewState& view, uint32_t bit);

// Recomputes the content size and scroll ranges from the ready pages, clamps the scroll
// position into them and sets the image rectangle of the first page.
void UpdateScrollRanges(ViewState& view);

// Relays every ready page out for a new client size.
void ResizeClient(ViewState& view, int32_t width, int32_t height);

// The scroll x a new picture starts at: 0 (left), range / 2 (center) or range (right).
int32_t StartScrollX(const ViewState& view);

// Where ready page slot starts along the layout (down, or across in horizontal layout):
// the spans of the ready pages before it in layout order, gaps included.
int64_t PageStart(const ViewState& view, int slot);

// Where ready page slot lies in content pixels; empty for a page not ready.
ViewRect PageContentRect(const ViewState& view, int slot);
// The same in window (client) pixels.
ViewRect PageClientRect(const ViewState& view, int slot);

// The ready page under the window's top edge (left edge in horizontal layout) and how far
// into it the edge lies; -1 when no page is ready.
int TopPage(const ViewState& view, int32_t* into = nullptr);

// The slots in layout order: list order, reversed in horizontal layout with right
// alignment. Returns the count written.
int LayoutOrder(const ViewState& view, int order[kPageSlots]);

// A point of the window in content pixels, and content pixels of the first page in image
// pixels (clamped to the picture, rows counted from the top).
struct ImagePoint {
  int32_t x = 0;
  int32_t y = 0;
};
ImagePoint ContentToImage(const ViewState& view, int32_t contentX, int32_t contentY);

// The selection in image pixels; false when there is none (the corners coincide there).
bool SelectionInImage(const ViewState& view, Corners* out);

// Whether a content point lies inside the image rectangle widened by margin on the left and
// right (not below its bottom, never above its top).
bool NearImage(const ViewState& view, int32_t contentX, int32_t contentY, int32_t margin);

}  // namespace glanc
