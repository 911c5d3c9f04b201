// The viewer's whole path on the offscreen platform: from the key press of "Next file"
// through the dispatcher, the navigation, the view's loader and the shell's redraw of its
// combos, bars and title, to the first paint of the next picture; and the shell's redraw
// alone over a folder of 20,000 pictures; and a folder of 20,000 photographs opened in the
// explorer's Thumbnails layout until every thumbnail in view is made, with an empty disk
// cache and with the cache of the run before.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/dispatch.h"
#include "app/folder_loader.h"
#include "app/gui/gui_port.h"
#include "app/gui/main_window.h"
#include "app/gui/shell.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/navigation_models.h"
#include "app/startup.h"
#include "archive/archive_level.h"
#include "base/port.h"
#include "browse/list_entry.h"
#include "browse/picture_list.h"
#include "image/codec_table.h"
#include "settings/command_owners.h"
#include "settings/options.h"
#include "tools/gui/explorer_list.h"
#include "ui/list_control.h"
#include "view/gui/picture_view.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "shell_gui_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    auto* a = new QApplication(argc, argv);
    static std::string config = (fs::temp_directory_path() / "glanc-bench-config").string();
    fs::create_directories(config);
    setenv("GLANCERLY_CONFIG_DIR", config.c_str(), 1);
    CreateOptions();
    TheOptions().generalFlags &= ~kOptShowIntro;
    EnsureCodecTables();
    // The window's port, but every message is answered Ok without a box.
    struct QuietPort final : GuiPort {
      MessageAnswer Message(std::string_view, std::string_view, MessageButtons,
                            MessageIcon) override {
        return MessageAnswer::Ok;
      }
    };
    static QuietPort port;
    UsePort(&port);
    return a;
  }();
  return *app;
}

bool ProcessUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 120000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// Counts the paints of the view's drawing surface.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) paints++;
    return false;
  }
};

// A folder of count pictures of width x height in format, made once per run.
std::string MakeFolder(const char* format, int width, int height, int count) {
  std::string folder = (fs::temp_directory_path() /
                        ("glanc-bench-" + std::string(format) + "-" + std::to_string(width)))
                           .string();
  fs::create_directories(folder);
  for (int i = 0; i < count; i++) {
    std::string path = folder + "/p" + std::to_string(i) + "." + format;
    if (fs::exists(path)) continue;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; y++) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; x++)
        row[x] = qRgb((x + i * 40) & 255, (y * 3) & 255, (x ^ y) & 255);
    }
    image.save(QString::fromStdString(path), nullptr, 90);
  }
  return folder;
}

struct Viewer {
  std::unique_ptr<MainWindow> window;
  Shell* shell = nullptr;
  PaintCounter counter;

  explicit Viewer(const std::string& target, ViewMode mode = ViewMode::Picture) {
    App();
    MainFrame& frame = TheMainFrame();
    frame.shutdownDone = false;
    window = std::make_unique<MainWindow>(frame, TheOptions(), nullptr);
    shell = &window->BuildShell();
    shell->view()->canvas()->installEventFilter(&counter);
    StartPlan plan;
    plan.viewMode = mode;
    plan.target = target;
    frame.viewMode = mode;
    shell->Start(plan);
  }
  ~Viewer() {
    StopLoading(true);
    window.reset();
    ResetNavigation();
  }
  bool Shows(const std::string& name) {
    return ProcessUntil([&] {
      return !FolderLoaderRunning() && TheNavigationModels().windowTitle == name &&
             CurrentFacts().validPicture;
    });
  }
};

// A comic book archive of count JPEG pages made with zip; "" without the tool.
std::string MakeComic(int width, int height, int count) {
  std::string pages = MakeFolder("jpg", width, height, count);
  std::string folder = (fs::temp_directory_path() / "glanc-bench-comic").string();
  fs::create_directories(folder);
  std::string cbz = folder + "/comic.cbz";
  if (fs::exists(cbz)) return cbz;
  std::string command = "cd '" + pages + "' && zip -q -0 '" + cbz + "' p*.jpg";
  if (std::system(command.c_str()) != 0) return {};
  return cbz;
}

// Key press of "S" (Next file) to the first paint of the next picture of what target
// opens.
void StepToNext(benchmark::State& state, const std::string& target, const char* format, int count) {
  if (target.empty()) {
    state.SkipWithError("no zip to make the archive");
    return;
  }
  Viewer viewer(target);
  if (!viewer.Shows("p0." + std::string(format))) {
    state.SkipWithError("the first picture did not show");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    int next = (i + 1) % count;
    std::string name = "p" + std::to_string(next) + "." + format;
    // Back at the first picture without timing it.
    if (next == 0) {
      state.PauseTiming();
      RunCommand(MakeCommandParam(kCmdFirstFile, kShortcutNotify));
      viewer.Shows(name);
      ProcessUntil([&] { return viewer.counter.paints > 0; });
      state.ResumeTiming();
      i = 0;
      continue;
    }
    // Reading ahead has had its time, as while a person looks at a picture.
    state.PauseTiming();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    viewer.counter.paints = 0;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    QCoreApplication::sendEvent(viewer.window.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, "s");
    QCoreApplication::sendEvent(viewer.window.get(), &release);
    ProcessUntil([&] {
      return TheNavigationModels().windowTitle == name && CurrentFacts().validPicture &&
             viewer.counter.paints > 0;
    });
    auto elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    i = next;
  }
}

