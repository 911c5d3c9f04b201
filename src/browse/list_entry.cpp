/*
 * Builds list rows as single memory blocks holding a record and its names, and frees them together
 * with the levels opened below them. Both Make functions share one template, and destroying a
 * container row releases its child level, whose own rows go the same way.
 */
#include "browse/list_entry.h"

#include <cstring>
#include <new>

namespace glanc {

// The record is followed by fullName, a NUL, and, when name is not the tail of fullName,
// name and a NUL.
template <class T>
std::unique_ptr<T> MakeEntry(std::string_view name, std::string_view fullName) {
  // For "b.bmp" in "sub/b.bmp" the name is a tail and 10 bytes of text suffice; for "x" with "a/y"
  // it is not, and 4 + 2 are needed.
  bool tail =
      fullName.size() >= name.size() && fullName.substr(fullName.size() - name.size()) == name;
  size_t text = fullName.size() + 1 + (tail ? 0 : name.size() + 1);
  void* memory = ::operator new(sizeof(T) + text, std::nothrow);
  if (!memory) return nullptr;
  // The global placement form is required, since ListEntry deletes its own operator new.
  std::unique_ptr<T> entry(::new (memory) T());
  char* inline_text = reinterpret_cast<char*>(entry.get() + 1);
  std::memcpy(inline_text, fullName.data(), fullName.size());
  inline_text[fullName.size()] = '\0';
  entry->fullName = std::string_view(inline_text, fullName.size());
  if (tail) {
    entry->name = entry->fullName.substr(fullName.size() - name.size());
  } else {
    char* own = inline_text + fullName.size() + 1;
    std::memcpy(own, name.data(), name.size());
    own[name.size()] = '\0';
    entry->name = std::string_view(own, name.size());
  }
  return entry;
}

std::unique_ptr<PictureEntry> MakePictureEntry(std::string_view name, std::string_view fullName) {
  return MakeEntry<PictureEntry>(name, fullName);
}

std::unique_ptr<ContainerEntry> MakeContainerEntry(std::string_view name, std::string_view fullName,
                                                   int32_t kind) {
  auto entry = MakeEntry<ContainerEntry>(name, fullName);
  if (entry) entry->kind = kind;
  return entry;
}

ContainerEntry::~ContainerEntry() {
  FreeChildLevel(*this);
}

void ListLevel::ClearRows() {
  containers.clear();
  pictures.clear();
  // Must fall with the containers, as IsFolderRow relies on it.
  folderCount = 0;
}

ListLevel* SharedEmptyLevel() {
  // Deliberately leaked: rows of any list may point here until the process ends.
  static ListLevel* level = new ListLevel();
  return level;
}

void FreeChildLevel(ContainerEntry& row) {
  if (row.child && row.child != SharedEmptyLevel()) delete row.child;
  // With the pointer cleared, a second call does nothing.
  row.child = nullptr;
}

ListEntry* RowEntry(const ListLevel& level, int32_t row) {
  if (row < 0) return nullptr;
  if (row < level.ContainerCount()) return level.containers[static_cast<size_t>(row)].get();
  // With 3 containers, row 4 is picture 1.
  return ItemAt(level.pictures, row - level.ContainerCount());
}

}  // namespace glanc
