// glanc dups: the duplicate file search of the viewer, printed the way fdupes prints.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/plugin_start.h"
#include "base/text.h"
#include "base/write_buffer.h"
#include "main/cli.h"
#include "settings/filter_text.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "tools/duplicate_compare.h"
#include "tools/duplicate_delete.h"
#include "tools/duplicate_folders.h"
#include "tools/duplicate_scan.h"

namespace glanc::cli {
namespace {

// Has no newline at the end because it is joined to a reason and passed to Fail, which adds one.
constexpr const char* kUsage =
    "usage: glanc dups [--recursive] [--pictures-only] [--delete-dups-keep-first] "
    "[--threads N] FOLDER...";

int Fail(const std::string& message) {
  std::fprintf(stderr, "glanc dups: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Reads the options, checks the folders, searches, prints the groups and only then deletes. Errors
// up to the printing end the run before any file is removed.
int Dups(int argc, char** argv) {
  DuplicateScan scan;
  bool picturesOnly = false;
  bool deleteDuplicates = false;
  unsigned threads = 1;
  std::vector<std::string_view> folders;
  // Turns false at "--", after which a folder may be named "-r" or "--threads".
  bool options = true;
  for (int i = 0; i < argc; i++) {
    std::string_view arg = argv[i];
    if (options && (arg == "--recursive" || arg == "-r")) {
      scan.subfolders = true;
    } else if (options && arg == "--pictures-only") {
      picturesOnly = true;
    } else if (options && arg == "--delete-dups-keep-first") {
      deleteDuplicates = true;
    } else if (options && arg == "--threads") {
      // The index moves on before the test, so --threads as the last argument gives no number and
      // is refused like a bad one.
      std::optional<int32_t> n = ++i < argc ? ParseInt32(argv[i]) : std::nullopt;
      if (!n || *n < 1 || *n > 64) return Fail(std::string("--threads takes 1 to 64; ") + kUsage);
      threads = static_cast<unsigned>(*n);
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return Fail(std::string("unknown option '") + argv[i] + "'; " + kUsage);
    } else {
      folders.push_back(arg);
    }
  }
  if (folders.empty()) return Fail(std::string("no folder given; ") + kUsage);

  std::error_code ec;
  // With the error code a failure yields an empty path instead of an exception.
  const std::string here = std::filesystem::current_path(ec).string();
  // Every folder must open before the search starts, so one mistyped name ends the run instead of
  // being skipped.
  for (std::string_view text : folders) {
    std::string folder = NormalizeFolder(text, here);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return Fail("cannot open folder " + std::string(text));
    if (AddSearchFolder(scan.folders, folder, here) == AddFolderResult::kEmpty)
      return Fail("an empty folder name");
  }
  // Runs after all folders are in, so a parent given after its subfolder is seen as well.
  if (scan.subfolders) DropNestedFolders(scan.folders);
  if (picturesOnly) {
    // The order matters: the options must exist before the settings are loaded into them, and the
    // plug-in extensions join the filter before the lambda below copies it.
    CreateOptions();
    RecentList recentFolders, recentArchives;
    LoadSettings(recentFolders, recentArchives);  // the picture filter of the settings
    JoinPluginExtensions(TheOptions().pictureFilter);
    scan.acceptName = [filter = TheOptions().pictureFilter](std::string_view name) {
      return MatchesFilter(filter, name);
    };
  }

  std::vector<DuplicateFile> candidates, results;
  CollectCandidates(scan, {}, candidates);
  FindDuplicates(std::move(candidates), {.threads = threads}, {}, results);

  // One path a line, a blank line after each group.
  WriteBuffer out(WriteToFile, stdout);
  // A group ends where the next result has another number, so the members of a group must be
  // adjacent. For the groups 1,1,2,2 the blank lines follow the second and fourth paths.
  for (size_t i = 0; i < results.size(); i++) {
    out.Text(results[i].path);
    out.Put('\n');
    if (i + 1 == results.size() || results[i + 1].group != results[i].group) out.Put('\n');
  }
  // Flushed and checked before deleting, so no file is removed when the list of groups could not
  // be written.
  if (!out.Flush() || std::fflush(stdout) != 0) return Fail("cannot write the groups");

  int rc = 0;
  if (deleteDuplicates) {
    // For the groups 1,1,1,2,2 the files at 1, 2 and 4 are deleted, and those at 0 and 3 are kept.
    // A failed deletion is reported and makes the exit status 1, but the loop goes on.
    for (size_t i = 0; i < results.size(); i++) {
      if (i == 0 || results[i - 1].group != results[i].group) continue;  // the first stays
      std::string reason = DeleteDuplicateFile(results[i]);
      if (!reason.empty()) rc = Fail("cannot delete " + results[i].path + ": " + reason);
    }
  }
  return rc;
}

}  // namespace glanc::cli
