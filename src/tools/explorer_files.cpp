/*
 * Renames and deletes the files behind explorer rows, keeping disk and list in step: the disk is
 * changed first and the row only once that has worked. Both operations turn down archives and any
 * level but the root one. Deleting converts an explorer row to a level row and that to a picture
 * index, three numberings that must not be mixed.
 */
#include "tools/explorer_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/path.h"
#include "base/port.h"
#include "browse/picture_list.h"

namespace glanc {
namespace {

// Asks about the name itself, so a link whose target is missing still counts as there.
bool StillThere(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool PlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool RenameNoReplace(const std::string& folder, std::string_view oldName,
                     std::string_view newName) {
  // Both names must stay inside folder: with "../x" the rename would move the file elsewhere.
  if (!PlainFileName(oldName) || !PlainFileName(newName)) {
    errno = EINVAL;
    return false;
  }
  std::string from = JoinPath(folder, oldName), to = JoinPath(folder, newName);
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool RenameExplorerFile(PictureList& list, int32_t row, std::string_view newName, Port& port) {
  auto refuse = [&] {
    ShowMessage(port, "Cannot rename to " + std::string(newName), "Error", MessageButtons::Ok,
                MessageIcon::Error);
    return false;
  };
  ListEntry* entry = ExplorerEntry(list, row);
  if (!entry || list.browsingArchive || list.currentLevel != &list.root) return refuse();
  // A recursive scan's "sub/name" rows rename inside their own folder.
  std::string folder = list.folderPath;
  // For "sub/a.png" in "/pics" folder becomes "/pics/sub" and oldName "a.png", so the new name
  // needs no folder part.
  std::string_view oldName = entry->fullName;
  if (size_t slash = oldName.rfind('/'); slash != std::string_view::npos) {
    folder = JoinPath(folder, oldName.substr(0, slash));
    oldName = oldName.substr(slash + 1);
  }
  if (!RenameNoReplace(folder, oldName, newName)) return refuse();
  if (!RenameExplorerRow(list, row, newName)) {
    // The entry could not be made: the file goes back to its name.
    RenameNoReplace(folder, newName, oldName);
    return refuse();
  }
  return true;
}

DeleteOutcome DeleteExplorerRows(PictureList& list, std::vector<int32_t> rows, Port& port) {
  DeleteOutcome out;
  if (list.browsingArchive || list.currentLevel != &list.root) return out;
  // A row given twice must go only once, or the second pass would delete whatever had moved into
  // its place.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(
      rows, [&](int32_t row) { return (list.hasParent && row == 0) || !ExplorerEntry(list, row); });
  if (rows.empty()) return out;
  out.firstRow = rows.front();
  std::string question = rows.size() == 1
                             ? "Delete " + std::string(ExplorerEntry(list, rows[0])->name) + "?"
                             : "Delete " + std::to_string(rows.size()) + " files?";
  out.asked = true;
  if (ShowMessage(port, question, "Confirm Delete", MessageButtons::OkCancel,
                  MessageIcon::Question) != MessageAnswer::Ok)
    return out;
  ListLevel& level = *list.currentLevel;
  // Going backwards keeps the numbers of the rows still to come valid after each removal.
  for (size_t k = rows.size(); k-- > 0;) {
    int32_t row = rows[k];
    int32_t levelRow = LevelRowOfExplorerRow(list, row);
    ListEntry* entry = RowEntry(level, levelRow);
    std::string path = JoinPath(list.folderPath, entry->fullName);
    if (level.IsFolderRow(levelRow)) {
      // Only an empty folder goes; its contents are never touched.
      if (::rmdir(path.c_str()) != 0) {
        ShowMessage(port, "Cannot remove " + std::string(entry->name), "Error", MessageButtons::Ok,
                    MessageIcon::Error);
        break;
      }
    } else if (::unlink(path.c_str()) != 0 && StillThere(path)) {
      // Reached only while the name still exists. A file that was already gone fails to unlink
      // too, but its row is dropped like a deleted one.
      ShowMessage(port, "Cannot delete " + std::string(entry->name), "Error", MessageButtons::Ok,
                  MessageIcon::Error);
      break;
    }
    // Containers come before pictures, so a folder gives a negative number here. With 2
    // containers, level row 5 is picture 3, and a current index of 4 becomes 3 to stay on the same
    // picture.
    int32_t picture = levelRow - level.ContainerCount();
    if (picture >= 0 && picture < list.currentIndex) list.currentIndex--;
    RemoveExplorerRow(list, row);
    out.removed++;
  }
  if (out.removed > 0) {
    // If the tail of the list went, the last remaining picture becomes current. With none left
    // list.currentIndex is -1, while the level's own index stays at 0.
    int32_t count = level.PictureCount();
    if (list.currentIndex >= count) list.currentIndex = count - 1;
    level.currentIndex = std::max(list.currentIndex, 0);
  }
  return out;
}

}  // namespace glanc
