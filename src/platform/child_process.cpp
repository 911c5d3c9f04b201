/*
 * Starts helper programs with posix_spawn, gathers what they print through two pipes and turns the
 * way they ended into a ChildResult. A run passes through two waits: a poll loop until both
 * streams are at their end, then a waitpid loop until the child is reaped. Both keep to one
 * deadline and look at the run's own cancel flag and at the thread's flag, which ChildCancelScope
 * sets and puts back. RunChild does no PATH search; FindProgram yields a path that can serve as
 * its argv[0].
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/text.h"

extern char** environ;

namespace glanc {
namespace {

// How often a waiting run looks at the cancel flag and the clock.
constexpr int kPollSliceMs = 50;

// One per thread, so a scope opened in one worker leaves the runs of other threads alone; null
// while no scope is open.
thread_local const std::atomic<bool>* t_scopeCancel = nullptr;

bool Cancelled(const ChildRun& run) {
  return (run.cancel && run.cancel->load()) || (t_scopeCancel && t_scopeCancel->load());
}

// The monotonic clock keeps a change of the system time from shortening or stretching a timeout.
int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Owns both ends. CloseWrite resets the field to -1, so the destructor cannot close a number that
// has since been given to another file.
struct Pipe {
  int read = -1, write = -1;
  bool Open() {
    int fds[2];
    // O_CLOEXEC keeps these descriptors out of the child. The copies that dup2 makes as 1 and 2 do
    // not inherit the flag and so survive the exec.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

// Reads what is ready on fd into text (up to cap bytes kept); false at its end.
bool Drain(int fd, std::string& text, size_t cap) {
  char buf[4096];
  ssize_t n = ::read(fd, buf, sizeof buf);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  // Bytes over the cap are still read, or the child would block on a full pipe. With a cap of 10
  // and 8 bytes kept, a read of 5 adds 2 and drops 3.
  size_t keep = text.size() < cap ? std::min(cap - text.size(), size_t(n)) : 0;
  text.append(buf, keep);
  return true;
}

}  // namespace

// Scopes nest like a stack: each remembers the flag it replaced, so they have to end in reverse
// order, on the thread that opened them.
ChildCancelScope::ChildCancelScope(const std::atomic<bool>* flag) : outer_(t_scopeCancel) {
  t_scopeCancel = flag;
}

ChildCancelScope::~ChildCancelScope() {
  t_scopeCancel = outer_;
}

ChildResult RunChild(const ChildRun& run) {
  ChildResult result;
  // The early returns set only status, because a fresh result already says CannotStart.
  if (run.argv.empty()) {
    result.status = EINVAL;
    return result;
  }
  Pipe out, err;
  if (!out.Open() || !err.Open()) {
    result.status = errno;
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  if (!run.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());
  // The child starts with default signal handling and its own process group, so that a
  // kill reaches what it may have started too.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // Group 0 makes the child's pid its group id, which the kill(-pid) calls below rely on.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  for (const std::string& a : run.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // Our write ends must go before reading: while one is open here, the pipes never report their
  // end.
  out.CloseWrite();
  err.CloseWrite();
  if (spawned != 0) {
    result.status = spawned;
    return result;
  }

  const int64_t deadline = NowMs() + run.timeoutMs;
  bool outOpen = true, errOpen = true;
  ChildEnd killedFor = ChildEnd::Exited;
  // A process that the child started and that inherited the pipes keeps this loop going after the
  // child itself has exited, until the deadline at the latest.
  while (outOpen || errOpen) {
    if (Cancelled(run)) {
      killedFor = ChildEnd::Cancelled;
      break;
    }
    if (NowMs() >= deadline) {
      killedFor = ChildEnd::TimedOut;
      break;
    }
    struct pollfd fds[2];
    nfds_t count = 0;
    if (outOpen) fds[count++] = {out.read, POLLIN, 0};
    if (errOpen) fds[count++] = {err.read, POLLIN, 0};
    int ready = poll(fds, nfds_t(count), kPollSliceMs);
    if (ready < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count && ready > 0; i++) {
      // A closed pipe may report POLLHUP without POLLIN; Drain then reads 0 bytes and the stream
      // is marked as ended.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      bool isOut = fds[i].fd == out.read;
      if (!Drain(fds[i].fd, isOut ? result.out : result.err, run.outputCap))
        (isOut ? outOpen : errOpen) = false;
    }
  }
  if (killedFor != ChildEnd::Exited) kill(-pid, SIGKILL);

  // The pipes are closed; the child may still run (a program that closed its output), so
  // the wait keeps to the deadline and the cancel flag too.
  int status = 0;
  for (;;) {
    // Without a kill this only looks, so the loop can go on checking the limits. After SIGKILL it
    // blocks, which reaps the child and leaves no zombie.
    pid_t got = waitpid(pid, &status, killedFor == ChildEnd::Exited ? WNOHANG : 0);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) {
      status = 0;
      break;
    }
    if (got == 0) {
      if (Cancelled(run))
        killedFor = ChildEnd::Cancelled;
      else if (NowMs() >= deadline)
        killedFor = ChildEnd::TimedOut;
      if (killedFor != ChildEnd::Exited)
        kill(-pid, SIGKILL);
      else
        poll(nullptr, 0, kPollSliceMs);
    }
  }
  // The reason for the kill goes before the wait status, which would otherwise read as signal 9.
  if (killedFor != ChildEnd::Exited) {
    result.end = killedFor;
  } else if (WIFEXITED(status)) {
    result.end = ChildEnd::Exited;
    result.status = WEXITSTATUS(status);
  } else {
    result.end = ChildEnd::Signalled;
    result.status = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

std::string ChildEndText(const ChildResult& result) {
  switch (result.end) {
    case ChildEnd::Exited:
      return "exited with status " + IntText(result.status);
    case ChildEnd::Signalled:
      return "killed by signal " + IntText(result.status);
    case ChildEnd::TimedOut:
      return "timed out and was killed";
    case ChildEnd::Cancelled:
      return "cancelled and was killed";
    case ChildEnd::CannotStart:
      return std::string("could not be started: ") + std::strerror(result.status);
  }
  return "";
}

std::optional<std::string> FindProgram(const std::string& name, const std::string& path) {
  if (name.empty() || name.find('/') != name.npos) return std::nullopt;
  size_t start = 0;
  // For "/a::/b" start takes the values 0, 3 and 4: the empty entry at 3 is skipped, and 7, being
  // past the size of 6, ends the loop.
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == path.npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    std::string candidate = folder + "/" + name;
    struct stat st;
    if (!folder.empty() && ::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace glanc
