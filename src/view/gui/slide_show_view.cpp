/*
 * Runs a slide show inside the picture view: Start saves the mode and layout, strips the window
 * down and creates a SlideShow; Stop takes it apart and puts them back. The SlideShow decides what
 * is shown and when, and calls back through Present, PostReady and Finished. Two clocks drive its
 * Tick: delay_ for the wait between pictures and frames_ while a transition runs. show_ is
 * non-null just while a show exists, and since queued calls and timers can arrive after its end,
 * the handlers test it first.
 */
#include "view/gui/slide_show_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <string>

#include "app/folder_loader.h"
#include "app/layout_word.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/view_mode.h"
#include "browse/picture_list.h"
#include "settings/options.h"
#include "ui/frame_clock.h"
#include "view/gui/picture_view.h"
#include "view/gui/slide_show_dialog.h"
#include "view/view_state.h"

namespace glanc {

// A blendPercent of 0 or more selects blending: 25 lays the new picture over the old at a quarter
// of its weight. A negative one selects the parts, rectangles copied from the same place in the
// new picture, so what they leave out still shows the old one.
void PaintTransitionFrame(QPainter& p, const QImage& from, const QImage& to,
                          const TransitionFrame& frame) {
  p.drawImage(0, 0, from);
  if (frame.blendPercent >= 0) {
    p.setOpacity(frame.blendPercent / 100.0);
    p.drawImage(0, 0, to);
    p.setOpacity(1.0);
    return;
  }
  for (int i = 0; i < frame.count; i++) {
    const ViewRect& r = frame.parts[i];
    const QRect part(r.left, r.top, r.Width(), r.Height());
    p.drawImage(part, to, part);
  }
}

// Lies over the view's canvas while a transition runs: the old picture, and the new one
// where the frame says (or over all of it at the frame's weight).
class TransitionOverlay final : public QWidget {
 public:
  explicit TransitionOverlay(QWidget* canvas) : QWidget(canvas) {
    // Clicks and moves during a transition pass through to the canvas below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
  }

  void Begin(QImage from, QImage to) {
    from_ = std::move(from);
    to_ = std::move(to);
    // Set at each start because no layout manages the overlay and the canvas may have changed size
    // since the last transition.
    setGeometry(parentWidget()->rect());
    show();
    raise();
  }
  void End() {
    hide();
    // Assigning empty images frees both full-size pictures between transitions.
    from_ = QImage();
    to_ = QImage();
  }
  void SetFrame(const TransitionFrame& frame) {
    frame_ = frame;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PaintTransitionFrame(p, from_, to_, frame_);
  }

