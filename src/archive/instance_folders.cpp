#include "archive/instance_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "base/text.h"
#include "base/tree.h"

namespace glanc {
namespace {

constexpr std::string_view kBuildPrefix = ".new-";

// The flock on the root folder: held while numbers are chosen and while folders are swept.
// A root removed while we waited for it is no lock at all: the holder finds that out.
class RootLock {
 public:
  explicit RootLock(const std::string& root) {
    fd_ = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        Release();
        return;
      }
    }
    struct stat held, named;
    if (fstat(fd_, &held) != 0 || held.st_nlink == 0 || ::lstat(root.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
      Release();
  }
  ~RootLock() { Release(); }
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  void Release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the flock
    fd_ = -1;
  }
  int fd_ = -1;
};

bool IsNumberName(std::string_view name) {
  if (name.empty() || name.size() > 3) return false;
  for (char c : name)
    if (c < '0' || c > '9') return false;
  return true;
}

// rename without replacing: a folder that appeared under the name meanwhile stays.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the root lock keeps other instances away, so a check
  // first is enough for them.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// The folder's lock is free (or missing): no running instance owns it. A lock file that
// cannot be opened for another reason (a link planted in its place) counts as held.
bool LockIsFree(const std::string& folder) {
  std::string lock = folder + "/" + kInstanceLockName;
  int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT;
  bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace

InstanceFolderResult MakeInstanceFolder(const std::string& root, std::string* folder, int* lockFd) {
  folder->clear();
  *lockFd = -1;
  RootLock hold(root);
  if (!hold.held()) return InstanceFolderResult::RootUnusable;

  std::string pattern = root + "/" + std::string(kBuildPrefix) + "XXXXXX";
  if (!mkdtemp(pattern.data())) return InstanceFolderResult::RootUnusable;
  std::string building = pattern;
  std::string lockPath = building + "/" + kInstanceLockName;
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (fd >= 0) ::close(fd);
    RemoveTree(building);
    return InstanceFolderResult::RootUnusable;
  }

  for (int n = 0; n < kMaxInstanceFolders; n++) {
    std::string candidate = root + "/" + IntText(n);
    struct stat st;
    // Whatever holds the number, a folder of a running or ended instance or anything else,
    // passes it over.
    if (::lstat(candidate.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (!RenameNoReplace(building, candidate)) continue;
    *folder = candidate;
    *lockFd = fd;
    return InstanceFolderResult::Made;
  }
  ::close(fd);
  RemoveTree(building);
  return InstanceFolderResult::NoRoom;
}

void EmptyInstanceFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  std::vector<std::string> names;
  while (struct dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || name == kInstanceLockName) continue;
    names.emplace_back(name);
  }
  for (const std::string& name : names) {
    struct stat st;
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode))
      RemoveTree(folder + "/" + name);
    else
      unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

void RemoveUnusedInstanceFolders(const std::string& root) {
  RootLock hold(root);
  if (!hold.held()) return;
  DIR* dir = ::opendir(root.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (IsNumberName(name) || name.starts_with(kBuildPrefix)) names.emplace_back(name);
  }
  closedir(dir);

  for (const std::string& name : names) {
    std::string path = root + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      ::unlink(path.c_str());  // a stray file or link on a number of ours
      continue;
    }
    // A folder still being built holds its lock too; with the root lock held none is, so a
    // dot-folder here was left by an instance that ended half-way.
    if (!LockIsFree(path)) continue;
    RemoveTree(path);
  }
  ::rmdir(root.c_str());  // fails, harmlessly, while anything remains
}

}  // namespace glanc
