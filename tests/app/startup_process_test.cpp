// The single-instance rule between real processes: the built viewer runs on Qt's offscreen
// platform with its own settings, runtime and temporary folders, and reports what it opens
// on stderr (GLANCERLY_TRACE).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Only a guard against a hang; no test depends on how fast anything is.
constexpr auto kPatience = std::chrono::seconds(60);

struct Child {
  pid_t pid = -1;
  std::string log;  // its stderr
};

class StartupProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = GLANC_BINARY_DIR "/glancerly";
    if (!fs::exists(binary_)) GTEST_SKIP() << "glancerly is not built";
    root_ = temp_.path();
    for (const char* d : {"config", "run", "tmp", "logs", "elsewhere/sub"})
      fs::create_directories(root_ + "/" + d);
    ::chmod((root_ + "/run").c_str(), 0700);
    picture_ = root_ + "/elsewhere/sub/pic one.png";
    std::ofstream(picture_) << "not really a picture";
  }

  void TearDown() override {
    for (Child& c : children_) {
      if (c.pid <= 0) continue;
      ::kill(c.pid, SIGKILL);
      ::waitpid(c.pid, nullptr, 0);
    }
  }

  // Starts the viewer in folder with args; its stderr goes to a log of its own.
  Child& Start(const std::string& folder, std::vector<std::string> args) {
    Child child;
    child.log = root_ + "/logs/" + std::to_string(children_.size()) + ".err";
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
      std::string_view v(*e);
      bool ours = false;
      for (const char* name : {"QT_QPA_PLATFORM=", "GLANCERLY_CONFIG_DIR=", "XDG_RUNTIME_DIR=",
                               "TMPDIR=", "GLANCERLY_TRACE=", "DISPLAY=", "WAYLAND_DISPLAY="})
        ours = ours || v.starts_with(name);
      if (!ours) env.emplace_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("GLANCERLY_CONFIG_DIR=" + root_ + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + root_ + "/run");
    env.push_back("TMPDIR=" + root_ + "/tmp");
    env.push_back("GLANCERLY_TRACE=1");
    // The instances of one display: the lock and the socket are named after it.
    env.push_back("DISPLAY=:42");
    args.insert(args.begin(), binary_);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    child.pid = ::fork();
    if (child.pid == 0) {
      int fd = ::open(child.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(folder.c_str()) != 0) _exit(120);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::execve(argv[0], argv.data(), envp.data());
      _exit(121);
    }
    children_.push_back(child);
    return children_.back();
  }

  static std::string ReadLog(const Child& c) {
    std::ifstream in(c.log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Waits until the child's log holds line (a whole line); false when it ended first or
  // the patience ran out.
  static bool WaitForLine(Child& c, const std::string& line) {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      std::string log = "\n" + ReadLog(c);
      if (log.find("\n" + line + "\n") != std::string::npos) return true;
      int status;
      if (::waitpid(c.pid, &status, WNOHANG) == c.pid) {
        c.pid = -1;
        return ("\n" + ReadLog(c)).find("\n" + line + "\n") != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The child's exit code; -1 when it did not end in time (it is then killed).
  static int WaitForExit(Child& c) {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(c.pid, &status, WNOHANG) == c.pid) {
        c.pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(c.pid, SIGKILL);
    ::waitpid(c.pid, nullptr, 0);
    c.pid = -1;
    return -1;
  }

  static bool Running(const Child& c) {
    int status;
    return c.pid > 0 && ::waitpid(c.pid, &status, WNOHANG) == 0;
  }

  // The first instance, up and listening.
  Child& StartFirst() {
    Child& first = Start(root_, {});
    EXPECT_TRUE(WaitForLine(first, "ready")) << ReadLog(first);
    return first;
  }

  // A settings file whose only value is generalFlags (position 4 of the numeric block).
  void WriteGeneralFlags(uint32_t flags) {
    std::ofstream ini(root_ + "/config/glanc.ini", std::ios::binary);
    ini << "GL4.2=64\r\n";
    for (int i = 0; i < 64; i++) ini << (i == 4 ? std::to_string(flags) : "-1") << "\r\n";
  }

  std::string binary_;
  glanc::test::TempFolder temp_{"start"};
  std::string root_;
  std::string picture_;
  std::deque<Child> children_;  // a deque: the references handed out stay valid
};

TEST_F(StartupProcessTest, ASecondStartHandsAnAbsolutePathOverAndEnds) {
  Child& first = StartFirst();
  // A relative path from another folder arrives as the absolute one.
  Child& second = Start(root_ + "/elsewhere", {"sub/pic one.png"});
  EXPECT_EQ(WaitForExit(second), 0) << ReadLog(second);
  EXPECT_TRUE(WaitForLine(first, "open " + picture_)) << ReadLog(first);
  // The second opened nothing itself.
  EXPECT_EQ(ReadLog(second).find("open "), std::string::npos) << ReadLog(second);

  // Without a path the running window only comes to the front.
  Child& third = Start(root_, {});
  EXPECT_EQ(WaitForExit(third), 0) << ReadLog(third);
  EXPECT_TRUE(WaitForLine(first, "raise")) << ReadLog(first);

  // A quoted path loses its quotes on the way.
  Child& fourth = Start(root_ + "/elsewhere/sub", {"\"pic one.png\""});
  EXPECT_EQ(WaitForExit(fourth), 0) << ReadLog(fourth);
  std::string log = ReadLog(first);
  EXPECT_NE(log.rfind("open " + picture_), log.find("open " + picture_)) << log;
  EXPECT_TRUE(Running(first));

  if (first.pid > 0) ::kill(first.pid, SIGTERM);  // never -1: that is every process
  EXPECT_EQ(WaitForExit(first), 0) << ReadLog(first);
  // Closing saved the settings and took the socket away.
  EXPECT_TRUE(fs::exists(root_ + "/config/glanc.ini"));
  EXPECT_FALSE(fs::exists(root_ + "/run/glancerly/instance-_42.sock"));
}

TEST_F(StartupProcessTest, WithTheOptionOffASecondStartRunsItsOwnWindow) {
  WriteGeneralFlags(0x40300);  // the defaults without "Use single instance of Glancerly"
  Child& first = StartFirst();
  Child& second = Start(root_ + "/elsewhere", {"sub/pic one.png"});
  EXPECT_TRUE(WaitForLine(second, "open " + picture_)) << ReadLog(second);
  EXPECT_TRUE(WaitForLine(second, "ready")) << ReadLog(second);
  EXPECT_TRUE(Running(second));
  EXPECT_EQ(ReadLog(first).find("open " + picture_), std::string::npos) << ReadLog(first);

  // The independent window does not listen: a third start with the option on again (the
  // settings are read anew) still reaches the first.
  WriteGeneralFlags(0x40302);
  Child& third = Start(root_, {"/x.png"});
  EXPECT_EQ(WaitForExit(third), 0) << ReadLog(third);
  EXPECT_TRUE(WaitForLine(first, "open /x.png")) << ReadLog(first);
  EXPECT_EQ(ReadLog(second).find("open /x.png"), std::string::npos);
}

TEST_F(StartupProcessTest, AfterTheFirstIsKilledTheNextStartBecomesTheFirst) {
  Child& first = StartFirst();
  if (first.pid > 0) ::kill(first.pid, SIGKILL);
  EXPECT_EQ(WaitForExit(first), 128 + SIGKILL);
  // The killed one left its socket file behind.
  EXPECT_TRUE(fs::exists(root_ + "/run/glancerly/instance-_42.sock"));

  Child& next = Start(root_ + "/elsewhere", {"sub/pic one.png"});
  EXPECT_TRUE(WaitForLine(next, "open " + picture_)) << ReadLog(next);
  EXPECT_TRUE(WaitForLine(next, "ready")) << ReadLog(next);
  EXPECT_TRUE(Running(next));

  // It listens on the rebound socket: a later start hands over to it.
  Child& later = Start(root_, {"/y.png"});
  EXPECT_EQ(WaitForExit(later), 0) << ReadLog(later);
  EXPECT_TRUE(WaitForLine(next, "open /y.png")) << ReadLog(next);
}

}  // namespace
