#include "process/parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace glanc {
namespace {

std::atomic<int> g_threads{0};
thread_local int t_share = 0;  // 0: none set

using Body = std::function<void(int64_t begin, int64_t end)>;

// A body that throws would leave the other parts running on the caller's stack: the program
// ends instead.
void RunPart(const Body& body, int64_t begin, int64_t end) noexcept {
  body(begin, end);
}

}  // namespace

void SetWorkerThreads(int count) {
  g_threads.store(std::max(count, 0), std::memory_order_relaxed);
}

int WorkerThreads() {
  int n = g_threads.load(std::memory_order_relaxed);
  if (n <= 0) {
    unsigned cores = std::thread::hardware_concurrency();
    n = cores > 0 ? static_cast<int>(std::min(cores, 256u)) : 1;
  }
  return t_share > 0 ? std::min(n, t_share) : n;
}

ThreadShare::ThreadShare(int count) : previous_(t_share) {
  t_share = std::max(count, 1);
}

ThreadShare::~ThreadShare() {
  t_share = previous_;
}

// Threads are started for each call. A pool of threads kept for the whole run measured
// slower where the parts are large (the view's repaint at 37 %, a zoom change: 19.5 against
// 23.1 ms, 18.0 against 23.2 ms, medians on a busy machine): threads just started are placed
// on the cores idle at that moment, where woken pool threads queue on the cores they last
// ran on, and a spin before they sleep did not change that. The start costs some tens of
// microseconds a call.
void ParallelFor(int64_t count, int64_t min_part, const Body& body) {
  if (count <= 0) return;
  min_part = std::max<int64_t>(min_part, 1);
  const int64_t parts = std::min<int64_t>(WorkerThreads(), (count + min_part - 1) / min_part);
  if (parts <= 1) {
    body(0, count);
    return;
  }
  // Part k covers [k * count / parts, (k + 1) * count / parts): sizes differ by one at most.
  auto bound = [&](int64_t k) { return k * count / parts; };
  std::vector<std::thread> workers;
  workers.reserve(static_cast<size_t>(parts - 1));
  std::vector<int64_t> inline_parts;
  for (int64_t k = 1; k < parts; k++) {
    try {
      workers.emplace_back([&body, b = bound(k), e = bound(k + 1)] { RunPart(body, b, e); });
    } catch (const std::system_error&) {
      inline_parts.push_back(k);  // no thread to be had: the caller does it
    }
  }
  RunPart(body, bound(0), bound(1));
  for (int64_t k : inline_parts) RunPart(body, bound(k), bound(k + 1));
  for (std::thread& t : workers) t.join();
}

}  // namespace glanc
