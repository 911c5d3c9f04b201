// PictureList: the one model of what can be browsed. Its top level holds the rows of the
// scanned folder; levels opened inside archives hang below the rows that lead to them. The
// picture view, the explorer list, the combo boxes and the picture list pane read it by row
// or by picture index.
//
// The list belongs to the main thread, except while ScanFolder runs on the folder loader:
// then the main thread keeps away from it until the loader has finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/list_entry.h"
#include "browse/random_order.h"

namespace glanc {

struct ArchiveLevel;  // an opened archive on the archive stack (archive workspace)
class PictureLoader;  // the codec loader of the thread that loads
struct PictureList;

// Sort kinds; Options::sortOrder holds one of them, plus kSortDescending.
enum SortKind : int32_t {
  kSortByName = 1,
  kSortByExtension = 2,
  kSortBySize = 4,
  kSortByDate = 8,
  kSortRandom = 16,
};
constexpr uint32_t kSortDescending = 0x100;

// The two levels the combo boxes show: the folder combo of the toolbar and the archive combo
// of the secondary toolbar.
constexpr int32_t kFolderComboLevel = 1;
constexpr int32_t kArchiveComboLevel = 2;

// What the model needs of the archive workspace to browse into archives. The list reaches
// it through PictureList::archives; without one no archive opens and there is none to close.
class ArchiveLevels {
 public:
  virtual ~ArchiveLevels() = default;
  // Creates the archive workspace when it does not exist yet; run by every finished scan,
  // on the folder loader thread.
  virtual void EnsureWorkspace() = 0;
  // Closes every open archive level from the top of the archive stack down (Clear).
  virtual void CloseAll(PictureList& list) = 0;
  // Opens the archive of row (a container of level) as a new level: on success row.child is
  // the new level (isArchive 1, parent = &level, ownerEntry = &row) with its rows arranged
  // and its pictures sorted with the list's stored order, and the level is on the archive
  // stack. On failure it returns false with list.errorText set.
  virtual bool Open(PictureList& list, ListLevel& level, ContainerEntry& row) = 0;
  // Pops and closes the innermost archive level and frees its node (the owner row's child
  // becomes null). False, with nothing changed, when archiveLevel is not an archive node.
  virtual bool Close(PictureList& list) = 0;
  // Decodes the archive member of entry (a picture of the current archive level) into
  // loader, from memory or from an extracted file. Runs on any loading thread.
  virtual bool LoadMember(PictureList& list, PictureEntry& entry, PictureLoader& loader) = 0;
};

struct PictureList {
  int32_t hasParent = 0;         // "Go up" is possible (see FolderHasParent)
  int32_t browsingArchive = 0;   // an archive level is current
  int32_t openArchiveCount = 0;  // archive levels opened since the last scan
  // Raised by every scan and every change of the current level; views compare it with the
  // value they last drew.
  std::atomic<int32_t> generation{1};
  std::string folderPath;  // the scanned folder, without trailing separator (except "/")
  // Opened archives, innermost last; owned and freed by the archive workspace.
  std::vector<ArchiveLevel*> archiveStack;
  ListLevel root;
  ListLevel* folderLevel = &root;     // the level of the folder combo
  ListLevel* archiveLevel = nullptr;  // the open archive level of the archive combo
  ListLevel* currentLevel = &root;    // the level whose pictures are browsed
  int32_t currentIndex = -1;          // current picture of currentLevel; -1 none
  int32_t sortKind = 0;               // the sort last applied
  int32_t sortAscending = 1;
  std::string errorText;  // message of the last failed archive open; "" none
  // Set by the main thread to stop a running scan; cleared when a new folder loader starts.
  std::atomic<int32_t> stopFlag{0};
  // The generator of the random order; tests put in their own.
  RandomSource random = NextRandom;
  ArchiveLevels* archives = nullptr;  // set once at start-up, before the first scan
  // "Loading..(%d)" during a scan, at most every 33 items and every scanProgressIntervalMs.
  // Called on the folder loader thread: the receiver posts it to the main thread.
  std::function<void(std::string_view text)> scanProgress;
  int32_t scanProgressIntervalMs = 200;  // tests lower it to see every report

