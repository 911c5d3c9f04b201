// glanc scan: lists a folder's rows, or an archive's, as the picture list orders them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/plugin_start.h"
#include "archive/archive_handler.h"
#include "archive/archive_level.h"
#include "archive/workspace.h"
#include "base/path.h"
#include "base/write_buffer.h"
#include "browse/picture_list.h"
#include "browse/random_order.h"
#include "main/cli.h"
#include "main/cli/archive_cli.h"
#include "main/cli/row_text.h"
#include "settings/options.h"
#include "settings/settings_file.h"

namespace glanc::cli {
namespace {

constexpr const char* kUsage =
    "usage: glanc scan [--recursive] [--sort name|ext|size|date|random] [--desc] "
    "[--archive-tree on|off] [-0] FOLDER|ARCHIVE";

// Returns 1 so that a caller can print and leave with the exit status in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "glanc scan: %s\n", message.c_str());
  return 1;
}

struct SortName {
  const char* name;
  int32_t kind;
};
constexpr SortName kSortNames[] = {
    {"name", kSortByName}, {"ext", kSortByExtension}, {"size", kSortBySize},
    {"date", kSortByDate}, {"random", kSortRandom},
};

// The rows of the listing: its kind, a tab, the name; file and member names alike may hold
// control characters, which print escaped.
void PrintLevel(WriteBuffer& out, const ListLevel& level, const RowStyle& rows) {
  auto row = [&](char tag, std::string_view name) {
    out.Put(uint8_t(tag));
    out.Put('\t');
    out.Text(rows.Name(name));
    out.Put(uint8_t(rows.end()));
  };
  for (int32_t i = 0; i < level.ContainerCount(); i++)
    row(level.IsFolderRow(i) ? 'D' : 'A', level.containers[static_cast<size_t>(i)]->name);
  for (const auto& picture : level.pictures) row('P', picture->name);
}

// The archive opened as the list would open it from its folder's row: a root with that one
// row, entered.
bool OpenArchiveRow(PictureList& list, const std::string& path) {
  // When there is no parent part, the folder is "/" for a path that starts with a slash and the
  // current folder otherwise.
  std::optional<std::string_view> folder = ParentPart(path);
  list.folderPath = folder ? std::string(*folder) : (path.starts_with('/') ? "/" : ".");
  std::string_view name = NamePart(path);
  auto row = MakeContainerEntry(name, name, kArchiveContainer);
  if (!row) return false;
  // Selecting row 0 below relies on the list having no containers yet, so that this row gets index
  // 0.
  list.root.containers.push_back(std::move(row));
  return SelectRow(list, kFolderComboLevel, 0) && list.archiveLevel;
}

// Messages are one line: the stored texts break theirs with CR LF.
std::string OneLine(std::string text) {
  // CR and LF each become a space, and the second loop then shrinks runs of spaces to one: "bad
  // file", CR, LF, "retry" ends up as "bad file retry".
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  std::string out;
  for (char c : text)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

}  // namespace

int Scan(int argc, char** argv) {
  bool recursive = false;
  bool descending = false;
  int32_t kind = -1;
  int archiveTree = -1;  // -1: as the settings say
  const char* folder = nullptr;
  RowStyle rows;
  for (int i = 0; i < argc; i++) {
    std::string_view arg = argv[i];
    if (TakeRowOption(arg, &rows)) continue;
    if (arg == "--recursive") {
      recursive = true;
    } else if (arg == "--desc") {
      descending = true;
    } else if (arg == "--sort") {
      if (++i >= argc) return Fail(std::string("--sort needs a kind; ") + kUsage);
      kind = -1;
      for (const SortName& s : kSortNames)
        if (std::string_view(argv[i]) == s.name) kind = s.kind;
      if (kind < 0) return Fail(std::string("unknown sort kind '") + argv[i] + "'");
    } else if (arg == "--archive-tree") {
      if (++i >= argc) return Fail(std::string("--archive-tree needs on or off; ") + kUsage);
      std::string_view value = argv[i];
      if (value != "on" && value != "off")
        return Fail(std::string("--archive-tree takes on or off, not '") + argv[i] + "'");
      archiveTree = value == "on" ? 1 : 0;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      return Fail(std::string("unknown option '") + argv[i] + "'; " + kUsage);
    } else {
      if (arg == "--") {
        if (++i >= argc) break;
      }
      if (folder || i + 1 < argc) return Fail(std::string("one folder expected; ") + kUsage);
      folder = argv[i];
    }
  }
  if (!folder) return Fail(std::string("no folder given; ") + kUsage);

  CreateOptions();
  RecentList recentFolders, recentArchives;
  LoadSettings(recentFolders, recentArchives);  // missing settings keep the defaults
  JoinPluginExtensions(TheOptions().pictureFilter);
  Options& options = TheOptions();
  if (archiveTree == 1) options.generalFlags |= kOptArchiveFolders;
  if (archiveTree == 0) options.generalFlags &= ~kOptArchiveFolders;
  if (kind < 0) {
    kind = static_cast<int32_t>(options.sortOrder & ~kSortDescending);
    descending = descending || (options.sortOrder & kSortDescending);
  }
  SeedRandom(StartupRandomSeed());

  PictureList& list = ThePictureList();
  struct stat st;
  if (::stat(folder, &st) == 0 && S_ISREG(st.st_mode)) {
    WorkspaceLevels archives(TheWorkspace());
    list.archives = &archives;
    Sort(list, kind, !descending);  // recorded for the level about to open
    bool opened = OpenArchiveRow(list, folder);
    int rc = 0;
    if (!opened) {
      rc = Fail(OneLine(list.errorText.empty() ? "Unknown archive file!" : list.errorText));
    } else {
      WriteBuffer out(WriteToFile, stdout);
      PrintLevel(out, *list.archiveLevel, rows);
      if (!out.Flush() || std::fflush(stdout) != 0) rc = Fail("cannot write the list");
      // A listing the cap stopped is not the whole archive: say so, and fail.
      const ArchiveLevel* level = list.archiveStack.empty() ? nullptr : list.archiveStack.back();
      if (rc == 0 && level && level->state.reader && level->state.reader->listing_cut)
        rc = ListingCut("scan");
    }
    Clear(list);
    list.archives = nullptr;
    ReleaseWorkspace(TheWorkspace());
    return rc;
  }

  // The list treats an unreadable folder as an empty one; here that is an error.
  int probe = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (probe < 0) return Fail(std::string("cannot open folder ") + folder);
  close(probe);

  ScanFolder(list, folder, recursive);
  Sort(list, kind, !descending);

  WriteBuffer out(WriteToFile, stdout);
  PrintLevel(out, list.root, rows);
  if (!out.Flush() || std::fflush(stdout) != 0) return Fail("cannot write the list");
  return 0;
}

}  // namespace glanc::cli
