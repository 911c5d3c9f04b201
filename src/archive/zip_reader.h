// The ZIP reader of our own, on zlib's raw inflate and CRC-32: single-disk archives,
// stored and deflated members, the traditional PKWARE encryption, members streamed with a
// data descriptor (flag bit 3), and any amount of data in front of the archive (a
// self-extracting stub), which is measured and skipped. The ZIP64 end record and size
// fields are read too: streaming writers ("zip -") put them in even for small archives.
#pragma once

#include <cstdint>

#include "archive/archive_reader.h"

namespace glanc {

// Offset of the end-of-central-directory record of the file open as fd, searched for in
// the last 65,535 bytes (the last occurrence wins; one at offset 0 does not count); 0 when
// there is none. Archive detection uses it too.
int64_t FindZipEndRecord(int fd, int64_t file_size);

// A DOS date (high 16 bits) and time (low 16 bits) as a file time, read as local time as
// ZIP tools write it; 0 when the fields do not form a valid date and time.
FileTime DosTimeToFileTime(uint32_t dos_date_time);

extern const ArchiveFormat kZipFormat;

}  // namespace glanc
