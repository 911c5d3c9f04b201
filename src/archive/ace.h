// ACE archives through the system's unace (Debian's package of the ACE 1.x extractor),
// which stands in for the vendor's ACE library. The listing is unace's verbose listing;
// a member is read from a private folder into which unace extracted the whole archive
// once (unace 1.2 extracts all or nothing), so a solid archive is decompressed once
// however its pictures are visited. What unace wrote is read from that folder without
// following links, and written into place by the callers through the member target rule.
// unace 1.2 cannot unpack ACE 2.0 compression: such members fail, the archive still lists.
#pragma once

#include <optional>
#include <string>

#include "archive/archive_reader.h"

namespace glanc {

// unace's path, looked up on PATH; remembered once found, looked for again while missing
// (or when PATH changes). Detection reports kind 10 when there is none.
std::optional<std::string> AceToolPath();
inline bool AceLibraryAvailable() {
  return AceToolPath().has_value();
}

// Ends the unace runs in progress and refuses new ones until every CancelAceRuns has been
// resumed (at exit, and while the extractions are joined).
void CancelAceRuns();
void ResumeAceRuns();

extern const ArchiveFormat kAceFormat;

}  // namespace glanc
