#include "archive/member_extract.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>
#include <vector>

#include "archive/member_path.h"
#include "base/text.h"

namespace glanc {
namespace {

constexpr size_t kWriteBlock = 65536;

// Closes a descriptor when it goes out of reach.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void Reset(int f) {
    if (fd >= 0) ::close(fd);
    fd = f;
  }
};

struct FileTarget {
  int fd;
  std::vector<uint8_t> block;
};

uint8_t* FileSpace(void* context, size_t* room) {
  auto* t = static_cast<FileTarget*>(context);
  *room = t->block.size();
  return t->block.data();
}

bool FileTake(void* context, size_t count) {
  auto* t = static_cast<FileTarget*>(context);
  const uint8_t* p = t->block.data();
  while (count > 0) {
    ssize_t n = ::write(t->fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= size_t(n);
  }
  return true;
}

bool FileRestart(void* context) {
  auto* t = static_cast<FileTarget*>(context);
  return ftruncate(t->fd, 0) == 0 && lseek(t->fd, 0, SEEK_SET) == 0;
}

// A name for the file being written, unique within this process and unlikely to meet a
// member's own name.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  return ".glanc-" + IntText(getpid()) + "-" + IntText(counter.fetch_add(1)) + ".part";
}

// The folders one member's extraction made, each by its parent's descriptor and its name,
// so that a member that fails takes away the empty folders made for it.
struct MadeFolders {
  std::vector<std::pair<int, std::string>> made;
  MadeFolders() = default;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  ~MadeFolders() {
    for (auto& [parent, name] : made) ::close(parent);
  }
  // Removes them, innermost first; a folder that is no longer empty stays.
  void Undo() {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      unlinkat(it->first, it->second.c_str(), AT_REMOVEDIR);
  }
};

// Enters (making it when missing) the folder name below dir; the result is the new folder's
// descriptor or -1. A link or a file in its place is not entered.
int EnterFolder(int dir, const std::string& name, MadeFolders& made) {
  if (mkdirat(dir, name.c_str(), 0777) == 0) {
    int parent = fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (parent >= 0) made.made.emplace_back(parent, name);
  } else if (errno != EEXIST) {
    return -1;
  }
  return openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Puts the finished temporary file temp in the place of leaf, in one step for anyone who
// looks. A rename over an existing file makes ext4 write the new file's data out at once (to
// keep it safe over a crash), a disk flush for every member of an extraction over an older
// one. Exchanging the two names has no such flush and is as atomic: the old file then has
// the temporary name and is removed. A folder of that name is not replaced, as a rename
// would not replace it either. File systems without the two flags get the plain rename.
bool PutInPlace(int dir, const std::string& temp, const std::string& leaf) {
  const char* from = temp.c_str();
  const char* to = leaf.c_str();
  if (renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) return renameat(dir, from, dir, to) == 0;
  if (errno != EEXIST) return false;
  struct stat st;
  if (fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) return false;
  if (renameat2(dir, from, dir, to, RENAME_EXCHANGE) != 0)
    return (errno == EINVAL || errno == ENOSYS) && renameat(dir, from, dir, to) == 0;
  if (unlinkat(dir, from, 0) == 0) return true;
  // A folder came under the name meanwhile: it goes back, and the new file goes with temp.
  renameat2(dir, from, dir, to, RENAME_EXCHANGE);
  return false;
}

}  // namespace

ArchiveError ExtractMember(ArchiveReader& reader, uint32_t index, const std::string& base,
                           const PasswordPrompt& prompt) {
  const ArchiveMember* member = FindMember(reader, index);
  if (!member) return ArchiveError::NoSuchMember;
  if (member->flags & kMemberLink) return ArchiveError::NotRegularFile;
  auto parts = SafeMemberParts(member->path);
  if (!parts) return ArchiveError::UnsafePath;
  bool folder = member->flags & kMemberFolder;

  Fd dir(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return ArchiveError::WriteFailed;
  size_t folders = folder ? parts->size() : parts->size() - 1;
  MadeFolders made;
  for (size_t i = 0; i < folders; i++) {
    dir.Reset(EnterFolder(dir.fd, std::string((*parts)[i]), made));
    if (dir.fd < 0) {
      made.Undo();
      return ArchiveError::WriteFailed;
    }
  }
  if (folder) return ArchiveError::None;

  std::string leaf((*parts).back());
  std::string temp = TemporaryName();
  int fd = openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    made.Undo();
    return ArchiveError::WriteFailed;
  }
  FileTarget target{fd, std::vector<uint8_t>(kWriteBlock)};
  MemberSink sink{&target, FileSpace, FileTake, FileRestart};
  ArchiveError error = StreamMember(reader, *member, prompt, sink);
  if (error == ArchiveError::None && member->time != 0) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(member->time / 1000000000);
    times[1].tv_nsec = static_cast<long>(member->time % 1000000000);
    if (times[1].tv_nsec < 0) {
      times[1].tv_sec -= 1;
      times[1].tv_nsec += 1000000000;
    }
    futimens(fd, times);  // a time that cannot be set does not fail the member
  }
  if (::close(fd) != 0 && error == ArchiveError::None) error = ArchiveError::WriteFailed;
  if (error == ArchiveError::None && !PutInPlace(dir.fd, temp, leaf))
    error = ArchiveError::WriteFailed;
  if (error != ArchiveError::None) {
    unlinkat(dir.fd, temp.c_str(), 0);
    made.Undo();
  }
  return error;
}

bool ExtractAll(ArchiveReader& reader, const std::string& base, const PasswordPrompt& prompt,
                const ExtractObserver& observer) {
  bool all = true;
  for (const ArchiveMember& member : reader.members) {
    ArchiveError error = ExtractMember(reader, member.index, base, prompt);
    if (observer) observer(member, error);
    if (error == ArchiveError::None) continue;
    all = false;
    if (error == ArchiveError::Cancelled && reader.cancelled) break;
  }
  return all;
}

}  // namespace glanc
