/*
 * Draws a scrollable list in several layouts and turns mouse, keyboard and timer input into
 * selection, scrolling, in-place editing and notifications. The list stores no item text:
 * DisplayData asks the owner for it through the notify callback when a cell is painted, edited or
 * searched. Positions come from geometry_, which Rearrange recomputes after a change of size,
 * font, layout or count; the selected and focused marks come from selection_. Offsets and the
 * rubber band are in content coordinates, while events and painting use view coordinates, which
 * differ by the scroll offset and the header height.
 */
#include "ui/list_control.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

#include "base/key_code.h"
#include "ui/key_translation.h"
#include "ui/paint.h"
#include "ui/tooltip_popup.h"

namespace glanc {
namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QRect ToQRect(const IntRect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

Qt::Alignment AlignmentOf(uint32_t flags) {
  Qt::Alignment h = (flags & kColumnRight)     ? Qt::AlignRight
                    : (flags & kColumnCentred) ? Qt::AlignHCenter
                                               : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

// The thumbnail's rows as a picture Qt draws, top row first. Null when the block is not a
// bitmap of its stated size.
QImage ThumbnailImage(const void* block, size_t length) {
  DibView v;
  if (!ReadDibView(block, length, &v)) return {};
  QImage image;
  if (v.bpp == 24) {
    image = QImage(v.width, v.height, QImage::Format_RGB888);
    for (int y = 0; y < v.height; y++) {
      // Rows are stored bottom first: with a height of 3, y = 0 reads stored row 2. Rows are
      // stepped by the stride, which can be longer than the pixels need.
      const uint8_t* src =
          v.bits + static_cast<size_t>(v.height - 1 - y) * static_cast<size_t>(v.stride);
      uint8_t* dst = image.scanLine(y);
      for (int x = 0; x < v.width; x++) {
        // Source pixels run blue, green, red; RGB888 wants red first.
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
      }
    }
    return image;
  }
  image = QImage(v.width, v.height, QImage::Format_Indexed8);
  // The table has an entry for every index the depth can express, black where the palette is
  // shorter, so a pixel beyond the palette still has a colour.
  QList<QRgb> table(1 << v.bpp, qRgb(0, 0, 0));
  for (int i = 0; i < v.colours; i++) {
    const uint8_t* c = v.palette + 4 * i;
    table[i] = qRgb(c[2], c[1], c[0]);
  }
  image.setColorTable(table);
  for (int y = 0; y < v.height; y++) {
    const uint8_t* src =
        v.bits + static_cast<size_t>(v.height - 1 - y) * static_cast<size_t>(v.stride);
    uint8_t* dst = image.scanLine(y);
    for (int x = 0; x < v.width; x++) {
      switch (v.bpp) {
        case 8:
          dst[x] = src[x];
          break;
        case 4:
          // The even pixel is in the high half of the byte: 0xA3 gives 10, then 3.
          dst[x] = static_cast<uint8_t>((src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
          break;
        default:
          // The leftmost pixel is the top bit: x = 10 is bit 5 of byte 1. Every depth other than
          // 24, 8 and 4 is read this way.
          dst[x] = static_cast<uint8_t>((src[x / 8] >> (7 - x % 8)) & 1);
          break;
      }
    }
  }
  return image;
}

}  // namespace

ListControl::ListControl(QWidget* parent, int id)
    : ToolkitWindow(WindowClass::kParentDblDc, parent), id_(id) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  vbar_ = new QScrollBar(Qt::Vertical, this);
  hbar_->hide();
  vbar_->hide();
  // The bars count in scroll units and the offset in pixels: value 3 with a unit of 16 means
  // offset 48. Values that SyncScrollBars sets itself are ignored, or they would scroll the list
  // again.
  auto follow = [this](QScrollBar* bar, bool horizontal) {
    connect(bar, &QScrollBar::valueChanged, this, [this, horizontal](int value) {
      if (syncingBars_) return;
      IntPoint to = geometry_.offset;
      (horizontal ? to.x : to.y) = value * (horizontal ? geometry_.unit.x : geometry_.unit.y);
      ScrollBy(to.x - geometry_.offset.x, to.y - geometry_.offset.y);
    });
  };
  follow(hbar_, true);
  follow(vbar_, false);
  SetListFont(QApplication::font());
  geometry_.layout = kListList;
  geometry_.headerOn = true;
  hide();
}

ListControl::~ListControl() {
  notify = nullptr;  // nothing is reported while the window goes
  CloseEdit();
  if (TooltipPopup* tip = TooltipPopup::Instance(); tip && tip->isVisible()) tip->HideTip();
}

int ListControl::Notify(ListNotify& record, int code) {
  return notify ? notify(owner, record, code) : 0;
}

// Builds a fresh record and has the owner fill in its text, icon and thumbnail. False means only
// that the item or column does not exist; with no owner attached it still returns true, with those
// fields at their defaults.
bool ListControl::DisplayData(int item, int column, ListNotify* record) {
  if (item < 0 || item >= geometry_.count || column < 0 ||
      column >= static_cast<int>(geometry_.columns.size()))
    return false;
  *record = ListNotify{};
  record->item = item;
  record->column = column;
  record->flags = geometry_.columns[static_cast<size_t>(column)].effective;
  Notify(*record, kListDisplayData);
  return true;
}

// An index outside the range is moved to the nearest end, so a large one appends. Nothing is
// arranged or repainted here; that comes with the next call that does, such as SetItemCount.
void ListControl::AddColumn(int index, uint32_t flags, int width, const std::string& title) {
  ListColumn c;
  c.flags = flags;
  c.effective = flags;
  c.width = width;
  c.title = title;
  int at = std::clamp(index, 0, static_cast<int>(geometry_.columns.size()));
  geometry_.columns.insert(geometry_.columns.begin() + at, std::move(c));
}

// Passing true hides the column. Only its flag changes: there is no new arrangement or repaint,
// and an unknown column is ignored.
void ListControl::ShowColumn(int column, bool hidden) {
  if (column < 0 || column >= static_cast<int>(geometry_.columns.size())) return;
  uint32_t& flags = geometry_.columns[static_cast<size_t>(column)].flags;
  flags = hidden ? flags | kColumnHidden : flags & ~kColumnHidden;
}

// An unknown layout falls back to kListList. The thumbnail size is taken only for the thumbnail
// layout and is at least 1 by 1; the other layouts keep the size set before. The view returns to
// the start.
void ListControl::SetListLayout(int layout, int thumbWidth, int thumbHeight) {
  CloseEdit();
  rememberedItem_ = -1;
  geometry_.layout = layout >= kListDetails && layout <= kListList ? layout : kListList;
  if (geometry_.layout == kListThumbnails) {
    geometry_.thumbWidth = std::max(thumbWidth, 1);
    geometry_.thumbHeight = std::max(thumbHeight, 1);
  }
  geometry_.offset = {};
  Rearrange(false);
  update();
}

// Item numbers mean something new after this, so the editor, the remembered item and a running
// band, which all refer to items by number, are dropped first. The selection is reset to the same
// count because PaintItem looks up a state for each item it draws. A negative count becomes 0.
void ListControl::SetItemCount(int count) {
  CloseEdit();
  rememberedItem_ = -1;
  band_ = false;
  bandItems_.clear();
  geometry_.count = std::max(count, 0);
  ResetSelection(selection_, geometry_.count);
  geometry_.offset = {};
  Rearrange(false);
  update();
}

void ListControl::SetListFont(const QFont& font) {
  CloseEdit();
  font_ = font;
  setFont(font);
  geometry_.textHeight = QFontMetrics(font_).boundingRect(QStringLiteral("T")).height();
  geometry_.textHeight = std::max(geometry_.textHeight, QFontMetrics(font_).height());
  Rearrange(false);
  update();
}

// At most one column carries a mark; a column out of range, such as -1, just clears it. The mark
// is copied into the effective flags by hand, so that no new arrangement is needed and only the
// header is repainted.
void ListControl::SetSortMark(int column, bool ascending) {
  for (ListColumn& c : geometry_.columns)
    c.flags &= ~(kColumnSortAscending | kColumnSortDescending);
  if (column >= 0 && column < static_cast<int>(geometry_.columns.size()))
    geometry_.columns[static_cast<size_t>(column)].flags |=
        ascending ? kColumnSortAscending : kColumnSortDescending;
  for (ListColumn& c : geometry_.columns)
    c.effective = (c.effective & ~(kColumnSortAscending | kColumnSortDescending)) |
                  (c.flags & (kColumnSortAscending | kColumnSortDescending));
  update(0, 0, width(), geometry_.headerHeight);
}

void ListControl::EnableTooltip(bool on) {
  tooltipWanted_ = on;
  // Moves without a button tell that the pointer goes on after it rested.
  setMouseTracking(on);
  if (on) {
    // A pointer already over the list sends no enter event, so the watch starts here.
    if (underMouse()) WatchPointer();
  } else {
    tooltipTimer_.stop();
    if (TooltipPopup* tip = TooltipPopup::Instance(); tip->isVisible()) tip->HideTip();
  }
}

// Leaves a running timer alone: restarting it on each mouse move would put off its ticks for as
// long as the pointer moves. TooltipTick notices the movement itself.
void ListControl::WatchPointer() {
  if (!tooltipWanted_ || tooltipTimer_.isActive()) return;
  tooltipCounter_ = 0;
  tooltipTimer_.start(kListTooltipMs, this);
}

void ListControl::enterEvent(QEnterEvent* event) {
  WatchPointer();
  ToolkitWindow::enterEvent(event);
}

void ListControl::leaveEvent(QEvent* event) {
  tooltipTimer_.stop();
  ToolkitWindow::leaveEvent(event);
}

void ListControl::hideEvent(QHideEvent* event) {
  tooltipTimer_.stop();
  ToolkitWindow::hideEvent(event);
}

void ListControl::SelectOnly(int item, bool centre) {
  if (item < 0 || item >= geometry_.count) return;
  // Qualified because the member of the same name hides the free function.
  glanc::SelectOnly(selection_, item);
  ShowItem(item, centre);
  update();
}

// Clears only the selected bit, so the focused item keeps its frame and stays the starting point
// for the keyboard.
void ListControl::ClearSelection() {
  for (uint32_t& state : selection_.states) state &= ~kItemSelected;
  update();
}

void ListControl::RedrawItem(int item) {
  if (item < 0 || item >= geometry_.count) return;
  update(ItemRect(item));
}

void ListControl::RedrawItems() {
  update();
}

QRect ListControl::ItemRect(int item) const {
  return ToQRect(ItemCell(geometry_, item));
}

void ListControl::Rearrange(bool keepView) {
  // A resize keeps the first visible item where it was; any other change starts afresh.
  if (keepView && rememberedItem_ < 0 && geometry_.count > 0) {
    ItemRange shown = VisibleItems(geometry_);
    if (shown.first <= shown.last) {
      // The item's place must be read before Arrange changes the geometry. It is then kept through
      // a whole run of resizes, until a scroll or a reset clears it, so that small shifts do not
      // add up from one resize to the next.
      rememberedItem_ = shown.first;
      IntRect cell = ItemCell(geometry_, shown.first);
      rememberedOffset_ = {cell.left, cell.top - geometry_.headerHeight};
    }
  }
  geometry_.layoutWidth = width();
  geometry_.layoutHeight = height();
  int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  Arrange(geometry_, bar);
  if (keepView && rememberedItem_ >= 0 && rememberedItem_ < geometry_.count) {
    // With the offset at zero, ItemCell gives the item's unscrolled place. If the item was 40
    // below the header and its new cell top is 260 under a header of 20, the list scrolls to 260 -
    // 20 - 40 = 200, which puts it 40 below the header again.
    geometry_.offset = {};
    IntRect cell = ItemCell(geometry_, rememberedItem_);
    ScrollTo(geometry_, {cell.left - rememberedOffset_.x,
                         cell.top - geometry_.headerHeight - rememberedOffset_.y});
  }
  SyncScrollBars();
}

void ListControl::SyncScrollBars() {
  // Setting a range or a value makes a bar emit valueChanged, which would come back as a scroll
  // with the offset rounded to whole units. The flag holds that off until both bars are done.
  syncingBars_ = true;
  const ListGeometry& g = geometry_;
  int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  hbar_->setVisible(g.horizontalBar && g.range.x > 0);
  vbar_->setVisible(g.verticalBar && g.range.y > 0);
  if (hbar_->isVisible()) {
    hbar_->setGeometry(0, height() - bar, g.viewWidth, bar);
    hbar_->setRange(0, g.range.x / g.unit.x);
    hbar_->setPageStep(std::max(g.viewWidth / g.unit.x, 1));
    // The range is set before the value because a scroll bar clamps its value to the range it has
    // at that moment.
    hbar_->setSingleStep(std::max(g.itemWidth / g.unit.x, 1));
    hbar_->setValue(g.offset.x / g.unit.x);
  }
  if (vbar_->isVisible()) {
    vbar_->setGeometry(width() - bar, 0, bar, g.viewHeight);
    vbar_->setRange(0, g.range.y / g.unit.y);
    vbar_->setPageStep(std::max((g.viewHeight - g.headerHeight) / g.unit.y, 1));
    vbar_->setSingleStep(std::max(g.itemHeight / g.unit.y, 1));
    vbar_->setValue(g.offset.y / g.unit.y);
  }
  syncingBars_ = false;
}

// All scrolling by the user and by ShowItem comes through here. When ScrollTo reports no change
// nothing is repainted. The remembered item is dropped so that the next resize holds on to what is
// visible now; Rearrange calls ScrollTo directly to keep it.
void ListControl::ScrollBy(int dx, int dy) {
  IntPoint to{geometry_.offset.x + dx, geometry_.offset.y + dy};
  if (!ScrollTo(geometry_, to)) return;
  rememberedItem_ = -1;
  SyncScrollBars();
  if (edit_) edit_->move(edit_->pos());  // placed again at the next paint
  update();
}

void ListControl::ShowItem(int item, bool centred) {
  IntPoint to = OffsetShowing(geometry_, item, centred);
  ScrollBy(to.x - geometry_.offset.x, to.y - geometry_.offset.y);
}

void ListControl::resizeEvent(QResizeEvent*) {
  Rearrange(true);
}

void ListControl::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const ListGeometry& g = geometry_;
  QRect view(0, 0, g.viewWidth, g.viewHeight);
  QRect dirty = event->rect();
  p.fillRect(dirty, backgroundColour);
  // The corner between two bars.
  if (hbar_->isVisible() && vbar_->isVisible())
    p.fillRect(QRect(g.viewWidth, g.viewHeight, width() - g.viewWidth, height() - g.viewHeight),
               SystemColor(SysColor::kButtonFace));
  if (g.count == 0 && g.columns.empty()) return;
  p.setFont(font_);
  if (g.headerHeight > 0 && dirty.top() < g.headerHeight) PaintHeader(p);
  if (g.count > 0 && !g.columns.empty()) {
    p.save();
    // Keeps rows that are partly scrolled out from being drawn over the header or the scroll bars.
    p.setClipRect(QRect(0, g.headerHeight, g.viewWidth, g.viewHeight - g.headerHeight));
    ItemRange shown = VisibleItems(g);
    for (int item = shown.first; item <= shown.last; item++) {
      QRect cell = ItemRect(item);
      if (!cell.intersects(dirty) || !cell.intersects(view)) continue;
      PaintItem(p, item, cell);
    }
    if (band_) PaintBand(p);
    p.restore();
  }
  if (edit_) {
    // The editor is a child widget and does not move with the drawn rows, so each paint puts it
    // back over its cell. The one pixel upwards matches the placing in BeginEdit.
    IntRect cell = ItemCell(g, editItem_);
    const IntRect& box = g.columns[static_cast<size_t>(editColumn_)].text;
    edit_->move(cell.left + box.left, cell.top + box.top - 1);
  }
}

void ListControl::PaintHeader(QPainter& p) {
  const ListGeometry& g = geometry_;
  QRect strip(0, 0, g.viewWidth, g.headerHeight);
  p.fillRect(strip, SystemColor(SysColor::kButtonFace));
  p.save();
  p.setClipRect(strip);
  for (size_t i = 0; i < g.columns.size(); i++) {
    const ListColumn& c = g.columns[i];
    int left = ColumnLeft(g, i);
    // A negative left edge marks a column that has no place in the header.
    if (left < 0) continue;
    QRect box(left - g.offset.x, 0, c.width, g.headerHeight);
    DrawEdge(p, box, Edge::kRaisedThin);
    // The text box is in cell coordinates, so only its inset from the column is carried over: with
    // the column at 100, its text at 104 and an offset of 30, the box starts at 70 and the title
    // at 74.
    QRect text(box.left() + c.text.left - left, 2, c.text.Width(), g.textHeight);
    if (c.flags & kColumnIcon)
      text = QRect(box.left() + 4, 2, std::max(c.width - 8, 0), g.textHeight);
    bool marked = (c.flags & (kColumnSortAscending | kColumnSortDescending)) != 0;
    const int arrow = 8;
    if (marked) {
      // The mark sits at the side the title leaves free.
      bool right = (c.flags & kColumnRight) != 0;
      int ax = right ? box.left() + 2 : box.right() - 2 - arrow;
      int ay = (g.headerHeight - arrow / 2) / 2;
      QPolygon triangle;
      // Ascending has its flat side on top and points down; descending points up.
      if (c.flags & kColumnSortAscending)
        triangle << QPoint(ax, ay) << QPoint(ax + arrow, ay)
                 << QPoint(ax + arrow / 2, ay + arrow / 2);
      else
        triangle << QPoint(ax, ay + arrow / 2) << QPoint(ax + arrow, ay + arrow / 2)
                 << QPoint(ax + arrow / 2, ay);
      p.setPen(Qt::NoPen);
      p.setBrush(SystemColor(SysColor::kButtonText));
      p.drawPolygon(triangle);
      if (right)
        text.setLeft(text.left() + arrow + 4);
      else
        text.setRight(text.right() - arrow - 4);
    }
    QString title =
        QFontMetrics(font_).elidedText(Q(c.title), Qt::ElideRight, std::max(text.width(), 0));
    p.setPen(SystemColor(SysColor::kButtonText));
    p.drawText(text, static_cast<int>(AlignmentOf(c.flags)), title);
  }
  p.restore();
}

void ListControl::PaintItem(QPainter& p, int item, const QRect& cell) {
  const ListGeometry& g = geometry_;
  uint32_t state = selection_.states[static_cast<size_t>(item)];
  bool selected = (state & kItemSelected) != 0;
  QColor text = selected ? SystemColor(SysColor::kHighlightText) : textColour;
  p.fillRect(cell, selected ? SystemColor(SysColor::kHighlight) : backgroundColour);
  if (state & kItemFocused) {
    // A dotted frame whose grey steps 255, 63, 15, 3 run on around the cell.
    static const int kGreys[] = {255, 63, 15, 3};
    int k = 0;
    auto dot = [&](int x, int y) {
      int v = kGreys[k++ & 3];
      p.setPen(QColor(v, v, v));
      p.drawPoint(x, y);
    };
    // Each side starts one pixel past the corner the side before has drawn, and k runs on across
    // all four, so the grey steps are not broken at the corners and no corner is drawn twice.
    for (int x = cell.left(); x <= cell.right(); x++) dot(x, cell.top());
    for (int y = cell.top() + 1; y <= cell.bottom(); y++) dot(cell.right(), y);
    for (int x = cell.right() - 1; x >= cell.left(); x--) dot(x, cell.bottom());
    for (int y = cell.bottom() - 1; y > cell.top(); y--) dot(cell.left(), y);
  }
  QFontMetrics metrics(font_);
  for (size_t i = 0; i < g.columns.size(); i++) {
    if (!LayoutDrawsColumn(g, i)) continue;
    const ListColumn& c = g.columns[i];
    ListNotify info;
    if (!DisplayData(item, static_cast<int>(i), &info)) return;
    if (c.flags & kColumnIcon) {
      auto icon = [&](const std::vector<QPixmap>& list) -> const QPixmap* {
        // Index 0 stands for no icon, as does an index beyond the list, so the first pixmap of a
        // list is not drawn.
        if (info.icon <= 0 || info.icon >= static_cast<int>(list.size())) return nullptr;
        return &list[static_cast<size_t>(info.icon)];
      };
      switch (g.layout) {
        case kListDetails:
        case kListList:
          if (const QPixmap* pm = icon(smallIcons)) p.drawPixmap(cell.left() + 1, cell.top(), *pm);
          break;
        case kListTiles:
          if (const QPixmap* pm = icon(largeIcons))
            p.drawPixmap(cell.left() + 4, cell.top() + (g.itemHeight - 32) / 2, *pm);
          break;
        case kListLargeIcons:
          if (const QPixmap* pm = icon(largeIcons))
            p.drawPixmap(cell.left() + (g.itemWidth - 32) / 2, cell.top() + 1, *pm);
          break;
        case kListThumbnails: {
          QRect area(cell.left() + 2, cell.top() + 2, g.thumbWidth, g.thumbHeight);
          QImage thumb = (c.effective & kColumnThumbnail) && info.thumbnail
                             ? ThumbnailImage(info.thumbnail, info.thumbnailBytes)
                             : QImage();
          if (!thumb.isNull()) {
            // A thumbnail smaller than the area keeps its size and is centred: 80 by 60 in 120 by
            // 120 starts 20 in and 30 down. A side longer than the area is brought down to it.
            QSize size = thumb.size().boundedTo(area.size());
            QRect place(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2, size.width(),
                        size.height());
            p.drawImage(place, thumb);
          } else if (const QPixmap* pm = icon(largeIcons)) {
            p.drawPixmap(area.left() + (area.width() - 32) / 2,
                         area.top() + (area.height() - 32) / 2, *pm);
          }
          break;
        }
      }
    }
    QRect box = ToQRect(c.text).translated(cell.topLeft());
    QString shown = metrics.elidedText(Q(info.text), Qt::ElideRight, std::max(box.width(), 0));
    p.setPen(text);
    p.drawText(box, static_cast<int>(AlignmentOf(c.effective) | Qt::TextSingleLine), shown);
  }
}

void ListControl::PaintBand(QPainter& p) {
  IntRect band = BandRect();
  QRect r(band.left - geometry_.offset.x, band.top - geometry_.offset.y + geometry_.headerHeight,
          band.Width(), band.Height());
  QPen pen(Qt::black);
  pen.setStyle(Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // drawRect puts the right and bottom lines one pixel outside the rectangle it is given, hence
  // the -1.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Tests the drawn text rather than the whole column, since only a click on the text itself may
// start an edit. For a right-aligned box from 10 to 110 with text 40 wide, x from 70 to 109 hits.
// Text too long for the box counts as the box's width, and a pixel above and below is allowed.
bool ListControl::OnItemText(int item, int column, QPoint local) {
  if (column < 0) return false;
  const ListColumn& c = geometry_.columns[static_cast<size_t>(column)];
  ListNotify info;
  if (!DisplayData(item, column, &info)) return false;
  int textWidth = std::min(QFontMetrics(font_).horizontalAdvance(Q(info.text)), c.text.Width());
  int left = c.text.left;
  if (c.effective & kColumnRight)
    left = c.text.right - textWidth;
  else if (c.effective & kColumnCentred)
    left = c.text.left + (c.text.Width() - textWidth) / 2;
  return local.x() >= left && local.x() < left + textWidth && local.y() >= c.text.top - 1 &&
         local.y() < c.text.bottom + 1;
}

// In content coordinates without the header. The anchor stays on the content where the press was,
// while the cursor is converted with the current offset, so the band grows as the list scrolls
// under a resting pointer. The + 1 makes a band that has not moved 1 by 1 instead of empty.
IntRect ListControl::BandRect() const {
  IntPoint cursor{bandPoint_.x() + geometry_.offset.x,
                  bandPoint_.y() - geometry_.headerHeight + geometry_.offset.y};
  return {std::min(bandAnchor_.x, cursor.x), std::min(bandAnchor_.y, cursor.y),
          std::max(bandAnchor_.x, cursor.x) + 1, std::max(bandAnchor_.y, cursor.y) + 1};
}

void ListControl::mousePressEvent(QMouseEvent* event) {
  pressCounter_++;
  if (event->button() != Qt::LeftButton) return;
  // If the owner refuses the edited text, the press ends here and the editor stays open.
  if (edit_ && !SaveEdit()) return;
  pressCounterAtPress_ = pressCounter_;
  editTimer_.stop();
  setFocus(Qt::MouseFocusReason);
  QPoint pos = event->position().toPoint();
  ListHit hit = HitTest(geometry_, {pos.x(), pos.y()});
  bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  if (hit.header) {
    int resize = ResizeColumnAt(geometry_, pos.x());
    if (resize >= 0) {
      resizeColumn_ = resize;
      resizeNext_ = -1;
      // The next shown column shares the drag: it gives up or gains the width that the dragged one
      // takes or frees. With no such column, only the view's edge limits the drag.
      for (size_t i = static_cast<size_t>(resize) + 1; i < geometry_.columns.size(); i++)
        if (ColumnShown(geometry_.columns[i])) {
          resizeNext_ = static_cast<int>(i);
          break;
        }
      // The limits are in view coordinates. With the column at 50 and 100 wide and the next one 80
      // wide, the bar may go from 50 to 230, as long as the view is at least that wide.
      resizeLeft_ = ColumnLeft(geometry_, static_cast<size_t>(resize)) - geometry_.offset.x;
      resizeRight_ = geometry_.viewWidth;
      if (resizeNext_ >= 0) {
        int nextRight = ColumnLeft(geometry_, static_cast<size_t>(resizeNext_)) +
                        geometry_.columns[static_cast<size_t>(resizeNext_)].width -
                        geometry_.offset.x;
        resizeRight_ = std::min(nextRight, geometry_.viewWidth);
      }
      if (!resizeBar_) {
        resizeBar_ = new ToolkitWindow(WindowClass::kStandardDc, this);
        resizeBar_->setAutoFillBackground(true);
        QPalette pal = resizeBar_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        resizeBar_->setPalette(pal);
        // The bar lies under the pointer while it is dragged; moves and the release must go
        // through it to the list.
        resizeBar_->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
      resizeBar_->setGeometry(std::clamp(pos.x(), resizeLeft_, resizeRight_), 0, 2,
                              geometry_.viewHeight);
      resizeBar_->show();
      resizeBar_->raise();
      setCursor(Qt::SplitHCursor);
      return;
    }
    if (hit.column >= 0) {
      ListNotify record;
      record.column = hit.column;
      Notify(record, kListHeaderClick);
    }
    return;
  }
  if (hit.item >= 0) {
    IntRect cell = ItemCell(geometry_, hit.item);
    QPoint local(pos.x() - cell.left, pos.y() - cell.top);
    bool onSelectedText = IsSelected(selection_, hit.item) && !shift && !ctrl &&
                          OnItemText(hit.item, hit.column, local);
    PressOutcome out = PressItem(selection_, hit.item, shift, ctrl, onSelectedText);
    if (out.editCandidate) {
      pendingItem_ = hit.item;
      pendingColumn_ = hit.column;
      // The edit waits for the timer, so that a double click or a drag that starts with the same
      // press can still cancel it.
      editTimer_.start(kListEditMs, this);
    }
    update();
    if (!out.band) return;
  } else {
    PressEmpty(selection_, shift, ctrl);
    update();
  }
  band_ = true;
  bandPoint_ = pos;
  // Stored with the offset added, so that later scrolling leaves the anchor on the same content.
  bandAnchor_ = {pos.x() + geometry_.offset.x,
                 pos.y() - geometry_.headerHeight + geometry_.offset.y};
  bandItems_.clear();
  // The grab keeps moves and the release coming while the pointer is outside the list;
  // mouseReleaseEvent lets it go.
  grabMouse();
}

void ListControl::MoveBandTo(QPoint point) {
  const ListGeometry& g = geometry_;
  int dx = 0, dy = 0;
  // Near an edge of the layout area the list scrolls toward it.
  if (point.x() < 4) dx = -4;
  if (point.x() >= g.viewWidth - 4) dx = 4;
  if (point.y() < g.headerHeight + 4) dy = -4;
  if (point.y() >= g.viewHeight - 4) dy = 4;
  // The scroll comes before BandRect, which must see the new offset to cover the items just
  // brought into view.
  if (dx || dy) ScrollBy(dx, dy);
  bandPoint_ = point;
  std::vector<int> now = ItemsInContent(g, BandRect());
  // MoveBand gets both the former and the present items under the band, so that it can tell which
  // ones the band has left; the present set then becomes the former one for the next move.
  MoveBand(selection_, bandItems_, now);
  bandItems_ = std::move(now);
  update();
}

void ListControl::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    WatchPointer();
    return;
  }
  QPoint pos = event->position().toPoint();
  if (resizeColumn_ >= 0) {
    resizeBar_->move(std::clamp(pos.x(), resizeLeft_, resizeRight_), 0);
    return;
  }
  // Counting the move makes the press a drag, which keeps timerEvent from opening the editor.
  pressCounter_++;
  if (band_) MoveBandTo(pos);
}

void ListControl::EndColumnResize(int x) {
  int bar = std::clamp(x, resizeLeft_, resizeRight_);
  ListColumn& c = geometry_.columns[static_cast<size_t>(resizeColumn_)];
  // The two columns keep their sum: with limits 50 and 230 and the bar let go at 170, the widths
  // become 120 and 60.
  c.width = bar - resizeLeft_;
  if (resizeNext_ >= 0)
    geometry_.columns[static_cast<size_t>(resizeNext_)].width = resizeRight_ - bar;
  resizeColumn_ = -1;
  resizeBar_->hide();
  unsetCursor();
  Rearrange(false);
  update();
}

void ListControl::mouseReleaseEvent(QMouseEvent* event) {
  pressCounter_++;
  QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    ListHit hit = HitTest(geometry_, {pos.x(), pos.y()});
    if (hit.header) return;
    ListNotify record;
    // -1 when the click was below or beside the items; the owner still hears of it, with the
    // column raised to 0.
    record.item = hit.item;
    record.column = std::max(hit.column, 0);
    Notify(record, kListRightClick);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (resizeColumn_ >= 0) {
    EndColumnResize(pos.x());
    return;
  }
  if (band_) {
    band_ = false;
    bandItems_.clear();
    EndBand(selection_);
    releaseMouse();
    update();
  }
}

void ListControl::mouseDoubleClickEvent(QMouseEvent* event) {
  pressCounter_++;
  // The second press of a double click arrives as this event and not as a press, so the edit timer
  // started by the first has to be stopped here.
  editTimer_.stop();
  if (event->button() != Qt::LeftButton) return;
  QPoint pos = event->position().toPoint();
  ListHit hit = HitTest(geometry_, {pos.x(), pos.y()});
  if (hit.item < 0) return;
  ListNotify record;
  record.item = hit.item;
  record.column = std::max(hit.column, 0);
  Notify(record, kListDoubleClick);
}

void ListControl::wheelEvent(QWheelEvent* event) {
  // Turning the wheel forward gives a positive delta and moves the view back: 120 scrolls by 120
  // pixels towards the start. The kListList layout scrolls sideways, and a purely horizontal wheel
  // is used when there is no vertical part.
  int delta = event->angleDelta().y();
  if (delta == 0) delta = event->angleDelta().x();
  if (geometry_.layout == kListList)
    ScrollBy(-delta, 0);
  else
    ScrollBy(0, -delta);
  event->accept();
}

bool ListControl::MovementKey(uint32_t key, ListKey* out) const {
  switch (key) {
    case kVkHome:
      *out = ListKey::kHome;
      return true;
    case kVkEnd:
      *out = ListKey::kEnd;
      return true;
    case kVkLeft:
      *out = ListKey::kLeft;
      return true;
    case kVkRight:
      *out = ListKey::kRight;
      return true;
    case kVkUp:
      *out = ListKey::kUp;
      return true;
    case kVkDown:
      *out = ListKey::kDown;
      return true;
    case kVkPageUp:
      *out = ListKey::kPageUp;
      return true;
    case kVkPageDown:
      *out = ListKey::kPageDown;
      return true;
    default:
      return false;
  }
}

// The list's own keys come first: Enter, Ctrl+Space and movement, none of them with Alt. Any other
// key is offered to the owner as kListKey, and only one it returns 0 for goes on to the type-ahead
// search.
void ListControl::keyPressEvent(QKeyEvent* event) {
  KeyEvent key = TranslateKeyEvent(*event, true);
  bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  ListKey move;
  if (!alt && key.key == kVkEnter) {
    if (selection_.focus >= 0 && selection_.focus < geometry_.count) {
      ListNotify record;
      record.item = selection_.focus;
      Notify(record, kListEnter);
    }
    return;
  }
  if (!alt && key.key == kVkSpace && ctrl) {
    ToggleFocused(selection_);
    RedrawItem(selection_.focus);
    return;
  }
  if (!alt && MovementKey(key.key, &move)) {
    int target = KeyTarget(geometry_, move, selection_.focus);
    if (target < 0) return;
    KeySelect(selection_, target, shift, ctrl);
    ShowItem(target, false);
    update();
    return;
  }
  ListNotify record;
  record.item = selection_.focus;
  record.key = key;
  if (Notify(record, kListKey)) return;
  // A letter no shortcut took finds the next item beginning with what was typed.
  QString typed = event->text();
  if (!ctrl && !alt && typed.size() == 1 && typed[0].unicode() > 32 && typed[0].unicode() < 127) {
    // The text callback captures nothing and gets the list through a const void*. The wrapper
    // keeps the list pointer itself non-const, which DisplayData needs.
    struct Source {
      ListControl* list;
    } source{this};
    auto text = [](const void* from, int item) {
      ListNotify n;
      auto* s = static_cast<const Source*>(from);
      s->list->DisplayData(item, 0, &n);
      return n.text;
    };
    int found = TypeAheadFind(typeAhead_, static_cast<char>(typed[0].unicode()),
                              QDateTime::currentMSecsSinceEpoch(), selection_.focus,
                              geometry_.count, text, &source);
    if (found >= 0) SelectOnly(found, false);
  }
}

void ListControl::keyReleaseEvent(QKeyEvent* event) {
  KeyEvent key = TranslateKeyEvent(*event, false);
  ListKey move;
  // These keys are not reported on release, whatever modifiers are held, so the owner does not get
  // the release of a key the list used itself.
  if (key.key == kVkEnter || key.key == kVkSpace || MovementKey(key.key, &move)) return;
  ListNotify record;
  record.item = selection_.focus;
  record.key = key;
  Notify(record, kListKey);
}

void ListControl::timerEvent(QTimerEvent* event) {
  if (event->timerId() == editTimer_.timerId()) {
    editTimer_.stop();
    // Only the release came after the press: a drag or a double click is no edit.
    if (pressCounter_ - pressCounterAtPress_ == 1) BeginEdit(pendingItem_, pendingColumn_);
    pendingItem_ = -1;
    return;
  }
  if (event->timerId() == tooltipTimer_.timerId()) {
    TooltipTick();
    return;
  }
  ToolkitWindow::timerEvent(event);
}

void ListControl::TooltipTick() {
  QPoint global = QCursor::pos();
  QPoint pos = mapFromGlobal(global);
  // A scroll bar, the editor or another window over the list also ends the watch, because widgetAt
  // then gives that widget.
  if (!rect().contains(pos) || QApplication::widgetAt(global) != this) {
    tooltipTimer_.stop();  // the next move or entry over the list looks again
    return;
  }
  if (pos != tooltipPoint_) {
    tooltipPoint_ = pos;
    tooltipCounter_ = 0;
    return;
  }
  // Counts ticks at an unchanged point. With a limit of 3, the ticks that find 0 and 1 return and
  // the third, finding 2, goes on; any movement starts again from 0.
  if (tooltipCounter_++ != kListTooltipQuietTicks - 1) return;
  // Rested: the tip is shown or not now, and nothing changes until the pointer moves.
  tooltipTimer_.stop();
  TooltipPopup* tip = TooltipPopup::Instance();
  if (tip->isVisible()) return;
  ListHit hit = HitTest(geometry_, {pos.x(), pos.y()});
  if (hit.header || hit.item < 0) return;
  ListNotify record;
  record.item = hit.item;
  record.column = std::max(hit.column, 0);
  if (!Notify(record, kListTooltipText) || record.text.empty()) return;
  tip->ShowTip(ItemRect(hit.item), global, this, Q(record.text));
}

// Asks the owner twice, first for leave to edit and then for the text, before an editor already
// open is closed. That one is closed without saving. The item becomes the only selected one. An
// item of -1, as timerEvent leaves behind, is refused.
bool ListControl::BeginEdit(int item, int column) {
  if (item < 0 || item >= geometry_.count || column < 0 ||
      column >= static_cast<int>(geometry_.columns.size()))
    return false;
  ListNotify ask;
  ask.item = item;
  ask.column = column;
  if (!Notify(ask, kListBeginEdit)) return false;
  ListNotify info;
  if (!DisplayData(item, column, &info)) return false;
  CloseEdit();
  glanc::SelectOnly(selection_, item);
  const IntRect& box = geometry_.columns[static_cast<size_t>(column)].text;
  IntRect cell = ItemCell(geometry_, item);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("1"));
  edit_->setFont(font_);
  edit_->setFrame(true);
  edit_->setGeometry(cell.left + box.left, cell.top + box.top - 1, box.Width(),
                     geometry_.textHeight + 4);
  edit_->setText(Q(info.text));
  edit_->selectAll();
  edit_->installEventFilter(this);
  editItem_ = item;
  editColumn_ = column;
  // Kept so that SaveEdit can tell an unchanged text, which is not reported to the owner.
  editOriginal_ = info.text;
  edit_->show();
  edit_->setFocus(Qt::OtherFocusReason);
  update();
  return true;
}

// True means that no editor is in the way any more; false means that the owner refused the text
// and the editor has the focus again. Callers that go on to change the list must stop on false, as
// mousePressEvent does.
bool ListControl::SaveEdit() {
  if (!edit_) return true;
  std::string text = edit_->text().toStdString();
  if (text == editOriginal_) {
    CloseEdit();
    return true;
  }
  ListNotify record;
  record.item = editItem_;
  record.column = editColumn_;
  record.text = text;
  // The owner may show a message box: the focus it takes is no second save.
  reportingEdit_ = true;
  int accepted = Notify(record, kListEndEdit);
  reportingEdit_ = false;
  // The owner may have called SetItemCount or another method that closes the editor from inside
  // the notification, so its answer no longer matters and edit_ must not be used.
  if (!edit_) return true;  // the owner changed the list meanwhile
  if (accepted) {
    CloseEdit();
    return true;
  }
  edit_->setFocus(Qt::OtherFocusReason);
  return false;
}

void ListControl::CloseEdit() {
  if (!edit_) return;
  QLineEdit* box = edit_;
  // Cleared before the box is hidden: hiding takes the focus away, and with edit_ still set and
  // the filter in place that would count as a FocusOut and save a text that may have been
  // cancelled.
  edit_ = nullptr;
  int item = editItem_;
  editItem_ = editColumn_ = -1;
  box->removeEventFilter(this);
  box->hide();
  // Deleted later and not at once, because this can run inside the box's own key or focus event.
  box->deleteLater();
  if (box->hasFocus() || !focusWidget()) setFocus(Qt::OtherFocusReason);
  RedrawItem(item);
}

// Enter saves and Escape discards, and both are consumed so that neither the line edit nor the
// list acts on them. Losing the focus also saves, but that event is passed on for the line edit to
// handle.
bool ListControl::eventFilter(QObject* watched, QEvent* event) {
  if (edit_ && watched == edit_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        SaveEdit();
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        CloseEdit();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut && !reportingEdit_) {
      SaveEdit();
    }
  }
  return ToolkitWindow::eventFilter(watched, event);
}

}  // namespace glanc
