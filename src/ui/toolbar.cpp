/*
 * Joins the bar logic working on model_ to Qt: events and calls become calls of the model's
 * functions, and the model acts back through the port methods at the end, which repaint, send
 * messages, move the focus and show the popup. Every bar shares one popup model and one popup
 * window, so openedBy and the window's bar() tell whose menu is showing. Painting and hit testing
 * use the item rectangles, so LayoutBar has to run after items change. Where a member has the name
 * of a free function, glanc:: is needed to reach the free one.
 */
#include "ui/toolbar.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "base/key_code.h"
#include "ui/paint.h"
#include "ui/system_bitmaps.h"
#include "ui/texture_maker.h"
#include "ui/texture_tile.h"
#include "ui/tooltip_popup.h"
#include "ui/ui_message.h"

namespace glanc {

namespace {

// Shared by every bar and created by the first ShowPopup. The QPointer turns null when the window
// is destroyed, so a later ShowPopup makes a new one.
QPointer<PopupMenuWindow> g_popupWindow;

QString Q(std::string_view s) {
  // The length is passed because a string_view need not end in a zero.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QRect ToQRect(const IntRect& r) {
  // IntRect's right and bottom lie just outside the area, while QRect's are the last pixels
  // inside; the painting code therefore adds 1 to r.right() or r.bottom() where it needs an
  // exclusive end.
  return QRect(r.left, r.top, r.Width(), r.Height());
}

QFont MenuFont() {
  return QApplication::font("QMenu");
}

}  // namespace

IntSize QtTextMetrics::Measure(std::string_view display) const {
  QFontMetrics fm(font);
  return {fm.horizontalAdvance(Q(display)), fm.height()};
}

PopupModel& SharedPopupModel() {
  static PopupModel model;
  return model;
}

PopupMenuWindow* SharedPopupWindow() {
  return g_popupWindow;
}

void ReleaseToolkitWindows() {
  delete g_popupWindow;
  TooltipPopup::Release();
}

QImage MakeHeaderGradient(int width, int height, QColor left, QColor right) {
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  // Wide gradients are painted in strips: 300 pixels give a step of 2 and 150 strips. The last
  // strip may reach past the image, where the painter clips it.
  int step = std::max(1, width / 128);
  QPainter p(&image);
  for (int x = 0; x < width; x += step) {
    // Multiplying before dividing keeps the integer steps fine: from 10 to 166 over 100 pixels, x
    // = 50 gives 10 + 7800 / 99 = 88. The lower limit of 1 avoids a division by zero at width 1.
    auto mix = [&](int a, int b) { return a + (b - a) * x / std::max(1, width - 1); };
    QColor c(mix(left.red(), right.red()), mix(left.green(), right.green()),
             mix(left.blue(), right.blue()));
    p.fillRect(x, 0, step, height, c);
  }
  return image;
}

uint32_t ToolkitKey(int k) {
  // Letters and digits become the upper-case character codes that PopupKey compares with the
  // access letters.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<uint32_t>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<uint32_t>('0' + (k - Qt::Key_0));
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kVkEnter;
    case Qt::Key_Escape:
      return kVkEscape;
    case Qt::Key_Space:
      return kVkSpace;
    case Qt::Key_PageUp:
      return kVkPageUp;
    case Qt::Key_PageDown:
      return kVkPageDown;
    case Qt::Key_Home:
      return kVkHome;
    case Qt::Key_End:
      return kVkEnd;
    case Qt::Key_Left:
      return kVkLeft;
    case Qt::Key_Up:
      return kVkUp;
    case Qt::Key_Right:
      return kVkRight;
    case Qt::Key_Down:
      return kVkDown;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return kVkAlt;
    case Qt::Key_Shift:
      return kVkShift;
    case Qt::Key_Control:
      return kVkCtrl;
    case Qt::Key_Tab:
      return kVkTab;
    case Qt::Key_Backspace:
      return kVkBackspace;
  }
  return kVkNone;
}

// ---- the popup menu's window

PopupMenuWindow::PopupMenuWindow(QWidget* owner) : ToolkitWindow(WindowClass::kParentDc, owner) {
  PreparePopupWindow(this);
  // Without tracking, Qt reports moves only while a button is down, and the line under the mouse
  // would not light up.
  setMouseTracking(true);
}

