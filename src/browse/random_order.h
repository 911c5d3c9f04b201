// The process-wide pseudo-random generator (values 0..32767) and the random order of a
// list that the sort, the random page jump and the slide show use.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace glanc {

// A source of values 0..32767. Tests inject their own; the program uses NextRandom.
using RandomSource = std::function<int()>;

// The next value of the process-wide generator (a linear congruential generator; not for
// anything that needs to be unpredictable).
int NextRandom();
// Seeds the process-wide generator; start-up calls it once with StartupRandomSeed().
void SeedRandom(uint32_t seed);
// A seed that differs between runs: the clock mixed with the process id.
uint32_t StartupRandomSeed();

// Puts items into a new random order: for each position in turn, up to 4 draws pick a slot
// of a copy that is still filled (value mod count); after 4 misses the first filled slot is
// taken. When the copy cannot be allocated the order stays unchanged.
template <class Item>
void RandomOrder(std::vector<Item>& items, const RandomSource& next) {
  const size_t count = items.size();
  if (count < 2) return;
  std::vector<Item> copy;
  std::vector<char> filled;
  try {
    copy.resize(count);
    filled.assign(count, 1);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (size_t i = 0; i < count; i++) copy[i] = std::move(items[i]);
  size_t firstFilled = 0;  // every slot below it is empty
  for (size_t i = 0; i < count; i++) {
    size_t j = count;
    for (int attempt = 0; attempt < 4; attempt++) {
      size_t pick = static_cast<size_t>(next() & 0x7FFF) % count;
      if (filled[pick]) {
        j = pick;
        break;
      }
    }
    if (j == count) {
      while (!filled[firstFilled]) firstFilled++;
      j = firstFilled;
    }
    items[i] = std::move(copy[j]);
    filled[j] = 0;
  }
}

}  // namespace glanc
