/*
 * Checks the order in which pictures and containers are listed: the name comparison, the sort
 * kinds in both directions, the container order and the shuffle. Most tests build a PictureList in
 * memory with AddPicture and AddContainer, call Sort, and compare the result of Names with the
 * expected order; one scans real files instead. Sort also records its kind and direction in the
 * list, and SortLevelPictures reads them back for a level sorted later. The shuffle draws from
 * list.random when a test sets it, and otherwise repeats after SeedRandom with the same seed, so
 * its results can be checked as well.
 */
#include "browse/sort_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browse/picture_list.h"
#include "browse/random_order.h"
#include "settings/options.h"
#include "temp_tree.h"

namespace glanc {
namespace {

// 64 bits wide, so that multiples such as 4 * kGiB do not overflow.
constexpr uint64_t kGiB = uint64_t{1} << 30;

// The level owns the new entry; the returned pointer is borrowed and must not outlive it.
PictureEntry* AddPicture(ListLevel& level, std::string_view name, uint64_t size = 0,
                         FileTime modified = 0) {
  level.pictures.push_back(MakePictureEntry(name, name));
  PictureEntry* e = level.pictures.back().get();
  e->size = size;
  e->modified = modified;
  return e;
}

// Keeps folderCount in step with the folders among the containers; archives do not count.
void AddContainer(ListLevel& level, std::string_view name, int32_t kind) {
  level.containers.push_back(MakeContainerEntry(name, name, kind));
  if (kind == kFolderContainer) level.folderCount++;
}

// Works for pictures and containers alike, since both hold pointers to entries with a name.
template <class Entries>
std::vector<std::string> Names(const Entries& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.emplace_back(e->name);
  return names;
}

using Names_ = std::vector<std::string>;

TEST(NameOrder, MatchesTheListOrder) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"Img1.jpg", "IMG10.JPG"},
      {"IMG10.JPG", "img2.jpg"},  // no numeric ordering
      {"page10.png", "page9.png"},
      {"\xc3\xa9t\xc3\xa9.jpg", "!.jpg"},  // bytes 0x80-0xFF before all ASCII
      {"\xff.jpg", " .jpg"},
      {"b.jpg", "_b.jpg"},  // letters fold to upper case, which sorts before '_'
      {"abc.jpg", "abcd.jpg"},
      {"zz.jpg", "sub/b.jpg"},  // the scanned folder's own pictures come first
      {"sub/z.jpg", "sub/deeper/a.jpg"},
      {"sub/b.jpg", "sub2/a.jpg"},
      {"a/z.jpg", "b\\a.jpg"},  // both separators split
      {"/x.jpg", "a.jpg"},      // a separator in the first position does not split
  };
  // Both directions are checked, so a comparison that always answered "less" would fail.
  for (const Case& c : cases) {
    EXPECT_LT(CompareNames(c.before, c.after), 0) << c.before << " < " << c.after;
    EXPECT_GT(CompareNames(c.after, c.before), 0) << c.after << " > " << c.before;
  }
  // Names that differ only in case compare equal; there is no tie-break on case.
  EXPECT_EQ(CompareNames("Photo.JPG", "photo.jpg"), 0);

  PictureList list;
  for (const char* n : {"img2.jpg", "IMG10.JPG", "Img1.jpg"}) AddPicture(list.root, n);
  Sort(list, kSortByName, true);
  EXPECT_EQ(Names(list.root.pictures), (Names_{"Img1.jpg", "IMG10.JPG", "img2.jpg"}));
}

TEST(NameOrder, SortAgreesWithTheComparisonOnOddNames) {
  // Short names, shared prefixes, separators of both kinds, bytes 0x80 and 0xFF (whose
  // ranks sit at the ends of the range): the sorted list must be in CompareNames order.
  const char alphabet[] = {'a', 'A', 'b', '/', '\\', '\x80', '\xff', '.', '_', '1', '\x7f'};
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(3);
  for (int round = 0; round < 20; round++) {
    PictureList list;
    for (int i = 0; i < 300; i++) {
      std::string name;
      // Lengths run from 0 to 12, so empty names occur too.
      size_t length = rng() % 13;
      for (size_t k = 0; k < length; k++) name += alphabet[rng() % sizeof alphabet];
      // Sizes and dates take only the values 0 to 2, which forces many ties among 300 entries.
      AddPicture(list.root, name, rng() % 3, rng() % 3);
    }
    for (int32_t kind : {kSortByName, kSortBySize, kSortByDate, kSortByExtension}) {
      // The same list is sorted four times in a row, so each kind after the first starts from the
      // order the previous one left. Even rounds ascend, odd rounds descend.
      Sort(list, kind, round % 2 == 0);
      const auto& p = list.root.pictures;
      for (size_t i = 1; i < p.size(); i++) {
        int r = kind == kSortByName   ? CompareByName(*p[i - 1], *p[i])
                : kind == kSortBySize ? CompareBySize(*p[i - 1], *p[i])
                : kind == kSortByDate ? CompareByDate(*p[i - 1], *p[i])
                                      : CompareByExtension(*p[i - 1], *p[i]);
        // A descending list is checked by flipping the sign; equal neighbours give 0 and pass in
        // either direction.
        if (round % 2) r = -r;
        ASSERT_LE(r, 0) << "kind " << kind << ": '" << p[i - 1]->name << "' then '" << p[i]->name
                        << "'";
      }
    }
  }
}

