/*
 * Runs one job at a time on a jthread and tracks it in an atomic state; Start and the destructor
 * both stop and join the earlier job first.
 */
#include "base/worker.h"

#include <system_error>

namespace glanc {

Worker::~Worker() {
  Stop();
  Join();
}

bool Worker::Start(const Job& job) {
  Stop();
  Join();
  state_ = WorkerState::kStarting;
  // Read before the thread exists, so an Advance right after Start already makes this job stale.
  const uint32_t generation = generation_.load();
  try {
    thread_ = std::jthread([this, job, generation](std::stop_token stop) {
      state_ = WorkerState::kRunning;
      job(stop, generation);
      state_ = WorkerState::kFinished;
    });
  } catch (const std::system_error&) {
    state_ = WorkerState::kFinished;
    return false;
  }
  return true;
}

uint32_t Worker::Advance() {
  return generation_.fetch_add(1) + 1;
}

void Worker::Stop() {
  if (thread_.joinable()) thread_.request_stop();
}

void Worker::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace glanc
