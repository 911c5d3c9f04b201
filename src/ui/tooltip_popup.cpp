/*
 * Shows the shared tip and takes it down again. ShowTip measures the text, has PlaceTip choose the
 * position, then starts the hide timer and an application-wide event filter. Timeout, mouse move
 * and click all end in HideTip, which stops both; relaying_ records whether the filter is
 * installed.
 */
#include "ui/tooltip_popup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

#include "ui/paint.h"

namespace glanc {

namespace {

// Becomes null when the widget is deleted, so Instance can make a new tip after Release.
QPointer<TooltipPopup> g_tip;

}  // namespace

// The 10 is both margins; the 35 adds the 25-pixel drop below the point. With a right edge of
// 1024, x = 1000 and text 100 wide, 1110 is too far, so the tip spans 890 to 1000.
IntRect PlaceTip(IntPoint point, IntSize text, IntRect screen) {
  int x = point.x, y = point.y;
  if (x + text.width + 10 > screen.right) x -= text.width + 10;
  if (y + text.height + 35 > screen.bottom)
    y -= text.height + 10;
  else
    y += 25;
  return IntRect::FromSize(x, y, text.width + 10, text.height + 10);
}

TooltipPopup* TooltipPopup::Instance() {
  if (!g_tip) g_tip = new TooltipPopup;
  return g_tip;
}

void TooltipPopup::Release() {
  delete g_tip;
}

TooltipPopup::TooltipPopup() : ToolkitWindow(WindowClass::kStandardDc) {
  PreparePopupWindow(this);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

void TooltipPopup::ShowTip(const QRect& rect, const QPoint& point, QWidget* window,
                           const QString& text) {
  if (isVisible()) hideTimer_.stop();
  // Without a window, rect is taken as screen coordinates already.
  described_ = window ? QRect(window->mapToGlobal(rect.topLeft()), rect.size()) : rect;
  text_ = text;
  // The huge height leaves wrapping limited by width alone. An unbreakable word can still make the
  // box wider, hence the std::min below.
  QRect box = fontMetrics().boundingRect(QRect(0, 0, kTipWrapWidth, 100000),
                                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // QRect's right() and bottom() are the last pixels inside, so 1 is added below to get the
  // exclusive edges PlaceTip compares with.
  QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  IntRect place =
      PlaceTip({point.x(), point.y()}, {std::min(box.width(), kTipWrapWidth), box.height()},
               {s.left(), s.top(), s.right() + 1, s.bottom() + 1});
  setGeometry(place.left, place.top, place.Width(), place.Height());
  show();
  raise();
  repaint();
  hideTimer_.start(kTipHideMs, this);
  if (!relaying_) {
    qApp->installEventFilter(this);
    relaying_ = true;
  }
}

void TooltipPopup::HideTip() {
  hideTimer_.stop();
  hide();
  if (relaying_) {
    qApp->removeEventFilter(this);
    relaying_ = false;
  }
}

void TooltipPopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), SystemColor(SysColor::kInfoBackground));
  p.setPen(Qt::black);
  // A one-pixel pen draws the far edges at x + width and y + height, so the frame is shrunk to
  // stay inside.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.drawText(QRect(5, 5, width() - 10, height() - 10),
             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
}

void TooltipPopup::timerEvent(QTimerEvent* event) {
  if (event->timerId() == hideTimer_.timerId()) HideTip();
}

// The relay: while the tip shows, a mouse move away from what it describes, or any click,
// hides it. Nothing is consumed.
bool TooltipPopup::eventFilter(QObject* watched, QEvent* event) {
  // An application filter also sees events sent to objects that are not widgets.
  if (!watched->isWidgetType()) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      if (!described_.contains(g)) HideTip();
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      HideTip();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace glanc