void PopupMenuWindow::Present(const PopupModel& menu, Toolbar* bar) {
  // Only a pointer is kept, so the model must stay alive and laid out until Dismiss. A change of
  // its current line then needs no more than a repaint.
  menu_ = &menu;
  bar_ = bar;
  setFont(MenuFont());
  header_ = {};
  if (const MenuItem* header = menu.Item(menu.headerIndex))
    header_ =
        MakeHeaderGradient(menu.width, header->rect.Height(), SystemColor(SysColor::kActiveCaption),
                           SystemColor(SysColor::kGradientActiveCaption));
  setGeometry(menu.x, menu.y, menu.width, menu.height);
  show();
  raise();
  update();
}

void PopupMenuWindow::Dismiss() {
  hide();
  menu_ = nullptr;
  header_ = {};
}

void PopupMenuWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), SystemColor(SysColor::kMenu));
  p.setPen(SystemColor(SysColor::kButtonShadow));
  p.drawRect(rect().adjusted(0, 0, -1, -1));  // the thin border
  // After Dismiss there is no model, and a late paint stops at the background and border.
  if (!menu_) return;
  const PopupModel& m = *menu_;
  for (int i = 0; i < m.Count(); i++) {
    const MenuItem& item = *m.Item(i);
    if (!item.Visible()) continue;
    QRect r = ToQRect(item.rect);
    QString text = Q(item.text);
    if (item.kind == kItemSeparator) {
      DrawEtchedHorizontal(p, r.left(), r.right() + 1, r.bottom() - 1);
      continue;
    }
    QRect textBox(item.x, item.y, std::max(0, m.keyColumnX - item.x), item.height);
    if (item.kind == kItemText) {
      // The gradient is as wide as the menu and is cut here to the line, which is 4 pixels
      // narrower.
      if (!header_.isNull()) p.drawImage(r.topLeft(), header_, QRect(0, 0, r.width(), r.height()));
      DrawItemText(p, r, Qt::AlignCenter, text, false, SystemColor(SysColor::kCaptionText));
      continue;
    }
    // A disabled line can be current through hovering, so being current is not enough for the
    // highlight.
    bool hot = i == m.current && !item.Disabled();
    if (hot) p.fillRect(r, SystemColor(SysColor::kHighlight));
    if (item.Has(kItemPressed) && !item.Disabled())
      p.drawImage(QPoint(r.left() + 2, r.top() + 2), CheckMarkImage());
    QColor color = SystemColor(hot ? SysColor::kHighlightText : SysColor::kMenuText);
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    if (item.Disabled()) {
      DrawEmbossedText(p, textBox, align, text, true);
      continue;
    }
    DrawItemText(p, textBox, align, text, true, color);
    if (!item.keyText.empty()) {
      // In a menu 171 wide with its key column at 132, the line ends at 169 and this box is 32
      // wide, two more than the widest key text of 30.
      QRect keyBox(m.keyColumnX, item.y, std::max(0, r.right() + 1 - 5 - m.keyColumnX),
                   item.height);
      DrawItemText(p, keyBox, Qt::AlignRight | Qt::AlignVCenter, Q(item.keyText), false, color);
    }
  }
}

void PopupMenuWindow::mouseMoveEvent(QMouseEvent* event) {
  if (bar_) bar_->MenuMouseMove(event->position().toPoint());
}

void PopupMenuWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();  // a press on a line chooses nothing until the release
}

void PopupMenuWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (bar_ && event->button() == Qt::LeftButton) bar_->MenuRelease(event->position().toPoint());
}

// ---- the bar

Toolbar::Toolbar(QWidget* parent, int id, bool menuColours)
    : ToolkitWindow(WindowClass::kParentDc, parent), id_(id), menuColours_(menuColours) {
  setMouseTracking(true);
  metrics_.font = font();
  menuMetrics_.font = MenuFont();
  // The model keeps pointers into this object: the port it calls back, the metrics for the bar's
  // items and those for the popup's lines. The popup model is the one shared by every bar.
  model_.port = this;
  model_.metrics = &metrics_;
  model_.menuMetrics = &menuMetrics_;
  model_.popup = &SharedPopupModel();
  model_.checkMark = {CheckMarkImage().width(), CheckMarkImage().height()};
  resize(width(), model_.height);
}

Toolbar::~Toolbar() {
  // The open menu may belong to another bar, so only this bar's own is closed. It is done first,
  // while the port methods the model calls still have their members.
  if (model_.popup->openedBy == &model_) glanc::CloseMenu(model_, false);
  SetCapture(false);
  hoverTimer_.stop();
}

