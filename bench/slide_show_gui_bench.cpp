// The slide show's transitions as the window draws them: the frame time of each effect on a
// 1920 x 1080 window (QPainter on a picture of the screen's format), at the default speed,
// averaged over every step of the effect.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <random>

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

}  // namespace
