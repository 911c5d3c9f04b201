#include "archive/member_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "archive/member_path.h"
#include "base/atomic_file.h"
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
  // The argument is evaluated before the old descriptor is closed, so the folder walk can open a
  // child relative to the very descriptor being replaced.
  void Reset(int f) {
    if (fd >= 0) ::close(fd);
    fd = f;
  }
};

struct FileTarget {
  AtomicFileWriter* writer;
  std::vector<uint8_t> block;
};

uint8_t* FileSpace(void* context, size_t* room) {
  auto* t = static_cast<FileTarget*>(context);
  *room = t->block.size();
  return t->block.data();
}

bool FileTake(void* context, size_t count) {
  auto* t = static_cast<FileTarget*>(context);
  return t->writer->Write(t->block.data(), count);
}

bool FileRestart(void* context) {
  return static_cast<FileTarget*>(context)->writer->Restart();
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

}  // namespace

ArchiveError ExtractMember(ArchiveReader& reader, uint32_t index, const std::string& base,
                           const PasswordPrompt& prompt) {
  const ArchiveMember* member = FindMember(reader, index);
  if (!member) return ArchiveError::NoSuchMember;
  if (member->flags & kMemberLink) return ArchiveError::NotRegularFile;
  bool folder = member->flags & kMemberFolder;
  if (folder && IsBaseFolderPath(member->path)) return ArchiveError::None;  // exists already
  auto parts = SafeMemberParts(member->path);
  if (!parts) return ArchiveError::UnsafePath;
  // What this system cannot name is refused before anything is made for it.
  size_t total = base.size();
  for (std::string_view part : *parts) {
    if (part.size() > NAME_MAX) return ArchiveError::PathTooLong;
    total += part.size() + 1;
  }
  if (total >= PATH_MAX) return ArchiveError::PathTooLong;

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

  // The member is written to a file without a name and linked into place when complete, so an
  // interrupted extraction leaves nothing behind; whatever is at the name is replaced, never
  // written through.
  AtomicFileWriter writer;
  if (!writer.OpenAt(dir.fd, std::string((*parts).back()))) {
    made.Undo();
    return ArchiveError::WriteFailed;
  }
  FileTarget target{&writer, std::vector<uint8_t>(kWriteBlock)};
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
    futimens(writer.descriptor(), times);  // a time that cannot be set does not fail the member
  }
  if (error == ArchiveError::None && !writer.Commit()) error = ArchiveError::WriteFailed;
  if (error != ArchiveError::None) {
    writer.Abandon();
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
    // Both conditions must hold; a Cancelled result without the reader's own flag counts as one
    // failed member.
    if (error == ArchiveError::Cancelled && reader.cancelled) break;
  }
  return all;
}

}  // namespace glanc