QObject* Toolbar::messageTarget() const {
  return messageTarget_ ? messageTarget_.data() : parent();
}

void Toolbar::AddItem(std::unique_ptr<MenuItem> item, int beforeCommand) {
  AddBarItem(model_, std::move(item), beforeCommand);
}

MenuItem* Toolbar::AddWindow(QWidget* window, int command, bool right, int beforeCommand) {
  window->setParent(this);
  window->show();
  auto item = MakeWindowItem(window, command, window->width(), window->height(), right);
  // Taken before the item moves into the bar's list; the pointer is good only as long as the item
  // exists.
  MenuItem* raw = item.get();
  AddBarItem(model_, std::move(item), beforeCommand);
  return raw;
}

std::unique_ptr<MenuItem> Toolbar::RemoveItem(int command) {
  auto item = RemoveBarItem(model_, command);
  if (item) update();
  return item;
}

MenuItem* Toolbar::FindItem(int command) const {
  return FindBarItem(model_, command);
}

void Toolbar::SetEnabled(MenuItem& item, bool on) {
  SetItemEnabled(model_, item, on);
}

void Toolbar::SetPressed(int command, bool on) {
  SetBarPressed(model_, command, on);
}

void Toolbar::SetVisible(MenuItem& item, bool on) {
  SetItemVisible(item, on);
}

void Toolbar::SetItemText(int command, std::string_view text) {
  MenuItem* item = FindItem(command);
  if (!item) return;
  item->text = std::string(text);
  // Only the item's present rectangle is repainted. The layout is not redone, so a text of another
  // width needs LayoutBar afterwards.
  RedrawItem(*item);
}

void Toolbar::LayoutBar(bool redraw) {
  // The model must know the new width first. This also ends the recursion: the resize below leads
  // to resizeEvent, which finds the widths equal and starts no second layout.
  model_.width = width();
  glanc::LayoutBar(model_);
  MoveWindows();
  // A tile is as high as the bar, so a new height needs a new tile; otherwise the ramp would
  // repeat or be cut off.
  if (textureKind_ != kTextureNone && tile_.height() != model_.height) SetTexture(textureKind_);
  if (height() != model_.height) {
    resize(width(), model_.height);
    emit heightChanged(model_.height);
  }
  if (redraw) update();
}

void Toolbar::MoveWindows() {
  for (auto& item : model_.items) {
    // An embedded window is a real child widget, so hiding its item in the model does not hide it;
    // that happens here, after each layout.
    if (item->kind != kItemWindow || !item->window) continue;
    if (!item->Visible()) {
      item->window->hide();
      continue;
    }
    item->window->move(item->x, item->y);
    item->window->show();
  }
}

void Toolbar::SetPictures(const ToolbarImages* images) {
  // The pictures stay the caller's and must outlive their use by the bar. Null stops them from
  // being painted but leaves the model's cell size as it was.
  images_ = images;
  if (images) SetBarPictures(model_, images->cellWidth, images->cellHeight);
}

void Toolbar::SetTexture(int kind) {
  // Any other kind becomes none. Then, as when MakeTile returns a null picture, tile_ stays empty
  // and paintEvent fills the bar with its plain colour.
  textureKind_ = kind == kTextureRamp || kind == kTextureNoise ? kind : kTextureNone;
  tile_ = {};
  if (textureKind_ != kTextureNone) {
    QColor base = SystemColor(menuColours_ ? SysColor::kMenu : SysColor::kButtonFace);
    QImage tile = MakeTile(textureKind_, base, 32, std::max(1, model_.height),
                           textureKind_ == kTextureRamp ? 8 : 20);
    if (!tile.isNull()) tile_ = QPixmap::fromImage(tile);
  }
  update();
}

void Toolbar::SetMinRowHeight(int h) {
  model_.minRowHeight = std::max(0, h);
}

void Toolbar::SetBarFont(const QFont& f) {
  setFont(f);
  metrics_.font = f;
}

void Toolbar::ShowMenu(QObject* target, int command, PtrList<MenuItem> items) {
  // Fetched anew at each opening, because the lines must be measured in the font Present will set
  // on the popup window.
  menuMetrics_.font = MenuFont();
  glanc::ShowMenu(model_, target, command, std::move(items));
}

