/*
 * Draws and drives a combo control made of a field, a popup list window and a line edit that is
 * created on demand. The field and the list window share one ComboModel for rows, scrolling and
 * selection, while texts and icons are fetched from the owner's callback each time they are
 * needed. While the list is open the field filters the events of the whole application, so keys,
 * clicks and wheel turns drive the list without it holding the focus. A choice made there closes
 * the list first and then notifies the parent.
 */
#include "ui/combo_field.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "base/key_code.h"
#include "ui/paint.h"
#include "ui/system_bitmaps.h"
#include "ui/toolbar.h"
#include "ui/ui_message.h"

namespace glanc {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Adapter with the signature ComboTypeAhead expects; the data pointer must be a ComboField.
std::string RowTextOf(const void* field, int row) {
  return static_cast<const ComboField*>(field)->RowText(row);
}

QColor CurrentRowColor() {
  QScreen* s = QGuiApplication::primaryScreen();
  bool deep = !s || s->depth() > 8;
  QColor h = SystemColor(SysColor::kHighlight);
  return deep ? LightenTowardWhite(h, 0.85) : h;
}

bool DeepScreen() {
  QScreen* s = QGuiApplication::primaryScreen();
  return !s || s->depth() > 8;
}

}  // namespace

// ---- the list

ComboListWindow::ComboListWindow(ComboField* field, QWidget* owner)
    : ToolkitWindow(WindowClass::kParentDc, owner), field_(field) {
  PreparePopupWindow(this);
  setMouseTracking(true);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->hide();
  // Dragging the bar scrolls the model from here. Code that scrolls the model itself sets
  // firstVisible before calling setValue, so the signal then only writes the same value back.
  QObject::connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
    field_->model_.firstVisible = v;
    update();
  });
}

void ComboListWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(field_->font());
  p.fillRect(rect(), Qt::white);
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const ComboModel& m = field_->model_;
  int barWidth = bar_->isVisible() ? bar_->width() : 0;
  int right = width() - 1 - barWidth;
  for (int i = 0; i < m.visibleRows; i++) {
    int row = m.firstVisible + i;
    if (row >= m.count) break;
    // Rows start below the one-pixel frame: with a row height of 16, the third visible row begins
    // at y = 33. RowAt does the reverse sum, so the two must change together.
    QRect r(1, 1 + i * m.rowHeight, right - 1, m.rowHeight);
    QColor text = Qt::black;
    if (row == m.current) {
      if (DeepScreen()) {
        p.fillRect(r, CurrentRowColor());
      } else {
        p.fillRect(r, SystemColor(SysColor::kHighlight));
        text = SystemColor(SysColor::kHighlightText);
      }
    }
    // Text starts 3 pixels into the row, or after the icon: an icon width of 16 makes x 3 + 16 + 2
    // = 21.
    int x = 3;
    if (const QPixmap* icon = field_->RowIcon(row)) {
      p.drawPixmap(1, r.top() + (m.rowHeight - icon->height()) / 2, *icon);
      x += m.iconWidth + 2;
    }
    p.setPen(text);
    p.drawText(QRect(1 + x, r.top(), r.width() - x, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Q(field_->RowText(row)));
  }
}

// ---- the field

// Keys of the edit box go to the field first.
class ComboField::EditKeys : public QObject {
 public:
  // A filter object of its own keeps the edit box's events apart from eventFilter, which serves
  // the whole program while the list is open. As a child of the field it is deleted with it.
  explicit EditKeys(ComboField* field) : QObject(field), field_(field) {}
  bool eventFilter(QObject*, QEvent* event) override { return field_->EditEvent(event); }

 private:
  ComboField* field_;
};

ComboField::ComboField(ComboRowSource source, void* rowData, bool editable, QWidget* parent, int id,
                       int x, int y, int width, int listHeightLimit)
    : ToolkitWindow(WindowClass::kParentDc, parent),
      source_(source),
      data_(rowData),
      editable_(editable),
      id_(id) {
  setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  model_.listHeightLimit = listHeightLimit;
  // The font has to be set before this, and the row height known before the field's own height is
  // worked out from it below.
  model_.rowHeight = ComboRowHeight(fontMetrics().size(Qt::TextSingleLine, "WT").height());
  setFocusPolicy(Qt::StrongFocus);
  int h = std::max(ComboArrowImage().height(), model_.rowHeight) + 4;
  setGeometry(x, y, width, h);
  list_ = new ComboListWindow(this, parent);
  list_->hide();
  editFilter_ = new EditKeys(this);
  show();
}

