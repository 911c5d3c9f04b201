// The first half of a duplicate search: collecting the candidate files of the listed folders.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "tools/duplicate_file.h"

namespace glanc {

struct DuplicateScan {
  std::vector<std::string> folders{};  // normalised (tools/duplicate_folders.h), in list order
  bool subfolders = false;
  // Which names may be candidates ("Picture files only"); empty: every name.
  std::function<bool(std::string_view name)> acceptName{};
};

// Scans the folders in list order, each folder's entries in byte order of their names, a
// sub-folder where it comes (depth first). Candidates are regular files that are not empty
// and whose name is accepted. Symbolic links are never followed, so neither a link to a
// folder nor one to a file adds anything. A folder or file reached a second time (listed
// twice, a bind mount, a hard link) is recognised by device and inode and adds nothing: a
// hard-linked file is one candidate, under the path that reached it first.
// filesSeen counts every entry that is not a folder, candidate or not. Returns false when
// stop was requested before the end; candidates then hold what was found so far.
bool CollectCandidates(const DuplicateScan& scan, std::stop_token stop,
                       std::vector<DuplicateFile>& candidates,
                       std::atomic<uint64_t>* filesSeen = nullptr);

}  // namespace glanc
