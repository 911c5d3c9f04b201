#include "archive/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "archive/archive_limits.h"
#include "archive/crc32.h"
#include "archive/read_at.h"
#include "archive/zip_crypto.h"
#include "base/byte_cursor.h"

namespace glanc {
namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kMarker32 = 0xFFFFFFFF;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kEncryptionHeaderSize = 12;
constexpr int64_t kEndSearchSpan = 65535;
constexpr size_t kEndSearchStep = 1024;
constexpr size_t kInputBlock = 16384;

constexpr uint16_t kFlagEncrypted = 1u << 0;
constexpr uint16_t kFlagDescriptor = 1u << 3;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr unsigned kHostUnix = 3;

// The central-directory fields a member needs after listing.
struct ZipEntry {
  uint16_t flags;
  uint16_t method;
  uint32_t dos_time;
  uint32_t crc;
  uint64_t compressed;
  uint64_t uncompressed;
  uint64_t local_offset;
  uint16_t name_length;
};

// The member being read; exists between BeginMember and EndMember.
struct ZipMember {
  bool open = false;
  bool encrypted = false;
  uint16_t method = 0;
  uint32_t expected_crc = 0;
  uint32_t crc = 0;
  int64_t data_pos = 0;  // file offset of the next compressed bytes
  uint64_t compressed_left = 0;
  uint64_t uncompressed_left = 0;
  ZipKeys keys;
  z_stream stream{};
  bool stream_ready = false;
  bool stream_end = false;
  std::vector<uint8_t> input;
};

struct ZipState {
  int64_t bytes_before = 0;
  std::vector<ZipEntry> entries;  // by member index
  ZipMember member;
};

ZipState& State(ArchiveReader& reader) {
  return *static_cast<ZipState*>(reader.state);
}

void FreeMember(ZipMember& m) {
  if (m.stream_ready) inflateEnd(&m.stream);
  m.stream_ready = false;
  m.open = false;
  m.input.clear();
  m.input.shrink_to_fit();
}

uint32_t MemberFlagsOf(uint16_t made_by, uint32_t external, uint16_t flags, std::string_view name) {
  uint32_t out = 0;
  if (flags & kFlagEncrypted) out |= kMemberEncrypted;
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) out |= kMemberFolder;
  if ((made_by >> 8) == kHostUnix) {
    // Symbolic links are never written. Other special types only say where the bytes came
    // from ("zip -" records its input pipe): their data is written as a plain file.
    uint32_t type = (external >> 16) & 0170000;
    if (type == 0040000)
      out |= kMemberFolder;
    else if (type == 0120000)
      out |= kMemberLink;
  }
  return out;
}

// The ZIP64 extra field of a header: the 64-bit values of the fields that hold the marker,
// in the order uncompressed size, compressed size, local header offset.
void ReadZip64Extra(std::string_view extra, uint64_t* uncompressed, uint64_t* compressed,
                    uint64_t* offset) {
  ByteCursor c{extra};
  while (c.left() >= 4) {
    uint16_t id = c.get_le16();
    uint16_t size = c.get_le16();
    if (id != kZip64ExtraId) {
      c.skip(size);
      continue;
    }
    ByteCursor f{c.here(), std::min<size_t>(size, c.left())};
    for (uint64_t* field : {uncompressed, compressed, offset}) {
      if (!field || *field != kMarker32) continue;
      uint64_t low = f.get_le32();
      uint64_t high = f.get_le32();
      if (!f.bad()) *field = low | (high << 32);
    }
    return;
  }
}

// Where the central directory ends, its size, offset and entry count. A ZIP64 end record
// with its locator sits between the directory and the classic end record; writers that
// stream ("zip -") add one even when every value fits the classic fields.
struct DirectoryEnd {
  int64_t pos;
  uint64_t entries;
  uint64_t size;
  uint64_t offset;
};

bool ReadDirectoryEnd(ArchiveReader& reader, int64_t end, DirectoryEnd* out) {
  uint8_t record[kEndRecordSize];
  if (!ReadAt(reader.fd, record, sizeof record, end)) return false;
  if (Le16(record + 4) != 0 || Le16(record + 6) != 0) return false;  // one disk only
  *out = DirectoryEnd{end, Le16(record + 8), Le32(record + 12), Le32(record + 16)};
  int64_t locator = end - int64_t(kZip64LocatorSize);
  int64_t zip64 = locator - int64_t(kZip64EndSize);
  uint8_t loc[kZip64LocatorSize], z[kZip64EndSize];
  if (zip64 < 0 || !ReadAt(reader.fd, loc, sizeof loc, locator) ||
      Le32(loc) != kZip64LocatorSignature || !ReadAt(reader.fd, z, sizeof z, zip64) ||
      Le32(z) != kZip64EndSignature)
    return true;
  auto le64 = [](const uint8_t* p) { return uint64_t(Le32(p)) | (uint64_t(Le32(p + 4)) << 32); };
  if (Le32(z + 16) != 0 || Le32(z + 20) != 0) return false;
  *out = DirectoryEnd{zip64, le64(z + 24), le64(z + 40), le64(z + 48)};
  return true;
}

