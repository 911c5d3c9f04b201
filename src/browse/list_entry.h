// The rows of the picture list: picture entries, container entries (folders and archives)
// and the level that holds them. An entry and its names are one allocation; the names are
// views into the entry's own inline text and stay valid for the entry's life.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/ptr_list.h"
#include "base/size_text.h"

namespace glanc {

struct ListLevel;

// What a picture row and a container row share, so that either can be handled as a row.
struct ListEntry {
  // The display name: the file name, "sub/name" for a picture found in a subfolder by a
  // recursive scan, or the part after the last separator inside an archive level built with
  // folders. Always a NUL-terminated view into the entry's inline text.
  std::string_view name;
  // The name relative to the level's folder or archive: what is opened. NUL-terminated too.
  std::string_view fullName;
  uint64_t size = 0;
  FileTime created = 0;
  FileTime modified = 0;
  int32_t memberId = -1;  // number of the member in its archive; -1 in folders

  ListEntry(const ListEntry&) = delete;
  ListEntry& operator=(const ListEntry&) = delete;

  // Entries are made only by MakePictureEntry / MakeContainerEntry, which put the names
  // behind the record; plain new would leave no room for them.
  static void* operator new(size_t) = delete;
  static void operator delete(void* p) { ::operator delete(p); }

 protected:
  ListEntry() = default;
  ~ListEntry() = default;
};

struct PictureEntry : ListEntry {
  // Filled after the picture was loaded once; 0 before.
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bpp = 0;

  ~PictureEntry() = default;

 private:
  PictureEntry() = default;
  template <class T>
  friend std::unique_ptr<T> MakeEntry(std::string_view, std::string_view);
};

enum ContainerKind : int32_t { kArchiveContainer = 0, kFolderContainer = 1 };

struct ContainerEntry : ListEntry {
  int32_t kind = kFolderContainer;
  // The level opened from this row; null until opened. Owned by the row unless it is the
  // shared empty level (see SharedEmptyLevel).
  ListLevel* child = nullptr;

  ~ContainerEntry();

 private:
  ContainerEntry() = default;
  template <class T>
  friend std::unique_ptr<T> MakeEntry(std::string_view, std::string_view);
};

// One level of browsing: the folder, an opened archive, or a folder inside an archive. Its
// rows are the containers (folders first, then archives) followed by the pictures.
struct ListLevel {
  PtrList<ContainerEntry> containers;
  PtrList<PictureEntry> pictures;
  int32_t folderCount = 0;  // folder rows at the head of containers
  ListLevel* parent = nullptr;
  ContainerEntry* ownerEntry = nullptr;  // the row of parent that leads here
  int32_t currentIndex = 0;              // current picture of this level
  int32_t currentRow = 0;
  int32_t isArchive = 0;  // 1 for an opened archive
  // The level's path prefix inside its archive, ending in a separator; "" for archives and
  // the top level.
  std::string name;

  int32_t RowCount() const { return static_cast<int32_t>(containers.size() + pictures.size()); }
  int32_t ContainerCount() const { return static_cast<int32_t>(containers.size()); }
  int32_t PictureCount() const { return static_cast<int32_t>(pictures.size()); }
  bool IsFolderRow(int32_t row) const { return row >= 0 && row < folderCount; }
  // Frees every row (and the levels opened from them); the level itself stays.
  void ClearRows();
};

// Makes an entry named fullName whose display name is name. Both are stored inline, once
// when name is the tail of fullName (the usual case). Null when memory runs out: the
// caller skips the entry.
std::unique_ptr<PictureEntry> MakePictureEntry(std::string_view name, std::string_view fullName);
std::unique_ptr<ContainerEntry> MakeContainerEntry(std::string_view name, std::string_view fullName,
                                                   int32_t kind);

// The one level without rows that a container whose archive failed to open points to, so
// that it is not opened again in vain. It lives for the whole process and is never freed.
ListLevel* SharedEmptyLevel();

// Frees a row's child level (unless it is the shared empty level) and clears the pointer.
void FreeChildLevel(ContainerEntry& row);

// The row of level as a plain entry; null outside the rows.
ListEntry* RowEntry(const ListLevel& level, int32_t row);

}  // namespace glanc
