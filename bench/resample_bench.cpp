// The resampler on the sizes of the peer comparison: a 6000 x 4000 photograph-like picture
// reduced to 1500 x 1000, and a zoom-like enlargement, on one thread and on every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "image/image.h"
#include "process/operation_registry.h"
#include "process/operation_runner.h"
#include "process/parallel.h"
#include "process/resample_kernels.h"
#include "process/resampler.h"

namespace {

// Times enlarging and shrinking with three kernels. Photo makes the large source once, and Small
// is derived from it by the library's resampler, so its first use may build both. The BM_
// functions only choose source and target size; the local Resample sets the global worker count,
// fills a new image on each pass and resets the count. KernelsAndThreads supplies the same
// argument pairs to both.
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
        row[x * 3] = uint8_t(std::clamp(x / 24 + n, 0, 255));
        row[x * 3 + 1] = uint8_t(std::clamp(y / 16 + n, 0, 255));
        row[x * 3 + 2] = uint8_t(std::clamp((x + y) / 40 + n, 0, 255));
      }
    }
    return im;
  }();
  return photo;
}

// state.range(0): kernel; state.range(1): threads (0 = every core).
void Resample(benchmark::State& state, int32_t width, int32_t height, const glanc::Image& src) {
  const int kernel = int(state.range(0));
  glanc::SetWorkerThreads(int(state.range(1)));
  for (auto _ : state) {
    glanc::Image out;
    glanc::InitImage(&out);
    if (!glanc::Resample(&src, kernel, width, height, &out, nullptr)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out.bits);
    glanc::FreeImage(&out);
  }
  glanc::SetWorkerThreads(0);
  state.SetLabel(std::string(glanc::KernelAt(kernel).name) +
                 (state.range(1) == 1 ? " 1 thread" : " all threads"));
}

void BM_Reduce24MpTo1500x1000(benchmark::State& state) {
  // Photo() is evaluated before Resample is entered, so building the picture stays outside the
  // timed loop.
  Resample(state, 1500, 1000, Photo());
}

// The same reduction as glanc convert and batch conversion run it: the registry's
// "Resample" entry by name, its strings read against the operation's parameters. Against
// BM_Reduce24MpTo1500x1000 it shows what the route costs.
void BM_Reduce24MpByName(benchmark::State& state) {
  glanc::EnsureOperationRegistry();
  const int entry = glanc::FindOperation("Resample");
  const glanc::OperationStrings strings{std::to_string(state.range(0)), "0", "1500", "1000"};
  glanc::SetWorkerThreads(int(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    glanc::Image picture;
    glanc::InitImage(&picture);
    if (!glanc::CopyImage(&picture, &Photo())) state.SkipWithError("no copy");
    state.ResumeTiming();
    if (!glanc::RunOperationBatch(entry, strings, &picture, nullptr)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(picture.bits);
    glanc::FreeImage(&picture);
  }
  glanc::SetWorkerThreads(0);
  state.SetLabel(std::string(glanc::KernelAt(int(state.range(0))).name) +
                 (state.range(1) == 1 ? " 1 thread" : " all threads"));
}

const glanc::Image& Small() {
  static glanc::Image small = [] {
    glanc::Image im;
    glanc::InitImage(&im);
    // Kernel 2 is the triangle; both sides shrink by four.
    glanc::Resample(&Photo(), 2, 1500, 1000, &im, nullptr);
    return im;
  }();
  return small;
}

void BM_Enlarge1500x1000To4x(benchmark::State& state) {
  Resample(state, 6000, 4000, Small());
}

void KernelsAndThreads(benchmark::internal::Benchmark* b) {
  // The numbers are passed to KernelAt, so they have to follow its numbering. Three kernels by two
  // thread settings give six runs per benchmark.
  for (int kernel : {9, 8, 2})  // lanczos, mitchell, triangle
    for (int threads : {1, 0}) b->Args({kernel, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Reduce24MpTo1500x1000)->Apply(KernelsAndThreads);
BENCHMARK(BM_Reduce24MpByName)->Apply(KernelsAndThreads);
BENCHMARK(BM_Enlarge1500x1000To4x)->Apply(KernelsAndThreads);

}  // namespace
