// Continuous pages at reading speed: a strip of 200 JPEG pages of 2000 x 3000, fitted to the
// width of a 1024 x 768 window, scrolled at a steady 2000 pixels a second (60 frames a
// second) with the real page loader and its read-ahead, from a folder and from a comic book
// archive (CBZ with stored members, as comics are packed; made with zip). Each frame takes
// the pages that arrived, scrolls and paints the strip it uncovers. Counted: frames whose
// work ended more than 20 ms after their start time (dropped), frames that found the
// strip's end before the next page was there (stalled), and the peak resident memory of the
// process. The runs at ten times the speed go through all 200 pages, to show that what the
// strip holds stays bounded (their stalls only say that decoding cannot keep up with that
// speed).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "archive/archive_level.h"
#include "archive/workspace.h"
#include "browse/picture_list.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"
#include "image/save.h"
#include "settings/options.h"
#include "view/view_core.h"
#include "view/view_paint.h"

namespace {

using namespace glanc;
using Clock = std::chrono::steady_clock;

constexpr int32_t kClientWidth = 1024;
constexpr int32_t kClientHeight = 768;
constexpr int kPages = 200;
constexpr int kFrames = 1000;
constexpr double kFramesPerSecond = 60;

// Four distinct pages, each linked under 50 names: every page is decoded like a new one.
class StripFolder {
 public:
  StripFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glanc-strip-bench-XXXXXX");
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    for (int k = 0; k < 4; k++) {
      SaveContext save;
      Image* frame = GetFrame(&save.info, 0);
      CreateImage(frame, 2000, 3000, 24);
      std::mt19937 rng(uint32_t(k + 1));
      for (int32_t y = 0; y < 3000; y++) {
        uint8_t* row = RowAt(frame, y);
        for (int32_t x = 0; x < 2000; x++) {
          const int n = int(rng() % 9) - 4;
          row[3 * x] = uint8_t(std::clamp(60 * k + (x * 5 + y) % 80 + n, 0, 255));
          row[3 * x + 1] = uint8_t(std::clamp(40 + 180 * y / 3000 + n, 0, 255));
          row[3 * x + 2] = uint8_t(std::clamp(30 + 200 * x / 2000 + n, 0, 255));
        }
      }
      save.info.width = 2000;
      save.info.height = 3000;
      save.info.file_bpp = 24;
      LoadSavedSettings(&save, TheOptions(), "JPG");
      const std::string first = root_ + "/source" + std::to_string(k) + ".jpeg.part";
      SaveImage(FindEncoder("JPG"), &save, first);
      sources_[k] = first;
    }
    for (int i = 0; i < kPages; i++) {
      char name[32];
      std::snprintf(name, sizeof name, "/page%03d.jpg", i);
      std::error_code ec;
      std::filesystem::create_hard_link(sources_[i % 4], root_ + name, ec);
    }
  }
  ~StripFolder() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::string sources_[4];
};

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The pages of folder packed into root/strip.cbz, in name order; false without zip.
bool PackComic(const std::string& root) {
  const std::string command = "cd '" + root + "' && zip -q -0 strip.cbz page*.jpg";
  return std::system(command.c_str()) == 0;
}

enum Source : int64_t { kFolder = 0, kComic = 1 };

