// One running instance per user and display: a lock file held for the whole life of the
// first instance, and a Unix socket beside it through which later starts hand their path over.
//
// The lock is the truth: whoever holds it owns the socket name, removes a stale socket file
// left by a killed instance and binds a fresh one. Both live in the private (0700) runtime
// folder of the user, named after the display, so a start on another display (a second X
// server, a headless run beside the desktop) runs its own window instead of sending its path
// to one nobody there can see. A hand-over message is an absolute path, or empty to only
// bring the running window to the front.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glanc {

// The lock file of an archive instance folder.
constexpr const char* kInstanceLockName = "instance.lock";
// Longest display part of the names; a longer display name is cut (it only has to differ).
constexpr size_t kMaxDisplayKeyLength = 64;
// Longest hand-over message accepted, in bytes; a longer one is dropped whole.
constexpr size_t kMaxHandoverLength = 4096;

enum class LockState {
  Owned,          // this process holds the lock: it is the first instance
  HeldElsewhere,  // another live process holds it
  Unavailable,    // no lock could be made (no private runtime folder, open failed)
};

// The display this start shows on, as a part of file names: WAYLAND_DISPLAY when set, else
// DISPLAY without its screen number (":0.1" and ":0" are one display), every character but
// letters, digits, '.', '-' and '_' made '_'; "none" when neither is set.
std::string DisplayKey(const char* waylandDisplay, const char* x11Display);

// Where one display's instance keeps its lock and its socket.
struct InstancePlace {
  std::string folder;              // the private runtime folder
  std::string displayKey;          // from DisplayKey
  std::string LockPath() const;    // folder/instance-KEY.lock
  std::string SocketPath() const;  // folder/instance-KEY.sock
};

// The per-user instance lock. Closing the descriptor (or the process dying) releases it.
struct InstanceLock {
  int fd = -1;
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();
  void Release();
};

// Tries to take the lock file of place without waiting.
LockState TakeInstanceLock(const InstancePlace& place, InstanceLock& lock);

// The listening end, run by the lock's owner.
struct HandoverServer {
  int listenFd = -1;
  std::string socketPath;
  HandoverServer() = default;
  HandoverServer(const HandoverServer&) = delete;
  HandoverServer& operator=(const HandoverServer&) = delete;
  ~HandoverServer();
  // Closes the socket and removes its file. Must run before the lock is released, so a later
  // owner's socket is never removed.
  void Stop();
};

// Binds the socket of place, replacing a stale socket file. Only the holder of the lock may
// call this. False with a reason in error when it cannot listen.
bool StartHandoverServer(const InstancePlace& place, HandoverServer& server, std::string& error);

// Accepts the connections waiting now (never waits for new ones) and reads one message from
// each, answering each accepted message. Reading a connection gives up after perConnectionMs,
// so a silent peer cannot hold the caller. Dropped without answer: peers of another user,
// messages over kMaxHandoverLength, messages that are not empty or an absolute path.
// At most maxConnections are served per call; a level-triggered watcher calls again.
std::vector<std::string> ReadPendingHandovers(HandoverServer& server, int perConnectionMs = 100,
                                              int maxConnections = 16);

// Sends message to the instance that listens at place and waits for its answer. Connecting
// is retried until connectMs passed (the owner may be between taking the lock and
// listening); the answer is awaited until answerMs more passed. True when it was answered.
bool SendHandover(const InstancePlace& place, std::string_view message, int connectMs = 1000,
                  int answerMs = 5000);

// True when message is acceptable as a hand-over: empty, or an absolute path of at most
// kMaxHandoverLength bytes without NUL.
bool IsValidHandover(std::string_view message);

}  // namespace glanc
