// The built viewer with a real window on an X server of its own (Xvfb), every test twice: on
// the bare server and with a window manager (openbox) running on it, the window given the
// focus first as a user's window has it. What the screen shows is read back from screenshots
// (ImageMagick's import), keys are typed with xdotool, and the viewer's window is found by its
// process id each time it is needed (never an id kept from before). Skipped when Xvfb,
// xdotool, import or openbox is missing.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/command_line.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using glanc::test::HaveTool;

// Only guards against a hang; nothing depends on how fast anything is.
constexpr auto kPatience = std::chrono::seconds(60);
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// What idling may cost, in clock ticks of /proc/PID/stat (100 a second): a window that is
// made again and again, or a timer that keeps running, spends far more.
constexpr long kIdleTickAllowance = 10;
// Wakeups five seconds of idling may have: the folder watch looks every two seconds. A timer
// that keeps running wakes up as often on a quiet machine as on a busy one, where its CPU time
// may stay under the allowance above or grow past it with the load.
constexpr long kIdleWakeupAllowance = 8;

enum class Desktop { kBare, kOpenbox };

struct Proc {
  pid_t pid = -1;  // -1 once it has ended and was reaped: the number may be another's now
  std::string log;
  int code = -1;  // its exit code (128 + signal) once reaped
};

// Reaps p when it has ended; true while it runs.
bool Reap(Proc& p, int options) {
  if (p.pid <= 0) return false;
  int status = 0;
  pid_t r = ::waitpid(p.pid, &status, options);
  if (r == 0) return true;
  if (r == p.pid) p.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  p.pid = -1;
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// CPU time (user and system) that process pid has used so far, in clock ticks.
long CpuTicks(pid_t pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Fields 3 to 13 come first; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; i++) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime + stime;
}

// The times the threads of process pid went to sleep of their own accord so far (each such
// sleep ends in a wakeup); a thread that ended meanwhile is no longer counted.
long Wakeups(pid_t pid) {
  long n = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::istringstream status(ReadFile(task.path().string() + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("voluntary_ctxt_switches:"))
        n += std::atol(line.c_str() + line.find(':') + 1);
  }
  return n;
}

