// The picture view: a full repaint of a 1024 x 768 window at 100 % (the direct copy) and at
// 37 % and 250 % with each zoom kernel, the strip one auto-scroll step uncovers, a zoom change, and
// the time from a step to the first paint of the next picture with the real loader (decoded ahead,
// and decoded on demand) on JPEG, PNG (plain and interlaced) and BMP files: the time of an
// iteration runs to the paint of the whole picture, the counter first_ms to the first paint of
// anything of it (its preview, where it has one).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "browse/picture_list.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"
#include "image/save.h"
#include "process/resample_kernels.h"
#include "settings/options.h"
#include "view/view_core.h"
#include "view/view_geometry.h"
#include "view/view_paint.h"

namespace {

using namespace glanc;

constexpr int32_t kClientWidth = 1024;
constexpr int32_t kClientHeight = 768;

// Smooth colours with some noise, like a photograph.
SharedPicture PhotoLike(int32_t w, int32_t h) {
  auto p = std::make_shared<LoadedPicture>();
  CreateImage(p->image.get(), w, h, 24);
  std::mt19937 rng(1);
  for (int32_t y = 0; y < h; y++) {
    uint8_t* row = RowAt(p->image.get(), y);
    for (int32_t x = 0; x < w; x++) {
      int n = int(rng() % 9) - 4;
      row[3 * x] = uint8_t(std::clamp(128 + (x * 7 + y * 3) % 64 - 32 + n, 0, 255));
      row[3 * x + 1] = uint8_t(std::clamp(30 + 200 * y / h + n, 0, 255));
      row[3 * x + 2] = uint8_t(std::clamp(40 + 180 * x / w + n, 0, 255));
    }
  }
  return p;
}

const SharedPicture& Photo() {
  static SharedPicture photo = PhotoLike(3000, 2000);
  return photo;
}

// Copies each band into a window-sized buffer, as the screen copy would.
struct Screen {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kClientWidth) * kClientHeight);
  PaintSink Sink() {
    PaintSink sink;
    sink.fillBlack = [this](const ViewRect& r) {
      for (int32_t y = r.top; y < r.bottom; y++)
        std::fill_n(pixels.data() + size_t(y) * kClientWidth + r.left, r.Width(), 0xFF000000u);
    };
    sink.copy = [this](const PixelBand& b) {
      for (int32_t y = 0; y < b.height; y++)
        std::memcpy(pixels.data() + size_t(b.y + y) * kClientWidth + b.x, b.pixels + y * b.stride,
                    size_t(b.width) * 4);
    };
    return sink;
  }
};

ViewState ZoomedView(int kernel, int32_t zoom) {
  TheOptions().zoomFilter = static_cast<int16_t>(kernel);
  ViewState view;
  view.clientWidth = kClientWidth;
  view.clientHeight = kClientHeight;
  view.zoom = zoom;
  PageSlot& page = view.pages[0];
  page.picture = Photo();
  page.ready = 1;
  view.pageCount = 1;
  LayoutPage(view, page);
  UpdateScrollRanges(view);
  view.scrollX = view.rangeX / 2;
  view.scrollY = view.rangeY / 2;
  return view;
}

