/*
 * Holds one non-blocking inotify descriptor per watch: arming replaces it, polling drains its
 * queue, closing resets it. Only a count of events is returned, so a caller learns that something
 * changed but not which name.
 */
#include "platform/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace glanc {

void CloseFolderWatch(FolderWatch& watch) {
  if (watch.fd >= 0) close(watch.fd);
  watch.fd = -1;
  watch.wd = -1;
}

bool ArmFolderWatch(FolderWatch& watch, const std::string& folder) {
  CloseFolderWatch(watch);
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return false;
  // Names created, removed and renamed, files written, and the folder itself going away.
  uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  int wd = inotify_add_watch(fd, folder.c_str(), mask);
  if (wd < 0) {
    close(fd);
    return false;
  }
  watch.fd = fd;
  watch.wd = wd;
  return true;
}

int PollFolderWatch(FolderWatch& watch) {
  if (watch.fd < 0) return 0;
  int events = 0;
  alignas(struct inotify_event) char buffer[4096];
  for (;;) {
    ssize_t n = read(watch.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Records vary in length: each header is followed by len bytes of name, so the step is the
    // header's size plus len.
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      // IN_IGNORED only reports that the watch itself was removed.
      if (!(event->mask & IN_IGNORED)) events++;
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
  }
  return events;
}

}  // namespace glanc
