/*
 * Lists and decompresses RAR and CAB members by driving libarchive through the two format tables
 * at the end. Opening first parses some flags from the raw bytes, then walks all headers on a
 * handle of its own and drops it. Begin, Read and End share a second handle that only moves
 * forward, with its place kept in the state behind reader.state. Read delivers nothing unless
 * Begin has succeeded, and End makes the closing check. A failure in the data drops the handle, so
 * the next Begin starts from the first header.
 */
#include "archive/libarchive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_limits.h"
#include "archive/read_at.h"
#include "base/byte_cursor.h"

namespace glanc {
namespace {

enum class Flavor { Rar, Cab };

// Made by OpenFlavor, owned through reader.state and freed by LibarchiveClose. A null handle is a
// normal state between members: LibarchiveBegin then starts a new one.
struct LibarchiveState {
  Flavor flavor = Flavor::Rar;
  struct archive* handle = nullptr;
  int64_t next_header = 0;  // index of the header the handle returns next
  bool in_member = false;
  // Bytes of the current member still to hand out, counted down from the size in the listing.
  uint64_t left = 0;
  bool volume = false;  // one volume of a set: a failing member is taken to continue elsewhere
  bool header_encrypted = false;
  bool rar5 = false;
  // Counts the handles started by LibarchiveBegin; the one used for listing is not included.
  int passes = 0;
};

LibarchiveState& State(ArchiveReader& reader) {
  return *static_cast<LibarchiveState*>(reader.state);
}

// The position goes back to 0 together with the handle, because a new handle begins at the first
// header. What was learned about the archive (volume, rar5) stays.
void Drop(LibarchiveState& s) {
  if (s.handle) archive_read_free(s.handle);
  s.handle = nullptr;
  s.in_member = false;
  s.next_header = 0;
}

// libarchive reads from the descriptor's current position, so the rewind must come before the
// open. Freeing the handle does not close the descriptor, which lets one reader start several
// handles in turn.
bool StartHandle(ArchiveReader& reader, LibarchiveState& s) {
  Drop(s);
  if (lseek(reader.fd, 0, SEEK_SET) != 0) return false;
  s.handle = archive_read_new();
  if (!s.handle) return false;
  if (s.flavor == Flavor::Rar) {
    archive_read_support_format_rar(s.handle);
    archive_read_support_format_rar5(s.handle);
  } else {
    archive_read_support_format_cab(s.handle);
  }
  if (archive_read_open_fd(s.handle, reader.fd, 65536) != ARCHIVE_OK) {
    Drop(s);
    return false;
  }
  return true;
}

// RAR5 numbers: 7 bits per byte, low first, the high bit marks a further byte.
uint64_t Vint(ByteCursor& c) {
  // The bytes 0x85 0x01 give 5 + (1 << 7) = 133. At most ten bytes are read; if the tenth still
  // asks for another, the cursor is marked bad, so callers test bad() after a run of fields
  // instead of after each one.
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t b = c.get_u8();
    v |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  c.set_bad();
  return 0;
}

// Reads the archive's main header flags ourselves: libarchive does not say whether an
// archive is one volume of a set, nor always why an encrypted one fails.
void ReadArchiveFlags(ArchiveReader& reader, LibarchiveState& s) {
  uint8_t head[64];
  long n = ReadUpTo(reader.fd, head, sizeof head, 0);
  if (n < 0) return;
  ByteCursor c{head, size_t(n)};
  if (s.flavor == Flavor::Cab) {
    // CFHEADER flags at 30: a previous or a next cabinet.
    c.skip(30);
    uint16_t flags = c.get_le16();
    if (!c.bad()) s.volume = flags & 0x0003;
    return;
  }
  static const uint8_t kRar5[8] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
  static const uint8_t kRar4[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
  if (n >= 8 && std::memcmp(head, kRar5, 8) == 0) {
    s.rar5 = true;
    c.skip(8 + 4);  // signature, header CRC
    Vint(c);        // header size
    uint64_t type = Vint(c);
    // With encrypted headers nothing after this one can be parsed, so the volume flag stays false.
    if (type == 4) {  // archive encryption header
      s.header_encrypted = true;
      return;
    }
    if (type != 1) return;
    uint64_t header_flags = Vint(c);
    // The optional sizes have to be consumed when their bits are set, or the archive flags would
    // be read from the wrong field.
    if (header_flags & 1) Vint(c);  // extra area size
    if (header_flags & 2) Vint(c);  // data size
    uint64_t archive_flags = Vint(c);
    if (!c.bad()) s.volume = archive_flags & 1;
  } else if (n >= 7 && std::memcmp(head, kRar4, 7) == 0) {
    c.skip(7 + 2);  // marker, header CRC
    uint8_t type = c.get_u8();
    uint16_t flags = c.get_le16();
    if (c.bad() || type != 0x73) return;
    s.volume = flags & 0x0001;
    s.header_encrypted = flags & 0x0080;
  }
}

// The names of RAR5 file headers that carry a file encryption record. libarchive skips
// that record without marking the entry, and would hand out the encrypted bytes; the
// headers are walked here instead (their data is skipped, not read).
std::set<std::string> Rar5EncryptedNames(ArchiveReader& reader) {
  constexpr size_t kMaxHeader = 2u << 20;  // the format's own limit
  std::set<std::string> names;
  // Starts just after the 8-byte signature. A header at 8 with a one-byte size field of value 20
  // has its body at 13; with 100 bytes of data the next header is at 13 + 20 + 100 = 133.
  int64_t pos = 8;
  std::vector<uint8_t> body;
  for (size_t headers = 0; headers < ArchiveMemberCap(); headers++) {
    // Four CRC bytes and up to three size bytes, which hold 21 bits of header size. Five is the
    // least that can hold a header's start.
    uint8_t head[7];
    long n = ReadUpTo(reader.fd, head, sizeof head, pos);
    if (n < 5) break;
    ByteCursor c{head, std::min(size_t(n), sizeof head)};
    c.skip(4);  // header CRC
    uint64_t size = Vint(c);
    if (c.bad() || size == 0 || size > kMaxHeader) break;
    int64_t body_at = pos + int64_t(c.tell());
    body.resize(size_t(size));
    if (!ReadAt(reader.fd, body.data(), body.size(), body_at)) break;
    ByteCursor h{body.data(), body.size()};
    uint64_t type = Vint(h);
    uint64_t flags = Vint(h);
    uint64_t extra_size = (flags & 1) ? Vint(h) : 0;
    uint64_t data_size = (flags & 2) ? Vint(h) : 0;
    // These bounds keep the start of the extra area inside the body and the sum for the next
    // position from overflowing.
    if (h.bad() || extra_size > size || data_size > uint64_t(reader.file_size)) break;
    if (type == 2) {
      uint64_t file_flags = Vint(h);
      Vint(h);  // unpacked size
      Vint(h);  // attributes
      // Both optional fields, time and data CRC, are four bytes wide and come before the
      // compression field.
      if (file_flags & 2) h.skip(4);
      if (file_flags & 4) h.skip(4);
      Vint(h);  // compression
      Vint(h);  // host system
      uint64_t name_length = Vint(h);
      std::string_view name = h.bytes(size_t(std::min<uint64_t>(name_length, size)));
      if (h.bad()) break;
      // The extra area is the tail of the header: 30 extra bytes in a body of 100 start at offset
      // 70.
      ByteCursor extra{body.data() + body.size() - extra_size, size_t(extra_size)};
      while (extra.left() > 0 && !extra.bad()) {
        uint64_t record = Vint(extra);
        size_t record_start = extra.tell();
        uint64_t record_type = Vint(extra);
        // A record's size counts from just after the size field itself. With a one-byte size of 10
        // at offset 0, the next record is at 1 + 10 = 11; even a size of 0 moves on past the size
        // byte, so the loop ends.
        if (extra.bad() || record > extra.size() - record_start) break;
        if (record_type == 1) names.insert(std::string(name));
        extra.seek(record_start + size_t(record));
      }
    }
    if (type == 5) break;  // end of archive
    pos = body_at + int64_t(size) + int64_t(data_size);
    if (pos > reader.file_size) break;
  }
  return names;
}

// The error text belongs to the handle, so it is examined before Drop frees it. For one volume of
// a set MultiVolume wins over a CRC error, since a member cut at the volume's end can fail either
// way.
ArchiveError FailedData(LibarchiveState& s) {
  const char* text = s.handle ? archive_error_string(s.handle) : nullptr;
  bool crc = text && std::strstr(text, "CRC");
  Drop(s);
  if (s.volume) return ArchiveError::MultiVolume;
  return crc ? ArchiveError::CrcMismatch : ArchiveError::Corrupt;
}

// The state is attached to the reader before anything can fail, so LibarchiveClose can free it
// after any result. An error in the middle of the walk still counts as success if at least one
// member was listed.
ArchiveError OpenFlavor(ArchiveReader& reader, Flavor flavor) {
  auto* state = new LibarchiveState;
  reader.state = state;
  state->flavor = flavor;
  ReadArchiveFlags(reader, *state);
  if (state->header_encrypted) return ArchiveError::EncryptionUnsupported;
  if (!StartHandle(reader, *state)) return ArchiveError::UnknownArchive;
  std::set<std::string> rar5_encrypted;
  if (flavor == Flavor::Rar && state->rar5) rar5_encrypted = Rar5EncryptedNames(reader);
  // Counts every header, including those left out of the listing for a missing or overlong path.
  // If the second of three is left out, the members have indexes 0 and 2, which is what
  // LibarchiveBegin counts by.
  uint32_t header = 0;
  bool encrypted_failure = false;
  const size_t cap = ArchiveMemberCap();
  while (reader.members.size() < cap) {
    struct archive_entry* entry = nullptr;
    int r = archive_read_next_header(state->handle, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      encrypted_failure = archive_read_has_encrypted_entries(state->handle) > 0;
      break;  // the listing keeps what it has
    }
    const char* path = archive_entry_pathname_utf8(entry);
    if (!path) path = archive_entry_pathname(entry);
    size_t length = path ? std::strlen(path) : 0;
    if (length > 0 && length <= kMaxMemberPathBytes) {
      ArchiveMember m;
      m.index = header;
      m.path.assign(path, length);
      m.size = archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                   ? uint64_t(archive_entry_size(entry))
                   : 0;
      if (archive_entry_mtime_is_set(entry))
        m.time =
            FileTime(archive_entry_mtime(entry)) * 1000000000 + archive_entry_mtime_nsec(entry);
      mode_t type = archive_entry_filetype(entry);
      // A hard link carries the type of a regular file, so it is told apart by its link target.
      if (type == AE_IFDIR)
        m.flags |= kMemberFolder;
      else if (type != AE_IFREG || archive_entry_hardlink(entry))
        m.flags |= kMemberLink;
      // The RAR5 names are matched by path alone, so if one of two members with the same path is
      // encrypted, both are marked.
      if (archive_entry_is_encrypted(entry) || rar5_encrypted.count(m.path))
        m.flags |= kMemberEncrypted;
      reader.members.push_back(std::move(m));
    }
    header++;
    if (archive_read_data_skip(state->handle) != ARCHIVE_OK) break;
  }
  // A full listing is only cut if another header follows: an archive with exactly cap members
  // reaches its end here.
  if (reader.members.size() >= cap) {
    struct archive_entry* entry = nullptr;
    reader.listing_cut = archive_read_next_header(state->handle, &entry) == ARCHIVE_OK;
  }
  Drop(*state);
  if (reader.members.empty())
    return encrypted_failure ? ArchiveError::EncryptionUnsupported : ArchiveError::UnknownArchive;
  return ArchiveError::None;
}

ArchiveError RarOpen(ArchiveReader& reader) {
  return OpenFlavor(reader, Flavor::Rar);
}
ArchiveError CabOpen(ArchiveReader& reader) {
  return OpenFlavor(reader, Flavor::Cab);
}

void LibarchiveClose(ArchiveReader& reader) {
  auto* state = static_cast<LibarchiveState*>(reader.state);
  if (!state) return;
  Drop(*state);
  delete state;
  reader.state = nullptr;
}

ArchiveError LibarchiveBegin(ArchiveReader& reader, const ArchiveMember& member, std::string_view) {
  LibarchiveState& s = State(reader);
  s.in_member = false;
  if (member.flags & kMemberEncrypted) return ArchiveError::EncryptionUnsupported;
  // A handle about to return header 5 can go on to member 7 but not back to 3. Asking for the same
  // member twice also starts again, since next_header is already one past it.
  if (!s.handle || s.next_header > int64_t(member.index)) {
    if (!StartHandle(reader, s)) return ArchiveError::ReadFailed;
    s.passes++;
  }
  for (;;) {
    struct archive_entry* entry = nullptr;
    int r = archive_read_next_header(s.handle, &entry);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return FailedData(s);
    int64_t at = s.next_header++;
    if (at < int64_t(member.index)) continue;  // the next call skips its data
    const char* path = archive_entry_pathname_utf8(entry);
    if (!path) path = archive_entry_pathname(entry);
    // The index alone is not enough: another path here means the archive no longer reads as it was
    // listed, and the data would be given under the wrong name.
    if (!path || member.path != path) {
      Drop(s);
      return ArchiveError::Corrupt;
    }
    // The handle is kept, as it can still move on to later members.
    if (archive_entry_is_data_encrypted(entry)) return ArchiveError::EncryptionUnsupported;
    s.in_member = true;
    s.left = member.size;
    return ArchiveError::None;
  }
}

ArchiveError LibarchiveRead(ArchiveReader& reader, uint8_t* buffer, size_t length,
                            size_t* delivered) {
  *delivered = 0;
  LibarchiveState& s = State(reader);
  if (!s.in_member || !s.handle) return ArchiveError::ReadFailed;
  // Never asks for more than the listed size, so surplus data stays for LibarchiveEnd to find.
  // Once left is 0 the result is None with nothing delivered.
  size_t want = static_cast<size_t>(std::min<uint64_t>(length, s.left));
  if (want == 0) return ArchiveError::None;
  la_ssize_t n = archive_read_data(s.handle, buffer, want);
  if (n < 0) return FailedData(s);
  s.left -= uint64_t(n);
  *delivered = size_t(n);
  return ArchiveError::None;
}

ArchiveError LibarchiveEnd(ArchiveReader& reader) {
  if (!reader.state) return ArchiveError::None;
  LibarchiveState& s = State(reader);
  if (!s.in_member || !s.handle) return ArchiveError::None;
  s.in_member = false;
  // The member's end was not reached, so there is no closing check to make. In a volume the
  // missing rest is taken to lie in another one.
  if (s.left > 0) return s.volume ? ArchiveError::MultiVolume : ArchiveError::None;
  // libarchive checks a member's CRC on the read that reports its end.
  uint8_t probe[256];
  la_ssize_t n = archive_read_data(s.handle, probe, sizeof probe);
  if (n < 0) return FailedData(s);
  if (n > 0) return ArchiveError::Corrupt;  // more data than the header said
  return ArchiveError::None;
}

}  // namespace

// The format is compared before the cast, because another format's state is of a different type.
int LibarchivePasses(const ArchiveReader& reader) {
  if (!reader.state || !reader.format ||
      (reader.format != &kRarFormat && reader.format != &kCabFormat))
    return 0;
  return static_cast<const LibarchiveState*>(reader.state)->passes;
}

int64_t LibarchiveNextMember(const ArchiveReader& reader) {
  if (!reader.state || !reader.format ||
      (reader.format != &kRarFormat && reader.format != &kCabFormat))
    return 0;
  const auto* state = static_cast<const LibarchiveState*>(reader.state);
  return state->handle ? state->next_header : 0;
}

const ArchiveFormat kRarFormat = {
    .kind = ArchiveKind::Rar,
    .name = "RAR",
    .Open = RarOpen,
    .Close = LibarchiveClose,
    .BeginMember = LibarchiveBegin,
    .ReadData = LibarchiveRead,
    .EndMember = LibarchiveEnd,
};

// Differs from RAR only in Open, which sets the flavor that StartHandle and ReadArchiveFlags go
// by.
const ArchiveFormat kCabFormat = {
    .kind = ArchiveKind::Cab,
    .name = "CAB",
    .Open = CabOpen,
    .Close = LibarchiveClose,
    .BeginMember = LibarchiveBegin,
    .ReadData = LibarchiveRead,
    .EndMember = LibarchiveEnd,
};

}  // namespace glanc
