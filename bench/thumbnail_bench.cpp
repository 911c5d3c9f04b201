// Thumbnails of 4000 x 3000 JPEGs: one made cold (reduced decode, resample, the disk cache
// written) and warm (read back from the cache), and the pictures of a view made by the
// workers on every core. GLANC_THUMB_JPEG names the JPEG; without it one is made with
// ppmmake and cjpeg.
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "image/picture_loader.h"
#include "tools/thumbnail_maker.h"

namespace {

using namespace glanc;
namespace fs = std::filesystem;

const std::string& Folder() {
  static std::string folder = [] {
    std::string dir = fs::temp_directory_path().string() + "/glanc-thumb-bench";
    fs::create_directories(dir);
    std::string jpeg = dir + "/big.jpg";
    if (const char* given = std::getenv("GLANC_THUMB_JPEG"))
      fs::copy_file(given, jpeg, fs::copy_options::overwrite_existing);
    // A photograph-like picture: noise over a gradient, so the encoder has detail to code.
    if (!fs::exists(jpeg) &&
        std::system(
            ("pgmnoise 4000 3000 | pgmtoppm rgb:c0/60/20 | cjpeg -quality 90 > " + jpeg).c_str()) !=
            0)
      return std::string();
    for (int i = 0; i < 64; i++) {
      std::string link = dir + "/p" + std::to_string(i) + ".jpg";
      if (!fs::exists(link)) fs::create_hard_link(jpeg, link);
    }
    return dir;
  }();
  return folder;
}

void BM_OneThumbnail(benchmark::State& state) {
  bool warm = state.range(0) != 0;
  ThumbnailSettings settings;
  settings.cacheHome = Folder() + "/cache";
  ThumbnailJob job;
  job.picture = 0;
  job.path = Folder() + "/p0.jpg";
  PictureLoader loader;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      fs::remove_all(settings.cacheHome);
      state.ResumeTiming();
    }
    ThumbnailDone done = MakeJobThumbnail(job, settings, nullptr, loader);
    benchmark::DoNotOptimize(done.thumbnail.get());
  }
}
BENCHMARK(BM_OneThumbnail)->ArgNames({"warm"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 24 pictures of a view, on the workers (the cores less one), until the last arrives.
void BM_VisibleThumbnails(benchmark::State& state) {
  bool warm = state.range(0) != 0;
  const int kVisible = 24;
  ThumbnailSettings settings;
  settings.cacheHome = Folder() + "/cache-view";
  ThumbnailMaker maker;
  std::mutex lock;
  int arrived = 0;
  maker.Configure(settings, nullptr, [&](ThumbnailDone) {
    std::lock_guard<std::mutex> hold(lock);
    arrived++;
  });
  uint32_t batch = 0;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      fs::remove_all(settings.cacheHome);
      state.ResumeTiming();
    }
    {
      std::lock_guard<std::mutex> hold(lock);
      arrived = 0;
    }
    std::vector<ThumbnailJob> jobs;
    for (int i = 0; i < kVisible; i++) {
      ThumbnailJob job;
      job.picture = i;
      job.path = Folder() + "/p" + std::to_string(i) + ".jpg";
      jobs.push_back(job);
    }
    maker.Request(std::move(jobs), ++batch);
    for (;;) {
      {
        std::lock_guard<std::mutex> hold(lock);
        if (arrived == kVisible) break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  state.counters["threads"] = maker.Threads();
}
BENCHMARK(BM_VisibleThumbnails)
    ->ArgNames({"warm"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
