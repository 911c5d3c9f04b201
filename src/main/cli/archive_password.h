// The password source of the archive commands: --password gives the password to try first;
// when it is missing or wrong and standard input is a terminal, the terminal asks (without
// echo) until the password fits or an empty answer cancels.
#pragma once

#include <optional>
#include <string>

#include "archive/archive_reader.h"

namespace glanc::cli {

struct CliPassword {
  std::optional<std::string> given;

  // Puts the given password into the reader, so that it is tried before any prompt.
  void Prime(ArchiveReader& reader) const;
  PasswordPrompt Prompt() const;
  // The text for a failure; a given password that did not fit reads as "Wrong password".
  const char* ErrorText(ArchiveError error) const;
};

}  // namespace glanc::cli
