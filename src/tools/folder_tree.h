// The directory tree's model without a window: the Linux namespace as its top items (Home,
// Desktop and Pictures from the XDG folders, the file system "/", the mounted volumes), each
// folder's sub-folders listed when it is first expanded, the rows as they are drawn, and the
// walk that expands the tree down to a folder and selects it. The levels opened inside an
// archive of the browsed folder (the archive, folders inside it, archives inside it) hang
// below the folder as nodes of their own while they are open. Whether a folder has
// sub-folders at all is asked on a worker (HasSubfolder); the answers come back with the
// generation of the tree they were asked for, so a Refresh that came since drops them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glanc {

enum class FolderKind : uint8_t {
  kHome,
  kDesktop,
  kPictures,
  kRoot,
  kVolume,
  kFolder,
  kArchive,        // an opened archive
  kArchiveFolder,  // a folder inside an opened archive
};

struct FolderNode {
  std::string name;  // what the row shows
  std::string path;  // absolute, without a trailing separator ("/" for the root)
  FolderKind kind = FolderKind::kFolder;
  FolderNode* parent = nullptr;
  std::vector<std::unique_ptr<FolderNode>> children;
  bool filled = false;    // children listed
  bool expanded = false;  // children shown
  // Whether the folder has sub-folders: -1 not known yet, 0 none, 1 some.
  int8_t hasChildren = -1;
  bool link = false;  // a symbolic link to a folder
  dev_t device = 0;   // of the folder itself (a link's target)
  ino_t inode = 0;
  // Levels inside an archive: 1 for the archive opened from the folder, 2 for the level
  // below it, ...; 0 for folders of the file system.
  int archiveDepth = 0;
};

// A level open below the browsed folder, outermost first.
struct ArchiveStep {
  std::string name;
  bool archive = false;  // an archive (else a folder inside one)
};

// True when folder holds at least one sub-folder (a link to a folder counts): the listing
// stops at the first one found and asks the file system only for entries whose type the
// listing does not give.
bool HasSubfolder(const std::string& folder);

// The mount points of /proc/self/mountinfo (or text in its format) where volumes show up:
// under /media, /run/media and /mnt, in the file's order.
std::vector<std::string> VolumeMounts(std::string_view mountinfo);
std::vector<std::string> CurrentVolumeMounts();

struct FolderRow {
  FolderNode* node = nullptr;
  int depth = 0;
};

class FolderTree {
 public:
  // The top items again (a Refresh): the generation is raised, every node goes. Folders that
  // do not exist are left out; home, desktop and pictures are given by the caller so tests
  // can use folders of their own.
  void Reset(const std::string& home, const std::string& desktop, const std::string& pictures,
             const std::vector<std::string>& volumes);
  uint32_t generation() const { return generation_; }
  // The mounted volumes changed: the top items of volumes no longer mounted go (with what
  // was listed below them), new ones are added after the others; the rest stays as it is.
  // True when the top items changed.
  bool SetVolumes(const std::vector<std::string>& volumes);
  const std::vector<std::unique_ptr<FolderNode>>& roots() const { return roots_; }

  // Lists node's sub-folders (sorted by name, ignoring case) when not done yet. A link whose
  // target is the node itself or one of its ancestors gets no children: it is never followed
  // into a loop.
  void Fill(FolderNode& node);
  void Expand(FolderNode& node, bool expanded);
  // The rows in drawing order: the top items, and the children of every expanded node.
  std::vector<FolderRow> Rows() const;
  // Expands the tree down to folder and returns its node: from the top item whose path is
  // the longest that holds folder (Home before "/" for a folder in the home). Null when
  // folder is not absolute or a part of it cannot be found.
  FolderNode* Reveal(std::string_view folder);
  // The node of a path among those listed so far; null when none.
  FolderNode* Find(std::string_view path) const;
  // The worker's answer for path (generation: the tree's when it was asked); false when it
  // is stale or the node went.
  bool SetHasChildren(uint32_t generation, std::string_view path, bool has);
  // The worker's answers for a list of paths at once (a folder like /tmp has thousands of
  // sub-folders: each is found through one index, not by a walk of its own); the number
  // taken.
  int SetHasChildren(uint32_t generation, const std::vector<std::pair<std::string, bool>>& answers);
  // Paths whose sub-folder test is still to be done, among the rows.
  std::vector<std::string> Untested() const;

  // Expands the tree down to folder and hangs steps below it, each expanded into the next;
  // the steps shown before go first. Returns the deepest node (folder's own for no steps);
  // null when folder cannot be revealed (no steps are shown then).
  FolderNode* ShowArchiveLevels(std::string_view folder, const std::vector<ArchiveStep>& steps);
  // The node whose children the steps hang among; null when none are shown.
  const FolderNode* archiveHolder() const { return archiveHolder_; }

 private:
  void DropArchiveLevels();

  std::vector<std::unique_ptr<FolderNode>> roots_;
  FolderNode* archiveHolder_ = nullptr;
  uint32_t generation_ = 0;
};

}  // namespace glanc
