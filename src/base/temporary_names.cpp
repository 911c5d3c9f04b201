/*
 * Keeps a fixed table of file names that a signal handler can unlink. KeepTemporaryName claims a
 * free slot and publishes the path, ForgetTemporaryName gives the slot back, and OnSignal removes
 * the ready files before passing the signal on to whatever handled it before. The atomic state of
 * a slot is what the threads and the handler share without a lock.
 */
#include "base/temporary_names.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace glanc {
namespace {

constexpr int kSlots = 64;
constexpr size_t kPathRoom = 4096;

// A slot's state: free, being filled or emptied (the handler passes over it), or holding a
// name the handler removes. Only async-signal-safe work touches a ready slot from a handler.
enum SlotState : int { kFree = 0, kBusy = 1, kReady = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kPathRoom];
};

Slot g_slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kSignals)];

void RemoveAll() {
  for (Slot& slot : g_slots)
    if (slot.state.load(std::memory_order_acquire) == kReady) ::unlink(slot.path);
}

void OnSignal(int number) {
  RemoveAll();
  for (size_t i = 0; i < std::size(kSignals); i++) {
    if (kSignals[i] != number) continue;
    const struct sigaction& before = g_previous[i];
    // An earlier plain handler is called directly. Otherwise the earlier disposition is put back
    // and the signal raised again; being blocked while this handler runs, it is delivered once
    // OnSignal returns.
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL &&
        before.sa_handler != SIG_IGN) {
      before.sa_handler(number);
      return;
    }
    ::sigaction(number, &before, nullptr);
  }
  ::raise(number);
}

}  // namespace

int KeepTemporaryName(std::string_view path) {
  // The terminating zero needs a byte, so the longest path kept is 4095 bytes.
  if (path.empty() || path.size() >= kPathRoom) return -1;
  for (int i = 0; i < kSlots; i++) {
    int expected = kFree;
    Slot& slot = g_slots[i];
    if (!slot.state.compare_exchange_strong(expected, kBusy, std::memory_order_acquire)) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    // The release store pairs with the acquire load in RemoveAll, so a slot seen as ready has its
    // whole path.
    slot.state.store(kReady, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetTemporaryName(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].state.store(kBusy, std::memory_order_release);
  g_slots[slot].path[0] = '\0';
  g_slots[slot].state.store(kFree, std::memory_order_release);
}

void RemoveTemporariesOnSignals() {
  for (size_t i = 0; i < std::size(kSignals); i++) {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    ::sigaction(kSignals[i], nullptr, &g_previous[i]);
    // A signal the program was started with ignored (nohup) stays ignored.
    if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

}  // namespace glanc
