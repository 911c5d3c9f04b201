// One open archive of any kind: its members, listed once when it is opened, and the calls
// that read a member into memory. Each kind is a row of function slots (ZIP, TAR, RAR and
// CAB, ACE); OpenArchive picks the row from the file's first bytes. Writing members to
// disk is in member_extract.h.
//
// A reader serves one call at a time: every member call holds the reader's mutex for the
// whole member, so loaders, thumbnails and extraction may share one reader. Buffers
// belong to the call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_error.h"
#include "base/size_text.h"

namespace glanc {

// The kind of an archive, as detection reports it. The values are the rows of the
// handler table; the ones from 8 on say why there is no row.
enum class ArchiveKind {
  Zip = 0,
  Tar = 1,
  Rar = 2,
  Ace = 3,
  Cab = 4,
  Unknown = 8,        // "Unknown archive file!"
  AceNoLibrary = 10,  // ACE, but no ACE library here
  CabNoLibrary = 11,  // CAB, but no cabinet reader
  CannotOpen = 12,    // the file cannot be opened for reading
};

enum MemberFlags : uint32_t {
  kMemberEncrypted = 1u << 0,
  kMemberFolder = 1u << 1,
  kMemberLink = 1u << 2,  // a symbolic link or other non-regular entry: never written
};

struct ArchiveMember {
  uint32_t index = 0;  // the key the member is asked for by; ascending in listing order
  std::string path;    // as stored, with its own separators
  uint64_t size = 0;   // uncompressed size
  FileTime time = 0;   // last write; 0 when the archive gives none or an invalid one
  uint32_t flags = 0;  // MemberFlags
};

// What the password prompt answers: a password to try, Cancel (no further prompt for this
// archive) or Dismissed (this member fails, the next one may ask again).
enum class PasswordAnswer { Ok, Cancel, Dismissed };
using PasswordPrompt =
    std::function<PasswordAnswer(const ArchiveMember& member, std::string& password)>;

struct ArchiveReader;

// A row of the reader table. The member slots are called under the reader's lock, one
// member at a time: BeginMember, ReadData until it delivers 0 bytes, EndMember.
struct ArchiveFormat {
  ArchiveKind kind;
  const char* name;
  // Lists the members of the archive open as reader.fd into reader.members and keeps
  // what the member calls need in reader.state.
  ArchiveError (*Open)(ArchiveReader& reader);
  // Frees reader.state; safe on a reader whose Open failed half-way, and twice.
  void (*Close)(ArchiveReader& reader);
  // Prepares member for reading; WrongPassword when it is encrypted and password does not
  // fit (an empty one never does).
  ArchiveError (*BeginMember)(ArchiveReader& reader, const ArchiveMember& member,
                              std::string_view password);
  // Delivers up to length bytes of the member begun, never more than its declared size;
  // *delivered = 0 at its end.
  ArchiveError (*ReadData)(ArchiveReader& reader, uint8_t* buffer, size_t length,
                           size_t* delivered);
  // Ends the member begun, checking its CRC when it was read to its end; safe when no
  // member is open. An encrypted member whose data fails the check reports WrongPassword.
  ArchiveError (*EndMember)(ArchiveReader& reader);
};

struct ArchiveReader {
  ArchiveReader() = default;
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  const ArchiveFormat* format = nullptr;
  std::string path;
  int fd = -1;  // owned
  int64_t file_size = 0;
  std::vector<ArchiveMember> members;
  // The archive holds more members than kMaxArchiveMembers: the listing stopped there.
  bool listing_cut = false;
  // The password that last passed, tried first for every encrypted member, and whether
  // the user cancelled the prompt (then no further prompt is shown). Both are guarded by
  // lock once the reader is shared.
  std::string password;
  bool cancelled = false;
  std::mutex lock;
  void* state = nullptr;  // the row's own, freed by format->Close
};

// The kind of the archive open as fd, from its content alone (the position of fd is not
// used). TAR is tried first because its test is the strictest; ZIP last because its end
// record is searched for from the end.
ArchiveKind DetectArchiveKind(int fd);

// The reader row of a readable kind; null for the others.
const ArchiveFormat* FormatForKind(ArchiveKind kind);

// Opens the archive at path, detecting its kind, and lists its members. On failure *out
// is empty and the error says why ("Unknown archive file!" for a file of no readable
// kind, or one whose listing failed).
ArchiveError OpenArchive(const std::string& path, std::unique_ptr<ArchiveReader>* out);
// Opens fd (taken over, closed on failure) with the given row, without detection.
ArchiveError OpenArchiveAs(const ArchiveFormat& format, int fd, const std::string& path,
                           std::unique_ptr<ArchiveReader>* out);

// The member with that index; null when none has it.
const ArchiveMember* FindMember(const ArchiveReader& reader, uint32_t index);

// Reads the whole member into buffer, which holds capacity bytes; *size is the member's
// size on success. TooLarge when it does not fit. The password loop is the one of
// StreamMember.
ArchiveError ReadMemberInto(ArchiveReader& reader, uint32_t index, uint8_t* buffer, size_t capacity,
                            size_t* size, const PasswordPrompt& prompt);
// Reads the whole member into out, which grows with the bytes read (kMaxMemoryMemberBytes at
// most; TooLarge when memory runs out) and ends at the member's size. out keeps its storage
// between calls, so one vector serves many members.
ArchiveError ReadMember(ArchiveReader& reader, uint32_t index, std::vector<uint8_t>* out,
                        const PasswordPrompt& prompt);

// Where a member's bytes go while it is read. Space gives room for the next bytes (at least
// one byte), Take reports how many were written there (false: the write failed), Restart
// drops everything taken (before another password is tried).
struct MemberSink {
  void* context;
  uint8_t* (*Space)(void* context, size_t* room);
  bool (*Take)(void* context, size_t count);
  bool (*Restart)(void* context);
};

// Reads member into sink under the reader's lock. An encrypted member is tried with the
// reader's password first; when that is wrong, prompt asks again (not after a Cancel, and
// never without a prompt) until the member's own password check passes or the prompt is
// left. Any other failure ends the loop at once. Fewer bytes than the declared size fail
// with ShortMember.
ArchiveError StreamMember(ArchiveReader& reader, const ArchiveMember& member,
                          const PasswordPrompt& prompt, MemberSink& sink);

}  // namespace glanc
