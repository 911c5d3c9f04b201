// Files written as a whole. What is at the target decides how:
// - a regular file or a new name: the bytes go to a file without a name (O_TMPFILE) in the
//   target's folder, which is linked into place only when every write, the flush and the
//   close succeeded (a named temporary file where the file system has no O_TMPFILE); the
//   replaced file's mode, owner and group are kept where we are allowed to;
// - a regular file with more than one hard link, or one in a folder we may not write: the
//   whole new content is first written elsewhere, then copied over the file in place, so
//   links stay joined;
// - a symbolic link: followed, and its target written as above (the link stays);
// - a character device, FIFO or socket, "-" (standard output) and /dev/stdout, /dev/stderr,
//   /dev/fd/N: written directly as the bytes come;
// - a folder: refused (EISDIR).
// The bytes are synced to the disk before they replace an existing file, so that a crash
// leaves the old version or the new one; a file with no earlier version is linked into place
// unsynced (whoever writes many, like a batch run, syncs the file system once at the end).
// Whatever fails before Commit, the old file stays as it was and nothing is left beside it;
// a named temporary file is also removed when SIGINT, SIGTERM or SIGHUP end the program
// (see base/temporary_names.h).
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace glanc {

class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Open(const std::string& path);
  // Writes path only when nothing of that name exists: Open fails when something does, and
  // Commit fails instead of replacing a file that appeared meanwhile. TargetExists then holds.
  bool OpenNew(const std::string& path);
  // The name leaf in the folder open as folder_fd (kept open by the caller until Commit or
  // Abandon), for a file that must stay inside that folder: whatever is at the name (a link,
  // a device, a file with other hard links) is replaced by a new regular file, and nothing is
  // written through the name. A folder at the name is refused. The replaced file is not synced
  // first: this is for extracted members, which the archive still holds.
  bool OpenAt(int folder_fd, const std::string& leaf);
  bool Write(std::string_view bytes);
  bool Write(const void* data, size_t size) {
    return Write(std::string_view(static_cast<const char*>(data), size));
  }
  // Writes key, "=", value and CR LF.
  bool WritePair(std::string_view key, std::string_view value);
  // Forgets what was written so far; false for a direct stream, which cannot be taken back.
  bool Restart();
  // The descriptor the bytes go to (for setting its times before Commit); -1 when closed.
  int descriptor() const { return fd_; }
  // Puts the file in place; false (and nothing changed) when any step failed.
  bool Commit();
  // Drops what was written; the target is untouched (a direct stream keeps what it got).
  void Abandon();
  // The system's error number of the step that failed; 0 when none did.
  int error() const { return error_; }
  // After OpenNew or its Commit failed: something of the target's name was there.
  bool TargetExists() const { return target_exists_; }

 private:
  enum class Mode { kClosed, kReplace, kInPlace, kStream };

  bool Fail(int number);
  bool OpenPath(const std::string& path);
  bool OpenTarget(bool follow);
  bool OpenStream(int fd, bool owned);
  bool OpenInPlace();
  bool LinkIntoPlace();
  bool CopyInPlace();
  void Reset();

  Mode mode_ = Mode::kClosed;
  int fd_ = -1;         // where the bytes go
  bool own_fd_ = true;  // false for standard output, which is not ours to close
  int folder_fd_ = -1;  // the target's folder
  bool own_folder_ = false;
  int target_fd_ = -1;      // in place: the file that Commit updates
  std::string leaf_;        // the target's name in its folder
  std::string temp_name_;   // a named temporary file in the folder, when there is one
  int temp_slot_ = -1;      // its slot in the signal clean-up list
  bool anonymous_ = false;  // fd_ is a file without a name yet
  bool exists_ = false;     // a regular file is at the target (its stat in target_)
  bool occupied_ = false;   // something is at the target's name
  struct stat target_ = {};
  bool new_only_ = false;      // OpenNew: never replace
  bool sync_replaced_ = true;  // false for OpenAt: an extracted member can be extracted again
  bool target_exists_ = false;
  bool failed_ = false;
  int error_ = 0;
};

// Flushes everything written to the file system that holds path (a folder or file) to the
// disk. False when it cannot be opened or the flush fails.
bool SyncFileSystem(const std::string& path);

}  // namespace glanc
