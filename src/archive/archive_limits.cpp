/*
 * Keeps the member cap in one process-wide atomic that threads may read and set without a lock;
 * relaxed order orders no other data.
 */
#include "archive/archive_limits.h"

#include <atomic>

namespace glanc {
namespace {

std::atomic<size_t> g_member_cap{kMaxArchiveMembers};

}  // namespace

size_t ArchiveMemberCap() {
  return g_member_cap.load(std::memory_order_relaxed);
}

void SetArchiveMemberCap(size_t members) {
  g_member_cap.store(members == 0 || members > kMaxArchiveMembers ? kMaxArchiveMembers : members,
                     std::memory_order_relaxed);
}

}  // namespace glanc
