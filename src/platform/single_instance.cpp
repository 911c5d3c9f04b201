#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/path.h"

namespace glanc {
namespace {

// The one byte a server answers with once it took a message.
constexpr char kAnswer = '1';

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Owns a descriptor for the length of a scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool SocketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
    return false;
  }
  return cred.uid == ::getuid();
}

// Waits until fd is ready for events or the deadline passed; false on timeout or error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, MsLeft(deadline));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Reads the whole message of one connection: the bytes up to the peer's end of writing.
// False when it is too long, the peer fails or the deadline passes first.
bool ReadMessage(int fd, Clock::time_point deadline, std::string& message) {
  char buf[1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      if (message.size() + static_cast<size_t>(n) > kMaxHandoverLength) return false;
      message.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!WaitFor(fd, POLLIN, deadline)) return false;
  }
}

bool WriteAll(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
  }
  return true;
}

// Connects to the socket at path, retrying while nobody listens yet. -1 on failure.
int ConnectUntil(const std::string& path, Clock::time_point deadline) {
  sockaddr_un addr;
  if (!SocketAddress(path, addr)) return -1;
  for (;;) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    int err = errno;
    ::close(fd);
    // No socket file yet, a stale one, or a full backlog: the owner may be starting up.
    bool retry = err == ENOENT || err == ECONNREFUSED || err == EAGAIN || err == EINTR;
    if (!retry || MsLeft(deadline) == 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool KeepsInName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

}  // namespace

std::string DisplayKey(const char* waylandDisplay, const char* x11Display) {
  std::string_view name;
  if (waylandDisplay && *waylandDisplay) {
    name = waylandDisplay;
  } else if (x11Display && *x11Display) {
    name = x11Display;
    // host:display.screen names one display for every screen.
    size_t colon = name.rfind(':');
    size_t dot = name.find('.', colon == std::string_view::npos ? 0 : colon);
    if (colon != std::string_view::npos && dot != std::string_view::npos)
      name = name.substr(0, dot);
  }
  if (name.empty()) return "none";
  std::string key;
  for (char c : name.substr(0, kMaxDisplayKeyLength)) key.push_back(KeepsInName(c) ? c : '_');
  return key;
}

std::string InstancePlace::LockPath() const {
  return JoinPath(folder, "instance-" + displayKey + ".lock");
}

std::string InstancePlace::SocketPath() const {
  return JoinPath(folder, "instance-" + displayKey + ".sock");
}

InstanceLock::~InstanceLock() {
  Release();
}

void InstanceLock::Release() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

LockState TakeInstanceLock(const InstancePlace& place, InstanceLock& lock) {
  lock.Release();
  std::string path = place.LockPath();
  // Close-on-exec: a program we start must not inherit, and so keep, the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return LockState::Unavailable;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(fd);
    return LockState::Unavailable;
  }
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? LockState::HeldElsewhere : LockState::Unavailable;
  }
  lock.fd = fd;
  return LockState::Owned;
}

HandoverServer::~HandoverServer() {
  Stop();
}

void HandoverServer::Stop() {
  if (listenFd < 0) return;
  ::close(listenFd);
  listenFd = -1;
  ::unlink(socketPath.c_str());
}

bool StartHandoverServer(const InstancePlace& place, HandoverServer& server, std::string& error) {
  server.Stop();
  std::string path = place.SocketPath();
  sockaddr_un addr;
  if (!SocketAddress(path, addr)) {
    error = "socket path too long: " + path;
    return false;
  }
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // Whatever is at the name was left by an earlier owner that died: we hold the lock now.
  ::unlink(path.c_str());
  if (::bind(fd.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = "bind " + path + ": " + std::strerror(errno);
    return false;
  }
  ::chmod(path.c_str(), 0600);
  if (::listen(fd.fd, 16) != 0) {
    error = std::string("listen: ") + std::strerror(errno);
    ::unlink(path.c_str());
    return false;
  }
  server.listenFd = fd.fd;
  server.socketPath = path;
  fd.fd = -1;
  return true;
}

std::vector<std::string> ReadPendingHandovers(HandoverServer& server, int perConnectionMs,
                                              int maxConnections) {
  std::vector<std::string> messages;
  if (server.listenFd < 0) return messages;
  for (int served = 0; served < maxConnections;) {
    int raw = ::accept4(server.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (raw < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // EAGAIN: nothing waits now; anything else: try again on the next call
    }
    Fd conn(raw);
    served++;
    if (!PeerIsThisUser(conn.fd)) continue;
    auto deadline = Clock::now() + std::chrono::milliseconds(perConnectionMs);
    std::string message;
    if (!ReadMessage(conn.fd, deadline, message) || !IsValidHandover(message)) continue;
    WriteAll(conn.fd, std::string_view(&kAnswer, 1), deadline);
    messages.push_back(std::move(message));
  }
  return messages;
}

bool SendHandover(const InstancePlace& place, std::string_view message, int connectMs,
                  int answerMs) {
  if (!IsValidHandover(message)) return false;
  std::string path = place.SocketPath();
  Fd fd(ConnectUntil(path, Clock::now() + std::chrono::milliseconds(connectMs)));
  if (fd.fd < 0 || !PeerIsThisUser(fd.fd)) return false;
  auto deadline = Clock::now() + std::chrono::milliseconds(answerMs);
  if (!WriteAll(fd.fd, message, deadline)) return false;
  ::shutdown(fd.fd, SHUT_WR);  // the end of writing ends the message
  for (;;) {
    char answer = 0;
    ssize_t n = ::read(fd.fd, &answer, 1);
    if (n == 1) return answer == kAnswer;
    if (n == 0) return false;  // closed without answer: the message was dropped
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!WaitFor(fd.fd, POLLIN, deadline)) return false;
  }
}

bool IsValidHandover(std::string_view message) {
  if (message.empty()) return true;
  if (message.size() > kMaxHandoverLength || message.front() != '/') return false;
  return message.find('\0') == std::string_view::npos;
}

}  // namespace glanc
