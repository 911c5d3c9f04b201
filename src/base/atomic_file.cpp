#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/temporary_names.h"

namespace glanc {
namespace {

constexpr size_t kCopyBlock = size_t(256) << 10;
constexpr int kNameTries = 16;

// A temporary name of fixed length, so that it fits wherever the target's name fits.
std::string RandomName() {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  unsigned char bytes[12];
  if (getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes))) {
    // Without the kernel's random bytes a time and a counter are unique enough: a clash is
    // only a retry.
    static unsigned counter = 0;
    unsigned long seed = static_cast<unsigned long>(getpid()) * 2654435761u +
                         static_cast<unsigned long>(time(nullptr)) + counter++;
    for (unsigned char& b : bytes) {
      seed = seed * 6364136223846793005ul + 1442695040888963407ul;
      b = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string name = ".glanc-";
  for (unsigned char b : bytes) name += kDigits[b % 36];
  return name;
}

std::string FdPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// The descriptor a path names when it is one of the program's own streams: "-" and
// /dev/stdout are standard output, /dev/stderr standard error, /dev/fd/N and
// /proc/self/fd/N descriptor N. -1 for any other path.
int StandardStream(const std::string& path) {
  if (path == "-" || path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    size_t n = std::strlen(prefix);
    if (path.compare(0, n, prefix) != 0 || path.size() == n || path.size() > n + 9) continue;
    int fd = 0;
    for (size_t i = n; i < path.size(); i++) {
      if (path[i] < '0' || path[i] > '9') return -1;
      fd = fd * 10 + (path[i] - '0');
    }
    return fcntl(fd, F_GETFD) >= 0 ? fd : -1;
  }
  return -1;
}

// The path a dangling symbolic link finally points at, followed link by link.
bool FollowDanglingLink(std::string path, std::string* out) {
  for (int depth = 0; depth < 40; depth++) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      *out = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      *out = path;
      return true;
    }
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return false;
    std::string next(buf.data(), static_cast<size_t>(n));
    if (next.empty()) {
      errno = ENOENT;
      return false;
    }
    if (next[0] != '/') {
      size_t slash = path.rfind('/');
      if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    }
    path = next;
  }
  errno = ELOOP;
  return false;
}

// A Unix socket at a name is reached by connecting, not by opening.
int ConnectSocket(int folder_fd, const std::string& leaf) {
  std::string path = FdPath(folder_fd) + "/" + leaf;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    int why = errno;
    ::close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

// Gives the file without a name open as fd the name leaf in folder_fd.
bool LinkAnonymous(int fd, int folder_fd, const char* leaf) {
  if (linkat(AT_FDCWD, FdPath(fd).c_str(), folder_fd, leaf, AT_SYMLINK_FOLLOW) == 0) return true;
  // Without /proc the descriptor itself is linked, which needs the right to do so.
  return errno == ENOENT && linkat(fd, "", folder_fd, leaf, AT_EMPTY_PATH) == 0;
}

// Puts the finished file from in the place of to, in one step for anyone who looks. A rename
// over an existing file makes ext4 write the new file's data out at once (to keep it safe
// over a crash), a disk flush for every file replaced; exchanging the two names has no such
// flush and is as atomic: the old file then has the name from and is removed. A folder of
// that name is not replaced. File systems without the exchange get the plain rename.
bool ReplaceName(int folder, const char* from, const char* to) {
  if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) return renameat(folder, from, folder, to) == 0;
  if (errno != EEXIST) return false;
  struct stat st;
  if (fstatat(folder, to, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0)
    return (errno == EINVAL || errno == ENOSYS) && renameat(folder, from, folder, to) == 0;
  if (unlinkat(folder, from, 0) == 0) return true;
  // A folder came under the name meanwhile: it goes back, and the new file goes with from.
  const int why = errno;
  renameat2(folder, from, folder, to, RENAME_EXCHANGE);
  errno = why;
  return false;
}

bool WriteAll(int fd, const char* p, size_t left) {
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

bool AtomicFileWriter::Fail(int number) {
  if (!failed_) error_ = number ? number : EIO;
  failed_ = true;
  return false;
}

bool AtomicFileWriter::Open(const std::string& path) {
  Abandon();
  failed_ = false;
  error_ = 0;
  new_only_ = false;
  target_exists_ = false;
  if (OpenPath(path)) return true;
  Reset();
  return false;
}

bool AtomicFileWriter::OpenNew(const std::string& path) {
  Abandon();
  failed_ = false;
  error_ = 0;
  new_only_ = true;
  target_exists_ = false;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    target_exists_ = true;
    return Fail(EEXIST);
  }
  if (errno != ENOENT) return Fail(errno);
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  leaf_ = slash == std::string::npos ? path : path.substr(slash + 1);
  folder_fd_ = leaf_.empty() ? -1 : ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    Fail(leaf_.empty() ? EISDIR : errno);
    Reset();
    return false;
  }
  own_folder_ = true;
  if (OpenTarget(false)) return true;
  Reset();
  return false;
}

