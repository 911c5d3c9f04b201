/*
 * Delivers a callback at the refresh times of a window's screen. Start sets the anchor, Ask
 * requests the next frame, and either the window's UpdateRequest or the timer leads to Deliver,
 * which runs the callback and asks again while the clock still runs. The state tells which answer
 * is awaited, so an update request that arrives while the timer holds a frame back is left to the
 * window.
 */
#include "ui/frame_clock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace glanc {

// A time exactly on a refresh gives the one after it: with anchor 0 and period 10, both 20 and 25
// give 30. A time before the anchor gives anchor plus period.
FrameSlot NextFrame(double anchorMs, double periodMs, double nowMs) {
  FrameSlot slot;
  const double passed = std::floor((nowMs - anchorMs) / periodMs);
  slot.dueMs = anchorMs + (std::max(passed, 0.0) + 1) * periodMs;
  slot.waitMs = slot.dueMs - nowMs;
  return slot;
}

namespace {

double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A frame due within this is due now (timers count whole milliseconds).
constexpr double kSlackMs = 1;

int TimerMs(double ms) {
  return static_cast<int>(std::clamp(std::ceil(ms), 0.0, 60000.0));
}

}  // namespace

FrameClock::FrameClock(QWidget* target, std::function<void()> onFrame, NowFn now)
    : target_(target), onFrame_(std::move(onFrame)), now_(now ? std::move(now) : SteadyMs) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (Running()) Deliver();
  });
}

FrameClock::~FrameClock() {
  Stop();
}

double FrameClock::PeriodMs() const {
  QScreen* screen = window_ ? window_->screen() : nullptr;
  if (!screen && target_) screen = target_->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  const double hz = screen ? screen->refreshRate() : 0;
  return 1000.0 / (hz >= 1 ? hz : 60.0);
}

void FrameClock::Start() {
  if (Running() || !target_) return;
  window_ = target_->window()->windowHandle();
  if (window_) window_->installEventFilter(this);
  anchor_ = now_();
  Ask();
}

void FrameClock::Stop() {
  if (!Running()) return;
  state_ = State::kStopped;
  timer_.stop();
  if (window_) window_->removeEventFilter(this);
  window_ = nullptr;
}

void FrameClock::Ask() {
  const double period = PeriodMs();
  const double wait = anchor_ + period - now_();
  if (!window_) {
    state_ = State::kAwaitingRefresh;
    timer_.start(TimerMs(wait));
    return;
  }
  state_ = State::kAskedWindow;
  window_->requestUpdate();
  // The fallback covers a window that does not answer: with a full 10 ms wait ahead it fires after
  // 10 + 4 * 10 = 50 ms.
  timer_.start(TimerMs(wait + kFrameFallbackRefreshes * period));
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::UpdateRequest || watched != window_ || state_ != State::kAskedWindow)
    return false;
  // Not the window's whole repaint: the frame repaints what it changes.
  Deliver();
  return true;
}

void FrameClock::Deliver() {
  const double period = PeriodMs();
  const double now = now_();
  const double wait = anchor_ + period - now;
  if (wait >= kSlackMs) {
    // Early (a window that answers before the screen refreshes): wait for the refresh.
    state_ = State::kAwaitingRefresh;
    timer_.start(TimerMs(wait));
    return;
  }
  timer_.stop();
  // The slack counts the refresh just served as passed: with anchor 0, period 10 and now 9.5, the
  // time 10.5 gives due 20 and so anchor 10. Without it the anchor would stay 0 and the same
  // refresh would be served twice.
  anchor_ = NextFrame(anchor_, period, now + kSlackMs).dueMs - period;
  onFrame_();
  if (Running()) Ask();
}

}  // namespace glanc