ArchiveError ZipOpen(ArchiveReader& reader) {
  auto* state = new ZipState;
  reader.state = state;
  int64_t end = FindZipEndRecord(reader.fd, reader.file_size);
  if (end <= 0) return ArchiveError::UnknownArchive;
  DirectoryEnd dir;
  if (!ReadDirectoryEnd(reader, end, &dir)) return ArchiveError::UnknownArchive;
  // The directory must lie before its end record; whatever is left in front of the offset
  // it gives is a stub (a self-extractor) that shifts every stored offset. The values are
  // bounded by the file size before they are added.
  if (dir.size > uint64_t(dir.pos) || dir.offset > uint64_t(dir.pos) - dir.size)
    return ArchiveError::UnknownArchive;
  // An archive without entries would have its first header read at the end record itself.
  if (dir.entries == 0 || dir.size > kMaxZipDirectoryBytes) return ArchiveError::UnknownArchive;
  state->bytes_before = dir.pos - int64_t(dir.offset) - int64_t(dir.size);
  const uint64_t cap = ArchiveMemberCap();
  uint64_t count = std::min<uint64_t>(dir.entries, cap);
  reader.listing_cut = dir.entries > cap;

  std::vector<uint8_t> directory(static_cast<size_t>(dir.size));
  if (!ReadAt(reader.fd, directory.data(), directory.size(), dir.pos - int64_t(dir.size)))
    return ArchiveError::ReadFailed;
  ByteCursor c{directory.data(), directory.size()};
  // Every entry needs 46 bytes, so the directory size bounds what is reserved.
  size_t expected = static_cast<size_t>(std::min<uint64_t>(count, dir.size / kCentralHeaderSize));
  state->entries.reserve(expected);
  reader.members.reserve(expected);
  for (uint64_t i = 0; i < count; i++) {
    if (c.left() < kCentralHeaderSize || c.get_le32() != kCentralSignature) break;
    uint16_t made_by = c.get_le16();
    c.skip(2);  // version needed
    ZipEntry e;
    e.flags = c.get_le16();
    e.method = c.get_le16();
    e.dos_time = c.get_le32();
    e.crc = c.get_le32();
    e.compressed = c.get_le32();
    e.uncompressed = c.get_le32();
    e.name_length = c.get_le16();
    uint16_t extra_length = c.get_le16();
    uint16_t comment_length = c.get_le16();
    c.skip(4);  // disk number start, internal attributes
    uint32_t external = c.get_le32();
    e.local_offset = c.get_le32();
    std::string_view name = c.bytes(e.name_length);
    std::string_view extra = c.bytes(extra_length);
    c.skip(comment_length);
    if (c.bad()) break;  // the listing keeps what it has
    ReadZip64Extra(extra, &e.uncompressed, &e.compressed, &e.local_offset);

    name = name.substr(0, name.find('\0'));  // never cut otherwise: two long names stay two
    ArchiveMember m;
    m.index = static_cast<uint32_t>(i);
    m.path.assign(name);
    m.size = e.uncompressed;
    m.time = DosTimeToFileTime(e.dos_time);
    m.flags = MemberFlagsOf(made_by, external, e.flags, name);
    state->entries.push_back(e);
    reader.members.push_back(std::move(m));
  }
  if (reader.members.empty()) return ArchiveError::UnknownArchive;
  return ArchiveError::None;
}

void ZipClose(ArchiveReader& reader) {
  auto* state = static_cast<ZipState*>(reader.state);
  if (!state) return;
  FreeMember(state->member);
  delete state;
  reader.state = nullptr;
}

