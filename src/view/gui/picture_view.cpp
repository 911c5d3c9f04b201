/*
 * Connects ViewCore, which holds the view's state, to Qt widgets. Input flows from ViewCanvas's
 * event handlers and the scroll bars into core_; core_ answers through the ViewWindow overrides,
 * which repaint, scroll, set the cursor or update the bars. Painting runs the other way round:
 * paintEvent asks core_ for the damaged parts and draws what comes back through a PaintSink.
 * Showing the widget attaches core_ and an explicit hide detaches it. The widgets are touched on
 * their own thread, and PostPageReady is the way in from the loader's.
 */
#include "view/gui/picture_view.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/key_handler.h"
#include "ui/key_translation.h"
#include "ui/tooltip_popup.h"
#include "view/gui/error_page.h"
#include "view/view_geometry.h"

namespace glanc {

// The drawing surface inside PictureView. It keeps no picture state of its own and reaches core_
// as a friend, so its coordinates are the ones core_ works in.
class ViewCanvas : public QWidget {
 public:
  explicit ViewCanvas(PictureView* view) : QWidget(view), view_(view) {
    // Qt erases nothing before a paint event with these two set, so paintEvent has to cover every
    // pixel of the damaged region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt would send move events just while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent*) override { view_->core_.Resize(width(), height()); }
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  bool EditMode() const { return view_->core_.state().mode == kEditMode; }
  PictureView* view_;
};

namespace {

// The outline's pixels cycle through four grey levels along each line.
void DrawOutline(QPainter& p, const Corners& o) {
  // Each pass draws one pixel in four, shifted by k: pass 0 colours pixels 0, 4, 8 and pass 1
  // pixels 1, 5, 9, so the four passes together fill the line. Width 0 makes a pen that stays one
  // pixel wide under any scaling.
  for (int k = 0; k < 4; k++) {
    QPen pen(QColor(kOutlineLevels[k], kOutlineLevels[k], kOutlineLevels[k]));
    pen.setWidth(0);
    pen.setDashPattern({1, 3});
    pen.setDashOffset(-k);
    p.setPen(pen);
    p.drawLine(o.x1, o.y1, o.x2, o.y1);
    p.drawLine(o.x2, o.y1, o.x2, o.y2);
    p.drawLine(o.x2, o.y2, o.x1, o.y2);
    p.drawLine(o.x1, o.y2, o.x1, o.y1);
  }
}

}  // namespace

void ViewCanvas::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  ViewCore& core = view_->core_;
  // Before core_ is attached there is no page to ask for, and the background is not erased, so the
  // canvas is filled here.
  if (!core.state().active) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  PaintSink sink;
  sink.fillBlack = [&p](const ViewRect& r) {
    p.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::black);
  };
  sink.copy = [&p](const PixelBand& b) {
    // This QImage wraps the band's pixels without copying them, so they need to stay valid just
    // until drawImage returns. The stride is passed because rows may be longer than width * 4
    // bytes.
    const QImage band(b.pixels, b.width, b.height, b.stride, QImage::Format_RGB32);
    p.drawImage(b.x, b.y, band);
  };
  // QRect::right() is the last column inside, while ViewRect ends one past it: a strip 10 wide at
  // 0 has right() 9 and is passed as 10.
  for (const QRect& r : event->region())
    core.Paint({r.left(), r.top(), r.right() + 1, r.bottom() + 1}, sink);
  // Drawn after the pages, since they would otherwise paint over it.
  Corners outline;
  if (SelectionOutline(core.state(), &outline)) DrawOutline(p, outline);
}

void ViewCanvas::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const bool leftHeld = event->buttons() & Qt::LeftButton;
  switch (event->button()) {
    case Qt::LeftButton:
      view_->core_.MouseDown(at.x(), at.y());
      break;
    case Qt::RightButton:
      RunMouseAction(MouseEvent::kRightDown, leftHeld, 0, EditMode());
      break;
    case Qt::MiddleButton:
      RunMouseAction(MouseEvent::kMiddleDown, leftHeld, 0, EditMode());
      break;
    default:
      break;
  }
}

void ViewCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  view_->core_.MouseMove(at.x(), at.y(), event->buttons() & Qt::LeftButton);
}

void ViewCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  view_->core_.MouseUp(at.x(), at.y());
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so core_ gets no
// MouseDown for it from this class.
void ViewCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    RunMouseAction(MouseEvent::kLeftDoubleClick, false, 0, EditMode());
}

void ViewCanvas::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  const bool leftHeld = event->buttons() & Qt::LeftButton;
  // A purely horizontal wheel movement has no vertical part and is dropped.
  if (delta == 0) return;
  // The mouse shortcuts take the wheel while the left button is held, when one is set.
  if (RunMouseAction(MouseEvent::kWheel, leftHeld, delta, EditMode())) return;
  view_->core_.Wheel(delta, leftHeld);
}

// A key nobody took goes to QWidget, whose default handler ignores it so that Qt offers it to the
// parent widget.
void ViewCanvas::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(KeySource::kView, TranslateKeyEvent(*event, true)) == KeyResult::kDefault)
    QWidget::keyPressEvent(event);
}

void ViewCanvas::keyReleaseEvent(QKeyEvent* event) {
  // A held key repeats as release and press pairs: only the last release counts.
  if (event->isAutoRepeat()) return;
  if (HandleKey(KeySource::kView, TranslateKeyEvent(*event, false)) == KeyResult::kDefault)
    QWidget::keyReleaseEvent(event);
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName("PictureView");
  SetErrorPagePainter(PaintErrorPage);
  canvas_ = new ViewCanvas(this);
  horizontalBar_ = new QScrollBar(Qt::Horizontal, this);
  verticalBar_ = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {horizontalBar_, verticalBar_}) {
    bar->setSingleStep(15);
    bar->setPageStep(100);
    bar->hide();
    const bool vertical = bar == verticalBar_;
    // Setting a bar's range or value from code emits valueChanged too. The flag keeps such changes
    // from going back to core_ as if the user had dragged the bar.
    connect(bar, &QScrollBar::valueChanged, this, [this, vertical](int value) {
      if (!updatingBars_) core_.ScrollBarRequest(vertical, ScrollAction::kThumb, value);
    });
  }
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(canvas_, 0, 0);
  grid->addWidget(verticalBar_, 0, 1);
  grid->addWidget(horizontalBar_, 1, 0);
  setFocusProxy(canvas_);
  // Comes last because the window calls core_ can now make use canvas_ and both bars without a
  // null check.
  core_.SetWindow(this);
}

PictureView::~PictureView() {
  // The loader is stopped while core_ still has its window. The pointer is then cleared because
  // core_, a member, is destroyed after this body and must not call into a half-destroyed widget.
  core_.StopLoading(true);
  core_.SetWindow(nullptr);
}

QWidget* PictureView::canvas() const {
  return canvas_;
}

void PictureView::GoTo(int32_t step, int32_t index) {
  if (!core_.GoTo(step, index)) QApplication::beep();
}

bool PictureView::Command(CommandId command) {
  // The command carries no position, so the cursor's place is read here and turned into canvas
  // coordinates for core_.
  if (command == kCmdLockMouseDrag) {
    const QPoint at = canvas_->mapFromGlobal(QCursor::pos());
    core_.ToggleDragLock(at.x(), at.y());
    return true;
  }
  return core_.Command(command);
}

void PictureView::SetHost(PictureViewHost* host) {
  host_ = host;
  if (host_) host_->ViewStatus(core_.status());
}

void PictureView::Repaint() {
  canvas_->update();
}

void PictureView::Scroll(int32_t dx, int32_t dy) {
  canvas_->scroll(dx, dy);
}

