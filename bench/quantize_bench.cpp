// Colour reduction and dithering of 24-megapixel pictures: Wu to 256 colours (the writers'
// reduction), the other quantizers, and the four dithers, on one thread and on every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "image/image.h"
#include "process/dither.h"
#include "process/parallel.h"
#include "process/quantize.h"
#include "process/reduce.h"

namespace {

// Times two ways of lowering a picture's colour depth, each on its own synthetic source. Photo and
// Gray build those sources on first use and share them between runs. Both benchmark functions take
// the same path: set the global worker count, write each pass into a fresh image and free it, then
// put the count back to 0 and build the label from the arguments.
const glanc::Image& Photo() {
  static glanc::Image photo = [] {
    glanc::Image im;
    glanc::InitImage(&im);
    glanc::CreateImage(&im, 6000, 4000, 24);
    std::mt19937 rng(2);
    for (int32_t y = 0; y < im.height; y++) {
      uint8_t* row = glanc::RowAt(&im, y);
      for (int32_t x = 0; x < im.width; x++) {
        const int n = int(rng() % 17) - 8;
        // The clamp matters at the right edge: 249 + 8 = 257 would wrap to 1.
        row[x * 3] = uint8_t(std::clamp(x / 24 + n, 0, 255));
        row[x * 3 + 1] = uint8_t(std::clamp(y / 16 + n, 0, 255));
        // The product peaks at 5999 * 3999 = 23990001, which fits an int, and comes down to 249
        // after both divisions.
        row[x * 3 + 2] = uint8_t(std::clamp((x * y / 6000) / 16 + n, 0, 255));
      }
    }
    return im;
  }();
  return photo;
}

const glanc::Image& Gray() {
  static glanc::Image gray = [] {
    glanc::Image im;
    glanc::InitImage(&im);
    glanc::CreateImage(&im, 6000, 4000, 24);
    for (int32_t y = 0; y < im.height; y++) {
      uint8_t* row = glanc::RowAt(&im, y);
      // x / 3 is the pixel, so its three channels get the same value. The largest is 9998 * 255 /
      // 9999 = 254.
      for (int32_t x = 0; x < im.width * 3; x++) row[x] = uint8_t((x / 3 + y) * 255 / 9999);
    }
    return im;
  }();
  return gray;
}

// range(0): method; range(1): diffusion; range(2): threads (0 = every core).
void BM_Reduce24MpTo256(benchmark::State& state) {
  glanc::SetWorkerThreads(int(state.range(2)));
  for (auto _ : state) {
    glanc::Image out;
    glanc::InitImage(&out);
    if (!glanc::ReducePicture(&Photo(), 8, int(state.range(0)), state.range(1) != 0, 10, &out,
                              nullptr))
      state.SkipWithError("failed");
    glanc::FreeImage(&out);
  }
  glanc::SetWorkerThreads(0);
  // Indexed by the method argument, so the order has to match the values of the quantizer
  // constants.
  static const char* const kNames[] = {"neural", "octree", "wu"};
  state.SetLabel(std::string(kNames[state.range(0)]) + (state.range(1) ? " diffused" : "") +
                 (state.range(2) == 1 ? " 1 thread" : " all threads"));
}
BENCHMARK(BM_Reduce24MpTo256)
    ->Args({glanc::kWu, 0, 1})
    ->Args({glanc::kWu, 0, 0})
    ->Args({glanc::kWu, 1, 1})
    ->Args({glanc::kOctree, 0, 0})
    ->Args({glanc::kNeuralNet, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// range(0) is the method, an index into kNames below; range(1) is the thread count, where 0 means
// every core.
void BM_Dither24MpGray(benchmark::State& state) {
  glanc::SetWorkerThreads(int(state.range(1)));
  for (auto _ : state) {
    glanc::Image out;
    glanc::InitImage(&out);
    if (!glanc::DitherPicture(&Gray(), int(state.range(0)), &out, nullptr))
      state.SkipWithError("failed");
    glanc::FreeImage(&out);
  }
  glanc::SetWorkerThreads(0);
  static const char* const kNames[] = {"average", "floyd", "ordered", "ostromoukhov"};
  state.SetLabel(std::string(kNames[state.range(0)]) +
                 (state.range(1) == 1 ? " 1 thread" : " all threads"));
}
// Four methods by two thread settings make eight runs.
BENCHMARK(BM_Dither24MpGray)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
