/*
 * Walks the listed folders depth first and turns their accepted, non-empty regular files into
 * candidates. One Collector serves the whole walk, so its sets of device and inode pairs hold
 * across all listed folders, and a stop request unwinds every level by returning false. Each level
 * reads, sorts and stats its entries, closes the directory and only then handles files and
 * sub-folders.
 */
#include "tools/duplicate_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>

namespace glanc {
namespace {

using FileId = std::pair<uint64_t, uint64_t>;  // device, inode

struct Entry {
  std::string name;
  unsigned char type;  // d_type; DT_UNKNOWN on file systems that do not say
};

struct Collector {
  const DuplicateScan& scan;
  std::stop_token stop;
  std::vector<DuplicateFile>& candidates;
  std::atomic<uint64_t>* filesSeen;
  std::set<FileId> folders;  // every folder scanned
  std::set<FileId> linked;   // files with more than one link, once collected

  // Lists the folder's entries and closes it before going into sub-folders, so the depth
  // of the tree costs no open descriptors.
  bool Folder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return true;  // an unreadable folder holds nothing
    struct stat st;
    // The identity is taken from the open directory, not from the path, so it belongs to the
    // folder about to be read even if the path changes meanwhile.
    if (fstat(dirfd(dir), &st) != 0 || !folders.insert({st.st_dev, st.st_ino}).second) {
      closedir(dir);
      return true;
    }
    std::vector<Entry> entries;
    while (dirent* e = readdir(dir)) {
      std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      entries.push_back({std::string(name), e->d_type});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });

    // The Entry pointers lead into entries, which must not grow or be reordered from here on.
    std::vector<std::pair<Entry*, struct stat>> found;
    found.reserve(entries.size());
    const int fd = dirfd(dir);
    for (Entry& e : entries) {
      if (stop.stop_requested()) {
        closedir(dir);
        return false;
      }
      if (e.type == DT_LNK) {
        Count();
        continue;
      }
      // A folder reported as DT_UNKNOWN gets past this line, so subfolders is asked again once its
      // mode is known.
      if (e.type == DT_DIR && !scan.subfolders) continue;
      struct stat est;
      if (fstatat(fd, e.name.c_str(), &est, AT_SYMLINK_NOFOLLOW) != 0) continue;
      found.push_back({&e, est});
    }
    closedir(dir);

    const std::string prefix = path == "/" ? path : path + '/';
    for (auto& [e, est] : found) {
      if (stop.stop_requested()) return false;
      if (S_ISDIR(est.st_mode)) {
        if (scan.subfolders && !Folder(prefix + e->name)) return false;
        continue;
      }
      Count();
      if (!S_ISREG(est.st_mode) || est.st_size <= 0) continue;
      if (scan.acceptName && !scan.acceptName(e->name)) continue;
      // Asked after the name filter, so a refused name does not use up the file: if "a.txt" is
      // refused first, its hard link "b.png" can still become the candidate.
      if (est.st_nlink > 1 && !linked.insert({est.st_dev, est.st_ino}).second) continue;
      candidates.push_back({.path = prefix + e->name,
                            .size = static_cast<uint64_t>(est.st_size),
                            .device = static_cast<uint64_t>(est.st_dev),
                            .inode = static_cast<uint64_t>(est.st_ino)});
    }
    return true;
  }

  void Count() {
    if (filesSeen) filesSeen->fetch_add(1, std::memory_order_relaxed);
  }
};

}  // namespace

bool CollectCandidates(const DuplicateScan& scan, std::stop_token stop,
                       std::vector<DuplicateFile>& candidates, std::atomic<uint64_t>* filesSeen) {
  Collector collector{scan, stop, candidates, filesSeen, {}, {}};
  for (const std::string& folder : scan.folders)
    if (!collector.Folder(folder)) return false;
  return true;
}

}  // namespace glanc
