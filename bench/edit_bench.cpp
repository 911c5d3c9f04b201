// The edit operations on a 6000 x 4000 photograph-like picture: blur at radius 2 and 10,
// unsharp masking, Canny, a quarter turn and the colour adjustment, on one thread and on
// every core. Each run's bytes are compared with the one-thread result, so a benchmark that
// differs across thread counts fails.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/image_transform.h"
#include "process/blur_sharpen.h"
#include "process/colour_adjust.h"
#include "process/edges.h"
#include "process/parallel.h"

namespace {

// Times picture edits on one synthetic image and checks that the result does not depend on the
// thread count. Photo builds the shared source once, and each BM_ function hands Run a lambda that
// performs one edit. Run sets the global worker count, repeats the edit into a fresh image and
// keeps the first result's bytes, which it stores in Reference or compares with what is there. The
// one-thread run has to come first for that comparison to happen, and GLANC_EDIT_BENCH registers
// the arguments in that order.
const glanc::Image& Photo() {
  static glanc::Image photo = [] {
    glanc::Image im;
    glanc::InitImage(&im);
    glanc::CreateImage(&im, 6000, 4000, 24);
    std::mt19937 rng(1);
    for (int32_t y = 0; y < im.height; y++) {
      uint8_t* row = glanc::RowAt(&im, y);
      for (int32_t x = 0; x < im.width; x++) {
        const int n = int(rng() % 17) - 8;
        // A checkerboard of 300 x 200 tiles that adds 0 or 60, giving the filters hard edges: x =
        // 300, y = 0 adds 60, while x = 300, y = 200 adds 0.
        const int edge = ((x / 300 + y / 200) % 2) * 60;
        // The sum can reach 249 + 8 + 60 = 317, which would wrap to 61 in a byte without the
        // clamp.
        row[x * 3] = uint8_t(std::clamp(x / 24 + n + edge, 0, 255));
        row[x * 3 + 1] = uint8_t(std::clamp(y / 16 + n, 0, 255));
        row[x * 3 + 2] = uint8_t(std::clamp((x + y) / 40 + n + edge, 0, 255));
      }
    }
    return im;
  }();
  return photo;
}

// Made before the first benchmark, so none of them times the making.
[[maybe_unused]] const bool kPhotoMade = Photo().dib != nullptr;

using Operation = std::function<int(const glanc::Image* source, glanc::Image* result)>;

// The one-thread result of each operation, to hold the others against.
std::map<std::string, std::vector<uint8_t>>& Reference() {
  // Lives across benchmarks, because each thread setting arrives as a separate call of Run.
  static std::map<std::string, std::vector<uint8_t>> reference;
  return reference;
}

// state.range(0): threads (0 = every core).
void Run(benchmark::State& state, const std::string& name, const Operation& op) {
  const int threads = int(state.range(0));
  glanc::SetWorkerThreads(threads);
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    glanc::Image out;
    glanc::InitImage(&out);
    if (!op(&Photo(), &out)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out.bits);
    // Only the first result is copied, so later passes are neither compared nor slowed by the
    // copy.
    if (bytes.empty() && out.dib) bytes.assign(out.dib, out.dib + out.block_size);
    glanc::FreeImage(&out);
  }
  glanc::SetWorkerThreads(0);
  auto& reference = Reference();
  // If a filter leaves out the one-thread run, there is no reference and the comparison is
  // skipped, not failed.
  if (threads == 1)
    reference[name] = bytes;
  else if (reference.count(name) && reference[name] != bytes)
    state.SkipWithError("the bytes differ from the one-thread result");
  state.SetLabel(name + (threads == 1 ? ", 1 thread" : ", all threads"));
  // 6000 x 4000 pixels are 24 megapixels a pass, so 10 passes in 2 seconds show as 120 MP/s.
  state.counters["MP/s"] =
      benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Blur2(benchmark::State& state) {
  Run(state, "blur 2", [](const glanc::Image* s, glanc::Image* r) {
    return glanc::BlurOrSharpen(s, true, 2, nullptr, r, nullptr);
  });
}
void BM_Blur10(benchmark::State& state) {
  Run(state, "blur 10", [](const glanc::Image* s, glanc::Image* r) {
    return glanc::BlurOrSharpen(s, true, 10, nullptr, r, nullptr);
  });
}
void BM_Unsharp2(benchmark::State& state) {
  Run(state, "sharpen 2", [](const glanc::Image* s, glanc::Image* r) {
    return glanc::BlurOrSharpen(s, false, 2, nullptr, r, nullptr);
  });
}
void BM_Canny(benchmark::State& state) {
  Run(state, "canny", [](const glanc::Image* s, glanc::Image* r) {
    return glanc::CannyEdges(s, 1, 80, 40, r, nullptr);
  });
}
void BM_RotateRight(benchmark::State& state) {
  Run(state, "rotate", [](const glanc::Image* s, glanc::Image* r) {
    // RotateImage works in place, so the shared photo is copied first; the copy is part of the
    // measured time.
    if (!glanc::CopyImage(r, s)) return 0;
    return glanc::RotateImage(r, false);
  });
}
void BM_Adjust(benchmark::State& state) {
  Run(state, "adjust", [](const glanc::Image* s, glanc::Image* r) {
    glanc::AdjustValues v;
    v.brightness = 10;
    v.contrast = 20;
    v.gamma = 150;
    return glanc::AdjustPicture(s, v, r, nullptr);
  });
}

// Wall time is used because the main thread's CPU time would leave out the work done on other
// threads.
#define GLANC_EDIT_BENCH(name) \
  BENCHMARK(name)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()

GLANC_EDIT_BENCH(BM_Blur2);
GLANC_EDIT_BENCH(BM_Blur10);
GLANC_EDIT_BENCH(BM_Unsharp2);
GLANC_EDIT_BENCH(BM_Canny);
GLANC_EDIT_BENCH(BM_RotateRight);
GLANC_EDIT_BENCH(BM_Adjust);

}  // namespace
