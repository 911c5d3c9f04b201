// glanc extract: every member of an archive written below a folder.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/member_extract.h"
#include "main/cli.h"
#include "main/cli/archive_cli.h"
#include "main/cli/row_text.h"

namespace glanc::cli {

// Status 0 needs both a true result from ExtractAll and a listing that was not cut. Usage, open
// and folder errors return 1 before a member is written.
int Extract(int argc, char** argv) {
  CliPassword password;
  std::vector<const char*> args;
  for (int i = 0; i < argc; i++) {
    // Given last, --password has no value to take, fails this test and is reported below as an
    // unknown option.
    if (!std::strcmp(argv[i], "--password") && i + 1 < argc) {
      password.given = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "glanc extract: unknown option '%s'\n", argv[i]);
      return 1;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: glanc extract [--password P] ARCHIVE DIR\n");
    return 1;
  }

  // Declared before reader, so it is destroyed after it, on each return below as well.
  WorkspaceRelease release;
  std::unique_ptr<ArchiveReader> reader;
  ArchiveError error = OpenArchive(args[0], &reader);
  if (error != ArchiveError::None) {
    std::fprintf(stderr, "glanc extract: %s\n", ArchiveErrorMessage(error).c_str());
    return 1;
  }
  password.Prime(*reader);

  // The destination is made when missing, one level only.
  std::string base = args[1];
  if (mkdir(base.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "glanc extract: cannot create %s\n", base.c_str());
    return 1;
  }
  struct stat st;
  // mkdir also gives EEXIST for a plain file of that name, so this check decides. stat follows
  // links, so a link to a folder is accepted.
  if (stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "glanc extract: %s is not a folder\n", base.c_str());
    return 1;
  }

  bool all = ExtractAll(
      *reader, base, password.Prompt(), [&](const ArchiveMember& m, ArchiveError result) {
        if (result == ArchiveError::None) return;
        std::fprintf(stderr, "glanc extract: passed over %s: %s\n", EscapedName(m.path).c_str(),
                     password.ErrorText(result).c_str());
      });
  // Checked before all, so a cut listing sets the status even when each listed member was written.
  if (reader->listing_cut) return ListingCut("extract");
  return all ? 0 : 1;
}

}  // namespace glanc::cli
