/*
 * Opens an archive file and carries its members' bytes from the row that decodes them into memory.
 * Opening picks a row by the detected kind and lets its Open list the members; a read looks its
 * member up by index, wraps the destination in a MemberSink and goes through StreamMember. That
 * holds the reader's lock and repeats RunMember while the password is wrong, each attempt passing
 * blocks from ReadData into the space the sink offers. The password and the cancel flag stay on
 * the reader, so an answer given for one member serves the next.
 */
#include "archive/archive_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "archive/archive_limits.h"

namespace glanc {
namespace {

// One attempt at a member with one password.
ArchiveError RunMember(ArchiveReader& reader, const ArchiveMember& member,
                       std::string_view password, MemberSink& sink) {
  const ArchiveFormat& format = *reader.format;
  ArchiveError error = format.BeginMember(reader, member, password);
  if (error != ArchiveError::None) {
    // EndMember follows a failed BeginMember too, so the row can drop whatever it had half set up
    // before another attempt.
    format.EndMember(reader);
    return error;
  }
  uint64_t done = 0;
  while (done < member.size) {
    size_t room = 0;
    uint8_t* space = sink.Space(sink.context, &room);
    if (!space || room == 0) {
      error = ArchiveError::WriteFailed;
      break;
    }
    // Clamped to what the declared size leaves: with size 100 and 60 done, a sink offering 64
    // bytes is filled with 40 at most.
    room = static_cast<size_t>(std::min<uint64_t>(room, member.size - done));
    size_t got = 0;
    error = format.ReadData(reader, space, room, &got);
    // Zero bytes without an error means the data ended early; the size check after EndMember turns
    // that into a failure.
    if (error != ArchiveError::None || got == 0) break;
    if (got > room) {  // a row that overran the room it was given
      error = ArchiveError::Corrupt;
      break;
    }
    if (!sink.Take(sink.context, got)) {
      error = ArchiveError::WriteFailed;
      break;
    }
    done += got;
  }
  // Reached on every way out of the loop, so no member stays begun. A member of size 0 skips the
  // loop and gets its result from here alone.
  ArchiveError end = format.EndMember(reader);
  if (error != ArchiveError::None) return error;
  // A short member whose row knows why (a wrong password, another volume) says so.
  if (done < member.size) return end != ArchiveError::None ? end : ArchiveError::ShortMember;
  return end;
}

struct MemoryTarget {
  uint8_t* data;
  size_t capacity;
  size_t used;
};

uint8_t* MemorySpace(void* context, size_t* room) {
  auto* t = static_cast<MemoryTarget*>(context);
  *room = t->capacity - t->used;
  return t->data + t->used;
}
bool MemoryTake(void* context, size_t count) {
  auto* t = static_cast<MemoryTarget*>(context);
  // Subtracting keeps the test free of overflow, since used stays within capacity.
  if (count > t->capacity - t->used) return false;
  t->used += count;
  return true;
}
bool MemoryRestart(void* context) {
  static_cast<MemoryTarget*>(context)->used = 0;
  return true;
}

// A vector that grows with the bytes that actually arrive, never with the size a header
// declares: a member claiming gigabytes that holds a few bytes costs a few bytes.
struct GrowingTarget {
  std::vector<uint8_t>* out;
  size_t limit;
  size_t used;
  bool no_memory;
};

constexpr size_t kFirstGrowth = size_t(64) << 10;

uint8_t* GrowingSpace(void* context, size_t* room) {
  auto* t = static_cast<GrowingTarget*>(context);
  if (t->used == t->out->size()) {
    if (t->used >= t->limit) return nullptr;
    // Doubles from 64 KiB up to the limit: a member of 100000 bytes gets 65536 first, then
    // min(100000, 131072) = 100000. The resize keeps the bytes already taken.
    const size_t grown = std::min(t->limit, std::max(kFirstGrowth, t->used * 2));
    try {
      t->out->resize(grown);
    } catch (const std::bad_alloc&) {
      t->no_memory = true;
      return nullptr;
    }
  }
  *room = t->out->size() - t->used;
  return t->out->data() + t->used;
}
bool GrowingTake(void* context, size_t count) {
  auto* t = static_cast<GrowingTarget*>(context);
  if (count > t->out->size() - t->used) return false;
  t->used += count;
  return true;
}
bool GrowingRestart(void* context) {
  // The vector keeps its length, so the next attempt overwrites it in place; ReadMember cuts any
  // leftover tail.
  static_cast<GrowingTarget*>(context)->used = 0;
  return true;
}

}  // namespace

ArchiveReader::~ArchiveReader() {
  // The row frees its state while the descriptor is still open.
  if (format) format->Close(*this);
  if (fd >= 0) ::close(fd);
}

ArchiveError OpenArchiveAs(const ArchiveFormat& format, int fd, const std::string& path,
                           std::unique_ptr<ArchiveReader>* out) {
  out->reset();
  auto reader = std::make_unique<ArchiveReader>();
  // From here the reader owns fd, so each early return closes it through the destructor.
  reader->fd = fd;
  reader->path = path;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ArchiveError::CannotOpenFile;
  reader->file_size = st.st_size;
  // Set before Open runs, so that a failed listing still gets the row's Close from the destructor.
  reader->format = &format;
  ArchiveError error = format.Open(*reader);
  if (error != ArchiveError::None) return error;
  *out = std::move(reader);
  return ArchiveError::None;
}

ArchiveError OpenArchive(const std::string& path, std::unique_ptr<ArchiveReader>* out) {
  out->reset();
  // Non-blocking, so that a pipe given as the archive does not wait for a writer; it is
  // refused below as not a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ArchiveError::CannotOpenFile;
  struct stat st;
  // No reader owns fd yet, so the failures in this function close it by hand until OpenArchiveAs
  // takes it over.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ArchiveError::CannotOpenFile;
  }
  ArchiveKind kind = DetectArchiveKind(fd);
  const ArchiveFormat* format = FormatForKind(kind);
  if (!format) {
    ::close(fd);
    switch (kind) {
      case ArchiveKind::AceNoLibrary:
        return ArchiveError::AceUnavailable;
      case ArchiveKind::CabNoLibrary:
        return ArchiveError::CabUnavailable;
      case ArchiveKind::CannotOpen:
        return ArchiveError::CannotOpenFile;
      default:
        return ArchiveError::UnknownArchive;
    }
  }
  return OpenArchiveAs(*format, fd, path, out);
}

