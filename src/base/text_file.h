// Buffered reading of text files by lines and key=value pairs, and files written in full
// under a temporary name and put in place only when every write succeeded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glanc {

// Reads lines ended by CR LF, a lone CR or a lone LF. A line longer than the buffer is
// returned in buffer-sized pieces. A read failure counts as the end of the file.
class TextFileReader {
 public:
  explicit TextFileReader(size_t capacity = 4096);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  bool Open(const std::string& path);
  // Reads from an already open descriptor, which the reader then owns.
  void Adopt(int fd);
  void Close();

  // The next line without its line end, valid until the next call; none at the end.
  std::optional<std::string_view> ReadLine();
  // Key and value of the next line that holds '=' (split at the first one); none at the end.
  std::optional<std::pair<std::string_view, std::string_view>> ReadPair();

 private:
  bool Refill();

  int fd_ = -1;
  std::vector<char> buffer_;
  size_t start_ = 0;  // first unread byte
  size_t end_ = 0;    // one past the last unread byte
  bool eof_ = false;
};

// Writes a file as a whole: the bytes go to a temporary file in the target's folder, which
// replaces the target only when every write, the flush and the close succeeded. Whatever
// fails, the old file stays as it was and the temporary file is removed. The bytes are
// synced to the disk before they replace an existing file, so that a crash leaves the old
// version or the new one; a file with no earlier version is renamed into place unsynced
// (whoever writes many, like a batch run, syncs the file system once at the end).
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Writes path, replacing the file there when Commit succeeds.
  bool Open(const std::string& path);
  // Writes path only when no file of that name exists: Open fails when one does, and
  // Commit fails instead of replacing one that appeared meanwhile. TargetExists then holds.
  bool OpenNew(const std::string& path);
  bool Write(std::string_view bytes);
  bool Write(const void* data, size_t size) {
    return Write(std::string_view(static_cast<const char*>(data), size));
  }
  // Writes key, "=", value and CR LF.
  bool WritePair(std::string_view key, std::string_view value);
  // Puts the file in place; false (and nothing changed) when any step failed.
  bool Commit();
  // Drops the temporary file; the target is untouched.
  void Abandon();
  // After OpenNew or its Commit failed: a file of the target's name was there.
  bool TargetExists() const { return target_exists_; }

 private:
  bool OpenTemporary(const std::string& path);
  bool PutInPlace();

  int fd_ = -1;
  bool failed_ = false;
  bool new_only_ = false;
  bool target_exists_ = false;
  std::string path_;
  std::string temp_path_;
  int mode_ = 0644;
};

// Flushes everything written to the file system that holds path (a folder or file) to the
// disk. False when it cannot be opened or the flush fails.
bool SyncFileSystem(const std::string& path);

}  // namespace glanc
