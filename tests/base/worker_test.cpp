#include "base/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace glanc {
namespace {

// A job that waits until it is told to stop, noting that it saw the request.
struct WaitForStop {
  std::promise<void> started;
  std::atomic<bool> sawStop{false};

  Worker::Job Job() {
    return [this](std::stop_token stop, uint32_t) {
      std::mutex mutex;
      std::condition_variable_any wake;
      started.set_value();
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, stop, [] { return false; });
      sawStop = stop.stop_requested();
    };
  }
};

// The receiving side of a worker: takes a result only while its generation is current, as
// the main thread's step for a posted result does.
struct Receiver {
  const Worker& worker;
  std::vector<int> taken;
  void Post(uint32_t generation, int value) {
    if (worker.Current(generation)) taken.push_back(value);
  }
};

TEST(Worker, JobSeesTheGenerationItStartedWith) {
  Worker worker;
  EXPECT_EQ(worker.State(), WorkerState::kFinished);
  EXPECT_FALSE(worker.Running());
  const uint32_t generation = worker.Advance();
  EXPECT_EQ(worker.Generation(), generation);
  std::optional<uint32_t> seen;
  ASSERT_TRUE(worker.Start([&](std::stop_token, uint32_t g) { seen = g; }));
  EXPECT_TRUE(worker.Running());
  worker.Join();
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(worker.State(), WorkerState::kFinished);
  EXPECT_EQ(seen, generation);
}

TEST(Worker, ResultOfAnOlderGenerationIsDropped) {
  Worker worker;
  Receiver receiver{worker, {}};
  std::promise<void> posted, advanced;
  ASSERT_TRUE(worker.Start([&](std::stop_token, uint32_t generation) {
    receiver.Post(generation, 1);  // still current
    posted.set_value();
    advanced.get_future().wait();
    receiver.Post(generation, 2);  // a newer request came meanwhile
  }));
  posted.get_future().wait();
  worker.Advance();
  advanced.set_value();
  worker.Join();
  EXPECT_EQ(receiver.taken, std::vector<int>{1});
}

TEST(Worker, StopReachesTheJobAndJoinThenReturns) {
  Worker worker;
  WaitForStop job;
  ASSERT_TRUE(worker.Start(job.Job()));
  job.started.get_future().wait();
  EXPECT_EQ(worker.State(), WorkerState::kRunning);
  worker.Stop();
  worker.Join();
  EXPECT_TRUE(job.sawStop);
  EXPECT_EQ(worker.State(), WorkerState::kFinished);
  EXPECT_FALSE(worker.Running());
}

TEST(Worker, StopAndJoinWithoutAJobDoNothing) {
  Worker worker;
  worker.Stop();
  worker.Join();
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(worker.Generation(), 0u);
}

// Starting again stops and joins the job before, which never overlaps the next one; the new
// job gets a token of its own that nobody has stopped.
TEST(Worker, RestartStopsAndJoinsTheJobBefore) {
  Worker worker;
  WaitForStop first;
  ASSERT_TRUE(worker.Start(first.Job()));
  first.started.get_future().wait();
  bool firstDoneBeforeSecond = false;
  bool secondStopped = true;
  ASSERT_TRUE(worker.Start([&](std::stop_token stop, uint32_t) {
    firstDoneBeforeSecond = first.sawStop;
    secondStopped = stop.stop_requested();
  }));
  worker.Join();
  EXPECT_TRUE(firstDoneBeforeSecond);
  EXPECT_FALSE(secondStopped);
  // A joined worker starts again as well.
  int runs = 0;
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(worker.Start([&](std::stop_token, uint32_t) { runs++; }));
    worker.Join();
  }
  EXPECT_EQ(runs, 3);
}

TEST(Worker, DestructorStopsAndJoins) {
  WaitForStop job;
  {
    Worker worker;
    ASSERT_TRUE(worker.Start(job.Job()));
    job.started.get_future().wait();
  }
  EXPECT_TRUE(job.sawStop);
}

}  // namespace
}  // namespace glanc