void Toolbar::ShowMenu(QObject* target, int command, PtrList<MenuItem>* borrowed) {
  menuMetrics_.font = MenuFont();
  glanc::ShowMenu(model_, target, command, borrowed);
}

void Toolbar::CloseMenu(bool restoreFocus) {
  glanc::CloseMenu(model_, restoreFocus);
}

bool Toolbar::HandleAccessKey(uint32_t key, bool altDown) {
  return glanc::HandleAccessKey(model_, key, altDown);
}

void Toolbar::MenuMouseMove(QPoint p) {
  BarMenuMouseMove(model_, {p.x(), p.y()});
}

void Toolbar::MenuRelease(QPoint p) {
  BarMenuRelease(model_, {p.x(), p.y()});
}

bool Toolbar::OverPopup(QPoint global, QPoint* local) const {
  PopupMenuWindow* w = g_popupWindow;
  // The popup window is shared, so being visible is not enough: it must be showing this bar's
  // menu. local is set only when the result is true.
  if (!model_.menuMode || !w || !w->isVisible() || w->bar() != this) return false;
  if (!w->geometry().contains(global)) return false;
  *local = global - w->geometry().topLeft();
  return true;
}

bool Toolbar::event(QEvent* e) {
  if (e->type() == UiMessage::Type()) {
    // Notifications and commands of embedded windows go on to the bar's parent unchanged.
    auto* m = static_cast<UiMessage*>(e);
    QObject* to = messageTarget();
    // The test for this keeps a bar that is its own target from sending the message to itself
    // without end.
    if (to && to != this) SendUiMessage(to, m->message, m->id, m->code, m->from);
    return true;
  }
  return ToolkitWindow::event(e);
}

void Toolbar::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  QRect area = event->rect();
  if (!tile_.isNull())
    p.drawTiledPixmap(rect(), tile_);
  else
    p.fillRect(rect(), SystemColor(menuColours_ ? SysColor::kMenu : SysColor::kButtonFace));
  DrawEtchedHorizontal(p, 0, width(), height() - 2);
  DrawEtchedVertical(p, 0, 0, height() - 2);
  for (auto& item : model_.items) {
    if (!item->Visible()) continue;
    // rect.right is exclusive and area.right() inclusive, hence <= on one side and > on the other.
    if (item->rect.right <= area.left() || item->rect.left > area.right()) continue;
    PaintItem(p, *item);
  }
}

void Toolbar::PaintItem(QPainter& p, const MenuItem& item) {
  QRect r = ToQRect(item.rect);
  int shift = 0;
  if (item.kind == kItemHeading || item.kind == kItemPicture) {
    // Held wins over pressed, and pressed over hot, when several flags are set. Only a held item
    // moves its content a pixel down and right, so it seems to sink with the edge.
    if (item.Has(kItemHeld)) {
      DrawEdge(p, r, Edge::kSunkenThin);
      shift = 1;
    } else if (item.Has(kItemPressed)) {
      DrawEdge(p, r, Edge::kSunkenThin);
    } else if (item.Has(kItemHot)) {
      DrawEdge(p, r, Edge::kRaisedThin);
    }
  }
  QColor text = SystemColor(menuColours_ ? SysColor::kMenuText : SysColor::kButtonText);
  int align = (item.Has(kItemRight) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  switch (item.kind) {
    case kItemHeading: {
      // The heading's box includes the five extra pixels of its cell, split around the text.
      QRect box(item.x + shift, item.y + shift, item.width + kBarHeadingExtra, item.height);
      int hAlign = item.Has(kItemRight) ? Qt::AlignRight : Qt::AlignHCenter;
      if (item.Disabled())
        DrawEmbossedText(p, box, hAlign | Qt::AlignVCenter, Q(item.text), true);
      else
        DrawItemText(p, box, hAlign | Qt::AlignVCenter, Q(item.text), true, text);
      break;
    }
    case kItemText: {
      // The laid-out cell: a text gives way when the bar is too narrow for every item.
      QRect box(item.x, item.y, item.rect.Width() - 2 * kBarSideSpacing, item.height);
      p.save();
      p.setClipRect(box);
      if (item.Disabled())
        DrawEmbossedText(p, box, align, Q(item.text), false);
      else
        DrawItemText(p, box, align, Q(item.text), false, text);
      p.restore();
      break;
    }
    case kItemPicture:
      if (images_)
        DrawStripPicture(p, *images_, item.picture, item.Disabled(), item.x + shift,
                         item.y + shift);
      break;
    case kItemSeparator:
      // The two lines take the last two columns of the separator's rectangle.
      DrawEtchedVertical(p, r.right() - 1, r.top(), r.bottom() + 1);
      break;
    default:
      break;  // an embedded window paints itself
  }
}

void Toolbar::resizeEvent(QResizeEvent*) {
  // The layout depends on the width given to it; a change of height alone, such as LayoutBar's own
  // resize, needs no new one.
  if (model_.width != width()) LayoutBar(true);
}

void Toolbar::mouseMoveEvent(QMouseEvent* e) {
  QPoint global = e->globalPosition().toPoint(), local;
  // While a button is down Qt sends moves to the widget that was pressed, so a drag from a heading
  // into the menu arrives here and is handed on in the menu's coordinates.
  if (OverPopup(global, &local)) {
    BarMenuMouseMove(model_, {local.x(), local.y()});
    return;
  }
  QPoint p = e->position().toPoint();
  BarMouseMove(model_, {p.x(), p.y()}, e->buttons().testFlag(Qt::LeftButton));
}

void Toolbar::mousePressEvent(QMouseEvent* e) {
  QPoint global = e->globalPosition().toPoint(), local;
  bool overMenu = OverPopup(global, &local);
  QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    // A left press over the menu does nothing here; the line is chosen at the release.
    if (!overMenu) BarMousePress(model_, {p.x(), p.y()});
  } else if (e->button() == Qt::RightButton) {
    bool overLine = overMenu && PopupItemAt(*model_.popup, {local.x(), local.y()}) >= 0;
    BarRightPress(model_, {p.x(), p.y()}, overLine);
  }
  e->accept();
}

