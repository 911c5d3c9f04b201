// The slide show's transitions as the window draws them: the frame time of each effect on a
// 1920 x 1080 window (QPainter on a picture of the screen's format), at the default speed,
// averaged over every step of the effect; and the pacing of the frames on a window (the
// offscreen platform, or an X server with QT_QPA_PLATFORM=xcb): the frame clock against a
// repeating timer of the refresh period rounded to whole milliseconds, as frames a second,
// the longest gap between two frames, and the processor time the frames cost.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "ui/frame_clock.h"
#include "view/gui/slide_show_view.h"
#include "view/slide_show.h"

namespace {

using namespace glanc;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

QImage Noise(uint32_t seed) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  for (int y = 0; y < kHeight; y++) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < kWidth; x++) row[x] = 0xFF000000u | (rng() & 0xFFFFFF);
  }
  return image;
}

void BM_TransitionFrame(benchmark::State& state) {
  const int32_t effect = static_cast<int32_t>(state.range(0));
  static const QImage from = Noise(1), to = Noise(2);
  QImage screen(kWidth, kHeight, QImage::Format_RGB32);
  int32_t step = 0;
  for (auto _ : state) {
    TransitionFrame frame = ComputeTransition(effect, 10, step, kWidth, kHeight);
    {
      QPainter p(&screen);
      PaintTransitionFrame(p, from, to, frame);
    }
    benchmark::DoNotOptimize(screen.constBits());
    step = frame.done ? 0 : step + 1;
  }
  static const char* names[] = {
      "",        "vertical up", "vertical down", "horizontal right", "horizontal left",
      "zoom in", "zoom out",    "blend"};
  state.SetLabel(names[effect]);
}
BENCHMARK(BM_TransitionFrame)
    ->DenseRange(kEffectVerticalUp, kEffectBlend)
    ->Unit(benchmark::kMillisecond);

QApplication& App() {
  static int argc = 1;
  static char name[] = "slide_show_gui_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// A window that draws the "Blend" frame of its step and notes when each frame was painted.
class BlendWindow final : public QWidget {
 public:
  BlendWindow() : from_(Noise(3)), to_(Noise(4)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kWidth, kHeight);
  }
  int step = 0;
  std::vector<qint64> paintedAt;  // ns since the clock started
  QElapsedTimer clock;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PaintTransitionFrame(p, from_, to_,
                         ComputeTransition(kEffectBlend, 1, step % 100, width(), height()));
    paintedAt.push_back(clock.nsecsElapsed());
  }

 private:
  QImage from_, to_;
};

enum Pacing : int64_t { kRoundedTimer = 0, kFrameClock = 1 };

void BM_FramePacing(benchmark::State& state) {
  App();
  constexpr int kFramesPerRun = 120;
  BlendWindow window;
  window.show();
  QApplication::processEvents();
  FrameClock frameClock(&window, [&] {
    window.step++;
    window.update();
  });
  const double period = frameClock.PeriodMs();
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    window.step++;
    window.update();
  });
  double worstGap = 0, frames = 0, seconds = 0, cpu = 0;
  for (auto _ : state) {
    window.paintedAt.clear();
    window.clock.start();
    const double cpuBefore = CpuMs();
    if (state.range(0) == kFrameClock)
      frameClock.Start();
    else
      timer.start(std::max(1, static_cast<int>(std::lround(period))));
    while (window.paintedAt.size() < size_t(kFramesPerRun))
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);  // sleeps between events
    frameClock.Stop();
    timer.stop();
    cpu += CpuMs() - cpuBefore;
    const std::vector<qint64>& at = window.paintedAt;
    for (size_t i = 1; i < at.size(); i++)
      worstGap = std::max(worstGap, double(at[i] - at[i - 1]) / 1e6);
    frames += double(at.size() - 1);
    seconds += double(at.back() - at.front()) / 1e9;
  }
  state.counters["frames_per_second"] = frames / seconds;
  state.counters["refresh_hz"] = 1000.0 / period;
  state.counters["worst_gap_ms"] = worstGap;
  state.counters["cpu_ms_per_frame"] = cpu / std::max(1.0, frames);
  state.SetLabel(state.range(0) == kFrameClock ? "frame clock" : "rounded timer");
}
BENCHMARK(BM_FramePacing)
    ->Arg(kRoundedTimer)
    ->Arg(kFrameClock)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
