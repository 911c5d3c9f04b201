// RAR (RAR 4 and RAR5, CBR) and CAB archives through libarchive, which stands in for the
// UnRAR and cabinet libraries. libarchive does not decrypt RAR: an encrypted member, or an
// archive with encrypted headers, fails at once. A member continued in another volume
// fails too. Members are read forward through one kept handle, so reading them in order
// (and a solid archive) decompresses the archive once; asking for an earlier member
// starts again from the beginning.
#pragma once

#include "archive/archive_reader.h"

namespace glanc {

extern const ArchiveFormat kRarFormat;
extern const ArchiveFormat kCabFormat;

// How many times the reader's kept handle was opened for member reads (tests check that a
// forward walk opens it once).
int LibarchivePasses(const ArchiveReader& reader);

// The index of the member the kept handle reaches next without starting again (0 when no
// handle is kept): a forward walk from there reads the archive once.
int64_t LibarchiveNextMember(const ArchiveReader& reader);

}  // namespace glanc
