/*
 * Keeps the model of browsable rows consistent while callers read, select, rename, remove and load
 * them. Rows of a level are numbered folders first, then archives, then pictures, so a picture's
 * row is its index plus the container count, and the methods convert between the two. Combo calls
 * go through ComboLevel, while explorer calls use the current level and shift by one when a parent
 * row is shown. Opened levels hang from the container rows that lead to them, so clearing and
 * renaming must respect that ownership.
 */
#include "browse/picture_list.h"

#include <string>

#include "base/path.h"
#include "base/size_text.h"
#include "base/text.h"
#include "image/picture_loader.h"

namespace glanc {

namespace {

PictureList*& ListInUse() {
  static PictureList* list = nullptr;
  return list;
}

}  // namespace

PictureList& ThePictureList() {
  static PictureList plain;
  PictureList* list = ListInUse();
  return list ? *list : plain;
}

// The pointer is borrowed, so the list must stay alive until another one, or null, is put in.
void UsePictureList(PictureList* list) {
  ListInUse() = list;
}

void Create(PictureList& list) {
  Clear(list);
  list.hasParent = 0;
  list.browsingArchive = 0;
  list.openArchiveCount = 0;
  list.generation = 1;
  list.folderPath.clear();
  list.root.currentIndex = 0;
  list.root.currentRow = 0;
  list.sortKind = 0;
  list.sortAscending = 1;
  list.errorText.clear();
  list.stopFlag = 0;
}

void Clear(PictureList& list) {
  // Archive levels hang below rows, so they are closed while those rows still exist.
  if (list.archives) list.archives->CloseAll(list);
  // Rows free the levels opened from them; the shared empty level is never among those.
  list.root.ClearRows();
  // These pointers may still name levels just freed with their rows; the root is a member of the
  // list and outlives them.
  list.archiveLevel = nullptr;
  list.folderLevel = &list.root;
  list.currentLevel = &list.root;
  list.currentIndex = -1;
  list.browsingArchive = 0;
}

bool FolderHasParent(std::string_view folder) {
  // "/" fails on length, "/home" passes, and a bare name without a slash has no parent.
  return folder.size() > 1 && folder.find('/') != folder.npos;
}

ListLevel* ComboLevel(const PictureList& list, int32_t level) {
  if (level == kFolderComboLevel) return list.folderLevel;
  if (level == kArchiveComboLevel) return list.archiveLevel;
  return nullptr;
}

int32_t RowCount(const PictureList& list, int32_t level) {
  const ListLevel* l = ComboLevel(list, level);
  return l ? l->RowCount() : 0;
}

int32_t SupportedRowCount(const PictureList& list, int32_t level) {
  const ListLevel* l = ComboLevel(list, level);
  return l ? l->RowCount() - l->folderCount : 0;
}

RowInfo RowText(const PictureList& list, int32_t level, int32_t row) {
  RowInfo info;
  const ListLevel* l = ComboLevel(list, level);
  if (!l) return info;
  const ListEntry* entry = RowEntry(*l, row);
  if (!entry) return info;
  info.name = entry->name;
  if (row < l->ContainerCount()) {
    info.isFolder = l->IsFolderRow(row);
    info.isArchive = !info.isFolder;
  }
  return info;
}

int32_t GetCurrentRow(const PictureList& list, int32_t level) {
  const ListLevel* l = ComboLevel(list, level);
  return l ? l->currentRow : -1;
}

void SetCurrentRow(PictureList& list, int32_t level, int32_t row) {
  if (ListLevel* l = ComboLevel(list, level)) l->currentRow = row;
}

RowMatch FindInFolderLevel(const PictureList& list, std::string_view name) {
  RowMatch match;
  const ListLevel& level = *list.folderLevel;
  // Containers are searched first, so an archive or folder wins over a picture of the same name.
  // With 3 containers, picture 2 is reported as row 5.
  for (int32_t i = 0; i < level.ContainerCount(); i++) {
    if (EqualsNoCase(level.containers[static_cast<size_t>(i)]->name, name)) {
      match.found = true;
      match.row = i;
      return match;
    }
  }
  for (int32_t i = 0; i < level.PictureCount(); i++) {
    if (EqualsNoCase(level.pictures[static_cast<size_t>(i)]->name, name)) {
      match.found = true;
      match.row = level.ContainerCount() + i;
      match.pictureIndex = i;
      return match;
    }
  }
  return match;
}

CurrentPictureInfo CurrentPicture(const PictureList& list, int32_t i) {
  CurrentPictureInfo info;
  const ListLevel& level = *list.currentLevel;
  info.entry = ItemAt(level.pictures, i);
  info.comboLevel = list.currentLevel == list.folderLevel ? kFolderComboLevel : kArchiveComboLevel;
  if (info.entry) info.row = i + level.ContainerCount();
  return info;
}

void SetCurrentPicture(PictureList& list, int32_t i) {
  ListLevel& level = *list.currentLevel;
  // The index is stored in both list and level, and the row must move with them: picture 4 behind
  // 3 containers is row 7.
  list.currentIndex = i;
  level.currentIndex = i;
  level.currentRow = i + level.ContainerCount();
}

bool CurrentLevelIsPicturesOnly(const PictureList& list) {
  const ListLevel& level = *list.currentLevel;
  return !level.pictures.empty() && level.ContainerCount() == level.folderCount;
}

std::string DialogFileName(const PictureList& list) {
  const ListLevel& root = list.root;
  // With no current row, the row after the folders is tried: the first archive if there is one,
  // otherwise the first picture. The fallbacks below serve a row that has no entry.
  int32_t row = root.currentRow < 0 ? root.folderCount : root.currentRow;
  if (const ListEntry* entry = RowEntry(root, row)) return std::string(entry->name);
  if (!root.pictures.empty()) return std::string(root.pictures.front()->name);
  if (root.ContainerCount() > root.folderCount)
    return std::string(root.containers[static_cast<size_t>(root.folderCount)]->name);
  return "*";
}

std::string RowTooltip(const ListLevel& level, int32_t row) {
  const ListEntry* entry = RowEntry(level, row);
  if (!entry) return {};
  std::string tip(entry->name);
  if (level.IsFolderRow(row)) return tip;
  if (row >= level.ContainerCount()) {
    const auto* picture = static_cast<const PictureEntry*>(entry);
    tip += "\nImage size: ";
    tip += IntText(picture->width);
    tip += 'x';
    tip += IntText(picture->height);
    tip += 'x';
    tip += IntText(picture->bpp);
  }
  tip += "\nFile size: ";
  tip += FormatSize(entry->size);
  return tip;
}

bool RemoveRow(ListLevel& level, int32_t row) {
  if (row < 0 || row >= level.RowCount()) return false;
  if (row < level.ContainerCount()) {
    // folderCount marks where the archives start. With 2 folders and 1 archive, removing row 0
    // without lowering it would make the archive count as a folder.
    if (level.IsFolderRow(row)) level.folderCount--;
    level.containers.erase(level.containers.begin() + row);
  } else {
    level.pictures.erase(level.pictures.begin() + (row - level.ContainerCount()));
  }
  return true;
}

namespace {

// The new full name: the old one with its display-name tail replaced by newName, so that a
// row inside an archive folder keeps its folder part.
std::string RenamedFullName(const ListEntry& old, std::string_view newName) {
  // "a/b.jpg" with name "b.jpg" renamed to "c.jpg" gives "a/c.jpg". If the name is not the tail of
  // the full name, the prefix stays empty and the result is just newName.
  std::string_view prefix;
  if (old.fullName.size() >= old.name.size() &&
      old.fullName.substr(old.fullName.size() - old.name.size()) == old.name)
    prefix = old.fullName.substr(0, old.fullName.size() - old.name.size());
  std::string full(prefix);
  full += newName;
  return full;
}

void CopyRowFields(const ListEntry& from, ListEntry& to) {
  to.size = from.size;
  to.created = from.created;
  to.modified = from.modified;
  to.memberId = from.memberId;
}

}  // namespace

// Builds a complete replacement before touching the slot, so a failed creation leaves the row as
// it was. On success the old entry is destroyed, and pointers to it must be fetched again; the row
// keeps its position even if the new name would sort elsewhere.
bool RenameRow(ListLevel& level, int32_t row, std::string_view newName) {
  if (row < 0 || row >= level.RowCount() || newName.empty()) return false;
  if (row < level.ContainerCount()) {
    auto& slot = level.containers[static_cast<size_t>(row)];
    auto renamed = MakeContainerEntry(newName, RenamedFullName(*slot, newName), slot->kind);
    if (!renamed) return false;
    CopyRowFields(*slot, *renamed);
    renamed->child = slot->child;  // the opened level moves to the new row
    // Without this the old row would free the opened level when it is destroyed below.
    slot->child = nullptr;
    // The shared empty level belongs to no single row, so its owner is left alone.
    if (renamed->child && renamed->child != SharedEmptyLevel())
      renamed->child->ownerEntry = renamed.get();
    slot = std::move(renamed);
  } else {
    auto& slot = level.pictures[static_cast<size_t>(row - level.ContainerCount())];
    auto renamed = MakePictureEntry(newName, RenamedFullName(*slot, newName));
    if (!renamed) return false;
    CopyRowFields(*slot, *renamed);
    renamed->width = slot->width;
    renamed->height = slot->height;
    renamed->bpp = slot->bpp;
    slot = std::move(renamed);
  }
  return true;
}

int32_t ExplorerRowCount(const PictureList& list) {
  return list.currentLevel->RowCount() + (list.hasParent ? 1 : 0);
}

int32_t LevelRowOfExplorerRow(const PictureList& list, int32_t explorerRow) {
  // The "go up" row 0 becomes -1, which RemoveRow and RenameRow refuse.
  return list.hasParent ? explorerRow - 1 : explorerRow;
}

ListEntry* ExplorerEntry(const PictureList& list, int32_t explorerRow) {
  return RowEntry(*list.currentLevel, LevelRowOfExplorerRow(list, explorerRow));
}

int32_t ExplorerRowOfEntry(const PictureList& list, const ListEntry* entry) {
  // Entries are compared by address, not by name. Row 0 can also be a real position, so the result
  // alone does not prove that the entry was found.
  if (!entry) return 0;
  const ListLevel& level = *list.currentLevel;
  int32_t shift = list.hasParent ? 1 : 0;
  for (int32_t i = 0; i < level.ContainerCount(); i++)
    if (level.containers[static_cast<size_t>(i)].get() == entry) return i + shift;
  for (int32_t i = 0; i < level.PictureCount(); i++)
    if (level.pictures[static_cast<size_t>(i)].get() == entry)
      return level.ContainerCount() + i + shift;
  return 0;
}

std::string ExplorerTooltip(const PictureList& list, int32_t explorerRow) {
  return RowTooltip(*list.currentLevel, LevelRowOfExplorerRow(list, explorerRow));
}

bool RemoveExplorerRow(PictureList& list, int32_t explorerRow) {
  return RemoveRow(*list.currentLevel, LevelRowOfExplorerRow(list, explorerRow));
}

bool RenameExplorerRow(PictureList& list, int32_t explorerRow, std::string_view newName) {
  return RenameRow(*list.currentLevel, LevelRowOfExplorerRow(list, explorerRow), newName);
}

bool LoadPicture(PictureList& list, int32_t i, PictureLoader& loader) {
  PictureEntry* entry = ItemAt(list.currentLevel->pictures, i);
  if (!entry) return false;
  bool ok = false;
  // Only the top level is a folder on disk; every level below it lies inside an archive.
  if (list.currentLevel == &list.root)
    ok = loader.LoadFile(JoinPath(list.folderPath, entry->fullName)) != 0;
  else if (list.archives)
    ok = list.archives->LoadMember(list, *entry, loader);
  if (!ok) return false;
  const PictureInfo& info = loader.info;
  // Reached after a successful load, so a failure keeps the old values. Negative sizes become 0
  // instead of wrapping to huge unsigned numbers.
  entry->width = info.width > 0 ? static_cast<uint32_t>(info.width) : 0;
  entry->height = info.height > 0 ? static_cast<uint32_t>(info.height) : 0;
  // The field takes 16 bits: without the upper bound, 65537 would be stored as 1.
  entry->bpp =
      info.file_bpp > 0 && info.file_bpp <= 0xFFFF ? static_cast<uint16_t>(info.file_bpp) : 0;
  return true;
}

}  // namespace glanc
