// One running instance per user: a lock file held for the whole life of the first instance,
// and a Unix socket beside it through which later starts hand their path over.
//
// The lock is the truth: whoever holds it owns the socket name, removes a stale socket file
// left by a killed instance and binds a fresh one. Both live in the private (0700) runtime
// folder of the user. A hand-over message is an absolute path, or empty to only bring the
// running window to the front.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glanc {

constexpr const char* kInstanceLockName = "instance.lock";
constexpr const char* kHandoverSocketName = "instance.sock";
// Longest hand-over message accepted, in bytes; a longer one is dropped whole.
constexpr size_t kMaxHandoverLength = 4096;

enum class LockState {
  Owned,          // this process holds the lock: it is the first instance
  HeldElsewhere,  // another live process holds it
  Unavailable,    // no lock could be made (no private runtime folder, open failed)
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

// Tries to take the lock file in folder without waiting.
LockState TakeInstanceLock(const std::string& folder, InstanceLock& lock);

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

// Binds the socket in folder, replacing a stale socket file. Only the holder of the lock
// may call this. False with a reason in error when it cannot listen.
bool StartHandoverServer(const std::string& folder, HandoverServer& server, std::string& error);

// Accepts the connections waiting now (never waits for new ones) and reads one message from
// each, answering each accepted message. Reading a connection gives up after perConnectionMs,
// so a silent peer cannot hold the caller. Dropped without answer: peers of another user,
// messages over kMaxHandoverLength, messages that are not empty or an absolute path.
// At most maxConnections are served per call; a level-triggered watcher calls again.
std::vector<std::string> ReadPendingHandovers(HandoverServer& server, int perConnectionMs = 100,
                                              int maxConnections = 16);

// Sends message to the instance that listens in folder and waits for its answer. Connecting
// is retried until connectMs passed (the owner may be between taking the lock and
// listening); the answer is awaited until answerMs more passed. True when it was answered.
bool SendHandover(const std::string& folder, std::string_view message, int connectMs = 1000,
                  int answerMs = 5000);

// True when message is acceptable as a hand-over: empty, or an absolute path of at most
// kMaxHandoverLength bytes without NUL.
bool IsValidHandover(std::string_view message);

}  // namespace glanc
