// The built viewer with a real window on an X server of its own (Xvfb, no window manager):
// what the screen shows is read back from screenshots (ImageMagick's import), keys are typed
// with xdotool, and windows are found by their titles, which are the names of the pictures
// shown. Skipped when Xvfb, xdotool or import is missing.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStandardPaths>

#include <chrono>
#include <csignal>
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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Only guards against a hang; nothing depends on how fast anything is.
constexpr auto kPatience = std::chrono::seconds(60);
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct Proc {
  pid_t pid = -1;
  std::string log;
};

bool HaveTool(const char* name) {
  return !QStandardPaths::findExecutable(name).isEmpty();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ViewerXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = GLANC_BINARY_DIR "/glancerly";
    if (!fs::exists(binary_)) GTEST_SKIP() << "glancerly is not built";
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!HaveTool(tool)) GTEST_SKIP() << "no " << tool;
    char tmpl[] = "/tmp/glanc-xvfb-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    for (const char* d : {"config", "run", "tmp", "logs", "pics", "other", "comics"})
      fs::create_directories(root_ + "/" + d);
    ::chmod((root_ + "/run").c_str(), 0700);
    ASSERT_TRUE(StartServer());
  }

  void TearDown() override {
    for (Proc& p : procs_) Stop(p);
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  // An X server on the first free display number.
  bool StartServer() {
    for (int n = 90; n < 140; n++) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      display_ = ":" + std::to_string(n);
      Proc& server =
          Spawn({"Xvfb", display_, "-screen", "0",
                 std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                 "-nolisten", "tcp"},
                root_);
      auto deadline = Clock::now() + std::chrono::seconds(20);
      while (Clock::now() < deadline) {
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          // The socket is there: the server answers once xdotool can ask it something. A
          // server that lost the display to another test's at the same moment has ended.
          if (Tool({"getmouselocation"}) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (Running(server)) return true;
            break;
          }
        }
        if (!Running(server)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Stop(server);
    }
    return false;
  }

  std::vector<std::string> Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
      std::string_view v(*e);
      bool ours = false;
      for (const char* name :
           {"QT_QPA_PLATFORM=", "GLANCERLY_CONFIG_DIR=", "XDG_RUNTIME_DIR=", "TMPDIR=",
            "GLANCERLY_TRACE=", "DISPLAY=", "ASAN_OPTIONS=", "WAYLAND_DISPLAY="})
        ours = ours || v.starts_with(name);
      if (!ours) env.emplace_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("DISPLAY=" + display_);
    env.push_back("GLANCERLY_CONFIG_DIR=" + root_ + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + root_ + "/run");
    env.push_back("TMPDIR=" + root_ + "/tmp");
    env.push_back("GLANCERLY_TRACE=1");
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

  static bool Running(const Proc& p) {
    int status;
    return p.pid > 0 && ::waitpid(p.pid, &status, WNOHANG) == 0;
  }

  static int Wait(Proc& p) {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(p.pid, &status, WNOHANG) == p.pid) {
        p.pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop(p);
    return -1;
  }

  static void Stop(Proc& p) {
    if (p.pid <= 0) return;
    ::kill(p.pid, SIGKILL);
    ::waitpid(p.pid, nullptr, 0);
    p.pid = -1;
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

  // The window whose title is exactly title; "" when there is none.
  std::string WindowNamed(const std::string& title) {
    std::string out;
    if (Tool({"search", "--name", "^" + title + "$"}, &out) != 0) return {};
    std::istringstream lines(out);
    std::string id;
    std::getline(lines, id);
    return id;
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

  // Keys go to the window under the pointer when no window manager runs.
  void Key(const std::string& key) {
    Tool({"mousemove", "400", "400"});
    Tool({"key", key});
  }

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
  std::string root_;
  std::string display_;
  std::deque<Proc> procs_;  // a deque: references handed out stay valid
};

const QRgb kRed = qRgb(220, 20, 20);
const QRgb kBlue = qRgb(20, 40, 200);
const QRgb kYellow = qRgb(240, 220, 30);
const QRgb kGreen = qRgb(30, 160, 60);
const QRgb kPurple = qRgb(120, 30, 140);

TEST_F(ViewerXvfbTest, ShowsStepsHandsOverGoesFullScreenAndRestoresItsLayout) {
  Picture("pics/a.png", 200, 150, kRed, kRed);
  // Taller than the window: its bottom half shows only after Page Down.
  Picture("pics/b.png", 120, 1600, kBlue, kYellow);
  Picture("other/elsewhere.png", 90, 90, kPurple, kPurple);
  // The default options, but the next start reopens the last folder instead of the intro.
  {
    std::ofstream ini(root_ + "/config/glanc.ini", std::ios::binary);
    ini << "GL4.2=64\r\n";
    for (int i = 0; i < 64; i++) ini << (i == 4 ? "262402" : "-1") << "\r\n";
  }

  Proc& first = StartViewer({root_ + "/pics"});
  ASSERT_TRUE(Eventually([&] { return !WindowNamed("a.png").empty(); })) << ReadFile(first.log);
  ASSERT_TRUE(Shows(kRed, 200 * 150)) << ReadFile(first.log);
  if (const char* keep = std::getenv("GLANC_VIEWER_SCREENSHOT")) Screenshot().save(keep);

  // Space is "Next file 2"; Page Down scrolls the tall picture to its bottom half.
  Key("space");
  ASSERT_TRUE(Eventually([&] { return !WindowNamed("b.png").empty(); }));
  ASSERT_TRUE(Shows(kBlue, 120 * 400));
  EXPECT_EQ(CountColour(Screenshot(), kYellow), 0);
  Key("Next");
  EXPECT_TRUE(Shows(kYellow, 120 * 200));
  Key("a");  // "Previous file"
  ASSERT_TRUE(Eventually([&] { return !WindowNamed("a.png").empty(); }));

  // A second start hands its file to this window and ends.
  Proc& second = StartViewer({root_ + "/other/elsewhere.png"});
  EXPECT_EQ(Wait(second), 0) << ReadFile(second.log);
  EXPECT_TRUE(Eventually([&] { return !WindowNamed("elsewhere.png").empty(); }));
  EXPECT_TRUE(Shows(kPurple, 90 * 90));
  EXPECT_TRUE(Running(first));

  // Full screen covers the screen; leaving it restores the window.
  QRect windowed = Geometry(WindowNamed("elsewhere.png"));
  ASSERT_EQ(windowed.size(), QSize(800, 600));
  Key("f");
  EXPECT_TRUE(Eventually([&] {
    return Geometry(WindowNamed("elsewhere.png")) == QRect(0, 0, kScreenWidth, kScreenHeight);
  }));
  Key("f");
  EXPECT_TRUE(Eventually([&] { return Geometry(WindowNamed("elsewhere.png")) == windowed; }));

  // The directory tree pane on (Ctrl+3), then closed: the layout is written...
  Key("ctrl+3");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(first.pid, SIGTERM);
  EXPECT_EQ(Wait(first), 0) << ReadFile(first.log);
  std::string ini = ReadFile(root_ + "/config/glanc.ini");
  EXPECT_NE(ini.find("\r\nWIN="), std::string::npos);
  EXPECT_NE(ini.find("DIR=1," + root_ + "/other/elsewhere.png"), std::string::npos) << ini;

  // ...and the next start without a path shows the same folder with the tree beside it.
  Proc& again = StartViewer({});
  ASSERT_TRUE(Eventually([&] { return !WindowNamed("elsewhere.png").empty(); }))
      << ReadFile(again.log);
  EXPECT_TRUE(Shows(kPurple, 90 * 90));
  QImage shot = Screenshot();
  // The tree's pane is white from the left edge, where the view's black was before.
  EXPECT_EQ(shot.pixel(100, 400) & 0xFFFFFF, 0xFFFFFFu);
  ::kill(again.pid, SIGTERM);
  EXPECT_EQ(Wait(again), 0) << ReadFile(again.log);
}

TEST_F(ViewerXvfbTest, AComicBookArchiveShowsItsFirstMember) {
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
  ASSERT_TRUE(Eventually([&] { return !WindowNamed("p1.png").empty(); })) << ReadFile(viewer.log);
  EXPECT_TRUE(Shows(kGreen, 150 * 100));
  Key("s");  // "Next file"
  EXPECT_TRUE(Eventually([&] { return !WindowNamed("p2.png").empty(); }));
  EXPECT_TRUE(Shows(kRed, 150 * 100));
  ::kill(viewer.pid, SIGTERM);
  EXPECT_EQ(Wait(viewer), 0) << ReadFile(viewer.log);
}

}  // namespace