ArchiveError ZipBegin(ArchiveReader& reader, const ArchiveMember& member,
                      std::string_view password) {
  ZipState& state = State(reader);
  ZipMember& m = state.member;
  FreeMember(m);
  if (member.index >= state.entries.size()) return ArchiveError::NoSuchMember;
  const ZipEntry& e = state.entries[member.index];

  // Offsets and sizes are checked against the file size before they are added, so no sum
  // below can overflow.
  if (e.local_offset > uint64_t(reader.file_size) || e.compressed > uint64_t(reader.file_size))
    return ArchiveError::Corrupt;
  int64_t local = state.bytes_before + int64_t(e.local_offset);
  uint8_t header[kLocalHeaderSize];
  if (local + int64_t(kLocalHeaderSize) > reader.file_size ||
      !ReadAt(reader.fd, header, sizeof header, local) || Le32(header) != kLocalSignature)
    return ArchiveError::Corrupt;
  if (e.method != kMethodStored && e.method != kMethodDeflated)
    return ArchiveError::UnsupportedMethod;
  uint16_t local_flags = Le16(header + 6);
  uint16_t local_extra = Le16(header + 28);
  if (Le16(header + 26) != e.name_length) return ArchiveError::Corrupt;
  int64_t data = local + int64_t(kLocalHeaderSize) + e.name_length + local_extra;
  if (!(local_flags & kFlagDescriptor)) {
    uint64_t compressed = Le32(header + 18), uncompressed = Le32(header + 22);
    if (compressed == kMarker32 || uncompressed == kMarker32) {
      // A local ZIP64 field always holds both sizes.
      compressed = uncompressed = kMarker32;
      std::string extra(local_extra, '\0');
      if (!ReadAt(reader.fd, extra.data(), extra.size(), data - local_extra))
        return ArchiveError::Corrupt;
      ReadZip64Extra(extra, &uncompressed, &compressed, nullptr);
    }
    if (Le32(header + 14) != e.crc || compressed != e.compressed || uncompressed != e.uncompressed)
      return ArchiveError::Corrupt;
  }
  if (data + int64_t(e.compressed) > reader.file_size) return ArchiveError::Corrupt;

  m.encrypted = e.flags & kFlagEncrypted;
  m.method = e.method;
  m.expected_crc = e.crc;
  m.crc = 0;
  m.data_pos = data;
  m.compressed_left = e.compressed;
  m.uncompressed_left = e.uncompressed;
  m.stream_end = false;

  if (m.encrypted) {
    if (password.empty()) return ArchiveError::WrongPassword;
    if (m.compressed_left < kEncryptionHeaderSize) return ArchiveError::Corrupt;
    m.keys = MakeZipKeys(password);
    uint8_t check[kEncryptionHeaderSize];
    if (!ReadAt(reader.fd, check, sizeof check, m.data_pos)) return ArchiveError::ReadFailed;
    DecryptZipBytes(m.keys, check, sizeof check);
    // With a data descriptor the CRC is not known when the header is written, so the
    // check byte is the high byte of the time instead.
    uint8_t expected =
        (e.flags & kFlagDescriptor) ? uint8_t(e.dos_time >> 8) : uint8_t(e.crc >> 24);
    if (check[kEncryptionHeaderSize - 1] != expected) return ArchiveError::WrongPassword;
    m.data_pos += int64_t(kEncryptionHeaderSize);
    m.compressed_left -= kEncryptionHeaderSize;
  }
  if (m.method == kMethodStored) {
    if (m.compressed_left != m.uncompressed_left) return ArchiveError::Corrupt;
  } else {
    m.input.resize(kInputBlock);
    m.stream = z_stream{};
    if (inflateInit2(&m.stream, -MAX_WBITS) != Z_OK) return ArchiveError::ReadFailed;
    m.stream_ready = true;
  }
  m.open = true;
  return ArchiveError::None;
}

