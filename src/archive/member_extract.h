// Writing archive members to disk below a base folder. Every target is formed textually
// from the base and the member path after the safety check of member_path.h; folders on the
// way are made or entered without following a symbolic link, and only regular files and
// folders are ever created. A file is written under a temporary name in its folder and
// renamed into place when it is complete, with the member's time; a member that fails for
// any reason (short data, CRC, a write error, a wrong password) leaves no file behind, nor
// the empty folders made for it.
#pragma once

#include <functional>
#include <string>

#include "archive/archive_reader.h"

namespace glanc {

// Writes the member with that index to base / its member path. The base folder must
// exist; it is the one place where a link is followed (the caller chose it).
ArchiveError ExtractMember(ArchiveReader& reader, uint32_t index, const std::string& base,
                           const PasswordPrompt& prompt);

// Called after each member of ExtractAll with its result.
using ExtractObserver = std::function<void(const ArchiveMember& member, ArchiveError result)>;

// Writes every member in listing order; a member that fails is passed over and the rest
// are still written, except that a password prompt left with Cancel ends the run. True
// when every member was written.
bool ExtractAll(ArchiveReader& reader, const std::string& base, const PasswordPrompt& prompt,
                const ExtractObserver& observer);

}  // namespace glanc
