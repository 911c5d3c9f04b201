// Drawing the view: every rectangle of the window is black outside the pages, and each page
// in it is drawn by one of three paths: a direct copy when the page is shown at its image
// size, the filtered renderer (the resampler's band renderer on the page's zoom tables)
// when it has tables, and a plain nearest-pixel stretch otherwise. The pixels come out in
// bands of at most 64 rows of 4-byte blue, green, red, 255, which the window copies to the
// screen. Only the requested rectangle is computed, so scrolling repaints just the strip
// that came into view, and the result does not depend on how the window was cut up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "view/view_state.h"

namespace glanc {

constexpr int32_t kBandRows = 64;

// A band of pixels at (x, y) of the window.
struct PixelBand {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  const uint8_t* pixels = nullptr;  // the top row
  ptrdiff_t stride = 0;             // bytes from a row to the one below it
};

struct PaintSink {
  std::function<void(const ViewRect& rect)> fillBlack;
  std::function<void(const PixelBand& band)> copy;
};

enum class PagePath { kNone, kDirect, kFiltered, kStretch };

// The path a page is drawn by.
PagePath PathOf(const PageSlot& page);

// Keeps the band buffer between paints (it only grows).
class PageRenderer {
 public:
  // Draws the part of the page (display pixels, top row 0, clipped to the page) whose
  // top-left corner lies at (clientX, clientY) of the window. A page without pixels is
  // drawn black.
  void DrawPage(const PageSlot& page, const ViewRect& part, int32_t clientX, int32_t clientY,
                const PaintSink& sink);

 private:
  uint8_t* Band(int32_t width, ptrdiff_t* stride);
  void DrawDirect(const Image& image, const ViewRect& part, int32_t clientX, int32_t clientY,
                  const PaintSink& sink);
  bool DrawFiltered(const PageSlot& page, const ViewRect& part, int32_t clientX, int32_t clientY,
                    const PaintSink& sink);
  bool DrawFilteredInParallel(const PageSlot& page, const ViewRect& part, int32_t clientX,
                              int32_t clientY, const PaintSink& sink);
  void DrawStretch(const PageSlot& page, const ViewRect& part, int32_t clientX, int32_t clientY,
                   const PaintSink& sink);

  std::vector<uint8_t> band_;
  std::vector<uint8_t> whole_;  // a tall part rendered on several cores at once
  std::vector<int32_t> columns_;
  uint32_t table_[256];
};

// Paints rect (window pixels) of the view.
void PaintViewRect(const ViewState& view, PageRenderer& renderer, const ViewRect& rect,
                   const PaintSink& sink);

// The selection outline in window pixels (right and bottom inclusive); false without a
// selection. Its pixels cycle through kOutlineLevels along each line.
bool SelectionOutline(const ViewState& view, Corners* outline);
constexpr uint8_t kOutlineLevels[4] = {255, 63, 15, 3};

}  // namespace glanc