void BM_Repaint(benchmark::State& state) {
  const int kernel = static_cast<int>(state.range(0));
  const int32_t zoom = static_cast<int32_t>(state.range(1));
  ViewState view = ZoomedView(kernel, zoom);
  PageRenderer renderer;
  Screen screen;
  PaintSink sink = screen.Sink();
  for (auto _ : state) {
    PaintViewRect(view, renderer, {0, 0, kClientWidth, kClientHeight}, sink);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetLabel(std::string(KernelAt(kernel).name) + " " + std::to_string(zoom) + "%");
}

void RepaintArgs(benchmark::internal::Benchmark* b) {
  b->Args({0, 100});  // the direct copy
  for (int32_t zoom : {37, 250})
    for (int k = 0; k < kKernelCount; k++) b->Args({k, zoom});
}
BENCHMARK(BM_Repaint)->Apply(RepaintArgs)->Unit(benchmark::kMillisecond);

// The strip of 7 rows one auto-scroll step uncovers, across the middle of the picture.
void BM_AutoScrollStrip(benchmark::State& state) {
  const int kernel = static_cast<int>(state.range(0));
  ViewState view = ZoomedView(kernel, static_cast<int32_t>(state.range(1)));
  PageRenderer renderer;
  Screen screen;
  PaintSink sink = screen.Sink();
  for (auto _ : state) {
    PaintViewRect(view, renderer, {0, kClientHeight / 2, kClientWidth, kClientHeight / 2 + 7},
                  sink);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetLabel(std::string(KernelAt(kernel).name));
}
BENCHMARK(BM_AutoScrollStrip)
    ->Args({0, 250})
    ->Args({3, 250})
    ->Args({10, 250})
    ->Args({10, 37})
    ->Unit(benchmark::kMicrosecond);

// A zoom step: new display size, new tables, new position, and the repaint.
void BM_ZoomChange(benchmark::State& state) {
  const int kernel = static_cast<int>(state.range(0));
  ViewState view = ZoomedView(kernel, 37);
  PageRenderer renderer;
  Screen screen;
  PaintSink sink = screen.Sink();
  bool in = true;
  for (auto _ : state) {
    SetZoom(view, in ? 47 : 37);
    in = !in;
    PaintViewRect(view, renderer, {0, 0, kClientWidth, kClientHeight}, sink);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetLabel(std::string(KernelAt(kernel).name) + " 37% <-> 47%");
}
BENCHMARK(BM_ZoomChange)->Arg(0)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

// A folder of four pictures of one format, written once per run.
class PictureFolder {
 public:
  // interlace: the PNG files are made interlaced by ImageMagick (our writer writes none).
  PictureFolder(const char* encoder, const char* extension, int32_t w, int32_t h,
                bool interlace = false) {
    std::string pattern = (std::filesystem::temp_directory_path() / "glanc-view-bench-XXXXXX");
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    SharedPicture picture = PhotoLike(w, h);
    for (int i = 0; i < 4; i++) {
      SaveContext save;
      Image* frame = GetFrame(&save.info, 0);
      CopyImage(frame, picture->image.get());
      save.info.width = w;
      save.info.height = h;
      save.info.file_bpp = 24;
      LoadSavedSettings(&save, TheOptions(), encoder);
      const std::string path = root_ + "/p" + std::to_string(i) + "." + extension;
      SaveImage(FindEncoder(encoder), &save, path);
      if (interlace &&
          std::system(("convert '" + path + "' -interlace PNG 'PNG24:" + path + "'").c_str()) != 0)
        ok_ = false;
    }
  }
  ~PictureFolder() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }
  bool ok() const { return ok_; }

 private:
  std::string root_;
  bool ok_ = true;
};

// Steps of the view with the real loader: each iteration is one step, timed from the call
// to the end of the first full paint of the new picture. ahead: the step goes to the
// neighbour decoded while the last one was looked at; otherwise it jumps two pictures on,
// to one that must be decoded on demand.
void NextPicture(benchmark::State& state, const char* encoder, const char* extension, int32_t w,
                 int32_t h, bool ahead, bool interlace = false) {
  CreateOptions();
  EnsureCodecTables();
  PictureFolder folder(encoder, extension, w, h, interlace);
  PictureList& list = ThePictureList();
  Create(list);
  list.folderPath = folder.root();
  ScanFolder(list, folder.root(), false);
  Sort(list, kSortByName, true);
  list.generation++;
  if (list.root.PictureCount() != 4 || !folder.ok()) {
    state.SkipWithError("the pictures could not be written");
    return;
  }
  ViewCore core;
  // The loader's page-ready post, taken by the loop below instead of an event loop.
  struct Window final : ViewWindow {
    std::atomic<bool> posted{false};
    void PostPageReady() override { posted = true; }
  } window;
  core.SetWindow(&window);
  std::atomic<bool>& posted = window.posted;
  core.Attach(kClientWidth, kClientHeight);
  Screen screen;
  PaintSink sink = screen.Sink();
  // Milliseconds from the step to the first paint of the new picture; the call returns after
  // the paint of the whole one.
  auto showAndPaint = [&](int32_t index) {
    const auto start = std::chrono::steady_clock::now();
    double first = -1;
    core.GoTo(0, index);
    for (;;) {
      if (posted.exchange(false)) {
        core.PageReady();
        const PageSlot& p = core.state().pages[0];
        if (p.ready && p.listIndex == index) {
          core.Paint({0, 0, kClientWidth, kClientHeight}, sink);
          if (first < 0)
            first =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
          if (!p.preview()) break;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return first;
  };
  auto settle = [&] {
    while (core.loader().State() != LoaderState::kIdle)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  int32_t at = 0;
  showAndPaint(at);
  double firstSum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    // Ahead: 0 -> 1 -> 2 -> 3 -> 2 ...; on demand: 0 <-> 2, never a neighbour.
    int32_t next = ahead ? (at == 3 ? 2 : at + 1) : (at == 0 ? 2 : 0);
    state.ResumeTiming();
    firstSum += showAndPaint(next);
    at = next;
  }
  state.counters["first_ms"] = benchmark::Counter(firstSum, benchmark::Counter::kAvgIterations);
  state.SetLabel(std::string(encoder) + " " + std::to_string(w) + "x" + std::to_string(h) +
                 (ahead ? " decoded ahead" : " decoded on demand"));
  core.StopLoading(true);
  Create(list);
}

void BM_NextJpeg24MP(benchmark::State& s, bool ahead) {
  NextPicture(s, "JPG", "jpg", 6000, 4000, ahead);
}
void BM_NextPng12MP(benchmark::State& s, bool ahead) {
  NextPicture(s, "PNG", "png", 4000, 3000, ahead);
}
void BM_NextInterlacedPng12MP(benchmark::State& s, bool ahead) {
  NextPicture(s, "PNG", "png", 4000, 3000, ahead, true);
}
void BM_NextBmp12MP(benchmark::State& s, bool ahead) {
  NextPicture(s, "BMP", "bmp", 4000, 3000, ahead);
}
BENCHMARK_CAPTURE(BM_NextJpeg24MP, ahead, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NextJpeg24MP, on_demand, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NextPng12MP, ahead, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NextPng12MP, on_demand, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NextInterlacedPng12MP, on_demand, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_NextBmp12MP, ahead, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NextBmp12MP, on_demand, false)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
