/*
 * Repeats pread until the request is filled or the file ends; ReadAt accepts only the full count.
 */
#include "archive/read_at.h"

#include <unistd.h>

#include <cerrno>

namespace glanc {

long ReadUpTo(int fd, void* buffer, size_t size, int64_t offset) {
  if (offset < 0) return -1;
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t n =
        ::pread(fd, p + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    // A signal came before any byte was read, so the same range is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // End of file: with 10 of 512 bytes left this returns 10, which ReadAt turns into false.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

bool ReadAt(int fd, void* buffer, size_t size, int64_t offset) {
  return ReadUpTo(fd, buffer, size, offset) == static_cast<long>(size);
}

}  // namespace glanc
