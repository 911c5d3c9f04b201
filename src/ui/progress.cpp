/*
 * Draws a progress bar and builds the small window that holds one above a text line and a row of
 * buttons. New values land in atomics or a locked string, and a queued update brings them to
 * paintEvent on the bar's own thread. A non-null tile doubles as the sign that the bar is shown,
 * so ShowBar makes and drops it. Buttons are collected by AddButton and get their places in
 * ShowWindow; the first click goes to the handler, which may close the window.
 */
#include "ui/progress.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/paint.h"
#include "ui/texture_maker.h"
#include "ui/texture_tile.h"

namespace glanc {

ProgressBar::ProgressBar(QWidget* parent, int id, int x, int y, int width, int height)
    : ToolkitWindow(WindowClass::kParentDc, parent), id_(id) {
  setGeometry(x, y, width, height);
  hide();
}

void ProgressBar::ShowBar(bool on) {
  if (on) {
    tile_ = QPixmap::fromImage(MakeTile(kTextureRamp, color_, 32, std::max(1, height()), 10));
    show();
  } else {
    hide();
    tile_ = {};
  }
}

void ProgressBar::SetProgress(long long position) {
  position_ = position;
  RequestRepaint();
}

void ProgressBar::SetMaximum(long long maximum) {
  maximum_ = maximum;
  RequestRepaint();
}

void ProgressBar::SetText(const QString& text) {
  {
    std::lock_guard<std::mutex> lock(textLock_);
    // The lock covers only the assignment, because paintEvent may be copying the string on the
    // main thread at the same moment.
    text_ = text.left(259);
  }
  RequestRepaint();
}

void ProgressBar::SetBarColor(QColor color) {
  color_ = color;
  // A shown bar needs a new tile, since the colour is baked into its pixels; a hidden one picks
  // the colour up in ShowBar.
  if (!tile_.isNull()) ShowBar(true);
}

QString ProgressBar::text() const {
  std::lock_guard<std::mutex> lock(textLock_);
  return text_;
}

QColor ProgressBar::emptyColor() const {
  return LightenTowardWhite(color_, 0.8);
}

IntRect ProgressBar::filledRect() const {
  return ProgressFilledRect(width(), height(), position_, maximum_);
}

void ProgressBar::RequestRepaint() {
  // update() may be called only on the widget's thread, so the call is queued to it even when the
  // caller is already there.
  QMetaObject::invokeMethod(
      this, [this] { update(); }, Qt::QueuedConnection);
}

void ProgressBar::resizeEvent(QResizeEvent*) {
  // The ramp must span the bar exactly once, so a new height needs a new tile.
  if (!tile_.isNull())
    tile_ = QPixmap::fromImage(MakeTile(kTextureRamp, color_, 32, std::max(1, height()), 10));
}

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  IntRect f = filledRect();
  QRect filled(f.left, f.top, std::max(0, f.right - f.left), std::max(0, f.bottom - f.top));
  if (!filled.isEmpty()) {
    if (!tile_.isNull())
      p.drawTiledPixmap(filled, tile_, filled.topLeft());  // tiles start at the bar's origin
    else
      p.fillRect(filled, color_);
  }
  // With width 200 and half the work done, f.right is 99: the fill covers x 1 to 98, this part 99
  // to 198, and the divider is then drawn over x 99. The floor of 1 keeps the left border clear at
  // zero progress.
  QRect empty(std::max(f.right, 1), 1, width() - 1 - std::max(f.right, 1), height() - 2);
  if (!empty.isEmpty()) p.fillRect(empty, emptyColor());
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (f.right > 0) p.drawLine(f.right, 0, f.right, height() - 1);
  // Takes a copy, so the lock is not held while drawing.
  QString t = text();
  if (!t.isEmpty()) {
    p.setPen(QColor(0, 0, 255));
    QSize s = fontMetrics().size(Qt::TextSingleLine, t);
    p.drawText(QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()),
               Qt::TextSingleLine, t);
  }
}

// ---- progress window

void DefaultProgressHandler(ProgressWindow* window, int button) {
  if (button == 1 && window->ButtonText(1) == "Close") window->CloseWindow();
}

ProgressWindow::ProgressWindow(QWidget* owner, const QString& text, int x, int y, int width,
                               int height, ProgressHandler handler)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), handler_(handler) {
  setObjectName("PROGWINDOW1");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  QRect o = owner ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()) : QRect(0, 0, 0, 0);
  // An owner at x 100 that is 800 wide puts a 300 wide window at 100 + 250 = 350.
  if (x == kDefaultPosition) x = o.left() + (o.width() - width) / 2;
  if (y == kDefaultPosition) y = o.top() + (o.height() - height) / 2;
  setGeometry(x, y, width, height);
  bar_ = new ProgressBar(this, 0, 0, 0, width, kProgressBarHeight);
  label_ = new QLabel(text, this);
  label_->setObjectName("1001");
  label_->setGeometry(0, kProgressTextTop, width, kProgressTextHeight);
}

ProgressWindow::~ProgressWindow() = default;

QPushButton* ProgressWindow::AddButton(const QString& text, int width) {
  auto* b = new QPushButton(text, this);
  int index = static_cast<int>(buttons_.size());
  b->setObjectName(QString::number(kProgressButtonIdBase + index));
  b->resize(width, kProgressButtonHeight);
  // The captured index counts from 0; ButtonPressed turns it into the 1-based number that handlers
  // and button() use.
  connect(b, &QPushButton::clicked, this, [this, index] { ButtonPressed(index); });
  buttons_.push_back(b);
  return b;
}

void ProgressWindow::ShowWindow(bool on) {
  if (!on) {
    hide();
    return;
  }
  // Places are worked out here because the gap depends on the number and widths of the buttons
  // added so far.
  std::vector<int> widths;
  for (QPushButton* b : buttons_) widths.push_back(b->width());
  std::vector<int> lefts = ProgressButtonLefts(width(), widths);
  for (size_t i = 0; i < buttons_.size(); i++)
    buttons_[i]->move(lefts[i], ProgressButtonTop(height()));
  // The bar hid itself in its constructor, so showing the window alone would not bring it up.
  bar_->ShowBar(true);
  show();
}

void ProgressWindow::SetProgressText(const QString& text) {
  label_->setText(text);
}

QString ProgressWindow::progressText() const {
  return label_->text();
}

QPushButton* ProgressWindow::button(int n) const {
  if (n < 1 || n > static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<size_t>(n - 1)];
}

void ProgressWindow::SetButtonText(int n, const QString& text) {
  if (QPushButton* b = button(n)) b->setText(text);
}

QString ProgressWindow::ButtonText(int n) const {
  QPushButton* b = button(n);
  return b ? b->text() : QString();
}

void ProgressWindow::ButtonPressed(int index) {
  if (pressed_ != 0) return;  // only the first press counts
  // Set before the handler runs, so that a handler reading pressedButton sees its own button and a
  // nested click is ignored.
  pressed_ = index + 1;
  if (handler_) handler_(this, pressed_);
}

void ProgressWindow::CloseWindow() {
  hide();
  // A handler can call this from inside a button's clicked signal, where deleting at once would
  // destroy the button still emitting it.
  deleteLater();
}

}  // namespace glanc
