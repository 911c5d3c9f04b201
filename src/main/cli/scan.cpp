// glanc scan: lists a folder's rows as the picture list orders them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/settings_file.h"
#include "browse/picture_list.h"
#include "browse/random_order.h"
#include "main/cli.h"

namespace glanc::cli {
namespace {

constexpr const char* kUsage =
    "usage: glanc scan [--recursive] [--sort name|ext|size|date|random] [--desc] FOLDER";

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

// Collects rows into large blocks and writes each with one call.
class BlockWriter {
 public:
  explicit BlockWriter(FILE* out) : out_(out) { buffer_.reserve(kBlock + 4096); }
  ~BlockWriter() { Flush(); }
  void Row(char tag, std::string_view name) {
    buffer_ += tag;
    buffer_ += '\t';
    buffer_ += name;
    buffer_ += '\n';
    if (buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
      failed_ = true;
    buffer_.clear();
  }
  bool Failed() const { return failed_; }

 private:
  static constexpr size_t kBlock = 1 << 16;
  FILE* out_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace

int Scan(int argc, char** argv) {
  bool recursive = false;
  bool descending = false;
  int32_t kind = -1;
  const char* folder = nullptr;
  for (int i = 0; i < argc; i++) {
    std::string_view arg = argv[i];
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
  const Options& options = TheOptions();
  if (kind < 0) {
    kind = static_cast<int32_t>(options.sortOrder & ~kSortDescending);
    descending = descending || (options.sortOrder & kSortDescending);
  }
  SeedRandom(StartupRandomSeed());

  // The list treats an unreadable folder as an empty one; here that is an error.
  int probe = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (probe < 0) return Fail(std::string("cannot open folder ") + folder);
  close(probe);

  PictureList& list = ThePictureList();
  ScanFolder(list, folder, recursive);
  Sort(list, kind, !descending);

  BlockWriter out(stdout);
  const ListLevel& root = list.root;
  for (int32_t i = 0; i < root.ContainerCount(); i++)
    out.Row(root.IsFolderRow(i) ? 'D' : 'A', root.containers[static_cast<size_t>(i)]->name);
  for (const auto& picture : root.pictures) out.Row('P', picture->name);
  out.Flush();
  if (out.Failed() || std::fflush(stdout) != 0) return Fail("cannot write the list");
  return 0;
}

}  // namespace glanc::cli
