#include "base/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/path.h"

namespace glanc {

TextFileReader::TextFileReader(size_t capacity) : buffer_(capacity < 2 ? 2 : capacity) {}

TextFileReader::~TextFileReader() {
  Close();
}

bool TextFileReader::Open(const std::string& path) {
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  Adopt(fd);
  return true;
}

void TextFileReader::Adopt(int fd) {
  Close();
  fd_ = fd;
  start_ = end_ = 0;
  eof_ = false;
}

void TextFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  start_ = end_ = 0;
  eof_ = true;
}

// Moves the unread bytes to the front and fills the rest of the buffer.
bool TextFileReader::Refill() {
  if (eof_ || fd_ < 0) return false;
  std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
  end_ -= start_;
  start_ = 0;
  bool got = false;
  while (end_ < buffer_.size()) {
    ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<size_t>(n);
    got = true;
  }
  return got;
}

std::optional<std::string_view> TextFileReader::ReadLine() {
  for (;;) {
    const char* base = buffer_.data();
    for (size_t i = start_; i < end_; i++) {
      char c = base[i];
      if (c != '\n' && c != '\r') continue;
      // A CR that is the last unread byte may be the first half of CR LF: look further
      // unless the file has ended.
      if (c == '\r' && i + 1 == end_ && !eof_) break;
      std::string_view line(base + start_, i - start_);
      size_t next = i + 1;
      if (c == '\r' && next < end_ && base[next] == '\n') next++;
      start_ = next;
      return line;
    }
    size_t unread = end_ - start_;
    if (eof_ || fd_ < 0) {
      if (unread == 0) return std::nullopt;
      std::string_view line(base + start_, unread);
      start_ = end_;
      return line;
    }
    if (unread == buffer_.size()) {
      // A line longer than the buffer: hand it out in pieces, keeping a lone trailing CR
      // for the next call so that CR LF is not split.
      size_t take = base[end_ - 1] == '\r' ? unread - 1 : unread;
      std::string_view line(base + start_, take);
      start_ += take;
      return line;
    }
    Refill();
  }
}

std::optional<std::pair<std::string_view, std::string_view>> TextFileReader::ReadPair() {
  while (auto line = ReadLine()) {
    size_t eq = line->find('=');
    if (eq == std::string_view::npos) continue;
    return std::make_pair(line->substr(0, eq), line->substr(eq + 1));
  }
  return std::nullopt;
}

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

bool AtomicFileWriter::Open(const std::string& path) {
  Abandon();
  new_only_ = false;
  return OpenTemporary(path);
}

bool AtomicFileWriter::OpenNew(const std::string& path) {
  Abandon();
  new_only_ = true;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    target_exists_ = true;
    return false;
  }
  return errno == ENOENT && OpenTemporary(path);
}

bool AtomicFileWriter::OpenTemporary(const std::string& path) {
  path_ = path;
  failed_ = false;
  target_exists_ = false;
  struct stat st;
  mode_ = 0644;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return false;
    mode_ = st.st_mode & 07777;
  }
  auto folder = ParentPart(path);
  std::string name(NamePart(path));
  std::string pattern =
      (folder ? std::string(*folder) + "/" : std::string()) + "." + name + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return false;
  fd_ = fd;
  temp_path_ = buf.data();
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::WritePair(std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + value.size() + 3);
  line.append(key).append("=").append(value).append("\r\n");
  return Write(line);
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && fchmod(fd_, static_cast<mode_t>(mode_)) == 0;
  // Only an existing file needs the sync: without it a crash soon after the rename could
  // leave an empty file where the old version was.
  struct stat st;
  const bool replacing = !new_only_ && ::lstat(path_.c_str(), &st) == 0;
  if (ok && replacing) ok = fsync(fd_) == 0;
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  if (ok) ok = PutInPlace();
  if (!ok) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  return ok;
}

bool AtomicFileWriter::PutInPlace() {
  if (!new_only_) return ::rename(temp_path_.c_str(), path_.c_str()) == 0;
  if (::renameat2(AT_FDCWD, temp_path_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno == EEXIST) {
    target_exists_ = true;
    return false;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link is as exclusive.
  if (::link(temp_path_.c_str(), path_.c_str()) != 0) {
    target_exists_ = errno == EEXIST;
    return false;
  }
  ::unlink(temp_path_.c_str());
  return true;
}

void AtomicFileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

bool SyncFileSystem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  return (::close(fd) == 0) && ok;
}

}  // namespace glanc
