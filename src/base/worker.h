// One background job on a thread of its own, with the stop and generation rules every worker
// of the program follows (folder loader, page loader, archive extraction, and the thumbnail,
// batch and duplicate-search workers):
// - Start runs a job on a new thread. A job still running is stopped and joined first, so a
//   worker runs one job at a time.
// - The job is handed a stop token and the generation current when it started. Advance
//   raises the generation: whatever the job produces for an older one is stale, and whoever
//   receives a result drops it unless Current(its generation) still holds. Results keep
//   going to the main thread the way each worker posts them.
// - Stop asks the job to stop and returns at once; Join waits for it. The owner stops before
//   it joins (a job may run until it is told) and joins before it frees what the job uses;
//   the destructor does both.
// Start, Stop, Join, Running and StopRequested belong to the owning thread; Generation,
// Current and State may be read anywhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <thread>

namespace glanc {

enum class WorkerState : uint8_t {
  kStarting,  // started, the thread has not reached the job yet
  kRunning,
  kFinished,  // the job returned (or none was ever started); it may still wait to be joined
};

class Worker {
 public:
  using Job = std::function<void(std::stop_token stop, uint32_t generation)>;

  Worker() = default;
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts job after stopping and joining the one before. False when no thread can be had:
  // nothing runs, and the caller does the work itself or goes without.
  bool Start(const Job& job);

  // Raises the generation and returns the new one.
  uint32_t Advance();
  uint32_t Generation() const { return generation_.load(); }
  bool Current(uint32_t generation) const { return generation_.load() == generation; }

  // Asks the running job to stop through its token; nothing when none runs.
  void Stop();
  // Whether the job that runs or ran last was asked to stop.
  bool StopRequested() const { return thread_.get_stop_token().stop_requested(); }
  // Waits until the job has returned; nothing when none was started.
  void Join();

  // True from Start until Join: what the job uses must stay.
  bool Running() const { return thread_.joinable(); }
  WorkerState State() const { return state_.load(); }

 private:
  std::atomic<uint32_t> generation_{0};
  std::atomic<WorkerState> state_{WorkerState::kFinished};
  std::jthread thread_;  // last: it is joined before the fields it uses go
};

}  // namespace glanc