const ArchiveMember* FindMember(const ArchiveReader& reader, uint32_t index) {
  // The binary search needs members ascending by index, but gaps are fine: among 0, 2, 5 a search
  // for 3 lands on 5 and yields null.
  auto it = std::lower_bound(reader.members.begin(), reader.members.end(), index,
                             [](const ArchiveMember& m, uint32_t i) { return m.index < i; });
  if (it == reader.members.end() || it->index != index) return nullptr;
  return &*it;
}

ArchiveError StreamMember(ArchiveReader& reader, const ArchiveMember& member,
                          const PasswordPrompt& prompt, MemberSink& sink) {
  // Held across the prompt as well, so other callers wait for the answer, and the prompt must not
  // read from this reader itself.
  std::lock_guard<std::mutex> hold(reader.lock);
  if (!reader.format) return ArchiveError::ReadFailed;
  for (;;) {
    ArchiveError error = RunMember(reader, member, reader.password, sink);
    if (error != ArchiveError::WrongPassword) return error;
    // Only the member's own password check brings the prompt back.
    if (reader.cancelled) return ArchiveError::Cancelled;
    if (!prompt) return error;
    std::string answer;
    switch (prompt(member, answer)) {
      case PasswordAnswer::Ok:
        break;
      case PasswordAnswer::Cancel:
        // Remembered for the whole reader: later members still try the stored password, but a
        // wrong one then ends in Cancelled without a prompt.
        reader.cancelled = true;
        return ArchiveError::Cancelled;
      case PasswordAnswer::Dismissed:
        return ArchiveError::Cancelled;
    }
    reader.password = std::move(answer);
    // The failed attempt may already have delivered bytes, because a wrong password can show up as
    // late as EndMember.
    if (!sink.Restart(sink.context)) return ArchiveError::WriteFailed;
  }
}

ArchiveError ReadMemberInto(ArchiveReader& reader, uint32_t index, uint8_t* buffer, size_t capacity,
                            size_t* size, const PasswordPrompt& prompt) {
  *size = 0;
  const ArchiveMember* member = FindMember(reader, index);
  if (!member) return ArchiveError::NoSuchMember;
  if (member->size > capacity) return ArchiveError::TooLarge;
  // The target is limited to the member's size, not the buffer's, so bytes of the buffer past the
  // member stay untouched.
  MemoryTarget target{buffer, static_cast<size_t>(member->size), 0};
  MemberSink sink{&target, MemorySpace, MemoryTake, MemoryRestart};
  ArchiveError error = StreamMember(reader, *member, prompt, sink);
  if (error == ArchiveError::None) *size = target.used;
  return error;
}

ArchiveError ReadMember(ArchiveReader& reader, uint32_t index, std::vector<uint8_t>* out,
                        const PasswordPrompt& prompt) {
  out->clear();
  const ArchiveMember* member = FindMember(reader, index);
  if (!member) return ArchiveError::NoSuchMember;
  if (member->size > kMaxMemoryMemberBytes) return ArchiveError::TooLarge;
  GrowingTarget target{out, static_cast<size_t>(member->size), 0, false};
  MemberSink sink{&target, GrowingSpace, GrowingTake, GrowingRestart};
  ArchiveError error = StreamMember(reader, *member, prompt, sink);
  // GrowingSpace returns null when memory runs out, which RunMember reports as WriteFailed; the
  // flag restores the real reason.
  if (target.no_memory) error = ArchiveError::TooLarge;
  out->resize(error == ArchiveError::None ? target.used : 0);
  return error;
}

}  // namespace glanc
