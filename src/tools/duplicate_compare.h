// The second half of a duplicate search: grouping the candidates into files of equal
// content. Only files of one size are compared, and every group is confirmed byte by byte;
// nothing is decided by a hash.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "tools/duplicate_file.h"

namespace glanc {

struct DuplicateCompare {
  unsigned threads = 1;  // size runs compared at once; the results keep the same order
  // Counts the candidates of equal-size runs as their fate is decided.
  std::atomic<uint64_t>* dealt = nullptr;
  // Handed the groups of each size run as soon as that run and every earlier one are done,
  // numbered already; called from a comparing thread, one call at a time.
  std::function<void(std::vector<DuplicateFile>&& groups)> found{};
};

// Groups the candidates: runs of equal size in ascending size, within a run the groups in
// the order of their first member, the members of a group in the order they were
// collected. Group numbers count from 1 in that order. Files of a size no other candidate
// has are never opened; a file that cannot be read is equal to nothing. Returns false when
// stop was requested; results then hold the runs finished before.
bool FindDuplicates(std::vector<DuplicateFile> candidates, const DuplicateCompare& compare,
                    std::stop_token stop, std::vector<DuplicateFile>& results);

}  // namespace glanc
