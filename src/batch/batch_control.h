// Pause, resume and cancel of a running batch, set from the interface thread and obeyed by
// every worker before its next picture or function.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace glanc {

class BatchControl {
 public:
  void SetPaused(bool paused);
  bool Paused() const { return paused_.load(); }
  // Asks every worker to stop; also ends a pause.
  void Cancel();
  bool Cancelled() const { return cancelled_.load(); }

  // Waits while paused. False once cancelled.
  bool WaitWhilePaused();
  // How many workers wait in a pause now.
  int Waiting() const { return waiting_.load(); }

 private:
  std::atomic<bool> paused_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<int> waiting_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace glanc
