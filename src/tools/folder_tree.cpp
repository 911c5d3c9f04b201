/*
 * Keeps a tree of folders whose children are read from disk only when a node is first filled.
 * Reset lays the roots, Expand and Reveal call Fill as they need it, and Rows flattens the
 * expanded part. Untested gives the paths whose child state is still unknown, and SetHasChildren
 * takes the answers, refusing those that carry a generation from before the last Reset. Archive
 * levels have no folder on disk: ShowArchiveLevels hangs one chain of them under a folder, and
 * archiveHolder_ remembers that folder so that DropArchiveLevels can remove the chain.
 */
#include "tools/folder_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "base/path.h"
#include "base/text.h"
#include "base/text_file.h"

namespace glanc {
namespace {

struct DirCloser {
  void operator()(DIR* d) const {
    if (d) ::closedir(d);
  }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool Skipped(const char* name) {
  // Hidden folders stay hidden, as the file managers show them.
  return name[0] == '.';
}

// Whether entry of folder is a folder; *link tells whether it is a link to one.
bool EntryIsFolder(const std::string& folder, const dirent* entry, bool* link) {
  *link = false;
  // The type in the entry usually settles it without a stat; only links and DT_UNKNOWN entries
  // cost one.
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
  std::string path = JoinPath(folder, entry->d_name);
  struct stat st;
  if (entry->d_type == DT_UNKNOWN) {
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode)) return false;
  }
  *link = true;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Unescape(std::string_view field) {
  // mountinfo writes space, tab, newline and backslash as \ and three octal digits.
  std::string out;
  for (size_t i = 0; i < field.size(); i++) {
    // "My\040Disk" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three octal digits
    // after it is kept as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      std::string_view digits = field.substr(i + 1, 3);
      if (digits.size() == 3 &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// Compares whole path parts: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab". The size test comes
// first so that path[folder.size()] exists.
bool Holds(std::string_view folder, std::string_view path) {
  if (folder == "/") return !path.empty() && path[0] == '/';
  return path == folder ||
         (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

std::unique_ptr<FolderNode> MakeNode(std::string name, std::string path, FolderKind kind,
                                     FolderNode* parent) {
  auto node = std::make_unique<FolderNode>();
  node->name = std::move(name);
  node->path = std::move(path);
  node->kind = kind;
  node->parent = parent;
  // stat follows links, so a link's node carries the identity of its target, which Fill compares
  // with the folders above.
  struct stat st;
  if (::stat(node->path.c_str(), &st) == 0) {
    node->device = st.st_dev;
    node->inode = st.st_ino;
  }
  return node;
}

void CollectRows(const std::vector<std::unique_ptr<FolderNode>>& nodes, int depth,
                 std::vector<FolderRow>& rows) {
  for (const auto& node : nodes) {
    rows.push_back({node.get(), depth});
    if (node->expanded) CollectRows(node->children, depth + 1, rows);
  }
}

// Searches loaded nodes only and reads nothing from disk. A branch that holds the path but lacks
// the node does not end the search, since roots can overlap: "/" and "/home/u" both hold
// "/home/u/x".
FolderNode* FindIn(const std::vector<std::unique_ptr<FolderNode>>& nodes, std::string_view path) {
  for (const auto& node : nodes) {
    if (node->path == path) return node.get();
    if (Holds(node->path, path))
      if (FolderNode* found = FindIn(node->children, path)) return found;
  }
  return nullptr;
}

}  // namespace

bool HasSubfolder(const std::string& folder) {
  DirHandle dir(::opendir(folder.c_str()));
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (Skipped(entry->d_name)) continue;
    bool link = false;
    if (EntryIsFolder(folder, entry, &link)) return true;
  }
  return false;
}

std::vector<std::string> VolumeMounts(std::string_view mountinfo) {
  std::vector<std::string> mounts;
  size_t start = 0;
  while (start < mountinfo.size()) {
    size_t end = mountinfo.find('\n', start);
    if (end == std::string_view::npos) end = mountinfo.size();
    std::string_view line = mountinfo.substr(start, end - start);
    start = end + 1;
    // Fields: id, parent, major:minor, root, mount point, ...
    size_t at = 0;
    std::string_view field;
    // The fifth pass leaves the mount point in field. On a line with fewer fields at stops at the
    // end and field becomes empty, which no base below matches.
    for (int k = 0; k < 5; k++) {
      size_t space = line.find(' ', at);
      field =
          line.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
      at = space == std::string_view::npos ? line.size() : space + 1;
    }
    std::string point = Unescape(field);
    for (std::string_view base : {"/media/", "/run/media/", "/mnt/"}) {
      if (!point.starts_with(base) || point.size() == base.size()) continue;
      // /run/media/<user> holds that user's volumes; it is none itself.
      std::string_view rest = std::string_view(point).substr(base.size());
      // "/run/media/ann" leaves "ann" without a slash and is passed over; "/run/media/ann/usb" is
      // listed. Under the other two bases one part is enough.
      bool userFolder = base == "/run/media/" && rest.find('/') == std::string_view::npos;
      if (!userFolder && std::find(mounts.begin(), mounts.end(), point) == mounts.end())
        mounts.push_back(point);
      break;
    }
  }
  return mounts;
}

std::vector<std::string> CurrentVolumeMounts() {
  TextFileReader reader(1 << 16);
  if (!reader.Open("/proc/self/mountinfo")) return {};
  std::string text;
  while (auto line = reader.ReadLine()) {
    text += *line;
    text += '\n';
  }
  return VolumeMounts(text);
}

void FolderTree::Reset(const std::string& home, const std::string& desktop,
                       const std::string& pictures, const std::vector<std::string>& volumes) {
  generation_++;
  // The holder is a node of the tree freed on the next line, as is every FolderNode pointer handed
  // out before.
  archiveHolder_ = nullptr;
  roots_.clear();
  // A path is listed once, under the first kind that claims it, so the order of the calls below
  // matters: a pictures folder equal to home adds no second root.
  auto add = [&](const std::string& name, const std::string& path, FolderKind kind) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    for (const auto& root : roots_)
      if (root->path == path) return;
    roots_.push_back(MakeNode(name, path, kind, nullptr));
  };
  add("Home", home, FolderKind::kHome);
  add("Desktop", desktop, FolderKind::kDesktop);
  add("Pictures", pictures, FolderKind::kPictures);
  add("/", "/", FolderKind::kRoot);
  for (const std::string& volume : volumes) {
    std::string_view name = NamePart(volume);
    add(std::string(name.empty() ? volume : name), volume, FolderKind::kVolume);
  }
}

bool FolderTree::SetVolumes(const std::vector<std::string>& volumes) {
  bool changed = false;
  for (size_t i = roots_.size(); i-- > 0;) {
    FolderNode* root = roots_[i].get();
    if (root->kind != FolderKind::kVolume ||
        std::find(volumes.begin(), volumes.end(), root->path) != volumes.end())
      continue;
    // If the archive chain hangs anywhere below this root, its holder is freed by the erase, so
    // the pointer must be cleared first.
    for (const FolderNode* up = archiveHolder_; up; up = up->parent)
      if (up == root) archiveHolder_ = nullptr;
    roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(i));
    changed = true;
  }
  for (const std::string& volume : volumes) {
    bool shown = std::any_of(roots_.begin(), roots_.end(),
                             [&](const auto& root) { return root->path == volume; });
    struct stat st;
    if (shown || ::stat(volume.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    std::string_view name = NamePart(volume);
    roots_.push_back(
        MakeNode(std::string(name.empty() ? volume : name), volume, FolderKind::kVolume, nullptr));
    changed = true;
  }
  return changed;
}

void FolderTree::Fill(FolderNode& node) {
  if (node.filled) return;
  // Stays set even when the folder cannot be opened, so the node is not read again; from here on
  // SetHasChildren leaves it alone too.
  node.filled = true;
  node.children.clear();
  if (node.link) {
    // A link back to the folder itself or to one above it would go round for ever.
    for (const FolderNode* up = node.parent; up; up = up->parent)
      if (up->device == node.device && up->inode == node.inode) {
        node.hasChildren = 0;
        return;
      }
  }
  DirHandle dir(::opendir(node.path.c_str()));
  if (!dir) {
    node.hasChildren = 0;
    return;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    if (Skipped(entry->d_name)) continue;
    bool link = false;
    if (!EntryIsFolder(node.path, entry, &link)) continue;
    auto child =
        MakeNode(entry->d_name, JoinPath(node.path, entry->d_name), FolderKind::kFolder, &node);
    child->link = link;
    node.children.push_back(std::move(child));
  }
  // Names that differ only in case fall back to byte order, "Abc" before "abc", so the result does
  // not depend on the order of readdir.
  std::sort(node.children.begin(), node.children.end(), [](const auto& a, const auto& b) {
    int c = CompareNoCase(a->name, b->name);
    return c != 0 ? c < 0 : a->name < b->name;
  });
  node.hasChildren = node.children.empty() ? 0 : 1;
}

void FolderTree::Expand(FolderNode& node, bool expanded) {
  if (expanded) Fill(node);
  // A folder that turns out empty is not marked expanded. Collapsing keeps the children, so
  // opening it again reads nothing.
  node.expanded = expanded && !node.children.empty();
}

std::vector<FolderRow> FolderTree::Rows() const {
  std::vector<FolderRow> rows;
  CollectRows(roots_, 0, rows);
  return rows;
}

FolderNode* FolderTree::Reveal(std::string_view folder) {
  if (folder.empty() || folder[0] != '/') return nullptr;
  std::string path(StripTrailingSeparator(folder));
  if (path.empty()) path = "/";
  // The longest root that holds the path wins: with "/" and "/home/u" listed, "/home/u/x" is
  // looked for below "/home/u".
  FolderNode* best = nullptr;
  for (const auto& root : roots_)
    if (Holds(root->path, path) && (!best || root->path.size() > best->path.size()))
      best = root.get();
  if (!best) return nullptr;
  FolderNode* node = best;
  // Goes down one level a pass, loading and expanding the folders above the target but not the
  // target itself. A hidden or vanished part has no child node, so the result is null, and the
  // folders opened on the way stay open.
  while (node->path != path) {
    Fill(*node);
    FolderNode* next = nullptr;
    for (const auto& child : node->children)
      if (Holds(child->path, path)) next = child.get();
    if (!next) return nullptr;
    node->expanded = true;
    node = next;
  }
  return node;
}

FolderNode* FolderTree::Find(std::string_view path) const {
  return FindIn(roots_, path);
}

bool FolderTree::SetHasChildren(uint32_t generation, std::string_view path, bool has) {
  return SetHasChildren(generation, {{std::string(path), has}}) == 1;
}

int FolderTree::SetHasChildren(uint32_t generation,
                               const std::vector<std::pair<std::string, bool>>& answers) {
  if (generation != generation_ || answers.empty()) return 0;
  // One walk indexes the loaded nodes for all answers. The keys are views of the nodes' own paths,
  // so no node may be removed or renamed while the map is in use.
  std::unordered_map<std::string_view, FolderNode*> nodes;
  std::vector<FolderNode*> walk;
  for (const auto& root : roots_) walk.push_back(root.get());
  while (!walk.empty()) {
    FolderNode* node = walk.back();
    walk.pop_back();
    nodes.emplace(node->path, node);
    for (const auto& child : node->children) walk.push_back(child.get());
  }
  int taken = 0;
  for (const auto& [path, has] : answers) {
    auto at = nodes.find(path);
    // A filled node knows its state from its own children; a late answer must not overwrite that.
    if (at == nodes.end() || at->second->filled) continue;
    at->second->hasChildren = has ? 1 : 0;
    taken++;
  }
  return taken;
}

void FolderTree::DropArchiveLevels() {
  if (!archiveHolder_) return;
  auto& children = archiveHolder_->children;
  // Only the top of the chain is a child of the holder; the deeper levels go with it, as each node
  // owns its children.
  std::erase_if(children, [](const auto& child) { return child->archiveDepth > 0; });
  if (children.empty()) {
    archiveHolder_->expanded = false;
    archiveHolder_->hasChildren = 0;
  }
  archiveHolder_ = nullptr;
}

FolderNode* FolderTree::ShowArchiveLevels(std::string_view folder,
                                          const std::vector<ArchiveStep>& steps) {
  // The old chain goes before Reveal, which could otherwise walk into an archive level as if it
  // were a folder.
  DropArchiveLevels();
  FolderNode* node = Reveal(folder);
  if (!node || steps.empty()) return node;
  // Must come before the first push_back, because a first Fill clears the children.
  Fill(*node);
  archiveHolder_ = node;
  // Steps "a.zip" and "in" below "/pics" become "/pics/a.zip" at depth 1 and, as its child,
  // "/pics/a.zip/in" at depth 2.
  int depth = 0;
  for (const ArchiveStep& step : steps) {
    // Nothing on disk answers for these: they are listed and tested already.
    auto child = std::make_unique<FolderNode>();
    child->name = step.name;
    child->path = JoinPath(node->path, step.name);
    child->kind = step.archive ? FolderKind::kArchive : FolderKind::kArchiveFolder;
    child->parent = node;
    child->filled = true;
    child->hasChildren = 0;
    child->archiveDepth = ++depth;
    node->hasChildren = 1;
    node->expanded = true;
    node->children.push_back(std::move(child));
    node = node->children.back().get();
  }
  return node;
}

std::vector<std::string> FolderTree::Untested() const {
  std::vector<std::string> paths;
  // Only nodes that Rows reaches are asked about, so those under a collapsed folder wait. A
  // negative hasChildren means no answer yet, 0 none and 1 some.
  for (const FolderRow& row : Rows())
    if (row.node->hasChildren < 0 && !row.node->filled) paths.push_back(row.node->path);
  return paths;
}

}  // namespace glanc
