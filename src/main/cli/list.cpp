// glanc list: the members of an archive as its reader lists them.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_limits.h"
#include "archive/archive_reader.h"
#include "base/path.h"
#include "base/text.h"
#include "main/cli.h"
#include "main/cli/archive_cli.h"
#include "main/cli/row_text.h"

namespace glanc::cli {
int List(int argc, char** argv) {
  CliPassword password;
  RowStyle rows;
  bool read = false;
  std::vector<const char*> args;
  for (int i = 0; i < argc; i++) {
    if (!std::strcmp(argv[i], "--password") && i + 1 < argc) {
      password.given = argv[++i];
    } else if (!std::strcmp(argv[i], "--read")) {
      read = true;
    } else if (TakeRowOption(argv[i], &rows)) {
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "glanc list: unknown option '%s'\n", argv[i]);
      return 1;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: glanc list [--password P] [--read] [-0] ARCHIVE\n");
    return 1;
  }

  WorkspaceRelease release;
  std::unique_ptr<ArchiveReader> reader;
  ArchiveError error = OpenArchive(args[0], &reader);
  if (error != ArchiveError::None) {
    std::fprintf(stderr, "glanc list: %s\n", ArchiveErrorMessage(error).c_str());
    return 1;
  }
  password.Prime(*reader);

  for (const ArchiveMember& m : reader->members) {
    // A folder shows with a trailing separator, as ZIP and TAR store it, whatever its kind.
    bool mark = (m.flags & kMemberFolder) && !m.path.empty() && !IsSeparator(m.path.back());
    std::string line = IntText(m.index) + "\t" + IntText(int64_t(m.size)) + "\t" +
                       rows.Name(m.path) + (mark ? "/" : "") + rows.end();
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  // A listing the cap stopped is not the whole archive: say so, and fail.
  const int listed = reader->listing_cut ? ListingCut("list") : 0;
  if (!read) return listed;

  // Every member into one reused block, as the viewer reads members into memory; the block
  // grows with what the members hold, not with what their headers claim.
  std::vector<uint8_t> block;
  PasswordPrompt prompt = password.Prompt();
  int failed = 0;
  for (const ArchiveMember& m : reader->members) {
    if (m.flags & (kMemberFolder | kMemberLink)) continue;
    error = ReadMember(*reader, m.index, &block, prompt);
    if (error == ArchiveError::None) continue;
    failed++;
    std::fprintf(stderr, "glanc list: %s: %s\n", EscapedName(m.path).c_str(),
                 password.ErrorText(error).c_str());
  }
  return failed || listed ? 1 : 0;
}

}  // namespace glanc::cli
