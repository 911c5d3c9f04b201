// The texts the view shows about itself: the counter and information fields of the status
// line, and the pixel information tip of edit mode.
#pragma once

#include <cstdint>
#include <string>

#include "view/view_state.h"

namespace glanc {

struct StatusTexts {
  std::string info;     // the information field of the secondary toolbar
  std::string counter;  // the counter field (menu bar, or toolbar without it)
  bool operator==(const StatusTexts&) const = default;
};

// "File %d of %d" for the picture at index (0-based) of count, with "(+%d) " in front when
// pages of the window are not ready yet.
std::string CounterText(int32_t index, int32_t count, int32_t notReady);
// "(%d,%d - %d,%d)": a selection's corners in image pixels.
std::string SelectionText(const Corners& corners);
// "%d x %d x %d": width, height and bits per pixel.
std::string SizeText(int64_t width, int64_t height, int64_t bpp);
// The size a picture is shown at against its own, in whole percent (rounded); -1 without a
// width.
int32_t ZoomPercent(int64_t displayWidth, int64_t imageWidth);
// "Loading", or "Loading (%d%%)" once the decoder reports progress (percent >= 0).
std::string LoadingText(int32_t percent);

// What the status line shows.
struct StatusFacts {
  int32_t listSize = 0;
  int32_t index = -1;
  int32_t notReady = 0;       // pages of the window still loading
  bool hasSelection = false;  // edit mode with a selection...
  Corners selection;          // ...in image pixels
  bool menuBarVisible = true;
  std::string info;          // the information text without a selection
  int32_t zoomPercent = -1;  // "  %d%%" after the information; -1 none
};
StatusTexts ComposeStatus(const StatusFacts& facts);

// The tip over a picture pixel: "%d, %d\r\nRGB:%d,%d,%d\r\nHEX:%s" with the position (row
// counted from the top), the channels and six upper-case hexadecimal digits red, green,
// blue. rgb is 0x00RRGGBB.
std::string PixelTipText(int32_t x, int32_t y, uint32_t rgb);

struct TipPlace {
  int32_t x = 0;  // where the tip goes, window pixels
  int32_t y = 0;
  ViewRect area;  // the square it describes
};
// 30 pixels below the cursor, or 100 above it when the cursor is within 100 pixels of the
// window's bottom; the area is the 10 x 10 square around the cursor.
TipPlace PlacePixelTip(int32_t cursorX, int32_t cursorY, int32_t clientHeight);

}  // namespace glanc