ComboField::~ComboField() {
  // Takes the filter off the application and stops the timer while list_ is still valid.
  if (open_) CloseList();
  delete list_;
}

// Gives an empty string when there is no source or the row is out of range, so callers may pass an
// unchecked row.
std::string ComboField::RowText(int row) const {
  std::string text;
  if (source_ && row >= 0 && row < model_.count) {
    const QPixmap* icon = nullptr;
    source_(data_, row, &text, &icon);
  }
  return text;
}

const QPixmap* ComboField::RowIcon(int row) const {
  const QPixmap* icon = nullptr;
  if (source_ && row >= 0 && row < model_.count) {
    // The source fills text and icon in one call, so it gets a place for the text even when only
    // the icon is wanted.
    std::string text;
    source_(data_, row, &text, &icon);
  }
  return icon;
}

// Old row numbers mean nothing for the new rows, so selection, current row and scrolling all start
// over. current is 0 even when there are no rows; ChooseRow and ShowCurrent check the count for
// that reason.
void ComboField::SetRowCount(int count) {
  model_.count = std::max(0, count);
  model_.selected = -1;
  model_.current = 0;
  model_.firstVisible = 0;
  text_.clear();
  if (edit_) edit_->clear();
  update();
}

void ComboField::SetFieldText(const QString& text) {
  // shownText prefers a selected row to text_, so the selection must go for the new text to show.
  model_.selected = -1;
  text_ = text;
  if (edit_) edit_->setText(text);
  update();
}

// Sets the row without telling the parent, unlike ChooseRow. A row out of range clears the field.
void ComboField::SelectFieldRow(int row) {
  if (row < 0 || row >= model_.count) {
    SetFieldText("");
    return;
  }
  model_.selected = row;
  model_.current = row;
  text_ = Q(RowText(row));
  if (edit_) edit_->setText(text_);
  update();
}

void ComboField::FocusField() {
  if (!editable_) {
    setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!edit_) OpenEditBox();
  edit_->selectAll();
  edit_->setFocus(Qt::OtherFocusReason);
}

void ComboField::SetIconWidth(int width) {
  model_.iconWidth = std::max(0, width);
}

QString ComboField::shownText() const {
  return model_.selected >= 0 ? Q(RowText(model_.selected)) : text_;
}

int ComboField::buttonLeft() const {
  return width() - ComboArrowImage().width() - 4;
}

void ComboField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& arrow = ComboArrowImage();
  QRect button(buttonLeft(), 0, width() - buttonLeft(), height());
  p.fillRect(button, QColor(192, 192, 192));
  int shift = buttonDown_ ? 1 : 0;
  p.drawImage(QPoint(width() - arrow.width() - 2 + shift, 2 + shift), arrow);
  DrawEdge(p, button, buttonDown_ ? Edge::kSunken : Edge::kRaisedThin);
  if (edit_) return;  // the edit box covers the rest
  QRect field(0, 0, buttonLeft(), height());
  p.fillRect(field, Qt::white);
  p.setPen(Qt::black);
  p.drawRect(field.adjusted(0, 0, -1, -1));
  int x = 2;
  if (const QPixmap* icon = model_.selected >= 0 ? RowIcon(model_.selected) : nullptr) {
    p.drawPixmap(0, (height() - 16) / 2, *icon);
    x = model_.iconWidth + 2;
  }
  QRect textBox(x, (height() - model_.rowHeight) / 2, field.width() - x - 1, model_.rowHeight);
  p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void ComboField::resizeEvent(QResizeEvent*) {
  if (edit_) edit_->setGeometry(0, 0, buttonLeft(), height());
}

void ComboField::mousePressEvent(QMouseEvent* event) {
  if (open_) return;
  // The first click on the text part of an editable field starts typing; a click on the button
  // opens the list.
  if (editable_ && !edit_ && event->position().x() < buttonLeft()) {
    OpenEditBox();
    return;
  }
  buttonDown_ = true;
  update();
  OpenList();
}