void BM_ScrollStrip(benchmark::State& state) {
  const double pixelsPerSecond = double(state.range(0));
  const bool comic = state.range(1) == kComic;
  CreateOptions();
  EnsureCodecTables();
  StripFolder folder;
  PictureList& list = ThePictureList();
  Create(list);
  WorkspaceLevels archives(TheWorkspace());
  list.archives = &archives;
  Sort(list, kSortByName, true);
  list.folderPath = folder.root();
  if (comic) {
    if (!PackComic(folder.root())) {
      state.SkipWithError("no zip to pack the comic");
      return;
    }
    list.root.containers.push_back(MakeContainerEntry("strip.cbz", "strip.cbz", kArchiveContainer));
    if (!SelectRow(list, kFolderComboLevel, 0) || !list.archiveLevel) {
      state.SkipWithError("the comic could not be opened");
      return;
    }
  } else {
    ScanFolder(list, folder.root(), false);
  }
  list.generation++;
  state.SetLabel(comic ? "cbz" : "folder");
  if (list.currentLevel->PictureCount() != kPages) {
    state.SkipWithError("the pages could not be written");
    return;
  }
  std::vector<uint32_t> screen(size_t(kClientWidth) * kClientHeight);
  PaintSink sink;
  sink.fillBlack = [&](const ViewRect& r) {
    for (int32_t y = r.top; y < r.bottom; y++)
      std::fill_n(screen.data() + size_t(y) * kClientWidth + r.left, r.Width(), 0u);
  };
  sink.copy = [&](const PixelBand& b) {
    for (int32_t y = 0; y < b.height; y++)
      std::memcpy(screen.data() + size_t(b.y + y) * kClientWidth + b.x, b.pixels + y * b.stride,
                  size_t(b.width) * 4);
  };
  int64_t dropped = 0, stalled = 0, frames = 0;
  for (auto _ : state) {
    ViewCore core;
    // The loader's page-ready post, taken by the loop below instead of an event loop.
    struct Window final : ViewWindow {
      std::atomic<bool> posted{false};
      void PostPageReady() override { posted = true; }
    } window;
    core.SetWindow(&window);
    std::atomic<bool>& posted = window.posted;
    core.state().viewModeWord |= kViewContinuous | kViewFitWidth;
    core.Attach(kClientWidth, kClientHeight);
    core.GoTo(0, 0);
    // The first window of pages, as a reader waits for the chapter to open.
    while (core.loader().State() != LoaderState::kIdle || !core.state().Page(1).ready) {
      if (posted.exchange(false)) core.PageReady();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto start = Clock::now();
    const auto period = std::chrono::duration<double>(1.0 / kFramesPerSecond);
    double due = 0;  // pixels the steady speed has asked for so far
    int32_t scrolled = 0;
    for (int frame = 0; frame < kFrames; frame++) {
      const auto at = start + std::chrono::duration_cast<Clock::duration>(period * frame);
      std::this_thread::sleep_until(at);
      if (posted.exchange(false)) core.PageReady();
      due += pixelsPerSecond / kFramesPerSecond;
      const int32_t step = static_cast<int32_t>(due) - scrolled;
      const int32_t before = core.state().scrollY;
      core.ScrollBy(0, step);
      const int32_t moved = core.state().scrollY - before;
      // A shift moves the position back by the page that left; only a frame that could not
      // go on at all is a stall.
      if (moved == 0 && step > 0) stalled++;
      scrolled += step;
      const int32_t strip = std::clamp(step, 0, kClientHeight);
      core.Paint({0, kClientHeight - strip, kClientWidth, kClientHeight}, sink);
      if (Clock::now() - at > std::chrono::milliseconds(20)) dropped++;
      frames++;
    }
    benchmark::DoNotOptimize(screen.data());
    state.counters["last_page"] = core.state().currentIndex;
  }
  state.counters["dropped_per_1000"] =
      double(dropped) * 1000.0 / double(std::max<int64_t>(1, frames));
  state.counters["stalled_per_1000"] =
      double(stalled) * 1000.0 / double(std::max<int64_t>(1, frames));
  state.counters["peak_rss_mb"] = double(PeakRssKb()) / 1024.0;
  Clear(list);
  list.archives = nullptr;
  ReleaseWorkspace(TheWorkspace());
}
// The peak memory is the process's: run a case alone (--benchmark_filter) to read its own.
BENCHMARK(BM_ScrollStrip)
    ->Args({2000, kFolder})
    ->Args({20000, kFolder})
    ->Args({2000, kComic})
    ->Args({20000, kComic})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
