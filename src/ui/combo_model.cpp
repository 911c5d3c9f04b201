/*
 * Computes the size, place and scrolling of the drop-down list on a plain ComboModel, without
 * touching a window. PrepareComboList has to run first, because PlaceComboList reads its
 * visibleRows to decide on a scroll bar and SetComboCurrent uses it to keep the current row in
 * view.
 */
#include "ui/combo_model.h"

#include <algorithm>

#include "base/text.h"

namespace glanc {

int ComboRowHeight(int textHeight) {
  int h = textHeight + 1;
  return h < 15 ? 16 : h;
}

int PrepareComboList(ComboModel& m) {
  m.current = std::clamp(m.selected < 0 ? 0 : m.selected, 0, std::max(0, m.count - 1));
  int rowHeight = std::max(1, m.rowHeight);
  long long full = m.count > 0 ? static_cast<long long>(m.count) * rowHeight : rowHeight;
  // With 20 rows of 16 pixels and a limit of 200, the 320 pixels are cut to 200 and 12 rows count
  // as visible; the 8 pixels left over hold no counted row.
  int height = static_cast<int>(std::min<long long>(full, std::max(rowHeight, m.listHeightLimit)));
  m.visibleRows = height / rowHeight;
  // Near the end the list starts earlier to stay full: row 15 of 20 with 12 visible starts at row
  // 8.
  m.firstVisible =
      m.current + m.visibleRows > m.count ? std::max(0, m.count - m.visibleRows) : m.current;
  return height;
}

ComboListPlace PlaceComboList(const ComboModel& m, IntRect field, IntRect work, int widestRow,
                              int scrollBarWidth, int contentHeight) {
  ComboListPlace place;
  place.scrollBar = m.visibleRows < m.count;
  int bar = place.scrollBar ? scrollBarWidth : 0;
  int width = std::max(field.Width(), widestRow + 6 + bar);
  int x = field.left;
  if (x + width > work.right) width = std::max(1, work.right - x);
  int height = contentHeight + 2;  // the thin border
  int y = field.bottom - 1;
  if (y + height > work.bottom) {
    y = field.top - height;
    place.above = true;
  }
  place.rect = IntRect::FromSize(x, y, width, height);
  return place;
}

bool SetComboCurrent(ComboModel& m, int row) {
  if (m.count <= 0) return false;
  row = std::clamp(row, 0, m.count - 1);
  bool changed = row != m.current;
  m.current = row;
  if (m.current < m.firstVisible) m.firstVisible = m.current;
  if (m.visibleRows > 0 && m.current >= m.firstVisible + m.visibleRows)
    m.firstVisible = m.current - m.visibleRows + 1;
  return changed;
}

bool MoveComboCurrent(ComboModel& m, int delta) {
  return SetComboCurrent(m, m.current + delta);
}

int ComboTypeAhead(const ComboModel& m, char c, ComboRowText text, const void* data) {
  if (m.count <= 0 || !text) return -1;
  char want = AsciiUpper(c);
  auto starts = [&](int row) {
    std::string t = text(data, row);
    return !t.empty() && AsciiUpper(t[0]) == want;
  };
  for (int row = m.current + 1; row < m.count; row++)
    if (starts(row)) return row;
  // Stops before the current row, so -1 also comes back when that row is the sole match.
  for (int row = 0; row < m.current && row < m.count; row++)
    if (starts(row)) return row;
  return -1;
}

}  // namespace glanc
