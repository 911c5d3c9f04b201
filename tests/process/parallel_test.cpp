#include "process/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace glanc {
namespace {

using Part = std::pair<int64_t, int64_t>;

// Sets the thread count for one test and puts the default back after it.
class ThreadCount {
 public:
  explicit ThreadCount(int count) { SetWorkerThreads(count); }
  ~ThreadCount() { SetWorkerThreads(0); }
};

// The parts one call hands out, in order.
std::vector<Part> PartsOf(int64_t count, int64_t min_part) {
  std::mutex mutex;
  std::vector<Part> parts;
  ParallelFor(count, min_part, [&](int64_t begin, int64_t end) {
    std::lock_guard<std::mutex> hold(mutex);
    parts.emplace_back(begin, end);
  });
  std::sort(parts.begin(), parts.end());
  return parts;
}

// The split every caller relies on for results that do not depend on the thread count:
// `parts` contiguous pieces whose sizes differ by one at most.
std::vector<Part> ExpectedParts(int64_t count, int64_t parts) {
  std::vector<Part> out;
  for (int64_t k = 0; k < parts; k++) out.emplace_back(k * count / parts, (k + 1) * count / parts);
  return out;
}

TEST(ParallelFor, SplitsIntoTheSamePartsForEveryThreadCount) {
  struct Case {
    int threads;
    int64_t count, min_part, parts;
  };
  const Case cases[] = {
      {1, 100, 1, 1},  {4, 100, 1, 4}, {4, 100, 30, 4},     {4, 100, 34, 3},
      {4, 3, 1, 3},    {4, 1, 1, 1},   {8, 17, 2, 8},       {8, 17, 3, 6},
      {3, 1000, 0, 3}, {16, 5, -4, 5}, {2, 1 << 20, 64, 2},
  };
  for (const Case& c : cases) {
    ThreadCount threads(c.threads);
    EXPECT_EQ(PartsOf(c.count, c.min_part), ExpectedParts(c.count, c.parts))
        << c.threads << " threads, " << c.count << " items, parts of " << c.min_part;
  }
}

// A share limits the calls of its own thread only, never raises the count, and ends with
// its scope (an inner share gives the outer one back).
TEST(ParallelFor, AShareLimitsItsOwnThreadOnly) {
  ThreadCount threads(8);
  {
    ThreadShare share(3);
    EXPECT_EQ(WorkerThreads(), 3);
    EXPECT_EQ(PartsOf(100, 1), ExpectedParts(100, 3));
    {
      ThreadShare inner(20);  // never more than the count in force
      EXPECT_EQ(WorkerThreads(), 8);
      ThreadShare none(0);  // at least one
      EXPECT_EQ(WorkerThreads(), 1);
    }
    EXPECT_EQ(WorkerThreads(), 3);
    int elsewhere = 0;
    std::thread([&] { elsewhere = WorkerThreads(); }).join();
    EXPECT_EQ(elsewhere, 8);
  }
  EXPECT_EQ(WorkerThreads(), 8);
}

TEST(ParallelFor, NothingToDoCallsNothing) {
  ThreadCount threads(4);
  for (int64_t count : {0, -5}) EXPECT_TRUE(PartsOf(count, 1).empty());
}

TEST(ParallelFor, OneThreadRunsOnTheCaller) {
  ThreadCount threads(1);
  std::thread::id seen;
  ParallelFor(1000, 1, [&](int64_t, int64_t) { seen = std::this_thread::get_id(); });
  EXPECT_EQ(seen, std::this_thread::get_id());
}

// Many small calls in a row, as a row loop over small pictures makes them: each one sees
// every item exactly once and nothing of the call before it.
TEST(ParallelFor, ManySmallCallsEachCoverEveryItemOnce) {
  ThreadCount threads(6);
  for (int round = 0; round < 2000; round++) {
    const int64_t count = 1 + round % 13;
    std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
    ParallelFor(count, 1, [&](int64_t begin, int64_t end) {
      for (int64_t i = begin; i < end; i++) hits[static_cast<size_t>(i)]++;
    });
    for (int64_t i = 0; i < count; i++)
      ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << "round " << round << ", item " << i;
  }
}

// The caller sees every write the parts made once the call has returned.
TEST(ParallelFor, WritesOfThePartsAreVisibleAfterTheCall) {
  ThreadCount threads(5);
  std::vector<int64_t> values(10000, 0);
  for (int round = 1; round <= 50; round++) {
    ParallelFor(static_cast<int64_t>(values.size()), 100, [&](int64_t begin, int64_t end) {
      for (int64_t i = begin; i < end; i++) values[static_cast<size_t>(i)] += i;
    });
  }
  for (size_t i = 0; i < values.size(); i++) ASSERT_EQ(values[i], 50 * int64_t(i)) << i;
}

TEST(ParallelFor, CallersOnSeveralThreadsAtOnce) {
  ThreadCount threads(4);
  constexpr int kCallers = 4;
  constexpr int64_t kItems = 5000;
  std::vector<int64_t> sums(kCallers, 0);
  {
    std::vector<std::jthread> callers;
    for (int c = 0; c < kCallers; c++) {
      callers.emplace_back([&sums, c] {
        for (int round = 0; round < 100; round++) {
          std::atomic<int64_t> sum{0};
          ParallelFor(kItems, 64, [&](int64_t begin, int64_t end) {
            int64_t local = 0;
            for (int64_t i = begin; i < end; i++) local += i + c;
            sum += local;
          });
          sums[static_cast<size_t>(c)] += sum.load();
        }
      });
    }
  }
  for (int c = 0; c < kCallers; c++)
    EXPECT_EQ(sums[static_cast<size_t>(c)], 100 * (kItems * (kItems - 1) / 2 + kItems * c)) << c;
}

// A body may itself split its part (a per-band step inside a per-picture one).
TEST(ParallelFor, CallsFromInsideABody) {
  ThreadCount threads(4);
  constexpr int64_t kOuter = 8, kInner = 300;
  std::vector<std::atomic<int>> hits(static_cast<size_t>(kOuter * kInner));
  ParallelFor(kOuter, 1, [&](int64_t begin, int64_t end) {
    for (int64_t o = begin; o < end; o++) {
      ParallelFor(kInner, 10, [&](int64_t b, int64_t e) {
        for (int64_t i = b; i < e; i++) hits[static_cast<size_t>(o * kInner + i)]++;
      });
    }
  });
  for (size_t i = 0; i < hits.size(); i++) ASSERT_EQ(hits[i].load(), 1) << i;
}

}  // namespace
}  // namespace glanc
