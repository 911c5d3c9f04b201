// The reader table: one row per archive kind, and the detection that picks it.
#include <sys/stat.h>

#include <cstring>

#include "archive/ace.h"
#include "archive/archive_reader.h"
#include "archive/libarchive_reader.h"
#include "archive/read_at.h"
#include "archive/tar_reader.h"
#include "archive/zip_reader.h"

namespace glanc {
namespace {

struct KindRow {
  ArchiveKind kind;
  const ArchiveFormat* format;
};

const KindRow kReaders[] = {
    {ArchiveKind::Zip, &kZipFormat}, {ArchiveKind::Tar, &kTarFormat},
    {ArchiveKind::Rar, &kRarFormat}, {ArchiveKind::Ace, &kAceFormat},
    {ArchiveKind::Cab, &kCabFormat},
};

bool StartsWith(const uint8_t* data, long size, const char* magic, size_t length) {
  return size >= long(length) && std::memcmp(data, magic, length) == 0;
}

}  // namespace

const ArchiveFormat* FormatForKind(ArchiveKind kind) {
  for (const KindRow& row : kReaders)
    if (row.kind == kind) return row.format;
  return nullptr;
}

ArchiveKind DetectArchiveKind(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return ArchiveKind::CannotOpen;
  uint8_t head[kTarBlock];
  long n = ReadUpTo(fd, head, sizeof head, 0);
  if (n < 0) return ArchiveKind::CannotOpen;
  if (n < 8) return ArchiveKind::Unknown;
  // TAR first: a whole header block with a matching checksum is the strictest test.
  if (n == long(kTarBlock) && IsTarHeader(head)) return ArchiveKind::Tar;
  // RAR 1.4, RAR 4 and RAR5 markers.
  if (StartsWith(head, n, "RE~^", 4) || StartsWith(head, n, "Rar!\x1A\x07\x00", 7) ||
      StartsWith(head, n, "Rar!\x1A\x07\x01\x00", 8))
    return ArchiveKind::Rar;
  if (n >= 14 && head[4] == 0 && std::memcmp(head + 7, "**ACE**", 7) == 0)
    return AceLibraryAvailable() ? ArchiveKind::Ace : ArchiveKind::AceNoLibrary;
  if (StartsWith(head, n, "MSCF", 4)) return ArchiveKind::Cab;
  // ZIP last: its end record is searched for from the end of the file.
  if (FindZipEndRecord(fd, st.st_size) > 0) return ArchiveKind::Zip;
  return ArchiveKind::Unknown;
}

}  // namespace glanc
