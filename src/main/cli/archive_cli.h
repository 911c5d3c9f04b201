// What glanc list and glanc extract share: the password source and the printing of member
// paths.
#pragma once

#include <optional>
#include <string>

#include "archive/archive_reader.h"

namespace glanc::cli {

// --password gives the password to try first; when it is missing or wrong and standard
// input is a terminal, the terminal asks (without echo) until the password fits or an
// empty answer cancels.
struct CliPassword {
  std::optional<std::string> given;

  // Puts the given password into the reader, so that it is tried before any prompt.
  void Prime(ArchiveReader& reader) const;
  PasswordPrompt Prompt() const;
  // The text for a failure; a given password that did not fit reads as "Wrong password".
  std::string ErrorText(ArchiveError error) const;
};

// The message of a listing that the member cap stopped; returns 1 (the command fails).
int ListingCut(const char* command);

// Releases the archive workspace when the command ends: an archive read through a program
// (ACE) unpacks into a private folder of the workspace. Declared before the reader, so that
// the reader closes first.
struct WorkspaceRelease {
  WorkspaceRelease() = default;
  ~WorkspaceRelease();
  WorkspaceRelease(const WorkspaceRelease&) = delete;
  WorkspaceRelease& operator=(const WorkspaceRelease&) = delete;
};

}  // namespace glanc::cli