// Ties fall back to the name: ascending by size, c.jpg and E.JPG (both 5) come before a.jpg and
// b.png (both 10). Descending is the exact reverse, ties included, so b.png then precedes a.jpg.
TEST(Sort, EveryKindInBothDirectionsWithTies) {
  struct Row {
    const char* name;
    uint64_t size;
    FileTime modified;
  } rows[] = {
      {"b.png", 10, 300}, {"d.gif", 3 * kGiB, 200}, {"E.JPG", 5, 100},
      {"a.jpg", 10, 100}, {"c.jpg", 5, 300},
  };
  struct Case {
    int32_t kind;
    bool ascending;
    Names_ order;
  } cases[] = {
      {kSortByName, true, {"a.jpg", "b.png", "c.jpg", "d.gif", "E.JPG"}},
      {kSortByName, false, {"E.JPG", "d.gif", "c.jpg", "b.png", "a.jpg"}},
      {kSortByExtension, true, {"d.gif", "a.jpg", "c.jpg", "E.JPG", "b.png"}},
      {kSortByExtension, false, {"b.png", "E.JPG", "c.jpg", "a.jpg", "d.gif"}},
      {kSortBySize, true, {"c.jpg", "E.JPG", "a.jpg", "b.png", "d.gif"}},
      {kSortBySize, false, {"d.gif", "b.png", "a.jpg", "E.JPG", "c.jpg"}},
      {kSortByDate, true, {"a.jpg", "E.JPG", "d.gif", "b.png", "c.jpg"}},
      {kSortByDate, false, {"c.jpg", "b.png", "d.gif", "E.JPG", "a.jpg"}},
      {3, true, {"b.png", "d.gif", "E.JPG", "a.jpg", "c.jpg"}},  // no such kind: unsorted
  };
  for (const Case& c : cases) {
    PictureList list;
    for (const Row& r : rows) AddPicture(list.root, r.name, r.size, r.modified);
    Sort(list, c.kind, c.ascending);
    EXPECT_EQ(Names(list.root.pictures), c.order) << "kind " << c.kind << " asc " << c.ascending;
    // The kind is recorded even when it is unknown and the pictures keep the order they were added
    // in.
    EXPECT_EQ(list.sortKind, c.kind);
    EXPECT_EQ(list.sortAscending, c.ascending ? 1 : 0);
  }
}

TEST(Sort, SizesCompareAsUnsigned64Bits) {
  // A signed 32-bit difference would put 3 GiB before 1 byte and 4 GiB + 5 before 3 GiB.
  PictureList list;
  AddPicture(list.root, "four.jpg", 4 * kGiB + 5);
  AddPicture(list.root, "three.jpg", 3 * kGiB);
  AddPicture(list.root, "one.jpg", 1);
  // 2 GiB + 1 minus 1 is exactly 2^31, the smallest difference that turns negative in a signed
  // 32-bit integer.
  AddPicture(list.root, "two.jpg", 2 * kGiB + 1);
  Sort(list, kSortBySize, true);
  EXPECT_EQ(Names(list.root.pictures), (Names_{"one.jpg", "two.jpg", "three.jpg", "four.jpg"}));
}

TEST(Sort, SparseFileOfThreeGiBSortsLast) {
  CreateOptions();
  TempTree tree;
  tree.File("big.jpg", 3 * kGiB);
  tree.File("small.jpg", 1);
  tree.File("mid.jpg", 2 * kGiB + 1);
  PictureList list;
  ASSERT_TRUE(ScanFolder(list, tree.root(), false));
  Sort(list, kSortBySize, true);
  EXPECT_EQ(Names(list.root.pictures), (Names_{"small.jpg", "mid.jpg", "big.jpg"}));
  // Checks the size itself, since the order alone could come out right with a wrong length from
  // the scan.
  EXPECT_EQ(list.root.pictures.back()->size, 3 * kGiB);
  Sort(list, kSortBySize, false);
  EXPECT_EQ(Names(list.root.pictures), (Names_{"big.jpg", "mid.jpg", "small.jpg"}));
}