void Toolbar::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  QPoint global = e->globalPosition().toPoint(), local;
  // After a press on a heading the bar keeps the mouse, so a release over the menu
  // arrives here.
  if (OverPopup(global, &local)) {
    BarMenuRelease(model_, {local.x(), local.y()});
    return;
  }
  QPoint p = e->position().toPoint();
  BarRelease(model_, {p.x(), p.y()});
}

void Toolbar::leaveEvent(QEvent*) {
  // The point (-1, -1) stands for a mouse over no item. With a menu open or a button held the
  // state is left alone, since the mouse may leave the bar during either.
  if (!model_.menuMode && !model_.buttonHeld) BarMouseMove(model_, {-1, -1}, false);
}

bool Toolbar::TakeKey(const QKeyEvent& e) {
  uint32_t key = ToolkitKey(e.key());
  // With Alt down the access letters are tried first; a key they do not take still goes on to
  // BarKey.
  if ((e.modifiers() & Qt::AltModifier) && glanc::HandleAccessKey(model_, key, true)) return true;
  return key && BarKey(model_, key);
}

void Toolbar::keyPressEvent(QKeyEvent* e) {
  if (TakeKey(*e)) {
    e->accept();
    return;
  }
  e->ignore();  // goes on to the parent
}

void Toolbar::timerEvent(QTimerEvent* e) {
  if (e->timerId() != hoverTimer_.timerId()) return;
  QPoint c = QCursor::pos();
  // Being within the bar's bounds is not enough: when an embedded window or another window lies
  // under the cursor, widgetAt names that one and the model is told the mouse is not on the bar.
  BarHoverTick(model_, {c.x(), c.y()}, QApplication::widgetAt(c) == this);
}

void Toolbar::hideEvent(QHideEvent*) {
  // A hidden bar can no longer follow the mouse, so an open menu or a hot item is ended as if the
  // capture had been lost.
  if (model_.menuMode || model_.hot) BarCaptureLost(model_);
}

// While the bar holds the mouse: a press outside the bar and its menu closes the menu and
// still reaches the window under the cursor (nothing is consumed here). The keys are the
// menu's wherever the focus is (a context menu opened from a pane in another window leaves
// the focus there): the key that closes or moves in the menu goes no further. Alt with a
// letter still reaches the window, whose bars may open another menu.
bool Toolbar::eventFilter(QObject* watched, QEvent* e) {
  // Installed on the application, the filter sees the events of every object in the main thread,
  // so it first rules out the times without a menu and objects that are not widgets.
  if (!model_.menuMode || !watched->isWidgetType()) return false;
  QEvent::Type t = e->type();
  // Keys sent to this bar itself reach keyPressEvent and are left to it.
  if (t == QEvent::KeyPress && watched != this) {
    auto* key = static_cast<QKeyEvent*>(e);
    return !(key->modifiers() & Qt::AltModifier) && TakeKey(*key);
  }
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) return false;
  if (watched == this || watched == g_popupWindow.data()) return false;
  auto* me = static_cast<QMouseEvent*>(e);
  if (me->button() == Qt::RightButton) {
    // The point and the false say that the press hit neither an item of the bar nor a line of the
    // menu.
    BarRightPress(model_, {-1, -1}, false);
  } else {
    BarOutsidePress(model_);
  }
  return false;
}