void PictureView::Capture(bool on) {
  if (on)
    canvas_->grabMouse();
  else
    canvas_->releaseMouse();
}

void PictureView::WarpCursor(int32_t x, int32_t y) {
  QCursor::setPos(canvas_->mapToGlobal(QPoint(x, y)));
}

void PictureView::FocusFrame() {
  // frame_ is a QPointer and turns null when the frame is deleted. The window is activated first
  // because keyboard focus takes effect in the active window.
  if (frame_) frame_->activateWindow();
  canvas_->setFocus();
}

void PictureView::Status(const StatusTexts& texts) {
  if (host_) host_->ViewStatus(texts);
}

void PictureView::ShowTip(const TipPlace& place, const std::string& text) {
  QString shown = QString::fromStdString(text).replace("\r\n", "\n");
  QRect area(place.area.left, place.area.top, place.area.Width(), place.area.Height());
  // The point is mapped to the screen, while the area stays in canvas coordinates and goes along
  // with canvas_.
  TooltipPopup::Instance()->ShowTip(area, canvas_->mapToGlobal(QPoint(place.x, place.y)), canvas_,
                                    shown);
}

void PictureView::HideTip() {
  TooltipPopup::Instance()->HideTip();
}

// Asks the window system for the keys held now; keyboardModifiers() would give the state as of the
// last event, which may be stale outside an event handler.
bool PictureView::ShiftHeld() const {
  return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

bool PictureView::CtrlHeld() const {
  return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
}

void PictureView::EditModeChanged(bool on) {
  if (host_) host_->ViewEditMode(on);
}

// The loader thread asks for the page-ready step; it runs here, on the widget's thread.
void PictureView::PostPageReady() {
  // The queued call has this as its context, so Qt drops it if the view is destroyed before it
  // runs.
  QMetaObject::invokeMethod(
      this, [this] { core_.PageReady(); }, Qt::QueuedConnection);
}

void PictureView::UpdateScrollBars() {
  // Showing or hiding a bar resizes the canvas, which changes the ranges: the bars are set
  // again until they agree with the view.
  if (updatingBars_) {
    // A nested call just leaves a note; the loop below, still on the stack, sees it and makes
    // another pass.
    barsStale_ = true;
    return;
  }
  updatingBars_ = true;
  // If showing the horizontal bar makes the canvas lower and that calls back here, pass 2 reads
  // the new vertical range. The limit of three ends the case where the bars keep switching each
  // other on and off.
  for (int pass = 0; pass < 3; pass++) {
    barsStale_ = false;
    for (QScrollBar* bar : {horizontalBar_, verticalBar_}) {
      const ScrollBarState s = core_.ScrollBar(bar == verticalBar_);
      bar->setRange(0, s.maximum);
      bar->setValue(s.position);
      bar->setEnabled(s.enabled);
      bar->setTracking(s.tracking);
      bar->setVisible(s.visible);
    }
    if (!barsStale_) break;
  }
  updatingBars_ = false;
}

void PictureView::SetCursorShape(ViewCursor cursor) {
  switch (cursor) {
    case ViewCursor::kArrow:
      canvas_->setCursor(Qt::ArrowCursor);
      break;
    case ViewCursor::kHand:
      canvas_->setCursor(Qt::ClosedHandCursor);
      break;
    case ViewCursor::kSizeAll:
      canvas_->setCursor(Qt::SizeAllCursor);
      break;
    case ViewCursor::kCross:
      canvas_->setCursor(Qt::CrossCursor);
      break;
  }
}

void PictureView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event also comes when a minimized window is restored. core_ was not detached then, so
  // it is still active and keeps its state.
  if (!core_.state().active) core_.Attach(canvas_->width(), canvas_->height());
}

void PictureView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimized window hides its children too; only an explicit hide leaves picture mode.
  if (!event->spontaneous()) core_.Detach();
}

}  // namespace glanc
