#include "archive/tar_reader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_limits.h"
#include "archive/read_at.h"

namespace glanc {
namespace {

// Header fields: offset and width.
constexpr size_t kNameAt = 0, kNameWidth = 100;
constexpr size_t kUidAt = 108, kGidAt = 116, kIdWidth = 8;
constexpr size_t kSizeAt = 124, kSizeWidth = 12;
constexpr size_t kTimeAt = 136, kTimeWidth = 12;
constexpr size_t kSumAt = 148, kSumWidth = 8;
constexpr size_t kTypeAt = 156;
constexpr size_t kMagicAt = 257;
constexpr size_t kPrefixAt = 345, kPrefixWidth = 155;

struct TarEntry {
  int64_t data_offset;
};

struct TarState {
  std::vector<TarEntry> entries;  // by member index
  // The member being read.
  bool open = false;
  int64_t pos = 0;
  uint64_t left = 0;
};

TarState& State(ArchiveReader& reader) {
  return *static_cast<TarState*>(reader.state);
}

int64_t PaddedSize(uint64_t size) {
  return int64_t((size + kTarBlock - 1) / kTarBlock * kTarBlock);
}

// The text of a field up to its first NUL.
std::string_view FieldText(const uint8_t* block, size_t at, size_t width) {
  std::string_view s(reinterpret_cast<const char*>(block + at), width);
  return s.substr(0, s.find('\0'));
}

// A path we list: not empty, within the cap, and free of control characters (which no
// writer puts there and which would break the line-based listing).
// Control characters are allowed: a file name may hold them, and listings print them
// escaped.
bool AcceptablePath(std::string_view path) {
  return !path.empty() && path.size() <= kMaxMemberPathBytes;
}

// Values a pax extended header sets for the member after it.
struct PaxValues {
  std::optional<std::string> path;
  std::optional<uint64_t> size;
  std::optional<int64_t> mtime;
};

std::optional<uint64_t> ParseDecimal(std::string_view s) {
  if (s.empty() || s.size() > 19) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + uint64_t(c - '0');
  }
  return v;
}

// Records "LENGTH KEY=VALUE\n"; a malformed record ends the parse, keeping what came
// before it.
void ParsePax(std::string_view data, PaxValues& out) {
  while (!data.empty()) {
    size_t space = data.find(' ');
    if (space == data.npos) return;
    auto length = ParseDecimal(data.substr(0, space));
    if (!length || *length <= space + 1 || *length > data.size()) return;
    std::string_view record = data.substr(space + 1, size_t(*length) - space - 1);
    data.remove_prefix(size_t(*length));
    if (record.empty() || record.back() != '\n') return;
    record.remove_suffix(1);
    size_t eq = record.find('=');
    if (eq == record.npos) return;
    std::string_view key = record.substr(0, eq), value = record.substr(eq + 1);
    if (key == "path") {
      out.path = std::string(value);
    } else if (key == "size") {
      if (auto v = ParseDecimal(value)) out.size = *v;
    } else if (key == "mtime") {
      // Seconds, perhaps with a fraction, perhaps negative; whole seconds are kept.
      bool negative = !value.empty() && value[0] == '-';
      std::string_view whole = value.substr(negative ? 1 : 0);
      whole = whole.substr(0, whole.find('.'));
      if (auto v = ParseDecimal(whole); v && *v < (uint64_t(1) << 62))
        out.mtime = negative ? -int64_t(*v) : int64_t(*v);
    }
  }
}

ArchiveError TarOpen(ArchiveReader& reader) {
  auto* state = new TarState;
  reader.state = state;
  uint8_t block[kTarBlock];
  int64_t pos = 0;
  PaxValues pending;
  std::optional<std::string> long_name;
  bool drop_next = false;  // an extension header we could not use: its member is unlisted
  const size_t member_cap = ArchiveMemberCap();
  while (reader.members.size() < member_cap) {
    if (pos + int64_t(kTarBlock) > reader.file_size || !ReadAt(reader.fd, block, kTarBlock, pos))
      break;
    if (!IsTarHeader(block)) break;  // also the zero blocks at the end
    uint64_t size = *ParseTarNumber(block + kSizeAt, kSizeWidth);
    char type = static_cast<char>(block[kTypeAt]);
    int64_t data = pos + int64_t(kTarBlock);
    bool regular = type == '0' || type == '\0' || type == '7';
    if (regular && pending.size) size = *pending.size;
    // Links, folders and devices carry no data, whatever their size field says.
    bool has_data = !(type >= '1' && type <= '6');
    if (!has_data) size = 0;
    // Sizes are checked against the file before anything is skipped or kept. A regular
    // member whose data the file cuts is still listed (its header is whole), as the last
    // one: reading it fails as short.
    const bool cut = data > reader.file_size || size > uint64_t(reader.file_size - data);
    if (cut && !regular) break;
    int64_t next = cut ? reader.file_size : data + PaddedSize(size);

    if (type == 'L' || type == 'x') {
      std::vector<char> text;
      size_t cap = type == 'L' ? kMaxMemberPathBytes + 1 : kMaxPaxHeaderBytes;
      if (size > cap) {
        drop_next = true;
      } else {
        text.resize(size_t(size));
        if (!ReadAt(reader.fd, text.data(), text.size(), data)) break;
        std::string_view s(text.data(), text.size());
        if (type == 'L')
          long_name = std::string(s.substr(0, s.find('\0')));
        else
          ParsePax(s, pending);
      }
      pos = next;
      continue;
    }
    if (type == 'g' || type == 'K') {  // global pax values and long link names: not ours
      pos = next;
      continue;
    }

    if (regular && !drop_next) {
      std::string path;
      if (pending.path) {
        path = *pending.path;
      } else if (long_name) {
        path = *long_name;
      } else {
        path = std::string(FieldText(block, kNameAt, kNameWidth));
        // POSIX ustar keeps the leading part of a long path in the prefix field (GNU's
        // magic "ustar  " uses that area for other fields).
        std::string_view magic(reinterpret_cast<const char*>(block + kMagicAt), 6);
        std::string_view prefix = FieldText(block, kPrefixAt, kPrefixWidth);
        if (magic == std::string_view("ustar\0", 6) && !prefix.empty())
          path = std::string(prefix) + "/" + path;
      }
      // An old-style folder entry is a regular type with a trailing slash.
      if (AcceptablePath(path) && path.back() != '/') {
        ArchiveMember m;
        m.index = static_cast<uint32_t>(state->entries.size());
        m.path = std::move(path);
        m.size = size;
        uint64_t stored_time = ParseTarNumber(block + kTimeAt, kTimeWidth).value_or(0);
        int64_t mtime = pending.mtime                       ? *pending.mtime
                        : stored_time < (uint64_t(1) << 62) ? int64_t(stored_time)
                                                            : 0;
        m.time = (mtime > -(int64_t(1) << 33) && mtime < (int64_t(1) << 33))
                     ? FileTime(mtime) * 1000000000
                     : 0;
        state->entries.push_back(TarEntry{data});
        reader.members.push_back(std::move(m));
      }
    }
    if (cut) break;
    pending = PaxValues{};
    long_name.reset();
    drop_next = false;
    pos = next;
  }
  if (reader.members.empty()) return ArchiveError::UnknownArchive;
  // Stopped by the cap with another header waiting: the listing is incomplete.
  if (reader.members.size() >= member_cap && pos + int64_t(kTarBlock) <= reader.file_size &&
      ReadAt(reader.fd, block, kTarBlock, pos) && IsTarHeader(block))
    reader.listing_cut = true;
  return ArchiveError::None;
}

void TarClose(ArchiveReader& reader) {
  delete static_cast<TarState*>(reader.state);
  reader.state = nullptr;
}

ArchiveError TarBegin(ArchiveReader& reader, const ArchiveMember& member, std::string_view) {
  TarState& state = State(reader);
  state.open = false;
  if (member.index >= state.entries.size()) return ArchiveError::NoSuchMember;
  state.pos = state.entries[member.index].data_offset;
  state.left = member.size;
  state.open = true;
  return ArchiveError::None;
}

ArchiveError TarRead(ArchiveReader& reader, uint8_t* buffer, size_t length, size_t* delivered) {
  *delivered = 0;
  TarState& state = State(reader);
  if (!state.open) return ArchiveError::ReadFailed;
  size_t n = static_cast<size_t>(std::min<uint64_t>(length, state.left));
  if (n == 0) return ArchiveError::None;
  long got = ReadUpTo(reader.fd, buffer, n, state.pos);
  if (got < 0) return ArchiveError::ReadFailed;
  state.pos += got;
  state.left -= uint64_t(got);
  *delivered = size_t(got);
  return ArchiveError::None;
}

ArchiveError TarEnd(ArchiveReader& reader) {
  if (reader.state) State(reader).open = false;
  return ArchiveError::None;
}

}  // namespace

