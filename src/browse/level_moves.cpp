// The level moves of the picture list: into a row, up out of an archive level, and to an
// archive member found by its number.
#include "browse/picture_list.h"

namespace glanc {
namespace {

bool CloseArchiveLevel(PictureList& list) {
  return list.archives && list.archives->Close(list);
}

int32_t ClampRow(int32_t row, int32_t count) {
  if (count <= 0) return -1;
  return row < 0 ? 0 : (row >= count ? count - 1 : row);
}

bool SelectContainerRow(PictureList& list, ListLevel& level, ContainerEntry& row, bool* changed) {
  if (&level == list.folderLevel && list.archiveLevel) {
    if (list.archiveLevel == row.child) return true;  // already there
    CloseArchiveLevel(list);
  }
  if (!row.child) {
    // Folder rows of the top level are opened as folders by the navigation; folder rows
    // inside archives get their levels when the archive is arranged. Only archives open
    // here.
    if (row.kind != kArchiveContainer) return false;
    bool opened = list.archives && list.archives->Open(list, level, row);
    if (!opened || !row.child) {
      // Not tried again until the folder is read again.
      row.child = SharedEmptyLevel();
      return false;
    }
    list.openArchiveCount++;
  }
  ListLevel& child = *row.child;
  list.folderLevel = &level;
  list.archiveLevel = &child;
  list.currentLevel = &child;
  list.generation++;
  list.currentIndex = child.pictures.empty() ? -1 : child.currentIndex;
  list.browsingArchive = 1;
  list.hasParent = 1;
  *changed = true;
  return true;
}

ListLevel* FindMemberIn(ListLevel& level, int32_t id, bool searchNested, int32_t* index) {
  for (int32_t i = 0; i < level.PictureCount(); i++) {
    if (level.pictures[static_cast<size_t>(i)]->memberId == id) {
      *index = i;
      return &level;
    }
  }
  if (!searchNested) return nullptr;
  // Folder levels of the same archive only; a nested archive numbers its own members.
  for (auto& row : level.containers) {
    if (row->kind != kFolderContainer || !row->child || row->child == SharedEmptyLevel()) continue;
    if (ListLevel* found = FindMemberIn(*row->child, id, true, index)) return found;
  }
  return nullptr;
}

}  // namespace

bool SelectRow(PictureList& list, int32_t level, int32_t row, bool* changed) {
  bool ignored = false;
  if (!changed) changed = &ignored;
  *changed = false;
  list.errorText.clear();
  ListLevel* l = ComboLevel(list, level);
  if (!l || row < 0 || row >= l->RowCount()) return false;
  l->currentRow = row;
  if (row < l->ContainerCount())
    return SelectContainerRow(list, *l, *l->containers[static_cast<size_t>(row)], changed);

  ListLevel* previous = list.currentLevel;
  if (level == kFolderComboLevel && list.archiveLevel && list.archiveLevel != l)
    CloseArchiveLevel(list);
  if (l->parent) {
    list.archiveLevel = l;
    list.folderLevel = l->parent;
  } else {
    list.browsingArchive = 0;
    list.archiveLevel = nullptr;
    list.folderLevel = l;
  }
  list.currentLevel = l;
  if (previous != l) {
    *changed = true;
    list.generation++;
  }
  list.currentIndex = row - l->ContainerCount();
  return true;
}

bool LeaveArchiveLevel(PictureList& list, bool keepRow) {
  ListLevel* folder = list.folderLevel;
  if (folder->ownerEntry) {
    // The folder level lies inside an archive: one step up within it.
    if (list.archiveLevel && list.archiveLevel->isArchive) CloseArchiveLevel(list);
    list.archiveLevel = folder;
    list.currentLevel = folder;
    list.folderLevel = folder->parent;
  } else {
    if (!list.archiveLevel) return false;
    CloseArchiveLevel(list);
    list.currentLevel = list.folderLevel;
    list.archiveLevel = nullptr;
    list.browsingArchive = 0;
    list.hasParent = FolderHasParent(list.folderPath) ? 1 : 0;
  }
  list.generation++;
  ListLevel& level = *list.currentLevel;
  list.currentIndex = level.currentIndex;
  if (keepRow) {
    level.currentRow = ClampRow(level.currentRow, level.RowCount());
  } else if (!level.pictures.empty()) {
    list.currentIndex = ClampRow(list.currentIndex, level.PictureCount());
    level.currentIndex = list.currentIndex;
    level.currentRow = level.ContainerCount() + list.currentIndex;
  } else {
    list.currentIndex = -1;
    level.currentRow = -1;
  }
  return true;
}

bool FindMember(PictureList& list, int32_t id, bool searchNested) {
  if (!list.archiveLevel) return false;
  int32_t index = -1;
  ListLevel* found = FindMemberIn(*list.archiveLevel, id, searchNested, &index);
  if (!found) return false;
  if (found != list.currentLevel) {
    list.currentLevel = found;
    list.archiveLevel = found;
    if (found->parent) list.folderLevel = found->parent;
    list.generation++;
  }
  SetCurrentPicture(list, index);
  return true;
}

}  // namespace glanc
