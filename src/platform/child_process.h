// Running a helper program: an argument list started without a shell, in a chosen folder,
// with its output collected, and a time limit and a cancel flag that end it.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace glanc {

struct ChildRun {
  std::vector<std::string> argv;              // argv[0] is the program's path, run as given
  std::string folder;                         // the child's working folder; "" keeps ours
  int timeoutMs = 60000;                      // the child is killed after this long
  const std::atomic<bool>* cancel = nullptr;  // the child is killed once this is set
  size_t outputCap =
      1u << 20;  // bytes kept of each of stdout and stderr; the rest is read and dropped
};

enum class ChildEnd {
  Exited,       // status holds its exit status
  Signalled,    // status holds the signal that ended it
  TimedOut,     // killed after timeoutMs
  Cancelled,    // killed because cancel was set
  CannotStart,  // the program could not be started; status holds errno
};

struct ChildResult {
  ChildEnd end = ChildEnd::CannotStart;
  int status = 0;
  std::string out;  // standard output
  std::string err;  // standard error
};

// While one lives, the runs of this thread are cancelled also when flag is set: a worker
// that can be stopped (an extraction) hands its stop flag to the programs run on its behalf
// deep below it.
class ChildCancelScope {
 public:
  explicit ChildCancelScope(const std::atomic<bool>* flag);
  ~ChildCancelScope();
  ChildCancelScope(const ChildCancelScope&) = delete;
  ChildCancelScope& operator=(const ChildCancelScope&) = delete;

 private:
  const std::atomic<bool>* outer_;
};

// Runs the program with standard input from /dev/null and waits for it to end. The child
// sees no descriptor of ours but its three standard ones.
ChildResult RunChild(const ChildRun& run);

// "exited with status 7", "killed by signal 9", "timed out", ... for messages.
std::string ChildEndText(const ChildResult& result);

// The first executable file named name in the folders of path (a PATH value); none when
// there is none. Empty entries of path are passed over: the current folder is never searched.
std::optional<std::string> FindProgram(const std::string& name, const std::string& path);

}  // namespace glanc
