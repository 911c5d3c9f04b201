#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "process/nearest_colour.h"

namespace glanc {
namespace {

std::vector<uint32_t> RandomTable(int n, std::mt19937& rng, bool clustered) {
  std::vector<uint32_t> t;
  for (int i = 0; i < n; i++) {
    uint32_t c = rng() & 0xFFFFFF;
    if (clustered) c &= 0x3F3F3F;  // crowd a few cells
    t.push_back(c);
  }
  if (n >= 4) t[size_t(n) - 1] = t[1];  // a duplicate: the lower index must win
  return t;
}

TEST(NearestColour, GridSearchEqualsTheFullScan) {
  std::mt19937 rng(12345);
  for (int n : {1, 2, 16, 31, 32, 33, 100, 256})
    for (bool clustered : {false, true}) {
      auto table = RandomTable(n, rng, clustered);
      ColourIndex index;
      index.Build(table.data(), n);
      NearestSearch search(index);
      for (int q = 0; q < 20000; q++) {
        // Random colours, repeats (memos) and colours of the table itself.
        uint32_t c = q % 5 == 0 ? table[size_t(q) % table.size()] : rng() & 0xFFFFFF;
        if (q % 7 == 0) c = 0x808080;
        ASSERT_EQ(search.Find(c), LinearNearest(table.data(), n, c))
            << "n=" << n << " colour=" << std::hex << c;
      }
      // Every corner and edge of the colour cube.
      for (uint32_t r : {0u, 31u, 32u, 255u})
        for (uint32_t g : {0u, 8u, 9u, 22u, 23u, 255u})
          for (uint32_t b : {0u, 128u, 255u}) {
            uint32_t c = r << 16 | g << 8 | b;
            ASSERT_EQ(search.Find(c), LinearNearest(table.data(), n, c));
          }
    }
}

// Palettes where many colours lie at equal distances from two or more entries: a regular
// cube (every point halfway between two levels), a gray ramp, a palette full of repeats,
// entries mirrored around box edges, and a palette crowded into one box of the grid.
std::vector<uint32_t> TiedTable(int kind, int n, std::mt19937& rng) {
  std::vector<uint32_t> t;
  for (int i = 0; i < n; i++) {
    uint32_t c = 0;
    switch (kind) {
      case 0: {  // cube of 6 levels per channel, 0, 51, ... 255, then grays
        const int r = i / 36 % 6, g = i / 6 % 6, b = i % 6;
        c = i < 216 ? uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51)
                    : uint32_t(i - 216) * 6 * 0x010101u;
        break;
      }
      case 1:  // a gray ramp of even steps
        c = uint32_t(i * 255 / std::max(n - 1, 1)) * 0x010101u;
        break;
      case 2:  // every colour three times, in shuffled places
        c = (uint32_t(i / 3) * 0x2F1B07u) & 0xFFFFFF;
        break;
      case 3: {  // pairs at equal distance on either side of a box edge (multiples of 8)
        const uint32_t edge = 8 * (rng() % 31 + 1), d = rng() % 8 + 1;
        const uint32_t other = rng() & 0xFFFF;
        c = (i % 2 ? edge + d : edge - d) << 16 | other;
        break;
      }
      default:  // crowded into one box, with a few far away
        c = i % 8 == 0 ? rng() & 0xFFFFFF : 0x404040 | (rng() & 0x070707);
        break;
    }
    t.push_back(c);
  }
  if (kind == 2) std::shuffle(t.begin(), t.end(), rng);
  return t;
}

TEST(NearestColour, TablesFullOfTiesAgreeWithTheFullScan) {
  std::mt19937 rng(777);
  for (int kind = 0; kind < 5; kind++)
    for (int n : {2, 7, 32, 64, 129, 256}) {
      const auto table = TiedTable(kind, n, rng);
      ColourIndex index;
      index.Build(table.data(), n);
      NearestSearch search(index);
      // A lattice through the whole cube with the box edges (7, 8) and the cube's
      // halfway points (25, 26) on every axis, then random colours.
      for (uint32_t r = 0; r < 256; r += 17)
        for (uint32_t g : {0u, 7u, 8u, 25u, 26u, 100u, 127u, 128u, 200u, 255u})
          for (uint32_t b = 1; b < 256; b += 25) {
            const uint32_t c = r << 16 | g << 8 | b;
            ASSERT_EQ(search.Find(c), LinearNearest(table.data(), n, c))
                << "kind " << kind << " n=" << n << " colour=" << std::hex << c;
          }
      for (int q = 0; q < 3000; q++) {
        const uint32_t c = rng() & 0xFFFFFF;
        ASSERT_EQ(search.Find(c), LinearNearest(table.data(), n, c))
            << "kind " << kind << " n=" << n << " colour=" << std::hex << c;
      }
    }
}

TEST(NearestColour, TiesGoToTheLowestIndex) {
  // Two entries at the same distance from the query, in different cells.
  std::vector<uint32_t> table(40, 0xFFFFFF);
  table[5] = 0x400000;   // red 64
  table[3] = 0x000040;   // blue 64
  table[30] = 0x004000;  // green 64
  ColourIndex index;
  index.Build(table.data(), 40);
  NearestSearch search(index);
  EXPECT_EQ(search.Find(0x000000), 3);
  EXPECT_EQ(LinearNearest(table.data(), 40, 0x000000), 3);
}

TEST(NearestColour, SearchesOnManyThreadsShareOneIndex) {
  std::mt19937 rng(99);
  auto table = RandomTable(256, rng, false);
  ColourIndex index;
  index.Build(table.data(), 256);
  std::vector<std::thread> threads;
  std::vector<int> bad(4, 0);
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      NearestSearch search(index);
      std::mt19937 local{uint32_t(t)};
      for (int q = 0; q < 5000; q++) {
        uint32_t c = local() & 0xFFFFFF;
        if (search.Find(c) != LinearNearest(table.data(), 256, c)) bad[size_t(t)]++;
      }
    });
  for (auto& th : threads) th.join();
  for (int b : bad) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace glanc
