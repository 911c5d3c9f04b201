// Frames paced by the screen: a call once per refresh of the screen that a widget's window
// is on, for drawing that moves (the slide show's transitions).
//
// Each frame is asked of the window as an update request, the way the platform ties drawing
// to its display (on Wayland the compositor's frame callback). Where the platform answers
// sooner than the screen refreshes (X11 answers after a short idle time), the frame waits
// for its place on the refresh grid with one single-shot timer. The grid keeps the phase of
// the frame before, so frames do not drift against the screen; a frame that comes late
// skips the refreshes it missed instead of catching up on them. Between frames nothing
// runs, and a window that gives no frames (hidden) still gets one every few refreshes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>

class QWidget;
class QWindow;

namespace glanc {

// The first refresh after now on the grid of refreshes periodMs apart through anchorMs:
// its time and how long until then.
struct FrameSlot {
  double dueMs = 0;
  double waitMs = 0;
};
FrameSlot NextFrame(double anchorMs, double periodMs, double nowMs);

// How many refreshes a window that gives no frames is waited for.
constexpr int kFrameFallbackRefreshes = 4;

class FrameClock final : public QObject {
 public:
  using NowFn = std::function<double()>;  // milliseconds of a steady clock

  // onFrame runs once a frame while the clock runs; it may stop the clock.
  FrameClock(QWidget* target, std::function<void()> onFrame, NowFn now = {});
  ~FrameClock() override;

  void Start();
  void Stop();
  bool Running() const { return state_ != State::kStopped; }
  // The refresh period of the target's screen (60 Hz when the screen does not say).
  double PeriodMs() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class State { kStopped, kAskedWindow, kAwaitingRefresh };
  void Ask();
  void Deliver();

  QPointer<QWidget> target_;
  QPointer<QWindow> window_;
  std::function<void()> onFrame_;
  NowFn now_;
  QTimer timer_;
  State state_ = State::kStopped;
  double anchor_ = 0;  // the refresh of the frame before
};

}  // namespace glanc
