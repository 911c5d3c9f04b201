#include "browse/sort_order.h"

#include <algorithm>

#include "base/path.h"
#include "base/text.h"
#include "browse/picture_list.h"

namespace glanc {
namespace {

// Rank of a byte in the name order: its signed value with a-z folded, shifted to 0..255.
struct NameRanks {
  unsigned char rank[256];
  constexpr NameRanks() : rank() {
    for (int c = 0; c < 256; c++) {
      int folded = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
      rank[c] = static_cast<unsigned char>(static_cast<signed char>(folded) + 128);
    }
  }
};
constexpr NameRanks kRanks;

int ComparePart(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++) {
    int x = kRanks.rank[static_cast<unsigned char>(a[i])];
    int y = kRanks.rank[static_cast<unsigned char>(b[i])];
    if (x != y) return x - y;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Where the file part begins: after the last separator, 0 when there is none.
size_t FilePartStart(std::string_view name) {
  size_t sep = LastSeparator(name);
  return sep == std::string_view::npos ? 0 : sep + 1;
}

template <class T>
int ThreeWay(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

using EntryCompare = int (*)(const ListEntry&, const ListEntry&);

EntryCompare CompareForKind(int32_t kind) {
  switch (kind) {
    case kSortByName:
      return CompareByName;
    case kSortByExtension:
      return CompareByExtension;
    case kSortBySize:
      return CompareBySize;
    case kSortByDate:
      return CompareByDate;
    default:
      return nullptr;
  }
}

template <class Entry>
void SortEntries(PtrList<Entry>& entries, EntryCompare compare, bool ascending) {
  if (ascending)
    std::sort(entries.begin(), entries.end(),
              [compare](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
  else
    std::sort(entries.begin(), entries.end(),
              [compare](const auto& a, const auto& b) { return compare(*b, *a) < 0; });
}

void SortTree(PictureList& list, ListLevel& level) {
  SortLevelPictures(list, level);
  for (auto& row : level.containers)
    if (row->child && row->child != SharedEmptyLevel()) SortTree(list, *row->child);
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  size_t sa = FilePartStart(a);
  size_t sb = FilePartStart(b);
  if (sa | sb) {
    int folder = ComparePart(a.substr(0, sa), b.substr(0, sb));
    if (folder) return folder;
  }
  return ComparePart(a.substr(sa), b.substr(sb));
}

int CompareByName(const ListEntry& a, const ListEntry& b) {
  return CompareNames(a.name, b.name);
}

int CompareByExtension(const ListEntry& a, const ListEntry& b) {
  int r = CompareNoCase(ExtensionPart(a.name), ExtensionPart(b.name));
  return r ? r : CompareNames(a.name, b.name);
}

int CompareBySize(const ListEntry& a, const ListEntry& b) {
  // Sizes are unsigned 64-bit and compared, never subtracted: a difference of 2 GiB or
  // more would not fit the result.
  int r = ThreeWay(a.size, b.size);
  return r ? r : CompareNames(a.name, b.name);
}

int CompareByDate(const ListEntry& a, const ListEntry& b) {
  int r = ThreeWay(a.modified, b.modified);
  return r ? r : CompareNames(a.name, b.name);
}

void SortLevelPictures(PictureList& list, ListLevel& level) {
  if (list.sortKind == kSortRandom) {
    RandomOrder(level.pictures, list.random);
    return;
  }
  if (EntryCompare compare = CompareForKind(list.sortKind))
    SortEntries(level.pictures, compare, list.sortAscending != 0);
}

void Sort(PictureList& list, int32_t kind, bool ascending) {
  list.sortKind = kind;
  list.sortAscending = ascending ? 1 : 0;
  SortTree(list, list.root);
}

void SortContainers(ListLevel& level) {
  std::sort(level.containers.begin(), level.containers.end(), [](const auto& a, const auto& b) {
    if (a->kind != b->kind) return a->kind == kFolderContainer;
    return CompareNames(a->name, b->name) < 0;
  });
}

}  // namespace glanc
