#include "browse/random_order.h"

#include <unistd.h>
#include <atomic>
#include <chrono>

namespace glanc {
namespace {

// The classic 15-bit generator: state * 214013 + 2531011, bits 16-30 of the state. Used
// from the main thread and the slide-show loader, so the state is one atomic word.
std::atomic<uint32_t> gRandomState{1};

}  // namespace

int NextRandom() {
  uint32_t old = gRandomState.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = old * 214013u + 2531011u;
  } while (!gRandomState.compare_exchange_weak(old, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void SeedRandom(uint32_t seed) {
  gRandomState.store(seed, std::memory_order_relaxed);
}

uint32_t StartupRandomSeed() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  uint64_t ns =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  return static_cast<uint32_t>(ns ^ (ns >> 32)) ^ (static_cast<uint32_t>(getpid()) << 16);
}

}  // namespace glanc
