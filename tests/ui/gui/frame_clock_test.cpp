// The frame clock on the offscreen platform, on a clock of the test's own: frames fall on the
// screen's refresh grid whatever the window answers, a late frame skips what it missed, a
// window that gives no frames still gets them, and a stopped clock does nothing.
#include "ui/frame_clock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

namespace glanc {
namespace {

TEST(FrameClock, TheNextFrameIsTheNextRefreshOnTheGrid) {
  struct Row {
    double anchor, period, now;
    double due;
  };
  const Row rows[] = {
      {0, 16, 0, 16},       // just drawn: one refresh on
      {0, 16, 5, 16},       // early in the period
      {0, 16, 16, 32},      // on a refresh: the one after it
      {0, 16, 53, 64},      // late: the refreshes missed are skipped
      {100, 10, 95, 110},   // before the grid's start: its first refresh
      {3, 12.5, 40, 40.5},  // a period of no whole milliseconds
  };
  for (const Row& r : rows) {
    FrameSlot slot = NextFrame(r.anchor, r.period, r.now);
    EXPECT_DOUBLE_EQ(slot.dueMs, r.due) << r.anchor << " " << r.period << " " << r.now;
    EXPECT_DOUBLE_EQ(slot.waitMs, r.due - r.now);
  }
}

// Counts the update requests a window is given (before the clock sees them).
class UpdateRequests : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) count++;
    return false;
  }
};

// Runs the event loop until done() holds; false when it does not within a few seconds.
bool Until(const std::function<bool()>& done) {
  for (int i = 0; i < 5000; i++) {
    if (done()) return true;
    QApplication::processEvents();
    QThread::msleep(1);
  }
  return done();
}

class FrameClockTest : public ::testing::Test {
 protected:
  FrameClock* Make(QWidget* target) {
    clock_ = std::make_unique<FrameClock>(
        target,
        [this] {
          frames_.push_back(now_);
          answersAtFrame_ = requests_.count;
          if (stopAt_ == static_cast<int>(frames_.size())) clock_->Stop();
        },
        [this] { return now_; });
    return clock_.get();
  }
  // Waits until the window has answered since the last frame; the clock has seen that
  // answer then.
  bool WindowAnswered() {
    return Until([&] { return requests_.count > answersAtFrame_; });
  }

  double now_ = 1000;
  std::vector<double> frames_;  // the time of each frame
  int stopAt_ = -1;             // the frame that stops the clock
  int answersAtFrame_ = 0;      // the window's answers before the last frame
  std::unique_ptr<FrameClock> clock_;
  UpdateRequests requests_;
};

TEST_F(FrameClockTest, FramesFallOnTheRefreshesWhateverTheWindowAnswers) {
  QWidget widget;
  widget.resize(64, 48);
  widget.show();
  QWindow* window = widget.windowHandle();
  ASSERT_NE(window, nullptr);
  FrameClock* clock = Make(&widget);
  const double period = clock->PeriodMs();
  ASSERT_GT(period, 1);
  clock->Start();
  window->installEventFilter(&requests_);  // after the clock's, so it sees the answers first

  // The window answers long before the screen refreshes: no frame yet.
  ASSERT_TRUE(WindowAnswered());
  EXPECT_TRUE(frames_.empty());
  now_ += period;
  ASSERT_TRUE(Until([&] { return frames_.size() == 1; }));

  // Half a period later the next refresh has not come.
  now_ += period / 2;
  ASSERT_TRUE(WindowAnswered());
  EXPECT_EQ(frames_.size(), 1u);

  // Four and a half refreshes late: one frame, and the next one is due on the grid, not
  // a period after the late one.
  now_ += 4 * period;
  ASSERT_TRUE(Until([&] { return frames_.size() == 2; }));
  now_ += period * 0.4;  // 5.9 periods from the first frame
  ASSERT_TRUE(WindowAnswered());
  EXPECT_EQ(frames_.size(), 2u);
  now_ += period * 0.1;  // 6
  ASSERT_TRUE(Until([&] { return frames_.size() == 3; }));
  clock->Stop();
  window->removeEventFilter(&requests_);
}

TEST_F(FrameClockTest, AClockStoppedByItsFrameDoesNothingMore) {
  QWidget widget;
  widget.resize(64, 48);
  widget.show();
  stopAt_ = 2;
  FrameClock* clock = Make(&widget);
  const double period = clock->PeriodMs();
  clock->Start();
  for (int k = 0; k < 2; k++) {
    now_ += period;
    ASSERT_TRUE(Until([&] { return frames_.size() == size_t(k + 1); }));
  }
  EXPECT_FALSE(clock->Running());
  now_ += 10 * period;
  widget.windowHandle()->requestUpdate();
  for (int i = 0; i < 50; i++) {
    QApplication::processEvents();
    QThread::msleep(1);
  }
  EXPECT_EQ(frames_.size(), 2u);

  // Started again, it runs from the time it starts.
  clock->Start();
  EXPECT_TRUE(clock->Running());
  now_ += period;
  stopAt_ = 3;
  ASSERT_TRUE(Until([&] { return frames_.size() == 3; }));
}

TEST_F(FrameClockTest, AWidgetWithoutAWindowStillGetsItsFrames) {
  QWidget widget;  // never shown: no window to ask
  FrameClock* clock = Make(&widget);
  clock->Start();
  now_ += clock->PeriodMs() / 2;
  for (int i = 0; i < 30; i++) {
    QApplication::processEvents();
    QThread::msleep(1);
  }
  EXPECT_TRUE(frames_.empty());
  now_ += clock->PeriodMs() / 2;
  ASSERT_TRUE(Until([&] { return frames_.size() == 1; }));
  clock->Stop();
}

}  // namespace
}  // namespace glanc