void ComboField::keyPressEvent(QKeyEvent* event) {
  uint32_t key = ToolkitKey(event->key());
  // Up and Down leave the browsed row in current without selecting it, and Enter makes that row
  // the choice.
  if (key == kVkEnter) {
    ChooseRow(model_.current);
    return;
  }
  if (key == kVkUp || key == kVkDown) {
    MoveComboCurrent(model_, key == kVkUp ? -1 : 1);
    ShowCurrent();
    return;
  }
  event->ignore();
}

// Up and Down on the closed field show the row without choosing it.
void ComboField::ShowCurrent() {
  if (model_.count <= 0) return;
  // With no selection the field paints text_ and no icon until the row is really chosen.
  model_.selected = -1;
  text_ = Q(RowText(model_.current));
  if (edit_) {
    edit_->setText(text_);
    edit_->selectAll();
  }
  update();
}

void ComboField::ChooseRow(int row) {
  if (row < 0 || row >= model_.count) return;
  model_.current = row;
  model_.selected = row;
  text_ = Q(RowText(row));
  if (edit_) {
    edit_->setText(text_);
    edit_->selectAll();
  }
  update();
  // Sent last, so that a handler asking for selectedRow() or shownText() gets the new row.
  SendUiMessage(parent(), kMsgCommand, id_, kNotifyRowChosen, this);
}

// Measures just the rows in view, so the result changes with scrolling and is valid only after
// PrepareComboList has set visibleRows.
int ComboField::WidestVisibleRow() const {
  QFontMetrics fm(font());
  int widest = 0;
  for (int i = 0; i < model_.visibleRows; i++) {
    int row = model_.firstVisible + i;
    if (row >= model_.count) break;
    int w = fm.horizontalAdvance(Q(RowText(row)));
    if (RowIcon(row)) w += model_.iconWidth + 2;
    widest = std::max(widest, w);
  }
  return widest;
}

void ComboField::OpenList() {
  if (open_) return;
  // Must come first: it settles the visible rows, which the width measurement and the scroll bar's
  // range below depend on.
  int contentHeight = PrepareComboList(model_);
  QPoint topLeft = mapToGlobal(QPoint(0, 0));
  QScreen* s = QGuiApplication::screenAt(topLeft);
  if (!s) s = screen();
  QRect work = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  int barWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // QRect's right() and bottom() are the last pixels inside, while IntRect takes the edges past
  // them: a screen 1024 wide has right() 1023 and passes 1024.
  ComboListPlace place =
      PlaceComboList(model_, IntRect::FromSize(topLeft.x(), topLeft.y(), width(), height()),
                     {work.left(), work.top(), work.right() + 1, work.bottom() + 1},
                     WidestVisibleRow(), barWidth, contentHeight);
  list_->setGeometry(place.rect.left, place.rect.top, place.rect.Width(), place.rect.Height());
  QScrollBar* bar = list_->bar_;
  if (place.scrollBar) {
    // setRange pulls an old value into the new range and would signal it, overwriting firstVisible
    // before setValue reads it. A bar left at 10 with a new maximum of 5 would scroll the list to
    // 5.
    bar->blockSignals(true);
    // The last value still fills the list: 20 rows with 8 visible give a range of 0 to 12.
    bar->setRange(0, model_.count - model_.visibleRows);
    bar->setPageStep(model_.visibleRows);
    bar->setValue(model_.firstVisible);
    bar->blockSignals(false);
    bar->setGeometry(list_->width() - 1 - barWidth, 1, barWidth, list_->height() - 2);
    bar->show();
    scrollTimer_.start(kComboAutoScrollMs, this);
  } else {
    bar->hide();
  }
  open_ = true;
  // The release of the click that opened the list must not choose a row, so releases are passed on
  // until the mouse has moved over the list.
  mouseInList_ = false;
  list_->show();
  list_->raise();
  qApp->installEventFilter(this);
  stateConnection_ = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                             [this](Qt::ApplicationState st) {
                               if (st != Qt::ApplicationActive) CloseList();
                             });
}

void ComboField::CloseList() {
  // open_ is cleared before anything else, so a second call, even one made during the closing,
  // does nothing.
  if (!open_) return;
  open_ = false;
  qApp->removeEventFilter(this);
  disconnect(stateConnection_);
  scrollTimer_.stop();
  list_->hide();
  buttonDown_ = false;
  update();
}