std::optional<uint64_t> ParseTarNumber(const uint8_t* field, size_t width) {
  if (width == 0) return std::nullopt;
  if (field[0] == 0x80 || field[0] == 0xFF) {
    // Base-256: big-endian two's complement. Negative values and ones over 63 bits are
    // refused.
    if (field[0] == 0xFF) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = 1; i < width; i++) {
      if (v >> 55) return std::nullopt;
      v = (v << 8) | field[i];
    }
    if (v >> 63) return std::nullopt;
    return v;
  }
  bool all_nul = true;
  for (size_t k = 0; k < width; k++) all_nul = all_nul && field[k] == 0;
  if (all_nul) return std::nullopt;
  // Writers end the digits with NULs, spaces or both ("0012345\0 " for the checksum).
  size_t i = width;
  while (i > 0 && (field[i - 1] == 0 || field[i - 1] == ' ')) i--;
  uint64_t value = 0;
  int shift = 0;
  for (; i > 0; i--) {
    uint8_t c = field[i - 1];
    if (c == ' ') break;
    if (c < '0' || c > '7') return std::nullopt;
    if (shift > 60) return std::nullopt;
    value |= uint64_t(c - '0') << shift;
    shift += 3;
  }
  for (; i > 0; i--)
    if (field[i - 1] != ' ') return std::nullopt;
  return value;
}

