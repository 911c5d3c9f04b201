// The picture list's sort orders on a large level held in memory (no disk), and the
// explorer's sort of a 20,000-picture folder: the order, then its 512 thumbnails following
// their entries to their new slots.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "browse/picture_list.h"
#include "image/image.h"
#include "tools/thumbnails.h"

namespace {

using namespace glanc;

// A level of n pictures with mixed-case names sharing prefixes, sizes across 4 GiB and
// repeated times, in a fixed random order. subfolders > 0 puts them into "dNN/" folders.
void Fill(PictureList& list, int n, int subfolders) {
  std::mt19937 rng(1);
  const char* stems[] = {"IMG_", "img", "Scan ", "page", "DSC", "photo-"};
  const char* exts[] = {"jpg", "JPG", "png", "gif", "tif", "bmp"};
  for (int i = 0; i < n; i++) {
    int k = static_cast<int>(rng() % static_cast<unsigned>(n));
    std::string name;
    if (subfolders) name = "d" + std::to_string(k % subfolders) + "/";
    name += stems[k % 6];
    name += std::to_string(k);
    name += '.';
    name += exts[(k * 7) % 6];
    list.root.pictures.push_back(MakePictureEntry(name, name));
    list.root.pictures.back()->size = (uint64_t{rng()} << 3) % (uint64_t{5} << 30);
    list.root.pictures.back()->modified = static_cast<FileTime>(rng() % 1000);
  }
}

void BM_Sort(benchmark::State& state) {
  const int32_t kind = static_cast<int32_t>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const int subfolders = static_cast<int>(state.range(2));
  PictureList list;
  Fill(list, n, subfolders);
  bool ascending = true;
  for (auto _ : state) {
    // Alternate the direction so each run starts from an order the last one did not leave.
    Sort(list, kind, ascending);
    ascending = !ascending;
    benchmark::DoNotOptimize(list.root.pictures.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_Sort)
    ->ArgNames({"kind", "n", "subfolders"})
    ->Args({kSortByName, 100000, 0})
    ->Args({kSortByName, 100000, 20})
    ->Args({kSortByExtension, 100000, 0})
    ->Args({kSortBySize, 100000, 0})
    ->Args({kSortByDate, 100000, 0})
    ->Args({kSortRandom, 100000, 0})
    ->Unit(benchmark::kMillisecond);

// Each kind both ways on 20,000 pictures whose 512 slots all hold a thumbnail.
void BM_ExplorerSort(benchmark::State& state) {
  const int32_t kind = static_cast<int32_t>(state.range(0));
  const bool ascending = state.range(1) != 0;
  const int n = 20000;
  PictureList list;
  Fill(list, n, 0);
  ThumbnailSlots slots;
  for (int32_t i = 0; i < kThumbnailSlotCount; i++) {
    OwnedImage thumb;
    CreateImage(thumb.get(), 120, 90, 8);
    slots.Store(i, list.root.pictures[static_cast<size_t>(i)].get(), std::move(thumb));
  }
  for (auto _ : state) {
    // From the other direction each time, so every run reorders the whole level.
    state.PauseTiming();
    Sort(list, kind, !ascending);
    slots.Follow(list);
    state.ResumeTiming();
    Sort(list, kind, ascending);
    slots.Follow(list);
    benchmark::DoNotOptimize(slots.Filled());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_ExplorerSort)
    ->ArgNames({"kind", "ascending"})
    ->ArgsProduct({{kSortByName, kSortByExtension, kSortBySize, kSortByDate}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