// ---- BarPort

void Toolbar::RedrawBar() {
  update();
}

void Toolbar::RedrawItem(const MenuItem& item) {
  update(ToQRect(item.rect).adjusted(-1, -1, 1, 1));
}

void Toolbar::SendCommand(int command) {
  SendUiMessage(messageTarget(), kMsgCommand, command, 0, this);
}

void Toolbar::RequestMenu(int headingCommand) {
  SendUiMessage(messageTarget(), kMsgBuildMenu, headingCommand, 0, this);
}

void Toolbar::PostCommand(void* target, int command) {
  // The pointer must have been a QObject* when it became void*, as ShowMenu's target is. A derived
  // pointer turned straight into void* could come back wrong where the class has several bases.
  QObject* to = target ? static_cast<QObject*>(target) : messageTarget();
  PostUiMessage(to, kMsgCommand, command, 0, this);
}

void Toolbar::SetCapture(bool on) {
  // A repeated call changes nothing, so there is at most one filter and one connection to undo.
  if (on == filtering_) return;
  filtering_ = on;
  if (on) {
    qApp->installEventFilter(this);
    stateConnection_ = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState s) {
                                 // Presses in other applications do not pass through the filter,
                                 // so leaving the active state is what tells the model then.
                                 if (s != Qt::ApplicationActive) BarCaptureLost(model_);
                               });
  } else {
    qApp->removeEventFilter(this);
    disconnect(stateConnection_);
  }
}

void Toolbar::SetHoverTimer(bool on) {
  if (on)
    hoverTimer_.start(kBarHoverInterval, this);
  else
    hoverTimer_.stop();
}

void Toolbar::ShowTip(const MenuItem& item) {
  if (!item.tooltip) return;
  TooltipPopup::Instance()->ShowTip(ToQRect(item.rect), QCursor::pos(), this,
                                    QString::fromUtf8(item.tooltip));
}

IntPoint Toolbar::ToScreen(IntPoint p) {
  QPoint g = mapToGlobal(QPoint(p.x, p.y));
  return {g.x(), g.y()};
}

IntPoint Toolbar::CursorPos() {
  QPoint c = QCursor::pos();
  return {c.x(), c.y()};
}

IntRect Toolbar::WorkArea(IntPoint p) {
  QScreen* s = QGuiApplication::screenAt(QPoint(p.x, p.y));
  // screenAt gives null for a point outside every screen. The bar's screen, the primary one and at
  // last a fixed size take over, so LayoutPopup has an area to work with.
  if (!s) s = screen();
  if (!s) s = QGuiApplication::primaryScreen();
  QRect r = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  // On a screen from 0 with 1920 usable columns, r.right() is 1919 and the exclusive edge 1920.
  return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void Toolbar::RememberFocus() {
  // Has to run before TakeFocus; afterwards the focus widget would be this bar, and RestoreFocus
  // would do nothing.
  focusBefore_ = QApplication::focusWidget();
}

void Toolbar::TakeFocus() {
  setFocus(Qt::OtherFocusReason);
}

void Toolbar::RestoreFocus() {
  if (focusBefore_ && focusBefore_ != this) focusBefore_->setFocus(Qt::OtherFocusReason);
}

void Toolbar::ShowPopup(const PopupModel& menu) {
  // The window of the bar that opens the first menu becomes the popup's owner; other bars then use
  // the same popup, and Present tells it which bar to report to.
  if (!g_popupWindow) g_popupWindow = new PopupMenuWindow(window());
  g_popupWindow->Present(menu, this);
}

void Toolbar::RedrawPopup() {
  if (g_popupWindow) g_popupWindow->update();
}

void Toolbar::HidePopup() {
  if (g_popupWindow) g_popupWindow->Dismiss();
}

}  // namespace glanc