 private:
  QImage from_, to_;
  TransitionFrame frame_;
};

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SlideShowView::SlideShowView(PictureView& view, WindowPane& window, QWidget* dialogParent)
    : view_(view), window_(window), dialogParent_(dialogParent) {
  // Each timeout is a single one; Schedule sets the next from what the show says after its Tick.
  delay_.setSingleShot(true);
  delay_.setTimerType(Qt::PreciseTimer);
  connect(&delay_, &QTimer::timeout, this, [this] {
    if (!show_) return;
    show_->Tick();
    Schedule();
  });
  overlay_ = new TransitionOverlay(view_.canvas());
  frames_ = new FrameClock(overlay_, [this] { Frame(); });
  frames_->setParent(this);
}

SlideShowView::~SlideShowView() {
  // The loader is joined before the view it shows pictures in goes.
  if (show_) show_->Stop();
  show_.reset();
}

bool SlideShowView::HandleCommand(CommandOwner, CommandId command, uint32_t) {
  switch (command) {
    case kCmdSlideShow:
      if (show_)
        Stop();
      else
        Start();
      return true;
    case kCmdSlideShowOptions:
      RunOptionsDialog();
      return true;
    default:
      return false;
  }
}

void SlideShowView::RunOptionsDialog() {
  Options& options = TheOptions();
  const bool pictures = !FolderLoaderRunning() && ThePictureList().currentLevel->PictureCount() > 0;
  SlideShowDialogValues values = SlideShowDialogValues::FromOptions(options);
  const SlideShowDialogResult result = RunSlideShowDialog(dialogParent_, &values, pictures);
  if (result == SlideShowDialogResult::kCancel) return;
  // Stored before Start, which reads the options afresh from TheOptions() rather than from values.
  values.Store(options);
  if (result == SlideShowDialogResult::kStart && !show_) Start();
}

bool SlideShowView::Start() {
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  if (show_ || frame.viewMode == ViewMode::SlideShow || FolderLoaderRunning() ||
      list.currentLevel->PictureCount() < 2)
    return false;
  const ViewMode before = frame.viewMode;
  if (before == ViewMode::Explorer) {
    SetViewMode(ViewMode::Picture);
    // The switch to Picture may not have happened, so the mode is checked before anything is saved
    // or changed.
    if (frame.viewMode != ViewMode::Picture) return false;
  }
  const SlideShowOptions options = SlideShowOptions::Read(TheOptions());
  // The mode from before the switch is saved, so that Stop can lead back to Explorer.
  frame.slideShowSavedMode = before;
  frame.slideShowSavedLayout = window_.ComposeLayout();
  // No bars, no panes, one page: continuous pages come back with the saved word.
  uint32_t word =
      frame.slideShowSavedLayout & ~kLayoutFrameBits & ~(kViewContinuous | kViewHorizontal);
  if ((options.flags & kShowFullScreen) || (frame.slideShowSavedLayout & kLayoutFullScreen))
    word |= kLayoutFullScreen;
  // Read before ApplyLayout puts the show's own word in force.
  const uint32_t viewFit = view_.ViewModeWord() & (kViewFitWidth | kViewFitHeight);
  window_.ApplyLayout(word);
  view_.core().DropPictures();
  frame.viewMode = ViewMode::SlideShow;

  QWidget* canvas = view_.canvas();
  QScreen* screen = canvas->screen() ? canvas->screen() : QGuiApplication::primaryScreen();
  SlideShow::Setup setup;
  setup.options = options;
  // Full screen may not have reached the window yet: the screen is what it will cover.
  const QSize client =
      (word & kLayoutFullScreen) && screen ? screen->geometry().size() : canvas->size();
  setup.clientWidth = client.width();
  setup.clientHeight = client.height();
  setup.viewFit = viewFit;
  // A depth of 16 bits or more counts as deep, as does an unknown screen.
  setup.deepScreen = !screen || screen->depth() > 15;
  // An interval of 0 or less would give a step without length, so 1 ms is the least.
  setup.stepMs = std::max<int32_t>(1, TheOptions().timerInterval);
  // show_ is set before Start runs, so a Present called from within it finds the show it asks for
  // its frame.
  show_ = std::make_unique<SlideShow>(*this);
  if (!show_->Start(setup)) {
    show_.reset();
    frame.viewMode = ViewMode::Picture;
    window_.ApplyLayout(frame.slideShowSavedLayout);
    view_.GoTo(0, list.currentIndex);
    return false;
  }
  RefreshListControls();  // the show's order
  view_.Focus();
  TraceLine("slide show on");
  return true;
}

void SlideShowView::Stop() {
  if (!show_) return;
  MainFrame& frame = TheMainFrame();
  // Both clocks and the overlay stop before show_ goes, as they draw on it. The index is taken
  // from the show while it still exists; a negative one means there is no picture to go to.
  delay_.stop();
  frames_->Stop();
  overlay_->End();
  const int32_t index = show_->Stop();  // the loader is joined here
  show_.reset();
  TraceLine("slide show off");
  view_.core().DropPictures();
  frame.viewMode = ViewMode::Picture;
  window_.ApplyLayout(frame.slideShowSavedLayout);
  PictureList& list = ThePictureList();
  RefreshListControls();  // the list's own order again
  if (frame.slideShowSavedMode == ViewMode::Explorer) {
    // The picture is made current before the mode changes, so Explorer comes up with the list
    // already on it.
    if (index >= 0) SetCurrentPicture(list, index);
    SetViewMode(ViewMode::Explorer);
    return;
  }
  if (index >= 0) view_.GoTo(0, index);
}

void SlideShowView::GoTo(int32_t step, int32_t index) {
  if (!show_) return;
  if (!show_->GoTo(step, index)) QApplication::beep();
  // After a jump that left no transition running, the overlay would still cover the picture now
  // shown.
  if (!show_->Transitioning()) {
    frames_->Stop();
    overlay_->End();
  }
  Schedule();
}

void SlideShowView::TogglePause() {
  if (!show_) return;
  show_->SetPaused(!show_->Paused());
  TraceLine(show_->Paused() ? "slide show paused" : "slide show goes on");
  Schedule();
}

int64_t SlideShowView::NowMs() {
  return SteadyMs();
}

// The queued call runs on this object's thread whichever thread asks. Stop may have come in
// between, hence the test of show_ inside.
void SlideShowView::PostReady() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!show_) return;
        show_->Ready();
        Schedule();
      },
      Qt::QueuedConnection);
}

void SlideShowView::Present(const SharedPicture& picture, int32_t index, int32_t transition) {
  QWidget* canvas = view_.canvas();
  if (transition == kEffectNone) {
    frames_->Stop();
    overlay_->End();
    view_.ShowPage(picture);
    PictureShown(index);
    return;
  }
  // The old picture as the window shows it, then the new one as the view will draw it.
  QImage from = canvas->grab().toImage();
  view_.ShowPage(picture);
  QImage to(canvas->size(), QImage::Format_RGB32);
  to.fill(Qt::black);
  // render() paints the canvas into the image at once, without waiting for the next repaint on
  // screen.
  canvas->render(&to);
  overlay_->Begin(std::move(from), std::move(to));
  // The first frame is set before the clock starts, so the overlay does not paint with the frame
  // left from the last transition.
  overlay_->SetFrame(show_->Frame());
  PictureShown(index);
  transitionFrames_ = 0;
  frames_->Start();
}

void SlideShowView::Frame() {
  // A tick that finds no transition left switches the clock off.
  if (!show_ || !show_->Transitioning()) {
    frames_->Stop();
    return;
  }
  transitionFrames_++;
  show_->Tick();  // ends the transition at its last step
  if (show_ && show_->Transitioning()) {
    overlay_->SetFrame(show_->Frame());
    return;
  }
  if (TraceEnabled())
    TraceLine("slide show transition in " + std::to_string(transitionFrames_) + " frames");
  Schedule();
}

// Stop resets show_, which would destroy the SlideShow inside its own Tick. If the show has ended
// by the time the queued call runs, Stop returns at once.
void SlideShowView::Finished() {
  // Tick is on the stack: the stop comes right after it.
  QMetaObject::invokeMethod(
      this, [this] { Stop(); }, Qt::QueuedConnection);
}

// Sets delay_ for the show's next wake-up, replacing a wait already running, so it is called after
// each step that may change the timing. A negative wait means there is nothing to wake for, and
// during a transition frames_ does the ticking. QTimer takes an int, hence the clamp of the 64-bit
// wait.
void SlideShowView::Schedule() {
  if (!show_) return;
  const int64_t wait = show_->WakeIn();
  if (wait < 0 || show_->Transitioning()) {
    delay_.stop();
    return;
  }
  delay_.start(static_cast<int>(std::min<int64_t>(wait, INT32_MAX)));
}

}  // namespace glanc
