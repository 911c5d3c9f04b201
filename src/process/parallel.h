// Splitting picture work over the machine's cores. Every user splits its work so that each
// part computes exactly what one thread would, so the result does not depend on the count.
#pragma once

#include <cstdint>
#include <functional>

namespace glanc {

// The number of threads picture operations may use; 0 (the default) means every core.
void SetWorkerThreads(int count);
// The count in force, at least 1: the share of the calling thread where one is set.
int WorkerThreads();

// While it lives, ParallelFor called from this thread splits its work over at most count
// threads (at least 1): each of several workers converting pictures at once takes its share
// of the cores instead of all of them. The results are the same for any count.
class ThreadShare {
 public:
  explicit ThreadShare(int count);
  ~ThreadShare();
  ThreadShare(const ThreadShare&) = delete;
  ThreadShare& operator=(const ThreadShare&) = delete;

 private:
  int previous_;
};

// Runs body(begin, end) over [0, count) cut into contiguous parts of at least min_part
// items, as many parts as WorkerThreads() at most. The parts run on threads started for the
// call, the calling thread taking the first; returns when every part is done. Calls may come
// from several threads at once and from inside a body. A part whose thread cannot be started
// runs on the caller. body must not throw.
void ParallelFor(int64_t count, int64_t min_part,
                 const std::function<void(int64_t begin, int64_t end)>& body);

}  // namespace glanc
