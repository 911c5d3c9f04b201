// ACE archives. Their decompression library does not exist on this platform, so an ACE
// archive is recognised and reported ("UnAceV2.dll is not available") rather than read.
#pragma once

#include "archive/archive_reader.h"

namespace glanc {

// Whether an ACE library can be used; detection reports kind 10 when it cannot.
bool AceLibraryAvailable();

// The row, kept so the table has one per kind; its Open reports the missing library.
extern const ArchiveFormat kAceFormat;

}  // namespace glanc
