// The handler rows, on the archive readers. The rows differ in what they list (TAR, CAB and
// ACE leave out members of 7 bytes or less; TAR does not open without a listed member), in
// whether they read into memory, and in how RAR extracts.
#include "archive/archive_handler.h"

#include <sys/stat.h>

#include "archive/ace.h"
#include "archive/extract_archive.h"
#include "archive/libarchive_reader.h"
#include "archive/member_extract.h"
#include "archive/member_path.h"
#include "archive/tar_reader.h"
#include "archive/zip_reader.h"
#include "browse/filter.h"
#include "browse/list_entry.h"

namespace glanc {
namespace {

struct ListRule {
  uint64_t minSize;       // smaller members are not listed
  bool needsMember;       // the open fails when nothing was listed
  bool creationIsMember;  // the member's time is its creation time too
};

bool WorthShowing(const ArchiveMember& m, const ListRule& rule) {
  if (m.flags & (kMemberFolder | kMemberLink)) return false;
  if (m.size < rule.minSize) return false;
  return IsPicture(m.path) || IsArchive(m.path);
}

bool OpenWith(const ArchiveFormat& format, const ListRule& rule, ArchiveState& state, int fd,
              PtrList<PictureEntry>& entries, ArchiveError* error) {
  *error = OpenArchiveAs(format, fd, state.path, &state.reader);
  if (*error != ArchiveError::None) return false;
  for (const ArchiveMember& m : state.reader->members) {
    if (!WorthShowing(m, rule)) continue;
    auto entry = MakePictureEntry(m.path, m.path);
    if (!entry) continue;
    entry->size = m.size;
    entry->memberId = static_cast<int32_t>(m.index);
    entry->modified = m.time;
    if (rule.creationIsMember) entry->created = m.time;
    entries.push_back(std::move(entry));
    state.listed.push_back(m.index);
  }
  if (rule.needsMember && state.listed.empty()) {
    state.reader.reset();
    *error = ArchiveError::UnknownArchive;
    return false;
  }
  return true;
}

bool ZipOpen(ArchiveState& s, int fd, PtrList<PictureEntry>& e, ArchiveError* error) {
  return OpenWith(kZipFormat, {.minSize = 0, .needsMember = false, .creationIsMember = true}, s, fd,
                  e, error);
}
bool TarOpen(ArchiveState& s, int fd, PtrList<PictureEntry>& e, ArchiveError* error) {
  return OpenWith(kTarFormat, {.minSize = 8, .needsMember = true, .creationIsMember = false}, s, fd,
                  e, error);
}
bool RarOpen(ArchiveState& s, int fd, PtrList<PictureEntry>& e, ArchiveError* error) {
  return OpenWith(kRarFormat, {.minSize = 0, .needsMember = false, .creationIsMember = false}, s,
                  fd, e, error);
}
bool CabOpen(ArchiveState& s, int fd, PtrList<PictureEntry>& e, ArchiveError* error) {
  return OpenWith(kCabFormat, {.minSize = 8, .needsMember = false, .creationIsMember = false}, s,
                  fd, e, error);
}
bool AceOpen(ArchiveState& s, int fd, PtrList<PictureEntry>& e, ArchiveError* error) {
  return OpenWith(kAceFormat, {.minSize = 8, .needsMember = false, .creationIsMember = false}, s,
                  fd, e, error);
}

void CloseState(ArchiveState& state) {
  state.reader.reset();
  state.listed.clear();
}

ArchiveError ReadInto(ArchiveState& state, uint32_t index, uint8_t* buffer, size_t capacity,
                      size_t* size, const PasswordPrompt& prompt) {
  if (!state.reader) return ArchiveError::ReadFailed;
  return ReadMemberInto(*state.reader, index, buffer, capacity, size, prompt);
}

ArchiveError WriteOne(ArchiveState& state, uint32_t index, const std::string& folder,
                      const PasswordPrompt& prompt) {
  if (!state.reader) return ArchiveError::ReadFailed;
  return ExtractMember(*state.reader, index, folder, prompt);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// RAR reads forward only, and a solid archive must be decompressed from its start to reach
// a member. So every listed member between where the kept handle stands and the wanted one
// is written too on the way, and a later request for it finds its file: the archive is
// decompressed once however its pictures are visited.
ArchiveError RarWriteOne(ArchiveState& state, uint32_t index, const std::string& folder,
                         const PasswordPrompt& prompt) {
  if (!state.reader) return ArchiveError::ReadFailed;
  ArchiveReader& reader = *state.reader;
  int64_t from;
  {
    std::lock_guard<std::mutex> hold(reader.lock);
    from = LibarchiveNextMember(reader);
  }
  if (from > int64_t(index)) from = 0;  // the walk starts again from the front
  for (uint32_t listed : state.listed) {
    if (listed >= index) break;
    if (int64_t(listed) < from) continue;
    const ArchiveMember* member = FindMember(reader, listed);
    if (!member) continue;
    auto target = MemberTargetPath(folder, member->path);
    if (!target || IsRegularFile(*target)) continue;
    ExtractMember(reader, listed, folder, prompt);  // a member that fails is asked again later
  }
  return ExtractMember(reader, index, folder, prompt);
}

const ArchiveHandler kHandlers[] = {
    {.kind = ArchiveKind::Zip,
     .name = "ZIP",
     .Open = ZipOpen,
     .Close = CloseState,
     .ReadMember = ReadInto,
     .ExtractMember = WriteOne,
     .ExtractAll = StartExtraction},
    {.kind = ArchiveKind::Tar,
     .name = "TAR",
     .Open = TarOpen,
     .Close = CloseState,
     .ReadMember = ReadInto,
     .ExtractMember = WriteOne,
     .ExtractAll = StartExtraction},
    {.kind = ArchiveKind::Rar,
     .name = "RAR",
     .Open = RarOpen,
     .Close = CloseState,
     .ReadMember = nullptr,
     .ExtractMember = RarWriteOne,
     .ExtractAll = StartExtraction},
    {.kind = ArchiveKind::Ace,
     .name = "ACE",
     .Open = AceOpen,
     .Close = CloseState,
     .ReadMember = ReadInto,
     .ExtractMember = WriteOne,
     .ExtractAll = StartExtraction},
    {.kind = ArchiveKind::Cab,
     .name = "CAB",
     .Open = CabOpen,
     .Close = CloseState,
     .ReadMember = nullptr,
     .ExtractMember = WriteOne,
     .ExtractAll = StartExtraction},
};

}  // namespace

ArchiveLevel::~ArchiveLevel() {
  if (handler) handler->Close(state);
}

const ArchiveHandler* HandlerForKind(ArchiveKind kind) {
  for (const ArchiveHandler& row : kHandlers)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace glanc
