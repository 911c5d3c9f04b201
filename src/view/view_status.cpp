/*
 * Formats the facts the view passes in as the texts of its status fields and pixel tip, and works
 * out where that tip goes. ComposeStatus joins the pieces made by the smaller formatters and
 * decides which field each belongs in. Nothing here keeps state.
 */
#include "view/view_status.h"

#include <cstdio>

namespace glanc {

std::string CounterText(int32_t index, int32_t count, int32_t notReady) {
  char text[64];
  if (notReady > 0)
    std::snprintf(text, sizeof text, "(+%d) File %d of %d", notReady, index + 1, count);
  else
    std::snprintf(text, sizeof text, "File %d of %d", index + 1, count);
  return text;
}

std::string SelectionText(const Corners& c) {
  char text[80];
  std::snprintf(text, sizeof text, "(%d,%d - %d,%d)", c.x1, c.y1, c.x2, c.y2);
  return text;
}

std::string SizeText(int64_t width, int64_t height, int64_t bpp) {
  char text[80];
  std::snprintf(text, sizeof text, "%lld x %lld x %lld", static_cast<long long>(width),
                static_cast<long long>(height), static_cast<long long>(bpp));
  return text;
}

// Adding half the divisor before dividing rounds to the nearest percent: 335 of 1000 gives 68000 /
// 2000 = 34.
int32_t ZoomPercent(int64_t displayWidth, int64_t imageWidth) {
  if (imageWidth <= 0 || displayWidth < 0) return -1;
  return static_cast<int32_t>((displayWidth * 200 + imageWidth) / (2 * imageWidth));
}

std::string LoadingText(int32_t percent) {
  if (percent < 0) return "Loading";
  char text[32];
  std::snprintf(text, sizeof text, "Loading (%d%%)", percent);
  return text;
}

StatusTexts ComposeStatus(const StatusFacts& f) {
  StatusTexts t;
  std::string info = f.info;
  if (f.zoomPercent >= 0) {
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "%d%%", f.zoomPercent);
    info += (info.empty() ? "" : "  ") + std::string(zoom);
  }
  t.info = info;
  // An empty list still shows the information text, but no counter.
  if (f.listSize <= 0) return t;
  if (f.hasSelection) {
    std::string selection = SelectionText(f.selection);
    // The 0 keeps the "(+n)" prefix out while there is a selection.
    std::string file = CounterText(f.index, f.listSize, 0);
    if (f.menuBarVisible) {
      t.counter = selection + " " + file;
    } else {
      // Without the menu bar the selection moves in front of the information text, leaving the
      // counter field to the file count alone.
      t.info = selection + " " + info;
      t.counter = file;
    }
    return t;
  }
  t.counter = CounterText(f.index, f.listSize, f.notReady);
  return t;
}

std::string PixelTipText(int32_t x, int32_t y, uint32_t rgb) {
  // 0x00FF8000 gives 255, 128, 0 and the digits FF8000.
  const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  char text[96];
  std::snprintf(text, sizeof text, "%d, %d\r\nRGB:%u,%u,%u\r\nHEX:%02X%02X%02X", x, y, r, g, b, r,
                g, b);
  return text;
}

TipPlace PlacePixelTip(int32_t cursorX, int32_t cursorY, int32_t clientHeight) {
  TipPlace place;
  place.x = cursorX;
  // In a window 600 high, a cursor at 500 still puts the tip below, at 530; at 501 it flips to
  // 401.
  place.y = cursorY > clientHeight - 100 ? cursorY - 100 : cursorY + 30;
  place.area = {cursorX - 5, cursorY - 5, cursorX + 5, cursorY + 5};
  return place;
}

}  // namespace glanc
