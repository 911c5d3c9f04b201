/*
 * Fills the ACE row of the reader table with functions that refuse to open, begin or read, each
 * giving the error for the missing library. Closing and ending a member do nothing, so cleanup
 * after a refusal adds no second error.
 */
#include "archive/ace.h"

namespace glanc {
namespace {

ArchiveError AceOpen(ArchiveReader&) {
  return ArchiveError::AceUnavailable;
}
void AceClose(ArchiveReader&) {}
ArchiveError AceBegin(ArchiveReader&, const ArchiveMember&, std::string_view) {
  return ArchiveError::AceUnavailable;
}
ArchiveError AceRead(ArchiveReader&, uint8_t*, size_t, size_t* delivered) {
  *delivered = 0;
  return ArchiveError::AceUnavailable;
}
ArchiveError AceEnd(ArchiveReader&) {
  return ArchiveError::None;
}

}  // namespace

bool AceLibraryAvailable() {
  return false;
}

const ArchiveFormat kAceFormat = {
    .kind = ArchiveKind::Ace,
    .name = "ACE",
    .Open = AceOpen,
    .Close = AceClose,
    .BeginMember = AceBegin,
    .ReadData = AceRead,
    .EndMember = AceEnd,
};

}  // namespace glanc