bool IsTarHeader(const uint8_t* block) {
  if (!ParseTarNumber(block + kUidAt, kIdWidth) || !ParseTarNumber(block + kGidAt, kIdWidth) ||
      !ParseTarNumber(block + kSizeAt, kSizeWidth) || !ParseTarNumber(block + kTimeAt, kTimeWidth))
    return false;
  auto stored = ParseTarNumber(block + kSumAt, kSumWidth);
  if (!stored) return false;
  // The checksum counts its own field as eight spaces. Old writers summed signed bytes;
  // either sum is accepted.
  uint64_t sum = 8 * uint64_t(' ');
  int64_t signed_sum = 8 * int64_t(' ');
  for (size_t i = 0; i < kTarBlock; i++) {
    if (i >= kSumAt && i < kSumAt + kSumWidth) continue;
    sum += block[i];
    signed_sum += static_cast<int8_t>(block[i]);
  }
  return *stored == sum || int64_t(*stored) == signed_sum;
}

const ArchiveFormat kTarFormat = {
    .kind = ArchiveKind::Tar,
    .name = "TAR",
    .Open = TarOpen,
    .Close = TarClose,
    .BeginMember = TarBegin,
    .ReadData = TarRead,
    .EndMember = TarEnd,
};

}  // namespace glanc