// A wider row coming into view widens the list, up to the screen's right edge.
void ComboField::FitListWidth() {
  // At 150 pixels of text and a 16 pixel bar, want is 172. A list at x = 900 on a screen ending at
  // 1024 gets only 124 of that.
  int barWidth = list_->bar_->isVisible() ? list_->bar_->width() : 0;
  int want = WidestVisibleRow() + 6 + barWidth;
  // The list only grows while it is open; narrower rows scrolling in leave its width alone.
  if (want <= list_->width()) return;
  QScreen* s = QGuiApplication::screenAt(list_->geometry().topLeft());
  // Without a screen the edge is the list's own, which leaves the width as it is.
  int edge = s ? s->geometry().right() + 1 : list_->geometry().right() + 1;
  int w = std::min(want, edge - list_->x());
  if (w <= list_->width()) return;
  list_->resize(w, list_->height());
  if (barWidth) list_->bar_->move(w - 1 - barWidth, 1);
}

// Returns -1 on the top frame line, but the result can lie past the last row, so the caller checks
// it against the visible rows and the count.
int ComboField::RowAt(QPoint global) const {
  QPoint p = global - list_->geometry().topLeft();
  if (p.y() < 1) return -1;
  return model_.firstVisible + (p.y() - 1) / std::max(1, model_.rowHeight);
}

// Handles a key for the open list. Clearing consumed lets the key go on to the widget that has the
// focus.
void ComboField::ListKey(uint32_t key, const QString& text, bool* consumed) {
  *consumed = true;
  int before = model_.firstVisible;
  switch (key) {
    case kVkEnter:
    case kVkSpace: {
      int row = model_.current;
      // Closing first means the parent's handler runs with the list hidden and the application
      // filter gone.
      CloseList();
      ChooseRow(row);
      return;
    }
    case kVkEscape:
      CloseList();
      return;
    case kVkPageUp:
      MoveComboCurrent(model_, -model_.visibleRows);
      break;
    case kVkPageDown:
      MoveComboCurrent(model_, model_.visibleRows);
      break;
    case kVkUp:
      MoveComboCurrent(model_, -1);
      break;
    case kVkDown:
      MoveComboCurrent(model_, 1);
      break;
    default: {
      QChar c = text.isEmpty() ? QChar() : text.at(0);
      // Type-ahead compares a single char, so only ASCII letters and digits take part. Space never
      // gets here, as it chooses the row above.
      if (c.isLetterOrNumber() && c.unicode() < 128) {
        int row = ComboTypeAhead(model_, static_cast<char>(c.unicode()), RowTextOf, this);
        if (row >= 0) SetComboCurrent(model_, row);
        break;
      }
      *consumed = false;
      return;
    }
  }
  if (model_.firstVisible != before) {
    list_->bar_->setValue(model_.firstVisible);
    FitListWidth();
  }
  list_->update();
}

void ComboField::timerEvent(QTimerEvent* event) {
  // Auto-scroll waits until the mouse has been over the list once; after that each tick with the
  // cursor above or below it moves one row. The timer runs only when the list has a scroll bar.
  if (event->timerId() != scrollTimer_.timerId() || !open_ || !mouseInList_) return;
  QPoint c = QCursor::pos();
  QRect g = list_->geometry();
  int first = model_.firstVisible;
  if (c.y() < g.top() && first > 0) first--;
  if (c.y() > g.bottom() && first < model_.count - model_.visibleRows) first++;
  if (first != model_.firstVisible) {
    model_.firstVisible = first;
    list_->bar_->setValue(first);
    FitListWidth();
    list_->update();
  }
}

// While the list is open every key and click of the program passes here first, as in a
// modal loop: keys move the list, a press outside it closes it and goes on to its window,
// the wheel scrolls, key releases are swallowed.
bool ComboField::EditEvent(QEvent* event) {
  // Serves the edit box while the list is closed: Enter reports the typed text, Escape drops it,
  // Up and Down browse the rows, and losing the focus keeps the text.
  if (open_ || !edit_) return false;  // the open list takes the keys first
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    uint32_t key = ToolkitKey(k->key());
    if (key == kVkEnter) {
      // The typed text replaces the selection before the message goes out, so shownText() already
      // returns it to the parent's handler.
      text_ = edit_->text();
      model_.selected = -1;
      SendUiMessage(parent(), kMsgComboEnter, id_, 0, this);
      return true;
    }
    if (key == kVkEscape) {
      CloseEditBox(false);
      return true;
    }
    if (key == kVkUp || key == kVkDown) {
      MoveComboCurrent(model_, key == kVkUp ? -1 : 1);
      if (model_.count > 0) {
        edit_->setText(Q(RowText(model_.current)));
        edit_->selectAll();
      }
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    CloseEditBox(true);
  }
  return false;
}

