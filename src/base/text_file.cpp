#include "base/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "base/path.h"

namespace glanc {

// With a single byte, a held-back CR would fill the buffer and ReadLine would hand out empty
// pieces without advancing; hence at least 2.
TextFileReader::TextFileReader(size_t capacity) : buffer_(capacity < 2 ? 2 : capacity) {}

TextFileReader::~TextFileReader() {
  Close();
}

bool TextFileReader::Open(const std::string& path) {
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Opening a folder for reading succeeds, so without this test it would pass for an empty file.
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
  // The two ranges may overlap, hence memmove. Lines returned earlier point into this buffer, so
  // they are lost here.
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
    // A last line without a line end is still returned, once; the call after it gives none.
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
    // The result is not needed: at the end of the file eof_ is set, and the next round returns
    // what is left.
    Refill();
  }
}

std::optional<std::pair<std::string_view, std::string_view>> TextFileReader::ReadPair() {
  while (auto line = ReadLine()) {
    size_t eq = line->find('=');
    // Lines without '=' are skipped, and "a=b=c" gives "a" and "b=c".
    if (eq == std::string_view::npos) continue;
    return std::make_pair(line->substr(0, eq), line->substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace glanc