bool AtomicFileWriter::OpenAt(int folder_fd, const std::string& leaf) {
  Abandon();
  failed_ = false;
  error_ = 0;
  folder_fd_ = folder_fd;
  own_folder_ = false;
  leaf_ = leaf;
  sync_replaced_ = false;
  if (OpenTarget(false)) return true;
  Reset();
  return false;
}

bool AtomicFileWriter::OpenPath(const std::string& path) {
  if (path.empty()) return Fail(ENOENT);
  int stream = StandardStream(path);
  if (stream >= 0) return OpenStream(stream, false);

  // A link is followed to the file it names, which is then written like any other.
  std::string real = path;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (::stat(path.c_str(), &st) == 0) {
      if (S_ISREG(st.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) return Fail(errno);
        real = resolved;
        std::free(resolved);
      }
    } else if (errno != ENOENT || !FollowDanglingLink(path, &real)) {
      return Fail(errno);
    }
  }
  size_t slash = real.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : real.substr(0, slash);
  leaf_ = slash == std::string::npos ? real : real.substr(slash + 1);
  if (leaf_.empty()) return Fail(EISDIR);
  folder_fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) return Fail(errno);
  own_folder_ = true;
  return OpenTarget(true);
}

bool AtomicFileWriter::OpenTarget(bool follow) {
  struct stat st;
  if (fstatat(folder_fd_, leaf_.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0) {
    occupied_ = true;
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (S_ISREG(st.st_mode)) {
      exists_ = true;
      target_ = st;
    } else if (follow && !S_ISLNK(st.st_mode)) {
      // A device, a FIFO or a socket takes the bytes as they come.
      int fd = openat(folder_fd_, leaf_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0 && errno == ENXIO && S_ISSOCK(st.st_mode)) fd = ConnectSocket(folder_fd_, leaf_);
      if (fd < 0) return Fail(errno);
      return OpenStream(fd, true);
    }
  } else if (errno != ENOENT) {
    return Fail(errno);
  } else if (!follow && fstatat(folder_fd_, leaf_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    occupied_ = true;
  }

  // A file with other hard links is updated in place, so that they stay joined.
  if (follow && exists_ && target_.st_nlink > 1) return OpenInPlace();
  int fd = openat(folder_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    fd_ = fd;
    anonymous_ = true;
    mode_ = Mode::kReplace;
    return true;
  }
  int why = errno;
  if (why == EOPNOTSUPP || why == EISDIR || why == EINVAL) {
    // No O_TMPFILE on this file system: a named temporary file, known to the signal
    // handlers until it is renamed into place.
    for (int i = 0; i < kNameTries; i++) {
      std::string name = RandomName();
      fd = openat(folder_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
      if (fd >= 0) {
        fd_ = fd;
        temp_name_ = name;
        temp_slot_ = KeepTemporaryName(FdPath(folder_fd_) + "/" + name);
        mode_ = Mode::kReplace;
        return true;
      }
      if (errno != EEXIST) break;
    }
    why = errno;
  }
  // A file we may write in a folder we may not is written in place.
  if (follow && exists_ && (why == EACCES || why == EPERM)) return OpenInPlace();
  return Fail(why);
}

bool AtomicFileWriter::OpenStream(int fd, bool owned) {
  fd_ = fd;
  own_fd_ = owned;
  mode_ = Mode::kStream;
  return true;
}

bool AtomicFileWriter::OpenInPlace() {
  target_fd_ = openat(folder_fd_, leaf_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (target_fd_ < 0) return Fail(errno);
  // The new content is gathered in a file without a name, beside the target when its folder
  // takes one, else in the temporary folder, and copied over the target at Commit.
  int fd = openat(folder_fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::string pattern = folder + "/.glanc-XXXXXX";
      std::vector<char> buf(pattern.begin(), pattern.end());
      buf.push_back('\0');
      fd = mkostemp(buf.data(), O_CLOEXEC);
      if (fd >= 0) ::unlink(buf.data());
    }
  }
  if (fd < 0) return Fail(errno);
  fd_ = fd;
  mode_ = Mode::kInPlace;
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAll(fd_, bytes.data(), bytes.size())) return Fail(errno);
  return true;
}

bool AtomicFileWriter::WritePair(std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + value.size() + 3);
  line.append(key).append("=").append(value).append("\r\n");
  return Write(line);
}

bool AtomicFileWriter::Restart() {
  if (fd_ < 0 || failed_ || mode_ == Mode::kStream) return false;
  if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) return Fail(errno);
  return true;
}

