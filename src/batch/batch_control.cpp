/*
 * Blocks workers on a condition variable during a pause and wakes them all on resume or cancel.
 */
#include "batch/batch_control.h"

namespace glanc {

void BatchControl::SetPaused(bool paused) {
  {
    // Storing under the mutex keeps a worker between its check and its sleep from missing the
    // notify.
    std::lock_guard<std::mutex> lock(mutex_);
    paused_.store(paused);
  }
  changed_.notify_all();
}

void BatchControl::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_.store(true);
  }
  changed_.notify_all();
}

bool BatchControl::WaitWhilePaused() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (paused_.load() && !cancelled_.load()) {
    waiting_++;
    changed_.wait(lock, [this] { return !paused_.load() || cancelled_.load(); });
    waiting_--;
  }
  return !cancelled_.load();
}

}  // namespace glanc