// By name alone a.zip would precede zfolder, so the unchanged container order shows that Sort
// moves pictures only. The opened level below a.zip must be sorted along with the root.
TEST(Sort, ReachesOpenedLevelsAndLeavesContainersAlone) {
  PictureList list;
  AddContainer(list.root, "zfolder", kFolderContainer);
  AddContainer(list.root, "a.zip", kArchiveContainer);
  AddPicture(list.root, "b.jpg");
  AddPicture(list.root, "a.jpg");
  auto* child = new ListLevel();
  list.root.containers[1]->child = child;
  AddPicture(*child, "y.png");
  AddPicture(*child, "x.png");
  // Sort must also cope with a container whose child is the shared empty level.
  list.root.containers[0]->child = SharedEmptyLevel();
  Sort(list, kSortByName, true);
  EXPECT_EQ(Names(list.root.containers), (Names_{"zfolder", "a.zip"}));
  EXPECT_EQ(Names(list.root.pictures), (Names_{"a.jpg", "b.jpg"}));
  EXPECT_EQ(Names(child->pictures), (Names_{"x.png", "y.png"}));

  // A level opened later takes the recorded order.
  ListLevel later;
  AddPicture(later, "b.png");
  AddPicture(later, "c.png");
  AddPicture(later, "a.png");
  Sort(list, kSortByName, false);
  // This level hangs from no container, so Sort could not have reached it; the descending order
  // can only come from what Sort stored in the list.
  SortLevelPictures(list, later);
  EXPECT_EQ(Names(later.pictures), (Names_{"c.png", "b.png", "a.png"}));
}

// Case is folded here too: as raw bytes, 'Z' (0x5A) would put Zeta before alpha (0x61).
TEST(Sort, ContainersPutFoldersFirstThenNames) {
  ListLevel level;
  AddContainer(level, "b.zip", kArchiveContainer);
  AddContainer(level, "Zeta", kFolderContainer);
  AddContainer(level, "A.cbz", kArchiveContainer);
  AddContainer(level, "alpha", kFolderContainer);
  SortContainers(level);
  EXPECT_EQ(Names(level.containers), (Names_{"alpha", "Zeta", "A.cbz", "b.zip"}));
}

// Values from a fixed sequence, repeating its last one.
RandomSource Sequence(std::vector<int> values) {
  // The position sits behind a shared pointer, so the lambda's const call operator can advance it
  // and copies of the lambda continue from the same place.
  auto at = std::make_shared<size_t>(0);
  return [values, at] {
    // The list must not be empty: size() - 1 would wrap around and the index would miss the
    // vector.
    int v = values[std::min(*at, values.size() - 1)];
    ++*at;
    return v;
  };
}

TEST(RandomOrder, TakesFilledSlotsAndFallsBackToTheFirst) {
  PictureList list;
  for (const char* n : {"A", "B", "C", "D"}) AddPicture(list.root, n);
  // Position 0 takes slot 2; position 1 misses slot 2, then takes 0; position 2 misses four
  // times and takes the first filled slot (1); position 3 takes 3 (32767 mod 4).
  list.random = Sequence({2, 2, 4, 2, 2, 6, 10, 32767});
  Sort(list, kSortRandom, true);
  // Slots 2, 0, 1 and 3 of the original list. Modulo 4 the eight draws are 2, 2, 0, 2, 2, 2, 2, 3,
  // and a slot already taken counts as a miss.
  EXPECT_EQ(Names(list.root.pictures), (Names_{"C", "A", "B", "D"}));
}

TEST(RandomOrder, OnePictureStaysAndEqualSequencesGiveEqualOrders) {
  PictureList one;
  AddPicture(one.root, "only.jpg");
  one.random = Sequence({12345});
  Sort(one, kSortRandom, true);
  EXPECT_EQ(Names(one.root.pictures), (Names_{"only.jpg"}));

  std::vector<std::string> orders[2];
  for (auto& order : orders) {
    PictureList list;
    for (int i = 0; i < 50; i++) AddPicture(list.root, "p" + std::to_string(i) + ".jpg");
    // Seeded inside the loop, so both runs start from the same generator state; without it the
    // second run would go on where the first stopped.
    SeedRandom(42);
    Sort(list, kSortRandom, true);
    order = Names(list.root.pictures);
    // Both sides are sorted as plain strings, so p10.jpg before p2.jpg does not matter.
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> all;
    for (int i = 0; i < 50; i++) all.push_back("p" + std::to_string(i) + ".jpg");
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all);  // a permutation: nothing lost, nothing doubled
  }
  EXPECT_EQ(orders[0], orders[1]);
}

TEST(RandomOrder, GeneratorStaysInRangeAndFollowsItsSeed) {
  SeedRandom(7);
  std::vector<int> first;
  for (int i = 0; i < 1000; i++) {
    int v = NextRandom();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
    first.push_back(v);
  }
  // Seeding again must restart the sequence from its first value, whatever was drawn in between.
  SeedRandom(7);
  for (int v : first) ASSERT_EQ(NextRandom(), v);
}

}  // namespace
}  // namespace glanc
