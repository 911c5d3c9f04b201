// The combo field's logic: row height, the opened list's rows, size and place on the screen,
// the current row with scrolling, and type-ahead.
#pragma once

#include <string>

#include "ui/geometry.h"

namespace glanc {

inline constexpr int kComboAutoScrollMs = 60;
inline constexpr int kComboAutoScrollTimerId = 1001;

struct ComboModel {
  int selected = -1;  // none
  int count = 0;
  int rowHeight = 16;
  int listHeightLimit = 200;
  int iconWidth = 0;
  // The opened list.
  int current = 0;
  int firstVisible = 0;
  int visibleRows = 0;
};

// "WT"'s text height + 1, or 16 when that is below 15.
int ComboRowHeight(int textHeight);

// Step 1 and 2 of opening: the current row and the visible rows; the list's content height.
int PrepareComboList(ComboModel& m);

struct ComboListPlace {
  IntRect rect;  // on the screen
  bool above = false;
  bool scrollBar = false;
};
// The list is the field's width, grown to the widest visible row plus the scroll bar,
// ending at the work area's right edge at most; it opens below the field (sharing the
// field's last pixel row) or above it when it would pass the work area's bottom.
ComboListPlace PlaceComboList(const ComboModel& m, IntRect field, IntRect workArea, int widestRow,
                              int scrollBarWidth, int contentHeight);

// Moves the current row by delta (held to the rows) and scrolls so that it stays visible;
// true when it changed.
bool MoveComboCurrent(ComboModel& m, int delta);
bool SetComboCurrent(ComboModel& m, int row);

// The next row whose text begins with the character, ignoring case: from the row after
// current to the last, then from the first to the one before current; -1 when none.
using ComboRowText = std::string (*)(const void* data, int row);
int ComboTypeAhead(const ComboModel& m, char c, ComboRowText text, const void* data);

}  // namespace glanc
