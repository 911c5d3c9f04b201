// ScanFolder: fills the top level of the picture list from a folder on disk, on the folder
// loader thread.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "browse/filter.h"
#include "browse/picture_list.h"

namespace glanc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kItemsPerProgressCheck = 33;

struct ScanState {
  PictureList& list;
  bool recursive;
  int itemsSinceCheck = 0;
  Clock::time_point lastReport;
  std::string prefix;  // path below the scanned folder, ending in '/'; "" at the top
  // Device and inode of the folders being listed, outermost first: a bind mount can lead
  // back into its own tree without any symbolic link.
  std::vector<std::pair<dev_t, ino_t>> open;
};

bool Stopped(const PictureList& list) {
  return list.stopFlag.load(std::memory_order_relaxed) != 0;
}

struct FileFacts {
  mode_t type = 0;  // S_IFMT bits
  uint64_t size = 0;
  FileTime created = 0;
  FileTime modified = 0;
};

FileTime TimeOf(int64_t seconds, int64_t nanoseconds) {
  return seconds * 1000000000 + nanoseconds;
}

// Type, size and times of name in the folder dirFd, following a symbolic link when asked.
// The creation time is the birth time where the file system keeps one, else the change
// time.
bool StatItem(int dirFd, const char* name, bool follow, FileFacts* facts) {
  int flags = AT_NO_AUTOMOUNT | (follow ? 0 : AT_SYMLINK_NOFOLLOW);
#ifdef STATX_BTIME
  // statx may be missing in the kernel or refused by a sandbox; fstatat then stands in.
  static std::atomic<bool> noStatx{false};
  if (!noStatx.load(std::memory_order_relaxed)) {
    struct statx sx;
    if (statx(dirFd, name, flags, STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME,
              &sx) == 0) {
      facts->type = sx.stx_mode & S_IFMT;
      facts->size = sx.stx_size;
      facts->modified = TimeOf(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
      facts->created = (sx.stx_mask & STATX_BTIME)
                           ? TimeOf(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                           : TimeOf(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
      return true;
    }
    if (errno != ENOSYS && errno != EPERM) return false;
    noStatx.store(true, std::memory_order_relaxed);
  }
#endif
  struct stat st;
  if (fstatat(dirFd, name, &st, flags) != 0) return false;
  facts->type = st.st_mode & S_IFMT;
  facts->size = static_cast<uint64_t>(st.st_size);
  facts->modified = TimeOf(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  facts->created = TimeOf(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  return true;
}

template <class Entry>
void CopyFacts(const FileFacts& facts, Entry& entry) {
  entry.size = facts.size;
  entry.created = facts.created;
  entry.modified = facts.modified;
}

// Appends entry to list; an entry that cannot be made or stored is skipped.
template <class Entry>
void Append(PtrList<Entry>& list, std::unique_ptr<Entry> entry) {
  if (!entry) return;
  try {
    list.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
  }
}

void ReportProgress(ScanState& state) {
  Clock::time_point now = Clock::now();
  if (now - state.lastReport < std::chrono::milliseconds(state.list.scanProgressIntervalMs)) return;
  state.lastReport = now;
  if (!state.list.scanProgress) return;
  const ListLevel& root = state.list.root;
  std::string text = "Loading..(";
  text += IntText(static_cast<int64_t>(root.pictures.size() + root.containers.size()));
  text += ')';
  state.list.scanProgress(text);
}

bool ScanOpenFolder(ScanState& state, int folderFd);

// One item of a folder. False when the scan was stopped below it.
bool ScanItem(ScanState& state, int dirFd, const struct dirent& item) {
  const char* name = item.d_name;
  ListLevel& root = state.list.root;
  FileFacts facts;
  bool haveFacts = false;
  bool isLink = item.d_type == DT_LNK;
  mode_t type = 0;
  switch (item.d_type) {
    case DT_DIR:
      type = S_IFDIR;
      break;
    case DT_REG:
      type = S_IFREG;
      break;
    case DT_LNK:
      break;
    case DT_UNKNOWN:
      if (!StatItem(dirFd, name, false, &facts)) return true;
      isLink = facts.type == S_IFLNK;
      type = facts.type;
      haveFacts = !isLink;
      break;
    default:
      return true;  // devices, pipes and sockets are never pictures
  }
  if (isLink) {
    // What the link points at decides; a dangling link is nothing.
    if (!StatItem(dirFd, name, true, &facts)) return true;
    type = facts.type;
    haveFacts = true;
  }

  if (type == S_IFDIR) {
    if (state.recursive) {
      // A linked folder is never entered: it may lead back up and loop, or out of the tree.
      if (isLink) return true;
      int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return true;
      size_t prefixSize = state.prefix.size();
      state.prefix += name;
      state.prefix += '/';
      bool goOn = ScanOpenFolder(state, fd);
      state.prefix.resize(prefixSize);
      return goOn;
    }
    if (!haveFacts && !StatItem(dirFd, name, true, &facts)) return true;
    auto entry = MakeContainerEntry(name, name, kFolderContainer);
    if (!entry) return true;
    CopyFacts(facts, *entry);
    size_t before = root.containers.size();
    Append(root.containers, std::move(entry));
    if (root.containers.size() > before) root.folderCount++;
    return true;
  }
  if (type != S_IFREG) return true;

  bool picture = IsPicture(name);
  if (!picture && !IsArchive(name)) return true;
  if (!haveFacts && !StatItem(dirFd, name, true, &facts)) return true;
  std::string display;
  std::string_view shown = name;
  if (!state.prefix.empty()) {
    display = state.prefix;
    display += name;
    shown = display;
  }
  if (picture) {
    auto entry = MakePictureEntry(shown, shown);
    if (!entry) return true;
    CopyFacts(facts, *entry);
    Append(root.pictures, std::move(entry));
  } else {
    auto entry = MakeContainerEntry(shown, shown, kArchiveContainer);
    if (!entry) return true;
    CopyFacts(facts, *entry);
    Append(root.containers, std::move(entry));
  }
  return true;
}

// Lists the folder open at folderFd (taken over and closed). False when stopped.
bool ScanOpenFolder(ScanState& state, int folderFd) {
  struct stat st;
  if (fstat(folderFd, &st) != 0) {
    close(folderFd);
    return true;
  }
  for (const auto& [dev, ino] : state.open) {
    if (dev == st.st_dev && ino == st.st_ino) {
      close(folderFd);
      return true;  // already being listed further up
    }
  }
  DIR* dir = fdopendir(folderFd);
  if (!dir) {
    close(folderFd);
    return true;  // a folder that cannot be listed adds nothing
  }
  state.open.emplace_back(st.st_dev, st.st_ino);
  bool goOn = !Stopped(state.list);
  while (goOn) {
    errno = 0;
    const struct dirent* item = readdir(dir);
    if (!item) break;
    const char* n = item->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    goOn = ScanItem(state, dirfd(dir), *item) && !Stopped(state.list);
    if (goOn && ++state.itemsSinceCheck >= kItemsPerProgressCheck) {
      state.itemsSinceCheck = 0;
      ReportProgress(state);
      goOn = !Stopped(state.list);
    }
  }
  closedir(dir);
  state.open.pop_back();
  return goOn;
}

}  // namespace

bool ScanFolder(PictureList& list, std::string_view path, bool recursive) {
  Clear(list);
  list.browsingArchive = 0;
  list.root.currentIndex = 0;
  list.root.currentRow = 0;
  list.openArchiveCount = 0;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  list.folderPath = std::string(path);
  list.hasParent = FolderHasParent(list.folderPath) ? 1 : 0;

  ScanState state{list, recursive, 0, Clock::now(), {}, {}};
  bool finished = true;
  int fd = open(list.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) finished = ScanOpenFolder(state, fd);

  // Even a stopped scan keeps the folders at the head of the containers, where folderCount
  // says they are.
  SortContainers(list.root);
  if (!finished) return false;
  list.generation++;
  if (list.archives) list.archives->EnsureWorkspace();
  return true;
}

}  // namespace glanc
