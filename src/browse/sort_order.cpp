#include "browse/sort_order.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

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

int ComparePart(const char* a, size_t an, const char* b, size_t bn) {
  size_t n = std::min(an, bn);
  size_t i = 0;
  // Names of one folder often share long prefixes: skip equal words first.
  for (uint64_t x, y; i + 8 <= n; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  for (; i < n; i++) {
    if (a[i] == b[i]) continue;
    int x = kRanks.rank[static_cast<unsigned char>(a[i])];
    int y = kRanks.rank[static_cast<unsigned char>(b[i])];
    if (x != y) return x - y;
  }
  return an == bn ? 0 : (an < bn ? -1 : 1);
}

// Where the file part begins: after the last separator, 0 when there is none.
size_t FilePartStart(std::string_view name) {
  size_t sep = LastSeparator(name);
  return sep == std::string_view::npos ? 0 : sep + 1;
}

// One entry as the sort sees it: the name with its split point worked out once, the start
// of its extension (the name's length when it has none), and the ranks of the first 8 bytes
// of its first part (the folder part, or the file part when there is none), packed so that
// comparing two prefixes as numbers orders them as the parts: most comparisons end there,
// without touching the name text.
struct SortKey {
  ListEntry* entry;
  const char* name;
  uint64_t prefix;
  uint32_t length;
  uint32_t fileStart;
  uint32_t extensionStart;
};

// A part shorter than 8 bytes is padded with rank 0. That is also the rank of byte 0x80,
// so equal prefixes decide nothing; but where two prefixes differ, the first difference is
// either two real bytes or the end of the shorter part, which sorts first either way.
uint64_t PrefixOf(const char* part, size_t length) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; i++)
    prefix = (prefix << 8) | (i < length ? kRanks.rank[static_cast<unsigned char>(part[i])] : 0);
  return prefix;
}

SortKey MakeKey(ListEntry* entry) {
  std::string_view name = entry->name;
  SortKey key{entry, name.data(), 0, static_cast<uint32_t>(name.size()), 0, 0};
  key.fileStart = static_cast<uint32_t>(FilePartStart(name));
  std::string_view extension = ExtensionPart(name);
  key.extensionStart = static_cast<uint32_t>(name.size() - extension.size());
  key.prefix = PrefixOf(name.data(), key.fileStart ? key.fileStart : name.size());
  return key;
}

int CompareKeyNames(const SortKey& a, const SortKey& b) {
  // An empty folder part sorts before any other; both empty: the prefixes are of the file
  // parts, else of the folder parts.
  if ((a.fileStart == 0) != (b.fileStart == 0)) return a.fileStart == 0 ? -1 : 1;
  if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
  if (a.fileStart | b.fileStart) {
    int folder = ComparePart(a.name, a.fileStart, b.name, b.fileStart);
    if (folder) return folder;
  }
  return ComparePart(a.name + a.fileStart, a.length - a.fileStart, b.name + b.fileStart,
                     b.length - b.fileStart);
}

template <class T>
int ThreeWay(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

struct ByName {
  int operator()(const SortKey& a, const SortKey& b) const { return CompareKeyNames(a, b); }
};
struct ByExtension {
  int operator()(const SortKey& a, const SortKey& b) const {
    int r = CompareNoCase(std::string_view(a.name + a.extensionStart, a.length - a.extensionStart),
                          std::string_view(b.name + b.extensionStart, b.length - b.extensionStart));
    return r ? r : CompareKeyNames(a, b);
  }
};
struct BySize {
  // Sizes are unsigned 64-bit and compared, never subtracted: a difference of 2 GiB or
  // more would not fit the result.
  int operator()(const SortKey& a, const SortKey& b) const {
    int r = ThreeWay(a.entry->size, b.entry->size);
    return r ? r : CompareKeyNames(a, b);
  }
};
struct ByDate {
  int operator()(const SortKey& a, const SortKey& b) const {
    int r = ThreeWay(a.entry->modified, b.entry->modified);
    return r ? r : CompareKeyNames(a, b);
  }
};

// Sorts the keys, then puts the owning pointers into the keys' order. Without memory for
// the keys the entries keep their order.
template <class Entry, class Compare>
void SortEntries(PtrList<Entry>& entries, Compare compare, bool ascending) {
  if (entries.size() < 2) return;
  std::vector<SortKey> keys;
  try {
    keys.reserve(entries.size());
  } catch (const std::bad_alloc&) {
    return;
  }
  for (auto& e : entries) keys.push_back(MakeKey(e.get()));
  if (ascending)
    std::sort(keys.begin(), keys.end(),
              [compare](const SortKey& a, const SortKey& b) { return compare(a, b) < 0; });
  else
    std::sort(keys.begin(), keys.end(),
              [compare](const SortKey& a, const SortKey& b) { return compare(b, a) < 0; });
  for (auto& e : entries) (void)e.release();  // the keys hold every entry now
  for (size_t i = 0; i < keys.size(); i++) entries[i].reset(static_cast<Entry*>(keys[i].entry));
}

template <class Entry>
void SortByKind(PtrList<Entry>& entries, int32_t kind, bool ascending) {
  switch (kind) {
    case kSortByName:
      SortEntries(entries, ByName{}, ascending);
      break;
    case kSortByExtension:
      SortEntries(entries, ByExtension{}, ascending);
      break;
    case kSortBySize:
      SortEntries(entries, BySize{}, ascending);
      break;
    case kSortByDate:
      SortEntries(entries, ByDate{}, ascending);
      break;
    default:
      break;  // no such order: nothing is sorted
  }
}

struct FoldersFirst {
  int operator()(const SortKey& a, const SortKey& b) const {
    int32_t ka = static_cast<const ContainerEntry*>(a.entry)->kind;
    int32_t kb = static_cast<const ContainerEntry*>(b.entry)->kind;
    if (ka != kb) return ka == kFolderContainer ? -1 : 1;
    return CompareKeyNames(a, b);
  }
};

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
    int folder = ComparePart(a.data(), sa, b.data(), sb);
    if (folder) return folder;
  }
  return ComparePart(a.data() + sa, a.size() - sa, b.data() + sb, b.size() - sb);
}

int CompareByName(const ListEntry& a, const ListEntry& b) {
  return CompareNames(a.name, b.name);
}

int CompareByExtension(const ListEntry& a, const ListEntry& b) {
  int r = CompareNoCase(ExtensionPart(a.name), ExtensionPart(b.name));
  return r ? r : CompareNames(a.name, b.name);
}

int CompareBySize(const ListEntry& a, const ListEntry& b) {
  int r = ThreeWay(a.size, b.size);
  return r ? r : CompareNames(a.name, b.name);
}

int CompareByDate(const ListEntry& a, const ListEntry& b) {
  int r = ThreeWay(a.modified, b.modified);
  return r ? r : CompareNames(a.name, b.name);
}

void SortLevelPictures(PictureList& list, ListLevel& level) {
  if (list.sortKind == kSortRandom)
    RandomOrder(level.pictures, list.random);
  else
    SortByKind(level.pictures, list.sortKind, list.sortAscending != 0);
}

void Sort(PictureList& list, int32_t kind, bool ascending) {
  list.sortKind = kind;
  list.sortAscending = ascending ? 1 : 0;
  SortTree(list, list.root);
}

void SortContainers(ListLevel& level) {
  SortEntries(level.containers, FoldersFirst{}, true);
}

}  // namespace glanc
