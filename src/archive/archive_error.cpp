/*
 * Turns an archive error into the text shown to the user. The enum value is the index into a fixed
 * table, so a lookup needs no search, and a compile-time check keeps rows and enum aligned. One
 * error, ToolFailed, can also carry a detail string, kept per thread. That detail must be set on
 * the same thread that later composes the message, and it stays until it is set again there.
 */
#include "archive/archive_error.h"

#include <cstddef>

namespace glanc {
namespace {

struct ErrorText {
  ArchiveError error;
  const char* text;
};

// In the order of the enum, so that the table can be checked once at compile time.
constexpr ErrorText kTexts[] = {
    {ArchiveError::None, ""},
    {ArchiveError::CannotOpenFile, "Cannot open file for decoding!"},
    {ArchiveError::UnknownArchive, "Unknown archive file!"},
    {ArchiveError::AceUnavailable, "Cannot open file.\r\nUnAceV2.dll is not available."},
    {ArchiveError::CabUnavailable, "Cannot open file.\r\nCabinet.dll is not available."},
    {ArchiveError::Corrupt, "Archive data is damaged"},
    {ArchiveError::ShortMember, "Member is shorter than its stated size"},
    {ArchiveError::CrcMismatch, "CRC error in member"},
    {ArchiveError::UnsupportedMethod, "Unsupported compression method"},
    {ArchiveError::WrongPassword, "Wrong password"},
    {ArchiveError::Cancelled, "No password given"},
    {ArchiveError::EncryptionUnsupported, "Encrypted members of this archive cannot be read"},
    {ArchiveError::MultiVolume, "Member continues in another volume"},
    {ArchiveError::NoSuchMember, "No such member in the archive"},
    {ArchiveError::TooLarge, "Member is too large"},
    {ArchiveError::UnsafePath, "Member path leaves the target folder"},
    {ArchiveError::NotRegularFile, "Links and special files are not extracted"},
    {ArchiveError::WriteFailed, "Cannot write the extracted file"},
    {ArchiveError::ReadFailed, "Cannot read the archive file"},
    {ArchiveError::ToolFailed, "The archive program failed"},
    {ArchiveError::AceV2Compression, "ACE 2.0 compression is not supported by the installed unace"},
    {ArchiveError::PathTooLong, "Member path is too long for this system"},
};

constexpr bool TableInOrder() {
  for (size_t i = 0; i < sizeof(kTexts) / sizeof(kTexts[0]); i++)
    if (static_cast<size_t>(kTexts[i].error) != i) return false;
  // The loop alone would accept a table that lacks its last rows; this ties the row count to the
  // last enumerator: PathTooLong is 21, so 22 rows. An enumerator added after PathTooLong has to
  // take its place here.
  return static_cast<size_t>(ArchiveError::PathTooLong) + 1 == sizeof(kTexts) / sizeof(kTexts[0]);
}
static_assert(TableInOrder(), "one text per error, in the enum's order");

thread_local std::string t_detail;

}  // namespace

const char* ArchiveErrorText(ArchiveError error) {
  // A negative value becomes a huge size_t, so the single upper bound below covers both ends.
  size_t i = static_cast<size_t>(error);
  return i < sizeof(kTexts) / sizeof(kTexts[0]) ? kTexts[i].text : "Archive error";
}

// Replaces the whole detail; an empty string clears it.
void SetArchiveErrorDetail(std::string text) {
  t_detail = std::move(text);
}

std::string ArchiveErrorMessage(ArchiveError error) {
  std::string text = ArchiveErrorText(error);
  // Other errors ignore a detail left from an earlier failure. With the detail "abc" the result is
  // "The archive program failed: abc".
  if (error == ArchiveError::ToolFailed && !t_detail.empty()) text += ": " + t_detail;
  return text;
}

}  // namespace glanc