bool AtomicFileWriter::LinkIntoPlace() {
  if (exists_) {
    // The replaced file's owner and group, where we are allowed to give them (root, or a
    // group we belong to), then its mode, which a change of owner may have cut.
    if ((target_.st_uid != geteuid() || target_.st_gid != getegid()) &&
        fchown(fd_, target_.st_uid, target_.st_gid) != 0)
      (void)fchown(fd_, static_cast<uid_t>(-1), target_.st_gid);
    if (fchmod(fd_, target_.st_mode & 07777) != 0) return Fail(errno);
  }
  // Only a replaced file needs the sync: without it a crash soon after the rename could leave
  // an empty file where the old version was.
  if (occupied_ && sync_replaced_ && fsync(fd_) != 0) return Fail(errno);
  if (anonymous_) {
    if (!occupied_) {
      if (LinkAnonymous(fd_, folder_fd_, leaf_.c_str())) return true;
      if (errno != EEXIST) return Fail(errno);
      if (new_only_) {
        target_exists_ = true;
        return Fail(EEXIST);
      }
    }
    // An existing file is replaced in one step: the finished file gets a temporary name and
    // is renamed over it.
    for (int i = 0; i < kNameTries && temp_name_.empty(); i++) {
      std::string name = RandomName();
      if (LinkAnonymous(fd_, folder_fd_, name.c_str())) {
        temp_name_ = name;
        temp_slot_ = KeepTemporaryName(FdPath(folder_fd_) + "/" + name);
      } else if (errno != EEXIST) {
        return Fail(errno);
      }
    }
    if (temp_name_.empty()) return Fail(EEXIST);
  }
  if (new_only_) {
    // Without replacing: a file that appeared meanwhile stays.
    if (renameat2(folder_fd_, temp_name_.c_str(), folder_fd_, leaf_.c_str(), RENAME_NOREPLACE) !=
        0) {
      if (errno == EEXIST) target_exists_ = true;
      if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
      // A file system without the no-replace rename: a hard link is as exclusive.
      if (linkat(folder_fd_, temp_name_.c_str(), folder_fd_, leaf_.c_str(), 0) != 0) {
        target_exists_ = errno == EEXIST;
        return Fail(errno);
      }
      unlinkat(folder_fd_, temp_name_.c_str(), 0);
    }
  } else if (!ReplaceName(folder_fd_, temp_name_.c_str(), leaf_.c_str())) {
    return Fail(errno);
  }
  ForgetTemporaryName(temp_slot_);
  temp_slot_ = -1;
  temp_name_.clear();
  return true;
}

bool AtomicFileWriter::CopyInPlace() {
  const off_t size = lseek(fd_, 0, SEEK_END);
  if (size < 0) return Fail(errno);
  // Room first, so that a full disk fails before the old content is touched.
  if (size > target_.st_size && fallocate(target_fd_, 0, 0, size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return Fail(errno);
  std::vector<char> block(kCopyBlock);
  for (off_t at = 0; at < size;) {
    ssize_t n = pread(fd_, block.data(), block.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : EIO);
    for (ssize_t done = 0; done < n;) {
      ssize_t w = pwrite(target_fd_, block.data() + done, static_cast<size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return Fail(w < 0 ? errno : EIO);
      done += w;
    }
    at += n;
  }
  if (ftruncate(target_fd_, size) != 0 || fsync(target_fd_) != 0) return Fail(errno);
  int closed = ::close(target_fd_);
  target_fd_ = -1;
  if (closed != 0) return Fail(errno);
  return true;
}

bool AtomicFileWriter::Commit() {
  if (mode_ == Mode::kClosed) return false;
  bool ok = !failed_;
  if (ok) {
    switch (mode_) {
      case Mode::kStream:
        if (own_fd_) {
          int closed = ::close(fd_);
          fd_ = -1;
          if (closed != 0) ok = Fail(errno);
        }
        break;
      case Mode::kInPlace:
        ok = CopyInPlace();
        break;
      case Mode::kReplace:
        ok = LinkIntoPlace();
        break;
      case Mode::kClosed:
        break;
    }
  }
  if (ok && fd_ >= 0 && own_fd_) {
    int closed = ::close(fd_);
    fd_ = -1;
    // The content is in place and flushed; a late close error still tells the caller.
    if (closed != 0) ok = Fail(errno);
  }
  Reset();
  return ok;
}

void AtomicFileWriter::Abandon() {
  Reset();
}

void AtomicFileWriter::Reset() {
  if (fd_ >= 0 && own_fd_) ::close(fd_);
  fd_ = -1;
  own_fd_ = true;
  if (!temp_name_.empty()) unlinkat(folder_fd_, temp_name_.c_str(), 0);
  ForgetTemporaryName(temp_slot_);
  temp_slot_ = -1;
  temp_name_.clear();
  if (target_fd_ >= 0) ::close(target_fd_);
  target_fd_ = -1;
  if (own_folder_ && folder_fd_ >= 0) ::close(folder_fd_);
  folder_fd_ = -1;
  own_folder_ = false;
  leaf_.clear();
  anonymous_ = false;
  sync_replaced_ = true;
  exists_ = false;
  occupied_ = false;
  mode_ = Mode::kClosed;
}

bool SyncFileSystem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  return (::close(fd) == 0) && ok;
}

}  // namespace glanc