bool ComboField::eventFilter(QObject* watched, QEvent* event) {
  // An application filter also sees input delivered to the QWindow before the widget gets it.
  // Taking widgets only keeps one key from being handled twice.
  if (!open_ || !watched->isWidgetType()) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      bool consumed = false;
      ListKey(ToolkitKey(k->key()), k->text(), &consumed);
      return consumed;
    }
    case QEvent::KeyRelease:
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(event);
      QPoint g = m->globalPosition().toPoint();
      // A press inside the list goes through untouched; the choice is made on the release.
      if (list_->geometry().contains(g)) return false;
      if (edit_) text_ = edit_->text();
      CloseList();
      // A press on the field itself only closes the list.
      return watched == this;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) return false;
      buttonDown_ = false;
      update();
      if (!mouseInList_) return false;
      QPoint g = m->globalPosition().toPoint();
      QRect rows = list_->geometry();
      if (list_->bar_->isVisible()) {
        // A release on the scroll bar leaves the list open, so the bar can be dragged.
        QRect bar(list_->bar_->mapToGlobal(QPoint(0, 0)), list_->bar_->size());
        if (bar.contains(g)) return false;
        // The strip right of the rows belongs to the scroll bar and must not count as a row.
        rows.setRight(bar.left() - 1);
      }
      // Chooses the highlighted row, as set by the mouse move or the keys, not one worked out from
      // the release point. A release outside the rows closes the list without a choice.
      int row = model_.current;
      bool choose = rows.contains(g);
      CloseList();
      if (choose) ChooseRow(row);
      return true;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      QPoint g = m->globalPosition().toPoint();
      if (!list_->geometry().contains(g)) return false;
      // From here on a release can choose and the timer can scroll; the flag stays set when the
      // mouse leaves, which is what lets a drag below the list scroll it.
      mouseInList_ = true;
      int row = RowAt(g);
      if (row >= model_.firstVisible && row < model_.firstVisible + model_.visibleRows &&
          row < model_.count && SetComboCurrent(model_, row))
        list_->update();
      return false;
    }
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(event);
      // One row per wheel event, however large its delta.
      int first = model_.firstVisible + (w->angleDelta().y() < 0 ? 1 : -1);
      // The inner max keeps the upper bound from going negative when there are fewer rows than
      // places, since std::clamp needs its bounds in order.
      first = std::clamp(first, 0, std::max(0, model_.count - model_.visibleRows));
      if (first != model_.firstVisible) {
        model_.firstVisible = first;
        list_->bar_->setValue(first);
        FitListWidth();
        list_->update();
      }
      return true;
    }
    default:
      return false;
  }
}

void ComboField::OpenEditBox() {
  if (edit_) return;
  auto* edit = new QLineEdit(this);
  edit->setObjectName("1");
  edit->setFont(font());
  edit->setGeometry(0, 0, buttonLeft(), height());
  edit->setText(shownText());
  edit->selectAll();
  edit->installEventFilter(editFilter_);
  edit->show();
  edit->setFocus(Qt::OtherFocusReason);
  // Set last, so EditEvent ignores whatever the box receives while it is being set up.
  edit_ = edit;
  update();
}

void ComboField::CloseEditBox(bool takeText) {
  if (!edit_) return;
  QLineEdit* edit = edit_;
  // Cleared first because hiding the box can take its focus away, and the FocusOut would otherwise
  // come back here.
  edit_ = nullptr;
  if (takeText) {
    text_ = edit->text();
    model_.selected = -1;
  }
  edit->removeEventFilter(editFilter_);
  edit->hide();
  // Deletion has to wait: this can run inside the box's own event, called from its filter.
  edit->deleteLater();
  update();
}

}  // namespace glanc
