#include "process/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

namespace glanc {
namespace {

std::atomic<int> g_threads{0};

using Body = std::function<void(int64_t begin, int64_t end)>;

// One ParallelFor call: its parts are claimed by number, by the caller and the pool alike.
struct Call {
  const Body* body = nullptr;
  int64_t count = 0;
  int64_t parts = 0;
  int64_t claimed = 0;   // parts handed out so far
  int64_t finished = 0;  // parts done
};

// A body that throws would leave the other parts running on the caller's stack: the program
// ends instead, as it did when each part had a thread of its own.
void RunPart(const Call& call, int64_t k) noexcept {
  (*call.body)(k * call.count / call.parts, (k + 1) * call.count / call.parts);
}

// Threads kept for the whole run of the program, started as the first calls need them. Every
// field of every Call is read and written under the one lock, so a finished part published
// by a pool thread is seen by the caller it wakes, and a Call is never touched after its
// last part was counted.
class Pool {
 public:
  ~Pool() {
    for (std::jthread& t : threads_) t.request_stop();
    // Each thread wakes through its stop token; the jthreads join as the vector goes.
  }

  void Run(Call& call) {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(&call);
    Grow(static_cast<size_t>(call.parts - 1));
    for (int64_t k = 1; k < call.parts; k++) work_.notify_one();
    // The caller works on its own call until every part is handed out, then waits for the
    // parts the pool took. It never waits on another call's part, so nested and concurrent
    // calls cannot hold each other up.
    while (call.claimed < call.parts) {
      int64_t k = Claim(call);
      lock.unlock();
      RunPart(call, k);
      lock.lock();
      call.finished++;
    }
    done_.wait(lock, [&] { return call.finished == call.parts; });
  }

 private:
  // Starts threads until there are wanted of them; one that cannot be started leaves its
  // share to the caller.
  void Grow(size_t wanted) {
    while (threads_.size() < wanted) {
      try {
        threads_.emplace_back([this](std::stop_token stop) { Serve(stop); });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  // The next part of call; takes the call off the queue with its last one. Lock held.
  int64_t Claim(Call& call) {
    int64_t k = call.claimed++;
    if (call.claimed == call.parts) queue_.erase(std::find(queue_.begin(), queue_.end(), &call));
    return k;
  }

  void Serve(std::stop_token stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (work_.wait(lock, stop, [this] { return !queue_.empty(); })) {
      Call& call = *queue_.front();
      int64_t k = Claim(call);
      lock.unlock();
      RunPart(call, k);
      lock.lock();
      if (++call.finished == call.parts) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable_any work_;
  std::condition_variable done_;
  std::deque<Call*> queue_;            // calls with parts not yet handed out, oldest first
  std::vector<std::jthread> threads_;  // last, so it is joined before the rest goes
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

void SetWorkerThreads(int count) {
  g_threads.store(std::max(count, 0), std::memory_order_relaxed);
}

int WorkerThreads() {
  int n = g_threads.load(std::memory_order_relaxed);
  if (n > 0) return n;
  unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(std::min(cores, 256u)) : 1;
}

void ParallelFor(int64_t count, int64_t min_part, const Body& body) {
  if (count <= 0) return;
  min_part = std::max<int64_t>(min_part, 1);
  int64_t parts = std::min<int64_t>(WorkerThreads(), (count + min_part - 1) / min_part);
  if (parts <= 1) {
    body(0, count);
    return;
  }
  // Part k covers [k * count / parts, (k + 1) * count / parts): sizes differ by one at most.
  Call call{.body = &body, .count = count, .parts = parts};
  ThePool().Run(call);
}

}  // namespace glanc
