// Opening a large folder end to end (folder loader thread, list-ready step, first picture
// shown), the series step across a long run, and the shortcut map.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/folder_loader.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/shortcut_map.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "browse/series.h"
#include "settings/options.h"

namespace {

using namespace glanc;

// Guards g_posted, since tasks may be posted from the loader's thread while this one drains the
// queue.
std::mutex g_postedMutex;
std::deque<std::function<void()>> g_posted;

// Runs tasks in the order posted until the queue is empty, including those that tasks add. The
// lock is released before each call: a task that posts takes the same mutex, and holding it here
// would deadlock.
void RunPosted() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> hold(g_postedMutex);
      if (g_posted.empty()) return;
      task = std::move(g_posted.front());
      g_posted.pop_front();
    }
    task();
  }
}

// A folder of count empty pictures, made once per size.
std::string MakeFolder(int count) {
  std::string folder =
      (std::filesystem::temp_directory_path() /
       ("glanc-nav-bench-" + std::to_string(getpid()) + "-" + std::to_string(count)))
          .string();
  if (std::filesystem::exists(folder)) return folder;
  std::filesystem::create_directories(folder);
  char name[64];
  for (int i = 0; i < count; i++) {
    // 7919 shares no factor with 1000 or 20000, so each number comes up exactly once but out of
    // order. With 1000 files the first are 0, 919 and 838. Another count must keep this property,
    // or names would repeat.
    snprintf(name, sizeof name, "/page%06d.jpg", (i * 7919) % count);
    int fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  return folder;
}

void BM_OpenFolder(benchmark::State& state) {
  CreateOptions();
  // Posted tasks wait for RunPosted, as they would for the main loop.
  struct QueuingPort final : Port {
    void Post(std::function<void()> task) override {
      std::lock_guard<std::mutex> hold(g_postedMutex);
      g_posted.push_back(std::move(task));
    }
  };
  // Static, like the navigation below, so that the pointers handed out stay valid between calls of
  // this function.
  static QueuingPort port;
  UsePort(&port);
  static Navigation navigation;
  TheMainFrame().navigator = &navigation;
  StartNavigation();
  std::string folder = MakeFolder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    OpenPath(folder, false);
    // Waits for the loader's thread to finish before the queue is run. The 50 microsecond sleep is
    // part of the measured time, so it limits the precision for small folders.
    while (FolderLoaderRunning() && FolderLoaderState() != WorkerState::kFinished)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    // Whatever was posted during the load runs here, on this thread, and inside the timing.
    RunPosted();
    benchmark::DoNotOptimize(ThePictureList().currentIndex);
    // Emptied so that each pass starts with the same list of recent folders.
    TheMainFrame().recentFolders.clear();
  }
  // Navigation is reset while the port is still in place, and the folder is deleted last.
  ResetNavigation();
  UsePort(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenFolder)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_NextSeriesOverLongRun(benchmark::State& state) {
  ListLevel level;
  char name[64];
  // Names change chapter every 1000 pictures: i = 12345 gives chapter012_page12345.jpg. The list
  // is built once, and the timed call searches from index 0 each time.
  for (int i = 0; i < state.range(0); i++) {
    snprintf(name, sizeof name, "chapter%03d_page%05d.jpg", i / 1000, i);
    level.pictures.push_back(MakePictureEntry(name, name));
  }
  for (auto _ : state) benchmark::DoNotOptimize(NextSeriesIndex(level, 0));
}
BENCHMARK(BM_NextSeriesOverLongRun)->Arg(20000);

void BM_RebuildShortcutMap(benchmark::State& state) {
  for (auto _ : state) {
    RebuildShortcutMap();
    // The lookup uses the map just rebuilt, and its own cost is included in the time.
    benchmark::DoNotOptimize(LookupShortcut('S', 0));
  }
}
BENCHMARK(BM_RebuildShortcutMap);

}  // namespace