ArchiveError ZipRead(ArchiveReader& reader, uint8_t* buffer, size_t length, size_t* delivered) {
  *delivered = 0;
  ZipMember& m = State(reader).member;
  if (!m.open) return ArchiveError::ReadFailed;
  // zlib counts in 32 bits; callers loop anyway.
  size_t want = static_cast<size_t>(std::min<uint64_t>({length, m.uncompressed_left, 1u << 30}));
  if (want == 0) return ArchiveError::None;

  if (m.method == kMethodStored) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(want, m.compressed_left));
    if (n == 0) return ArchiveError::None;
    if (!ReadAt(reader.fd, buffer, n, m.data_pos)) return ArchiveError::ReadFailed;
    if (m.encrypted) DecryptZipBytes(m.keys, buffer, n);
    m.data_pos += int64_t(n);  // n is at most the buffer's size
    m.compressed_left -= n;
    m.crc = Crc32(m.crc, buffer, n);
    m.uncompressed_left -= n;
    *delivered = n;
    return ArchiveError::None;
  }

  z_stream& z = m.stream;
  z.next_out = buffer;
  z.avail_out = static_cast<uInt>(want);
  while (z.avail_out > 0 && !m.stream_end) {
    if (z.avail_in == 0 && m.compressed_left > 0) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(m.compressed_left, m.input.size()));
      if (!ReadAt(reader.fd, m.input.data(), n, m.data_pos)) return ArchiveError::ReadFailed;
      if (m.encrypted) DecryptZipBytes(m.keys, m.input.data(), n);
      m.data_pos += int64_t(n);  // n is at most the input buffer's size
      m.compressed_left -= n;
      z.next_in = m.input.data();
      z.avail_in = static_cast<uInt>(n);
    }
    int result = inflate(&z, Z_SYNC_FLUSH);
    if (result == Z_STREAM_END) {
      m.stream_end = true;
    } else if (result == Z_BUF_ERROR && z.avail_in == 0 && m.compressed_left == 0) {
      break;  // the compressed data ended early: fewer bytes than stated
    } else if (result != Z_OK) {
      // Garbage from a wrong password that happened to pass the check byte looks like
      // damaged data; for an encrypted member it is the password that is reported.
      return m.encrypted ? ArchiveError::WrongPassword : ArchiveError::Corrupt;
    }
  }
  size_t produced = want - z.avail_out;
  m.crc = Crc32(m.crc, buffer, produced);
  m.uncompressed_left -= produced;
  *delivered = produced;
  return ArchiveError::None;
}

ArchiveError ZipEnd(ArchiveReader& reader) {
  if (!reader.state) return ArchiveError::None;
  ZipMember& m = State(reader).member;
  if (!m.open) {
    FreeMember(m);
    return ArchiveError::None;
  }
  ArchiveError result = ArchiveError::None;
  if (m.uncompressed_left == 0 && m.crc != m.expected_crc)
    result = m.encrypted ? ArchiveError::WrongPassword : ArchiveError::CrcMismatch;
  else if (m.uncompressed_left > 0 && m.encrypted)
    result = ArchiveError::WrongPassword;
  FreeMember(m);
  return result;
}

}  // namespace

int64_t FindZipEndRecord(int fd, int64_t file_size) {
  if (file_size < int64_t(kEndRecordSize)) return 0;
  int64_t span = std::min(kEndSearchSpan, file_size);
  uint8_t block[kEndSearchStep + 4];
  // Blocks step backwards from the end and overlap by 4 bytes, so a signature across a
  // block border is seen.
  int64_t stepped = 4;
  while (stepped < span) {
    stepped = std::min<int64_t>(stepped + int64_t(kEndSearchStep), span);
    int64_t start = file_size - stepped;
    size_t length = static_cast<size_t>(std::min<int64_t>(sizeof block, file_size - start));
    if (!ReadAt(fd, block, length, start)) return 0;
    for (size_t i = length - 4 + 1; i-- > 0;) {
      if (Le32(block + i) != kEndSignature) continue;
      int64_t pos = start + int64_t(i);
      // A record that does not fit before the end is a stray signature in the data.
      if (pos > 0 && pos + int64_t(kEndRecordSize) <= file_size) return pos;
    }
  }
  return 0;
}

FileTime DosTimeToFileTime(uint32_t dos) {
  struct tm t {};
  t.tm_year = int((dos >> 25) & 0x7F) + 1980 - 1900;
  t.tm_mon = int((dos >> 21) & 0x0F) - 1;
  t.tm_mday = int((dos >> 16) & 0x1F);
  t.tm_hour = int((dos >> 11) & 0x1F);
  int minute = int((dos >> 5) & 0x3F);
  int second = int(dos & 0x1F) * 2;
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || minute > 59 ||
      second > 59)
    return 0;
  // mktime takes the time-zone lock and walks its rules: listing a large archive calls it
  // once per hour its members were written in, not once per member. Clocks change on the
  // hour, so minutes and seconds add up within one.
  thread_local uint32_t cachedHour = ~0u;
  thread_local time_t cachedStart = 0;
  uint32_t hour = dos >> 11;
  if (hour != cachedHour) {
    t.tm_isdst = -1;
    time_t start = mktime(&t);
    if (start == time_t(-1)) return 0;
    cachedHour = hour;
    cachedStart = start;
  }
  return FileTime(cachedStart + minute * 60 + second) * 1000000000;
}

const ArchiveFormat kZipFormat = {
    .kind = ArchiveKind::Zip,
    .name = "ZIP",
    .Open = ZipOpen,
    .Close = ZipClose,
    .BeginMember = ZipBegin,
    .ReadData = ZipRead,
    .EndMember = ZipEnd,
};

}  // namespace glanc