void BM_KeyToPaint_Jpeg24MP(benchmark::State& state) {
  StepToNext(state, MakeFolder("jpg", 6000, 4000, 4), "jpg", 4);
}
void BM_KeyToPaint_Png12MP(benchmark::State& state) {
  StepToNext(state, MakeFolder("png", 4000, 3000, 4), "png", 4);
}
void BM_KeyToPaint_CbzPage(benchmark::State& state) {
  StepToNext(state, MakeComic(2000, 3000, 4), "jpg", 4);
}
BENCHMARK(BM_KeyToPaint_Jpeg24MP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_KeyToPaint_Png12MP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_KeyToPaint_CbzPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The shell's redraw after a step (combos, list pane, bars, title) over 20,000 pictures.
void BM_ShellSync_20000(benchmark::State& state) {
  Viewer viewer("");
  PictureList& list = ThePictureList();
  list.folderPath = "/bench";
  for (int i = 0; i < 20000; i++) {
    std::string name = "picture" + std::to_string(i) + ".jpg";
    list.root.pictures.push_back(MakePictureEntry(name, name));
  }
  RefreshListControls();
  TheNavigationModels().pane.visible = true;
  int i = 0;
  for (auto _ : state) {
    PictureShown(i);  // which redraws through the changed hook
    i = (i + 1) % 20000;
  }
  Create(list);
}
BENCHMARK(BM_ShellSync_20000)->Unit(benchmark::kMicrosecond);

// A folder of count links to one 4000 x 3000 photograph-like JPEG (noise over a gradient,
// made with netpbm and cjpeg); "" without the tools.
std::string MakeLinkedFolder(int count) {
  std::string folder = (fs::temp_directory_path() / "glanc-bench-explorer").string();
  fs::create_directories(folder);
  std::string first = folder + "/p0.jpg";
  if (!fs::exists(first) &&
      std::system(
          ("pgmnoise 4000 3000 | pgmtoppm rgb:c0/60/20 | cjpeg -quality 90 > '" + first + "'")
              .c_str()) != 0)
    return {};
  for (int i = 1; i < count; i++) {
    std::string link = folder + "/p" + std::to_string(i) + ".jpg";
    if (!fs::exists(link)) fs::create_hard_link(first, link);
  }
  return folder;
}

// Opening the folder in the explorer (scan, sort, the grid) until every thumbnail in view is
// made: warm 0 with an empty disk cache each time, warm 1 with the one the run before wrote.
void BM_ExplorerOpens20000(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  std::string folder = MakeLinkedFolder(20000);
  if (folder.empty()) {
    state.SkipWithError("netpbm and cjpeg needed");
    return;
  }
  App();
  TheOptions().explorerListStyle = -1;  // Thumbnails, 120 x 120
  Viewer viewer("", ViewMode::Explorer);
  viewer.window->resize(1024, 768);
  viewer.window->show();
  ExplorerList* explorer = viewer.shell->explorer();
  std::string caches = (fs::temp_directory_path() / "glanc-bench-explorer-cache").string();
  std::error_code gone;
  fs::remove_all(caches, gone);
  int run = 0;
  auto allInView = [&] {
    int32_t inView = 0;
    int32_t made = explorer->ThumbnailsInView(&inView);
    return !FolderLoaderRunning() && inView > 0 && made == inView;
  };
  // An empty folder to go to between runs, so each open scans the big one again.
  std::string away = caches + "-away";
  fs::create_directories(away);
  // The work ahead of the view (the next 50 pictures) done before the next run starts.
  auto settled = [&] { return explorer->maker().Idle(); };
  if (warm) {
    explorer->SetCacheHome(caches + "/0");
    OpenPath(folder, false);
    ProcessUntil(allInView);
    ProcessUntil(settled);
  }
  int32_t visible = 0;
  double listed = 0;  // ms until the list shows the folder
  for (auto _ : state) {
    state.PauseTiming();
    ProcessUntil(settled);
    OpenPath(away, false);
    ProcessUntil([] { return !FolderLoaderRunning(); });
    explorer->SetCacheHome(caches + "/" + std::to_string(warm ? 0 : run++));
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    OpenPath(folder, false);
    ProcessUntil([&] { return !FolderLoaderRunning() && explorer->control()->itemCount() > 1; });
    listed +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ProcessUntil(allInView)) {
      state.SkipWithError("the thumbnails did not come");
      return;
    }
    explorer->ThumbnailsInView(&visible);
  }
  state.counters["visible"] = visible;
  state.counters["listed_ms"] = listed / static_cast<double>(state.iterations());
  state.counters["threads"] = explorer->maker().Threads();
  ProcessUntil(settled);
  explorer->maker().Stop();
  std::error_code ignored;
  fs::remove_all(caches, ignored);
}
BENCHMARK(BM_ExplorerOpens20000)
    ->ArgNames({"warm"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

}  // namespace
}  // namespace glanc
