// BuildArchiveTree: the members an archive level listed, arranged into folder rows and
// archive rows.
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_level.h"
#include "base/path.h"
#include "browse/filter.h"
#include "browse/picture_list.h"
#include "settings/options.h"

namespace glanc {
namespace {

void CopyFields(const ListEntry& from, ListEntry& to) {
  to.size = from.size;
  to.created = from.created;
  to.modified = from.modified;
  to.memberId = from.memberId;
}

// The folder row of at named component (with its separator), made with its level when
// missing. Names compare exactly: an archive may hold "A/" and "a/" side by side.
ListLevel* FolderChild(ListLevel& at, std::string_view component, const ListEntry& filed,
                       std::vector<ListLevel*>& made) {
  for (auto& row : at.containers)
    if (row->kind == kFolderContainer && row->child && row->name == component) return row->child;
  auto row = MakeContainerEntry(component, component, kFolderContainer);
  if (!row) return nullptr;
  row->created = filed.created;
  row->modified = filed.modified;
  auto* child = new ListLevel();
  child->parent = &at;
  child->ownerEntry = row.get();
  child->name = at.name + std::string(component);
  row->child = child;
  at.containers.push_back(std::move(row));
  at.folderCount++;
  made.push_back(child);
  return child;
}

// The level for the folder part of a member path below node; null when the part names no
// folder (only separators), so the entry stays where it is. Empty components, from a
// leading or doubled separator, name no folder.
ListLevel* FolderLevelFor(ListLevel& node, std::string_view folderPart, const ListEntry& filed,
                          std::vector<ListLevel*>& made) {
  ListLevel* at = &node;
  size_t start = 0;
  while (start < folderPart.size()) {
    size_t end = start;
    while (end < folderPart.size() && !IsSeparator(folderPart[end])) end++;
    if (end == folderPart.size()) break;  // the folder part always ends in a separator
    if (end > start) {
      at = FolderChild(*at, folderPart.substr(start, end + 1 - start), filed, made);
      if (!at) return nullptr;
    }
    start = end + 1;
  }
  return at == &node ? nullptr : at;
}

std::unique_ptr<ContainerEntry> ArchiveRow(const PictureEntry& entry, std::string_view name) {
  auto row = MakeContainerEntry(name, entry.fullName, kArchiveContainer);
  if (row) CopyFields(entry, *row);
  return row;
}

// Files entry (taken from the archive node) under its folder: a nested archive becomes an
// archive row there, anything else stays a picture, shown by the name after its folder
// (the tail of its full name, so the entry keeps its one allocation). False when it could
// not be moved; entry is then still the caller's.
bool FileUnder(ListLevel& folder, std::unique_ptr<PictureEntry>& entry, std::string_view leaf) {
  if (IsArchive(leaf)) {
    auto row = ArchiveRow(*entry, leaf);
    if (!row) return false;
    folder.containers.push_back(std::move(row));
    entry.reset();
    return true;
  }
  entry->name = leaf;
  folder.pictures.push_back(std::move(entry));
  return true;
}

}  // namespace

void BuildArchiveTree(PictureList& list, ListLevel& node) {
  std::vector<ListLevel*> made;
  PtrList<PictureEntry> staying;
  bool folders = (TheOptions().generalFlags & kOptArchiveFolders) != 0;
  // Members of one folder mostly follow each other: the last folder found is tried first.
  std::string lastPart;
  ListLevel* lastFolder = nullptr;
  // Member order is kept within every level, for sort kinds that leave it.
  for (auto& entry : node.pictures) {
    std::string_view full = entry->fullName;
    size_t sep = full.find_last_of("/\\");
    if (folders && sep != full.npos && sep >= 1 && sep + 1 < full.size()) {
      std::string_view part = full.substr(0, sep + 1);
      ListLevel* folder =
          lastFolder && part == lastPart ? lastFolder : FolderLevelFor(node, part, *entry, made);
      if (folder) {
        lastPart = part;
        lastFolder = folder;
        if (FileUnder(*folder, entry, full.substr(sep + 1))) continue;
      }
    }
    if (IsArchive(full)) {
      // A nested archive left in the archive level is a row under its full member path.
      if (auto row = ArchiveRow(*entry, full)) {
        node.containers.push_back(std::move(row));
        continue;
      }
    }
    staying.push_back(std::move(entry));
  }
  node.pictures = std::move(staying);

  SortContainers(node);
  SortLevelPictures(list, node);
  for (ListLevel* level : made) {
    SortContainers(*level);
    SortLevelPictures(list, *level);
  }
}

}  // namespace glanc