class ViewerXvfbTest : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    binary_ = GLANC_BINARY_DIR "/glancerly";
    if (!fs::exists(binary_)) GTEST_SKIP() << "glancerly is not built";
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!HaveTool(tool)) GTEST_SKIP() << "no " << tool;
    if (Managed() && !HaveTool("openbox")) GTEST_SKIP() << "no openbox";
    root_ = temp_.path();
    for (const char* d :
         {"config", "run", "tmp", "logs", "pics", "other", "comics", "home/Desktop"})
      fs::create_directories(root_ + "/" + d);
    ::chmod((root_ + "/run").c_str(), 0700);
    ASSERT_TRUE(StartServer());
    if (Managed()) {
      ASSERT_TRUE(StartWindowManager());
    }
  }

  bool Managed() const { return GetParam() == Desktop::kOpenbox; }

  // openbox on the server, with a configuration folder of the test's own; it is ready once it
  // answers the desktop questions only a window manager answers.
  // One that ends before it answers (a busy machine) is started again, a few times.
  bool StartWindowManager() {
    for (int attempt = 0; attempt < 3; attempt++) {
      Proc& wm = Spawn({"openbox", "--sm-disable"}, root_);
      bool answered = Eventually([&] { return Tool({"get_num_desktops"}) == 0 || !Running(wm); });
      if (answered && Running(wm) && Tool({"get_num_desktops"}) == 0) return true;
      Stop(wm);
    }
    return false;
  }

  void TearDown() override {
    for (Proc& p : procs_) Stop(p);
  }

  // An X server on a display number it picks itself (-displayfd), so tests that start servers
  // at the same moment never share one. It is ready once it answers a client; one that ends
  // before (a busy machine) is started again, a few times.
  bool StartServer() {
    for (int attempt = 0; attempt < 3; attempt++) {
      size_t before = procs_.size();
      if (StartServerOnce()) return true;
      if (procs_.size() > before) Stop(procs_.back());
    }
    return false;
  }

  bool StartServerOnce() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    Proc server;
    server.log = root_ + "/logs/xvfb" + std::to_string(procs_.size()) + ".err";
    std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    server.pid = ::fork();
    if (server.pid == 0) {
      int err = ::open(server.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int null = ::open("/dev/null", O_RDWR);
      if (err < 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(err, 2) < 0)
        _exit(120);
      // The number is written to descriptor 3, which must survive the exec.
      if (fds[1] == 3 ? ::fcntl(3, F_SETFD, 0) != 0 : ::dup2(fds[1], 3) < 0) _exit(120);
      // -noreset: the probe below leaving must not start a server reset while the viewer or
      // the window manager connects.
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", size.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      _exit(121);
    }
    ::close(fds[1]);
    procs_.push_back(server);
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && (number.empty() || number.back() != '\n')) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1) break;
      number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty() || number.back() != '\n') return false;
    number.pop_back();
    display_ = ":" + number;
    Proc& started = procs_.back();
    return Eventually([&] { return Tool({"getmouselocation"}) == 0 || !Running(started); }) &&
           Running(started);
  }

  std::vector<std::string> Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
      std::string_view v(*e);
      bool ours = false;
      for (const char* name :
           {"QT_QPA_PLATFORM=", "GLANCERLY_CONFIG_DIR=", "XDG_RUNTIME_DIR=", "TMPDIR=",
            "GLANCERLY_TRACE=", "DISPLAY=", "ASAN_OPTIONS=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=",
            "XDG_CACHE_HOME=", "XDG_DATA_HOME=", "GLANCERLY_DATA_DIR=", "PATH=", "HOME="})
        ours = ours || v.starts_with(name);
      if (!ours) env.emplace_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("DISPLAY=" + display_);
    env.push_back("GLANCERLY_CONFIG_DIR=" + root_ + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + root_ + "/run");
    env.push_back("TMPDIR=" + root_ + "/tmp");
    env.push_back("GLANCERLY_TRACE=1");
    env.push_back("XDG_CONFIG_HOME=" + root_ + "/config");
    env.push_back("XDG_CACHE_HOME=" + root_ + "/cache");
    env.push_back("XDG_DATA_HOME=" + root_ + "/data");
    // A home of the test's own: the options dialog and -u look at the desktop folder there.
    env.push_back("HOME=" + root_ + "/home");
    const char* path = std::getenv("PATH");
    env.push_back("PATH=" + (pathFirst_.empty() ? "" : pathFirst_ + ":") + (path ? path : ""));
    // The X platform's session bus library keeps a buffer to the end; that is not ours.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
  }

  Proc& Spawn(std::vector<std::string> args, const std::string& folder) {
    Proc p;
    p.log = root_ + "/logs/" + std::to_string(procs_.size()) + ".err";
    std::vector<std::string> env = Environment();
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    p.pid = ::fork();
    if (p.pid == 0) {
      int fd = ::open(p.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int null = ::open("/dev/null", O_RDWR);
      if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(folder.c_str()) != 0) _exit(120);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::execvpe(argv[0], argv.data(), envp.data());
      _exit(121);
    }
    procs_.push_back(p);
    return procs_.back();
  }

  static bool Running(Proc& p) { return Reap(p, WNOHANG); }

  static int Wait(Proc& p) {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (!Reap(p, WNOHANG)) return p.code;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop(p);
    return -1;
  }

  // Asks p to end the ordinary way (a window closes and saves its settings).
  static void Terminate(Proc& p) {
    if (Running(p)) ::kill(p.pid, SIGTERM);
  }

  // Asks p to end, so an X server takes its socket and lock file away; kills it when it does
  // not end within a second.
  static void Stop(Proc& p) {
    if (!Running(p)) return;
    Terminate(p);
    for (int i = 0; i < 50; i++) {
      if (!Running(p)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(p.pid, SIGKILL);
    Reap(p, 0);
  }

  // Runs a tool against the server and waits; its exit code, its output in *out.
  int Tool(std::vector<std::string> args, std::string* out = nullptr) {
    std::string outFile = root_ + "/logs/tool.out";
    args.insert(args.begin(), args[0] == "import" ? "" : "xdotool");
    if (args[0].empty()) args.erase(args.begin());
    std::vector<std::string> env = Environment();
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(fd, 1);
      ::dup2(null, 2);
      ::execvpe(argv[0], argv.data(), envp.data());
      _exit(121);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out) *out = ReadFile(outFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Waits until check() holds, asking again every 100 ms.
  static bool Eventually(const std::function<bool()>& check) {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (check()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The shown window of process p, looked up anew; "" when it has none.
  std::string WindowOf(const Proc& p) {
    std::string out;
    if (Tool({"search", "--onlyvisible", "--pid", std::to_string(p.pid)}, &out) != 0) return {};
    std::istringstream lines(out);
    std::string id;
    std::getline(lines, id);
    return id;
  }

  std::string TitleOf(const std::string& window) {
    std::string out;
    if (window.empty() || Tool({"getwindowname", window}, &out) != 0) return {};
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Waits until p shows a window titled title.
  bool ShowsTitle(const Proc& p, const std::string& title) {
    return Eventually([&] { return TitleOf(WindowOf(p)) == title; });
  }

  std::string WindowTitled(const Proc& p, const std::string& title);
  bool HasKeyboard(const std::string& window);

  // Gives p's window the focus, as a click on it or the window manager would.
  bool Focus(const Proc& p) {
    return Eventually([&] {
      std::string window = WindowOf(p);
      if (window.empty()) return false;
      return Tool({Managed() ? "windowactivate" : "windowfocus", "--sync", window}) == 0;
    });
  }

  // The CPU time p spends over ms of idling.
  long IdleTicks(const Proc& p, int ms) {
    long before = CpuTicks(p.pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return CpuTicks(p.pid) - before;
  }

  // p idles: once what it started has ended (a second with hardly a wakeup or any CPU time;
  // one that never comes fails), five seconds cost next to no CPU time and only the folder
  // watch's wakeups.
  void ExpectIdle(const Proc& p, const char* what) {
    struct Cost {
      long ticks, wakeups;
    };
    auto costOver = [&](int ms) {
      Cost before{CpuTicks(p.pid), Wakeups(p.pid)};
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return Cost{CpuTicks(p.pid) - before.ticks, Wakeups(p.pid) - before.wakeups};
    };
    ASSERT_TRUE(Eventually([&] {
      Cost quiet = costOver(1000);
      return quiet.ticks <= 1 && quiet.wakeups <= 2;
    })) << what
        << ": never settles";
    Cost cost = costOver(5000);
    EXPECT_LT(cost.ticks, kIdleTickAllowance) << what;
    EXPECT_LE(cost.wakeups, kIdleWakeupAllowance) << what;
  }

  QRect Geometry(const std::string& window) {
    std::string out;
    if (Tool({"getwindowgeometry", "--shell", window}, &out) != 0) return {};
    std::map<std::string, int> v;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      size_t eq = line.find('=');
      if (eq != std::string::npos) v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]);
  }

  QImage Screenshot() {
    std::string path = root_ + "/logs/screen.png";
    fs::remove(path);
    if (Tool({"import", "-window", "root", path}) != 0) return {};
    return QImage(QString::fromStdString(path));
  }

  // Pixels of exactly colour on the screen.
  int CountColour(const QImage& shot, QRgb colour) {
    int n = 0;
    for (int y = 0; y < shot.height(); y++)
      for (int x = 0; x < shot.width(); x++)
        if ((shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) n++;
    return n;
  }

  bool Shows(QRgb colour, int atLeast) {
    return Eventually([&] { return CountColour(Screenshot(), colour) >= atLeast; });
  }

  // Keys go to the window that has the focus.
  void Key(const std::string& key) { Tool({"key", key}); }

  std::string Picture(const std::string& relative, int width, int height, QRgb top, QRgb bottom) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(top);
    for (int y = height / 2; y < height; y++)
      for (int x = 0; x < width; x++) image.setPixel(x, y, bottom);
    std::string path = root_ + "/" + relative;
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
  }

  Proc& StartViewer(const std::vector<std::string>& args) {
    std::vector<std::string> all = {binary_};
    all.insert(all.end(), args.begin(), args.end());
    return Spawn(all, root_);
  }

  std::string binary_;
  std::string pathFirst_;  // a folder searched before PATH (stub programs)
  glanc::test::TempFolder temp_{"xvfb"};
  std::string root_;
  std::string display_;
  std::deque<Proc> procs_;  // a deque: references handed out stay valid
};

const QRgb kRed = qRgb(220, 20, 20);
const QRgb kBlue = qRgb(20, 40, 200);
const QRgb kYellow = qRgb(240, 220, 30);
const QRgb kGreen = qRgb(30, 160, 60);
const QRgb kPurple = qRgb(120, 30, 140);

// The default options, but the next start reopens the last folder instead of the intro.
void WriteSettingsWithoutIntro(const std::string& path) {
  std::ofstream ini(path, std::ios::binary);
  ini << "GL4.2=64\r\n";
  for (int i = 0; i < 64; i++) ini << (i == 4 ? "262402" : "-1") << "\r\n";
}

const QRect kWholeScreen(0, 0, kScreenWidth, kScreenHeight);

TEST_P(ViewerXvfbTest, ShowsStepsHandsOverGoesFullScreenAndRestoresItsLayout) {
  Picture("pics/a.png", 200, 150, kRed, kRed);
  // Taller than the window: its bottom half shows only after Page Down.
  Picture("pics/b.png", 120, 1600, kBlue, kYellow);
  Picture("other/elsewhere.png", 90, 90, kPurple, kPurple);
  WriteSettingsWithoutIntro(root_ + "/config/glanc.ini");

  Proc& first = StartViewer({root_ + "/pics"});
  ASSERT_TRUE(ShowsTitle(first, "a.png")) << ReadFile(first.log);
  ASSERT_TRUE(Focus(first));
  ASSERT_TRUE(Shows(kRed, 200 * 150)) << ReadFile(first.log);
  if (const char* keep = std::getenv("GLANC_VIEWER_SCREENSHOT")) Screenshot().save(keep);

  // Space is "Next file 2"; Page Down scrolls the tall picture to its bottom half.
  Key("space");
  ASSERT_TRUE(ShowsTitle(first, "b.png"));
  ASSERT_TRUE(Shows(kBlue, 120 * 400));
  EXPECT_EQ(CountColour(Screenshot(), kYellow), 0);
  Key("Next");
  EXPECT_TRUE(Shows(kYellow, 120 * 200));
  Key("a");  // "Previous file"
  ASSERT_TRUE(ShowsTitle(first, "a.png"));

  // A second start on the same display hands its file to this window and ends.
  Proc& second = StartViewer({root_ + "/other/elsewhere.png"});
  EXPECT_EQ(Wait(second), 0) << ReadFile(second.log);
  EXPECT_TRUE(ShowsTitle(first, "elsewhere.png"));
  EXPECT_TRUE(Shows(kPurple, 90 * 90));
  EXPECT_TRUE(Running(first));

  // Full screen covers the screen; leaving it restores the window.
  ASSERT_TRUE(Focus(first));
  QRect windowed = Geometry(WindowOf(first));
  ASSERT_EQ(windowed.size(), QSize(800, 600));
  Key("f");
  EXPECT_TRUE(Eventually([&] { return Geometry(WindowOf(first)) == kWholeScreen; }));
  Key("f");
  EXPECT_TRUE(Eventually([&] { return Geometry(WindowOf(first)) == windowed; }));

  // The directory tree pane on (Ctrl+3), then closed: the layout is written...
  Key("ctrl+3");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Terminate(first);
  EXPECT_EQ(Wait(first), 0) << ReadFile(first.log);
  std::string ini = ReadFile(root_ + "/config/glanc.ini");
  EXPECT_NE(ini.find("\r\nWIN="), std::string::npos);
  EXPECT_NE(ini.find("DIR=1," + root_ + "/other/elsewhere.png"), std::string::npos) << ini;

  // ...and the next start without a path shows the same folder with the tree beside it.
  Proc& again = StartViewer({});
  ASSERT_TRUE(ShowsTitle(again, "elsewhere.png")) << ReadFile(again.log);
  ASSERT_TRUE(Focus(again));
  EXPECT_TRUE(Shows(kPurple, 90 * 90));
  QRect placed = Geometry(WindowOf(again));
  QImage shot = Screenshot();
  // The tree's pane is white from the left edge, where the view's black was before.
  EXPECT_EQ(shot.pixel(placed.x() + 100, placed.y() + 400) & 0xFFFFFF, 0xFFFFFFu);
  Terminate(again);
  EXPECT_EQ(Wait(again), 0) << ReadFile(again.log);
}

TEST_P(ViewerXvfbTest, AComicBookArchiveShowsItsFirstMember) {
  if (!HaveTool("zip")) GTEST_SKIP() << "no zip";
  Picture("comics/p1.png", 150, 100, kGreen, kGreen);
  Picture("comics/p2.png", 150, 100, kRed, kRed);
  std::string cbz = root_ + "/comics/story.cbz";
  Proc& zip =
      Spawn({"zip", "-q", "-j", cbz, root_ + "/comics/p1.png", root_ + "/comics/p2.png"}, root_);
  ASSERT_EQ(Wait(zip), 0);
  fs::remove(root_ + "/comics/p1.png");
  fs::remove(root_ + "/comics/p2.png");

  Proc& viewer = StartViewer({cbz});
  ASSERT_TRUE(ShowsTitle(viewer, "p1.png")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  EXPECT_TRUE(Shows(kGreen, 150 * 100));
  Key("s");  // "Next file"
  EXPECT_TRUE(ShowsTitle(viewer, "p2.png"));
  EXPECT_TRUE(Shows(kRed, 150 * 100));
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// An ACE comic book of three pictures, read through the system's unace, opens as a level and
// Space steps through its pages.
TEST_P(ViewerXvfbTest, AnAceComicBookStepsThroughItsPagesWithSpace) {
  if (!HaveTool("unace")) GTEST_SKIP() << "no unace";
  std::string ace = root_ + "/comics/story.ace";
  fs::copy_file(GLANC_TEST_DATA "/archive/ace/comic.ace", ace);
  Proc& viewer = StartViewer({ace});
  ASSERT_TRUE(ShowsTitle(viewer, "01.bmp")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  // The pages are 3 x 2 red, 4 x 3 green and 5 x 4 blue.
  EXPECT_TRUE(Shows(qRgb(255, 0, 0), 6));
  Key("space");
  ASSERT_TRUE(ShowsTitle(viewer, "02.bmp")) << ReadFile(viewer.log);
  EXPECT_TRUE(Shows(qRgb(0, 255, 0), 12));
  Key("space");
  ASSERT_TRUE(ShowsTitle(viewer, "03.bmp")) << ReadFile(viewer.log);
  EXPECT_TRUE(Shows(qRgb(0, 0, 255), 20));
  ::kill(viewer.pid, SIGTERM);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// Full screen toggled while the window has the focus settles each time on the same window,
// covers the screen, gives the earlier rectangle back, and leaves the program idle.
TEST_P(ViewerXvfbTest, FullScreenSettlesWithTheFocusOnTheSameWindow) {
  Picture("pics/a.png", 200, 150, kRed, kRed);
  Picture("pics/b.png", 200, 150, kBlue, kBlue);
  WriteSettingsWithoutIntro(root_ + "/config/glanc.ini");
  Proc& viewer = StartViewer({root_ + "/pics/a.png"});
  ASSERT_TRUE(ShowsTitle(viewer, "a.png")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  std::string window = WindowOf(viewer);
  QRect windowed = Geometry(window);
  ASSERT_EQ(windowed.size(), QSize(800, 600));

  for (int toggle = 1; toggle <= 4; toggle++) {
    bool full = toggle % 2 == 1;
    Key("f");
    QRect expected = full ? kWholeScreen : windowed;
    ASSERT_TRUE(Eventually([&] { return Geometry(WindowOf(viewer)) == expected; }))
        << "toggle " << toggle << ReadFile(viewer.log);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(WindowOf(viewer), window) << "toggle " << toggle;
    EXPECT_EQ(Geometry(WindowOf(viewer)), expected) << "toggle " << toggle;
  }
  EXPECT_LT(IdleTicks(viewer, 3000), kIdleTickAllowance);
  EXPECT_EQ(WindowOf(viewer), window);

  Key("space");
  EXPECT_TRUE(ShowsTitle(viewer, "b.png"));
  EXPECT_TRUE(Shows(kBlue, 200 * 150));
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// Another program's window taking the focus sends the full-screen viewer away once (where a
// window manager can minimize it); the focus coming back shows it full screen again, once.
TEST_P(ViewerXvfbTest, AnotherProgramTakingTheFocusMinimizesFullScreenOnce) {
  Picture("pics/a.png", 200, 150, kRed, kRed);
  WriteSettingsWithoutIntro(root_ + "/config/glanc.ini");
  Proc& viewer = StartViewer({root_ + "/pics/a.png"});
  ASSERT_TRUE(ShowsTitle(viewer, "a.png")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  std::string window = WindowOf(viewer);
  Key("f");
  ASSERT_TRUE(Eventually([&] { return Geometry(WindowOf(viewer)) == kWholeScreen; }));

  // ImageMagick's display is the other program.
  Proc& other = Spawn({"display", "-size", "300x200", "xc:green"}, root_);
  std::string otherWindow;
  ASSERT_TRUE(Eventually([&] {
    std::string out;
    if (Tool({"search", "--onlyvisible", "--name", "^ImageMagick"}, &out) != 0) return false;
    otherWindow = out.substr(0, out.find('\n'));
    return !otherWindow.empty();
  }));
  ASSERT_EQ(Tool({Managed() ? "windowactivate" : "windowfocus", "--sync", otherWindow}), 0);

  // Watch the viewer for two seconds: shown (1) or not (0), each change counted.
  auto watch = [&](int ms) {
    std::string seen;
    for (auto end = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < end;) {
      char now = WindowOf(viewer).empty() ? '0' : '1';
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return seen;
  };
  // Minimized once and for good (a busy machine may have done it before the first look); a
  // bare server has nobody to minimize a window: it stays where it is.
  const std::string away = watch(2000);
  if (Managed()) {
    EXPECT_TRUE(away == "10" || away == "0") << away;
  } else {
    EXPECT_EQ(away, "1");
  }

  ASSERT_EQ(Tool({Managed() ? "windowactivate" : "windowfocus", "--sync", window}), 0);
  EXPECT_EQ(watch(2000), "1");
  EXPECT_EQ(WindowOf(viewer), window);
  EXPECT_EQ(Geometry(WindowOf(viewer)), kWholeScreen);
  EXPECT_LT(IdleTicks(viewer, 2000), kIdleTickAllowance);
  Stop(other);
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// Nothing runs while nothing happens: a shown picture, the explorer, full screen.
TEST_P(ViewerXvfbTest, IdlingCostsNoTime) {
  Picture("pics/a.png", 200, 150, kRed, kRed);
  WriteSettingsWithoutIntro(root_ + "/config/glanc.ini");
  Proc& viewer = StartViewer({root_ + "/pics/a.png"});
  ASSERT_TRUE(ShowsTitle(viewer, "a.png")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  ASSERT_TRUE(Shows(kRed, 200 * 150));
  ExpectIdle(viewer, "picture");

  // The pointer may rest on the list: after the pause of its tip, it waits for a move.
  Key("t");  // "Explorer view"
  ASSERT_TRUE(ShowsTitle(viewer, "Glancerly"));
  ExpectIdle(viewer, "explorer");

  Key("t");
  Key("f");
  ASSERT_TRUE(Eventually([&] { return Geometry(WindowOf(viewer)) == kWholeScreen; }));
  ExpectIdle(viewer, "full screen");
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// A start without a path and with the default options shows the quick-start page: a page of
// banded key and mouse rows in the view, not the error page with its red sign.
TEST_P(ViewerXvfbTest, AStartWithoutAPathShowsTheQuickStartPage) {
  const QRgb kBandGray = qRgb(200, 200, 200);
  const QRgb kBandBlue = qRgb(170, 219, 255);
  const QRgb kErrorSign = qRgb(204, 0, 0);
  Proc& viewer = StartViewer({});
  ASSERT_TRUE(ShowsTitle(viewer, "Glancerly")) << ReadFile(viewer.log);
  // Eight gray and eight blue key bands (two columns of eight rows), each 350 pixels wide.
  ASSERT_TRUE(Shows(kBandGray, 8 * 400 * 10)) << ReadFile(viewer.log);
  EXPECT_TRUE(Shows(kBandBlue, 8 * 400 * 10));
  QImage shot = Screenshot();
  EXPECT_EQ(CountColour(shot, kErrorSign), 0);
  // The tip of this start, in its framed box.
  EXPECT_GT(CountColour(shot, qRgb(255, 255, 230)), 400 * 20);
  if (const char* keep = std::getenv("GLANC_QUICK_START_SCREENSHOT")) shot.save(keep);
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// One instance runs per display: a start on a second X server of the same user, with the
// same runtime folder, opens its own window there; a start on the first hands over.
TEST_P(ViewerXvfbTest, AStartOnAnotherDisplayOpensItsOwnWindow) {
  Picture("pics/a.png", 200, 150, kRed, kRed);
  Picture("other/elsewhere.png", 90, 90, kPurple, kPurple);
  WriteSettingsWithoutIntro(root_ + "/config/glanc.ini");
  Proc& first = StartViewer({root_ + "/pics/a.png"});
  ASSERT_TRUE(ShowsTitle(first, "a.png")) << ReadFile(first.log);
  std::string firstDisplay = display_;

  ASSERT_TRUE(StartServer());  // display_ is the new server now
  Proc& second = StartViewer({root_ + "/other/elsewhere.png"});
  EXPECT_TRUE(ShowsTitle(second, "elsewhere.png")) << ReadFile(second.log);
  EXPECT_TRUE(Shows(kPurple, 90 * 90));
  EXPECT_TRUE(Running(second));

  display_ = firstDisplay;
  EXPECT_EQ(TitleOf(WindowOf(first)), "a.png");
  Proc& third = StartViewer({root_ + "/other/elsewhere.png"});
  EXPECT_EQ(Wait(third), 0) << ReadFile(third.log);
  EXPECT_TRUE(ShowsTitle(first, "elsewhere.png"));
  for (Proc* p : {&first, &second}) {
    Terminate(*p);
    EXPECT_EQ(Wait(*p), 0) << ReadFile(p->log);
  }
}

// A comic of twenty pages read as one strip: "Continuous pages" (C), then Page Down from the
// first page to the last; halfway two pages meet in the window with the gap between them.
TEST_P(ViewerXvfbTest, AComicStripScrollsFromTheFirstPageToTheLastWithPageDown) {
  if (!HaveTool("zip")) GTEST_SKIP() << "no zip";
  std::vector<std::string> zipArgs = {"zip", "-q", "-j", root_ + "/comics/strip.cbz"};
  for (int i = 1; i <= 20; i++) {
    char name[32];
    std::snprintf(name, sizeof name, "comics/p%02d.png", i);
    zipArgs.push_back(Picture(name, 300, 380, i % 2 ? kRed : kBlue, i % 2 ? kRed : kBlue));
  }
  ASSERT_EQ(Wait(Spawn(zipArgs, root_)), 0);
  WriteSettingsWithoutIntro(root_ + "/config/glanc.ini");
  Proc& viewer = StartViewer({root_ + "/comics/strip.cbz"});
  ASSERT_TRUE(ShowsTitle(viewer, "p01.png")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  Key("c");  // "Continuous pages"
  ASSERT_TRUE(Shows(kBlue, 300 * 50)) << "the second page under the first";

  // Red over blue (or blue over red) in one column, with black rows between: two pages.
  auto pagesMeet = [&](const QImage& shot) {
    for (int x = 0; x < shot.width(); x += 7) {
      QRgb above = 0;
      int black = 0;
      for (int y = 0; y < shot.height(); y++) {
        const QRgb c = shot.pixel(x, y) & 0xFFFFFF;
        if (c == (kRed & 0xFFFFFF) || c == (kBlue & 0xFFFFFF)) {
          if (above && c != above && black > 0 && black <= 8) return true;
          above = c;
          black = 0;
        } else if (c == 0 && above) {
          black++;
        } else {
          above = 0;
        }
      }
    }
    return false;
  };
  bool metHalfway = false;
  std::string title = "p01.png";
  for (int press = 0; press < 200 && title != "p20.png"; press++) {
    Key("Page_Down");
    // The title follows the page at the top; a press at the end of the pages there waits
    // for the next one to arrive.
    const std::string before = title;
    for (int look = 0; look < 20 && title == before; look++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      title = TitleOf(WindowOf(viewer));
    }
    const int page = title.size() == 7 ? std::atoi(title.c_str() + 1) : 0;
    if (!metHalfway && page >= 10) {
      QImage shot;
      ASSERT_TRUE(Eventually([&] { return pagesMeet(shot = Screenshot()); })) << title;
      metHalfway = true;
      if (const char* keep = std::getenv("GLANC_STRIP_SCREENSHOT"))
        shot.save(QString("%1-%2.png").arg(keep, Managed() ? "openbox" : "bare"));
    }
  }
  EXPECT_TRUE(metHalfway);
  EXPECT_TRUE(ShowsTitle(viewer, "p20.png")) << ReadFile(viewer.log);
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// A slide show of five pictures with a delay of one second shows each in turn (the title
// follows), blending from one to the next. P holds it: Q, Space and A still step to the first, the
// next and the one before, and nothing moves on by itself; P again goes on, and Escape ends it with
// the window the viewer's again, showing the picture last shown.
TEST_P(ViewerXvfbTest, ASlideShowShowsEachPictureInTurnPausesStepsAndEscapeEndsIt) {
  const QRgb colours[] = {kRed, kBlue, kGreen, kPurple, kYellow};
  const char* names[] = {"a.png", "b.png", "c.png", "d.png", "e.png"};
  for (int i = 0; i < 5; i++)
    Picture(std::string("pics/") + names[i], 200, 150, colours[i], colours[i]);
  {
    // The default options with a delay of 1 s (numeric line 8), "Blend" between pictures
    // (line 35: its frames come from the screen's refresh) and no quick-start page.
    std::ofstream ini(root_ + "/config/glanc.ini", std::ios::binary);
    ini << "GL4.2=64\r\n";
    for (int i = 0; i < 64; i++)
      ini << (i == 4 ? "262402" : i == 8 ? "1" : i == 35 ? "7" : "-1") << "\r\n";
  }
  Proc& viewer = StartViewer({root_ + "/pics/a.png"});
  ASSERT_TRUE(ShowsTitle(viewer, "a.png")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  auto logged = [&](const std::string& line, size_t after = 0) {
    return Eventually([&] { return ReadFile(viewer.log).find(line, after) != std::string::npos; });
  };
  Key("ctrl+l");  // "Slide Show"
  ASSERT_TRUE(logged("slide show on")) << ReadFile(viewer.log);
  // Only the title is watched while the show moves on: a screenshot can take longer than the
  // delay on a busy machine, and the picture it looks for would be gone by then.
  for (int i = 1; i < 4; i++) ASSERT_TRUE(ShowsTitle(viewer, names[i])) << ReadFile(viewer.log);
  EXPECT_TRUE(logged("slide show transition in")) << ReadFile(viewer.log);
  if (const char* keep = std::getenv("GLANC_SLIDE_SHOW_SCREENSHOT"))
    Screenshot().save(QString("%1-%2.png").arg(keep, Managed() ? "openbox" : "bare"));

  ASSERT_TRUE(Focus(viewer));
  Key("p");
  ASSERT_TRUE(logged("slide show paused")) << ReadFile(viewer.log);
  Key("q");  // "First file"
  ASSERT_TRUE(ShowsTitle(viewer, "a.png")) << ReadFile(viewer.log);
  Key("space");  // "Next file 2"
  ASSERT_TRUE(ShowsTitle(viewer, "b.png")) << ReadFile(viewer.log);
  EXPECT_TRUE(Shows(colours[1], 200 * 150));
  Key("a");  // "Previous file"
  ASSERT_TRUE(ShowsTitle(viewer, "a.png")) << ReadFile(viewer.log);
  EXPECT_TRUE(Shows(colours[0], 200 * 150));
  // Held: a running show would have gone on after its delay of one second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(TitleOf(WindowOf(viewer)), "a.png");
  const size_t paused = ReadFile(viewer.log).find("slide show paused");
  Key("p");
  ASSERT_TRUE(logged("slide show goes on", paused)) << ReadFile(viewer.log);
  ASSERT_TRUE(ShowsTitle(viewer, "b.png")) << ReadFile(viewer.log);

  // Held again before Escape, so the picture Escape leaves is known however slow the machine.
  ASSERT_TRUE(Focus(viewer));
  const size_t resumed = ReadFile(viewer.log).find("slide show goes on", paused);
  Key("p");
  ASSERT_TRUE(logged("slide show paused", resumed)) << ReadFile(viewer.log);
  const std::string held = TitleOf(WindowOf(viewer));
  Key("Escape");
  ASSERT_TRUE(logged("slide show off")) << ReadFile(viewer.log);
  EXPECT_EQ(ReadFile(viewer.log).find("slide show on", ReadFile(viewer.log).find("slide show off")),
            std::string::npos);
  // The picture last shown stays.
  EXPECT_EQ(TitleOf(WindowOf(viewer)), held);
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// Pixels within 8 of colour in each channel.
int CountNear(const QImage& shot, QRgb colour) {
  int n = 0;
  for (int y = 0; y < shot.height(); y++)
    for (int x = 0; x < shot.width(); x++) {
      QRgb p = shot.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) <= 8 && std::abs(qGreen(p) - qGreen(colour)) <= 8 &&
          std::abs(qBlue(p) - qBlue(colour)) <= 8)
        n++;
    }
  return n;
}

// Explorer mode on a folder of 200 pictures: the thumbnails of those in view are drawn;
// Enter opens a folder and Backspace comes back; End and Enter show the last picture.
TEST_P(ViewerXvfbTest, TheExplorerShowsThumbnailsAndOpensWithTheKeys) {
  for (int i = 0; i < 200; i++) {
    char name[32];
    std::snprintf(name, sizeof name, "pics/p%03d.png", i);
    Picture(name, 160, 120, kPurple, kPurple);
  }
  fs::create_directories(root_ + "/pics/inner");
  Picture("pics/inner/green.png", 160, 120, kGreen, kGreen);
  Proc& viewer = StartViewer({root_ + "/pics"});
  ASSERT_TRUE(ShowsTitle(viewer, "p000.png")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  Key("Escape");  // a start with a path shows the picture; Esc goes to the explorer
  // A 120 x 90 thumbnail each; at least two rows of four are in view.
  const int kThumb = 120 * 90;
  ASSERT_TRUE(Eventually([&] { return CountNear(Screenshot(), kPurple) >= 8 * kThumb; }))
      << ReadFile(viewer.log);
  if (const char* keep = std::getenv("GLANC_EXPLORER_SCREENSHOT")) Screenshot().save(keep);
  // The thumbnails went to the desktop's cache.
  EXPECT_TRUE(fs::is_directory(root_ + "/cache/thumbnails/normal"));
  // The directory tree beside the list selected the folder.
  EXPECT_TRUE(Eventually([&] {
    return ReadFile(viewer.log).find("tree " + root_ + "/pics\n") != std::string::npos;
  })) << ReadFile(viewer.log);

  // Home is "..", Right the folder after it.
  Key("Home");
  Key("Right");
  Key("Return");
  ASSERT_TRUE(Eventually([&] { return CountNear(Screenshot(), kGreen) >= kThumb; }));
  EXPECT_LT(CountNear(Screenshot(), kPurple), kThumb);
  // The tree follows into the folder.
  EXPECT_TRUE(Eventually([&] {
    return ReadFile(viewer.log).find("tree " + root_ + "/pics/inner\n") != std::string::npos;
  })) << ReadFile(viewer.log);
  Key("BackSpace");
  ASSERT_TRUE(Eventually([&] { return CountNear(Screenshot(), kPurple) >= 8 * kThumb; }));
  Key("End");
  Key("Return");
  EXPECT_TRUE(ShowsTitle(viewer, "p199.png")) << ReadFile(viewer.log);
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// The visible window of p titled title; "" when there is none.
std::string ViewerXvfbTest::WindowTitled(const Proc& p, const std::string& title) {
  std::string out;
  // --all: by itself search takes a window that meets any one of the conditions.
  if (Tool({"search", "--all", "--onlyvisible", "--pid", std::to_string(p.pid), "--name",
            "^" + title + "$"},
           &out) != 0)
    return {};
  std::istringstream lines(out);
  std::string id;
  std::getline(lines, id);
  return id;
}

// Waits until the keyboard is with window (the program or the window manager gave it).
bool ViewerXvfbTest::HasKeyboard(const std::string& window) {
  return Eventually([&] {
    std::string out;
    return Tool({"getwindowfocus"}, &out) == 0 && out.substr(0, out.find('\n')) == window;
  });
}

// The options dialog comes from the menu bar (Alt+T, then O for "Options") with the keyboard
// (nobody but the program gives it on the bare server); a zoom delta set on the General page
// with the keyboard reaches glanc.ini and stays there over the next run; each page shows,
// turned from the tab row; Cancel keeps only the page shown last, and the keyboard is back
// with the main window. The pointer stays off the window, where a key would not reach a
// window that lost the focus. With GLANC_OPTIONS_SCREENSHOTS set to a folder, a screenshot of
// every page is kept there.
TEST_P(ViewerXvfbTest, TheOptionsDialogComesFromTheMenuAndItsChangesLast) {
  Picture("pics/a.png", 200, 150, kRed, kRed);
  const std::string ini = root_ + "/config/glanc.ini";
  WriteSettingsWithoutIntro(ini);
  // Line 1 + i of glanc.ini is value i of the numeric block.
  auto numeric = [&](int index) {
    std::istringstream lines(ReadFile(ini));
    std::string line;
    for (int i = 0; i <= index + 1 && std::getline(lines, line);) i++;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
  };
  auto openOptions = [&](Proc& viewer) {
    std::string dialog;
    EXPECT_TRUE(Focus(viewer));
    Tool({"mousemove", "1200", "1000"});
    Key("alt+t");
    Key("o");
    EXPECT_TRUE(Eventually([&] { return !(dialog = WindowTitled(viewer, "Options")).empty(); }))
        << ReadFile(viewer.log);
    EXPECT_TRUE(HasKeyboard(dialog));
    return dialog;
  };

  Proc& first = StartViewer({root_ + "/pics"});
  ASSERT_TRUE(ShowsTitle(first, "a.png")) << ReadFile(first.log);
  ASSERT_FALSE(openOptions(first).empty());
  // The first control of the General page has the focus; the zoom delta slider is the
  // tenth (after the start-up choice, seven check boxes and the drag speed).
  for (int i = 0; i < 9; i++) Key("Tab");
  Key("End");
  Key("Return");
  Terminate(first);
  ASSERT_EQ(Wait(first), 0) << ReadFile(first.log);
  EXPECT_EQ(numeric(19), "100");  // zoomDelta
  EXPECT_EQ(numeric(21), "0");    // optionsPage

  Proc& second = StartViewer({root_ + "/pics"});
  ASSERT_TRUE(ShowsTitle(second, "a.png")) << ReadFile(second.log);
  QImage shot = Screenshot();  // without the dialog
  ASSERT_FALSE(openOptions(second).empty());
  const char* keep = std::getenv("GLANC_OPTIONS_SCREENSHOTS");
  Key("shift+Tab");  // from the first control back to the tab row, where Right turns pages
  for (int page = 0; page < 6; page++) {
    if (page > 0) Key("Right");
    // Each page looks different from the one before it.
    QImage before = shot;
    EXPECT_TRUE(Eventually([&] {
      shot = Screenshot();
      return !shot.isNull() && shot != before;
    })) << "page "
        << page;
    if (keep)
      shot.save(
          QString("%1/options-%2-%3.png").arg(keep, Managed() ? "openbox" : "bare").arg(page));
  }
  Key("Escape");
  EXPECT_TRUE(HasKeyboard(WindowOf(second)));
  Key("f");  // full screen: the main window's keys work again
  EXPECT_TRUE(Eventually([&] { return Geometry(WindowOf(second)) == kWholeScreen; }));
  Terminate(second);
  ASSERT_EQ(Wait(second), 0) << ReadFile(second.log);
  EXPECT_EQ(numeric(19), "100");  // kept over a run that changed nothing
  EXPECT_EQ(numeric(21), "5");    // Cancel kept the page: "Advanced"
}

// Installed under a prefix, the viewer finds its data below it: the quick-start page shows
// the tip box (glanc.tip read from prefix/share/glancerly) and F1 hands the installed help's
// index to xdg-open (a stub first on PATH that writes down its arguments).
TEST_P(ViewerXvfbTest, AnInstalledViewerFindsItsTipsAndHelp) {
  const std::string prefix = root_ + "/my prefix";
  Proc& install =
      Spawn({GLANC_CMAKE_COMMAND, "--install", GLANC_BINARY_DIR, "--prefix", prefix}, root_);
  ASSERT_EQ(Wait(install), 0) << ReadFile(install.log);
  fs::create_directories(root_ + "/bin");
  const std::string opened = root_ + "/opened";
  {
    std::ofstream stub(root_ + "/bin/xdg-open");
    stub << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened << ".tmp' && mv '" << opened
         << ".tmp' '" << opened << "'\n";
  }
  ::chmod((root_ + "/bin/xdg-open").c_str(), 0755);
  pathFirst_ = root_ + "/bin";

  binary_ = prefix + "/bin/glancerly";
  Proc& viewer = StartViewer({});
  ASSERT_TRUE(ShowsTitle(viewer, "Glancerly")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  QImage shot;
  EXPECT_TRUE(Eventually([&] {
    return CountColour(shot = Screenshot(), qRgb(255, 255, 230)) > 400 * 20;
  })) << "no tip box";
  if (const char* keep = std::getenv("GLANC_INSTALLED_SCREENSHOT"))
    shot.save(QString("%1-%2.png").arg(keep, Managed() ? "openbox" : "bare"));
  Key("F1");
  EXPECT_TRUE(Eventually([&] { return fs::exists(opened); })) << ReadFile(viewer.log);
  EXPECT_EQ(ReadFile(opened), prefix + "/share/glancerly/help/index.htm\n");
  Terminate(viewer);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// glancerly -u in a home of the test's own: Yes to "Uninstall Glancerly?" removes the
// associations, the entry, the shortcut and the settings files, and the dialog "Uninstall"
// names the user's file left in the settings folder; OK ends the program.
TEST_P(ViewerXvfbTest, UninstallRemovesWhatItMadeAndShowsTheUsersFileLeft) {
  const std::string home = root_ + "/home";
  fs::create_directories(root_ + "/data/applications");
  const std::string mimeapps = root_ + "/config/mimeapps.list";
  {
    std::ofstream(mimeapps) << "[Default Applications]\nimage/jpeg=glancerly.desktop;\n";
    std::ofstream(root_ + "/config/glanc.owners") << "image/jpeg=eog.desktop;\n";
    std::ofstream(root_ + "/data/applications/glancerly.desktop") << "[Desktop Entry]\n";
    std::ofstream(home + "/Desktop/glancerly.desktop") << "[Desktop Entry]\n";
    std::ofstream(root_ + "/config/my notes.txt") << "mine";
  }
  WriteSettingsWithoutIntro(root_ + "/config/glanc.ini");
  Proc& viewer = StartViewer({"-u"});
  ASSERT_TRUE(ShowsTitle(viewer, "Confirm")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  Key("Return");  // Yes
  ASSERT_TRUE(ShowsTitle(viewer, "Uninstall")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  const QImage shot = Screenshot();
  if (const char* keep = std::getenv("GLANC_UNINSTALL_SCREENSHOT"))
    shot.save(QString("%1-%2.png").arg(keep, Managed() ? "openbox" : "bare"));
  EXPECT_EQ(ReadFile(mimeapps), "[Default Applications]\nimage/jpeg=eog.desktop;\n");
  for (const std::string& gone :
       {root_ + "/config/glanc.ini", root_ + "/config/glanc.owners",
        root_ + "/data/applications/glancerly.desktop", home + "/Desktop/glancerly.desktop"})
    EXPECT_FALSE(fs::exists(gone)) << gone;
  EXPECT_TRUE(fs::exists(root_ + "/config/my notes.txt"));
  Key("Return");  // OK
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

// "Add to favorites" (Alt+O, A) names the folder browsed now in "Organize favorites", whose
// name field is open; Enter ends the name and Enter again is OK. Elsewhere, the Favorites
// menu lists it last and opens its folder on the picture last viewed there; glanc.fav holds
// it after the run. With GLANC_FAVORITES_SCREENSHOTS set to a folder, the dialog and the menu
// are photographed there.
TEST_P(ViewerXvfbTest, AFavouriteAddedFromTheMenuOpensItsFolderAgain) {
  Picture("pics/a.png", 200, 150, kRed, kRed);
  Picture("other/elsewhere.png", 90, 90, kPurple, kPurple);
  WriteSettingsWithoutIntro(root_ + "/config/glanc.ini");
  const char* keep = std::getenv("GLANC_FAVORITES_SCREENSHOTS");
  auto photograph = [&](const char* name) {
    if (keep)
      Screenshot().save(QString("%1/%2-%3.png").arg(keep, name, Managed() ? "openbox" : "bare"));
  };

  Proc& viewer = StartViewer({root_ + "/pics"});
  ASSERT_TRUE(ShowsTitle(viewer, "a.png")) << ReadFile(viewer.log);
  ASSERT_TRUE(Focus(viewer));
  Tool({"mousemove", "1200", "1000"});
  Key("alt+o");
  Key("a");
  std::string dialog;
  ASSERT_TRUE(Eventually([&] {
    return !(dialog = WindowTitled(viewer, "Organize favorites")).empty();
  })) << ReadFile(viewer.log);
  ASSERT_TRUE(HasKeyboard(dialog));
  Tool({"type", "Pictures"});
  photograph("favorites-dialog");
  Key("Return");
  Key("Return");
  ASSERT_TRUE(Eventually([&] { return WindowTitled(viewer, "Organize favorites").empty(); }));

  Proc& other = StartViewer({root_ + "/other/elsewhere.png"});
  EXPECT_EQ(Wait(other), 0) << ReadFile(other.log);
  ASSERT_TRUE(ShowsTitle(viewer, "elsewhere.png"));
  ASSERT_TRUE(Focus(viewer));
  Key("alt+o");
  // The menu is a window of its own beside the main window.
  ASSERT_TRUE(Eventually([&] {
    std::string out;
    Tool({"search", "--onlyvisible", "--pid", std::to_string(viewer.pid)}, &out);
    return std::count(out.begin(), out.end(), '\n') >= 2;
  }));
  photograph("favorites-menu");
  Key("Up");  // the last line: the favourite
  Key("Return");
  EXPECT_TRUE(ShowsTitle(viewer, "a.png")) << ReadFile(viewer.log);
  EXPECT_TRUE(Shows(kRed, 200 * 150));
  Terminate(viewer);
  ASSERT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
  EXPECT_EQ(ReadFile(root_ + "/config/glanc.fav"), "Pictures\t" + root_ + "/pics\r\n");
}

INSTANTIATE_TEST_SUITE_P(Desktops, ViewerXvfbTest,
                         ::testing::Values(Desktop::kBare, Desktop::kOpenbox),
                         [](const ::testing::TestParamInfo<Desktop>& row) {
                           return row.param == Desktop::kBare ? "Bare" : "Openbox";
                         });

}  // namespace
