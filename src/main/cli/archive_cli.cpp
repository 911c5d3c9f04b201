#include "main/cli/archive_cli.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "archive/archive_limits.h"
#include "archive/workspace.h"

namespace glanc::cli {
namespace {

// Reads one line from the terminal on standard input with echo off; none at the end of
// input.
std::optional<std::string> ReadHidden(const std::string& question) {
  std::fprintf(stderr, "%s", question.c_str());
  std::fflush(stderr);
  struct termios saved;
  // Fails when standard input is not a terminal; the echo setting is then left alone.
  bool restore = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (restore) {
    struct termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  bool got = static_cast<bool>(std::getline(std::cin, line));
  if (restore) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // The user's Enter was not echoed, so the line is ended here.
  std::fprintf(stderr, "\n");
  if (!got) return std::nullopt;
  return line;
}

}  // namespace

void CliPassword::Prime(ArchiveReader& reader) const {
  if (given) reader.password = *given;
}

PasswordPrompt CliPassword::Prompt() const {
  return [](const ArchiveMember& member, std::string& password) {
    // Without a terminal nobody can answer, which is reported differently from an empty answer.
    if (!isatty(STDIN_FILENO)) return PasswordAnswer::Dismissed;
    auto answer = ReadHidden("Password for " + member.path + ": ");
    if (!answer || answer->empty()) return PasswordAnswer::Cancel;
    password = std::move(*answer);
    return PasswordAnswer::Ok;
  };
}

std::string CliPassword::ErrorText(ArchiveError error) const {
  if (error == ArchiveError::Cancelled && given)
    return ArchiveErrorText(ArchiveError::WrongPassword);
  return ArchiveErrorMessage(error);
}

WorkspaceRelease::~WorkspaceRelease() {
  ReleaseWorkspace(TheWorkspace());
}

int ListingCut(const char* command) {
  std::fprintf(stderr,
               "glanc %s: the archive holds more than %zu members; only the first %zu were "
               "listed\n",
               command, ArchiveMemberCap(), ArchiveMemberCap());
  return 1;
}

}  // namespace glanc::cli