  PictureList() = default;
  PictureList(const PictureList&) = delete;
  PictureList& operator=(const PictureList&) = delete;
};

// The process-wide list: the one the program object owns (app/program.h), or a plain one
// while there is none.
PictureList& ThePictureList();
// The program object puts its list in (null: the plain one again); nothing else does.
void UsePictureList(PictureList* list);

// Empties the list to its starting state (generation back to 1, no folder).
void Create(PictureList& list);
// Closes every open archive level, frees every row and level, and makes the root current.
void Clear(PictureList& list);

// Fills the root with the folder's pictures, archives and (in a plain scan) subfolders;
// a recursive scan lists the pictures and archives of every subfolder instead, named
// "sub/name", and never descends into a symbolic link. Folders that cannot be read add
// nothing. Containers come out sorted (folders, then archives, by name); pictures stay in
// folder order. False when stopFlag ended the scan; the root then holds what was listed.
bool ScanFolder(PictureList& list, std::string_view path, bool recursive);

// Sorts the pictures of every level (kinds above; any other kind sorts nothing) and records
// kind and direction for levels opened later. Containers keep their order.
void Sort(PictureList& list, int32_t kind, bool ascending);
// Sorts one level's pictures with the recorded kind and direction (a newly opened level).
void SortLevelPictures(PictureList& list, ListLevel& level);
// Folders before archives, then by name, ascending.
void SortContainers(ListLevel& level);

// True when folder has a folder above it: any absolute folder but "/".
bool FolderHasParent(std::string_view folder);

// The level a combo box shows: kFolderComboLevel or kArchiveComboLevel; null when absent.
ListLevel* ComboLevel(const PictureList& list, int32_t level);
// Rows of the combo's level (0 when absent), and those rows without the folder rows.
int32_t RowCount(const PictureList& list, int32_t level);
int32_t SupportedRowCount(const PictureList& list, int32_t level);

struct RowInfo {
  std::string_view name;  // "" for an absent level or row
  bool isFolder = false;
  bool isArchive = false;
};
RowInfo RowText(const PictureList& list, int32_t level, int32_t row);

// The level's currentRow; -1 when the level is absent.
int32_t GetCurrentRow(const PictureList& list, int32_t level);
void SetCurrentRow(PictureList& list, int32_t level, int32_t row);

struct RowMatch {
  bool found = false;
  int32_t row = -1;
  int32_t pictureIndex = -1;  // -1 for a container
};
// Looks for name among the folder level's containers, then its pictures, ignoring case.
RowMatch FindInFolderLevel(const PictureList& list, std::string_view name);

struct CurrentPictureInfo {
  PictureEntry* entry = nullptr;           // null when i is no picture of currentLevel
  int32_t comboLevel = kFolderComboLevel;  // the combo that shows currentLevel
  int32_t row = -1;                        // the picture's row in that level
};
CurrentPictureInfo CurrentPicture(const PictureList& list, int32_t i);
void SetCurrentPicture(PictureList& list, int32_t i);

// currentLevel has pictures and no archive rows.
bool CurrentLevelIsPicturesOnly(const PictureList& list);

// The initial file of the open dialog: the root's current row, else its first picture,
// else its first archive, else "*".
std::string DialogFileName(const PictureList& list);

// The level moves of the navigation. SelectRow makes a row of the combo's level current:
// a container opens its child level (an archive through hooks.openArchiveLevel), a picture
// row makes its level current. changed tells whether the current level changed. False for
// an absent level or row, and for an archive that could not be opened (errorText says why;
// the row then points at the shared empty level).
bool SelectRow(PictureList& list, int32_t level, int32_t row, bool* changed = nullptr);
// Goes up from the current archive level; false when no archive level is open.
bool LeaveArchiveLevel(PictureList& list, bool keepRow);
// Makes the picture with memberId id of the archive level current; with searchNested the
// folder levels below it are searched too, depth first, and the level where the picture is
// found becomes current. False when there is none.
bool FindMember(PictureList& list, int32_t id, bool searchNested);

// Level rows: the tip text, removing and renaming. Rename makes a new entry with the new
// name (the folder part of fullName kept) that takes over every field of the old one.
std::string RowTooltip(const ListLevel& level, int32_t row);
bool RemoveRow(ListLevel& level, int32_t row);
bool RenameRow(ListLevel& level, int32_t row, std::string_view newName);

// Explorer rows: the current level, after one "go up" row when hasParent is set.
int32_t ExplorerRowCount(const PictureList& list);
int32_t LevelRowOfExplorerRow(const PictureList& list, int32_t explorerRow);
ListEntry* ExplorerEntry(const PictureList& list, int32_t explorerRow);
int32_t ExplorerRowOfEntry(const PictureList& list, const ListEntry* entry);  // 0 when absent
std::string ExplorerTooltip(const PictureList& list, int32_t explorerRow);
bool RemoveExplorerRow(PictureList& list, int32_t explorerRow);
bool RenameExplorerRow(PictureList& list, int32_t explorerRow, std::string_view newName);

// Loads picture i of currentLevel into loader: a file of the folder (folderPath / fullName),
// or an archive member through hooks.loadMember. On success the entry's width, height and
// bpp are set from loader.info. False for an index out of range, a failed load, or an
// archive member while the archive workspace is not there.
bool LoadPicture(PictureList& list, int32_t i, PictureLoader& loader);

}  // namespace glanc
