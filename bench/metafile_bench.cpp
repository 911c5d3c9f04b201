// Playing metafiles through the WMF reader: figures with solid and hatched brushes, text,
// stretched bitmaps and clip changes, at their natural size and as a thumbnail.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/picture_loader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the low 16 bits, low byte first.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Collects records and counts them; File then wraps them in a header and an end record. Call Rec
// for everything first, since the header carries the final count.
struct Emf {
  Bytes records;
  uint32_t count = 0;
  void Rec(uint32_t type, std::initializer_list<uint32_t> values, const Bytes& raw = {}) {
    Put32(records, type);
    // The size covers the 8 bytes of type and size, 4 per value, and raw rounded up to a multiple
    // of 4. A raw part of 9 bytes counts as 12, matching the zeros the loop below appends.
    Put32(records, uint32_t(8 + values.size() * 4 + (raw.size() + 3) / 4 * 4));
    for (uint32_t v : values) Put32(records, v);
    records.insert(records.end(), raw.begin(), raw.end());
    while (records.size() % 4) records.push_back(0);
    count++;
  }
  // A picture of width x height pixels on a 96-dpi reference device.
  Bytes File(uint32_t width, uint32_t height) const {
    // The 22 values make the 88-byte header. The frame is in hundredths of a millimetre: 1024
    // pixels give 1024 * 2540 / 96 = 27093. The device of 960 pixels over 254 mm yields the same
    // 96 dpi. The count adds 2 for the header and the end record.
    Bytes out;
    for (uint32_t v : {1u,
                       88u,
                       0u,
                       0u,
                       width,
                       height,
                       0u,
                       0u,
                       width * 2540 / 96,
                       height * 2540 / 96,
                       0x464D4520u,
                       0x10000u,
                       0u,
                       count + 2,
                       64u,
                       0u,
                       0u,
                       0u,
                       960u,
                       960u,
                       254u,
                       254u})
      Put32(out, v);
    out.insert(out.end(), records.begin(), records.end());
    for (uint32_t v : {14u, 20u, 0u, 0u, 20u}) Put32(out, v);
    const uint32_t size = uint32_t(out.size());
    // The file size is the 13th header value, at byte 48. It went in as 0 and is patched now that
    // the total is known.
    for (int i = 0; i < 4; i++) out[48 + i] = uint8_t(size >> (8 * i));
    return out;
  }
};

Bytes Figures() {
  // A fixed seed gives the same figures in every run, so timings can be compared.
  std::mt19937 rng(7);
  Emf e;
  // Handles 1 to 8 are brushes. Style 2 is hatched, so brushes 3 and 6 are hatched and the other
  // six solid.
  for (uint32_t i = 1; i <= 8; i++)
    e.Rec(39, {i, i % 3 == 0 ? 2u : 0u, uint32_t(rng() & 0xFFFFFF), i % 6});
  // Handle 9 is a white solid pen 3 units wide. The loop below selects only handles 1 to 8, so the
  // pen stays in force for every outline.
  e.Rec(38, {9, 0, 3, 0, 0xFFFFFF});
  e.Rec(37, {9});
  for (int i = 0; i < 3000; i++) {
    e.Rec(37, {uint32_t(1 + rng() % 8)});
    // Right edges can reach 999 + 124 = 1123, beyond the 1024-pixel picture, so some figures are
    // cut at the border.
    const uint32_t x = rng() % 1000, y = rng() % 740, w = 5 + rng() % 120, h = 5 + rng() % 90;
    switch (i % 4) {
      case 0:
        e.Rec(43, {x, y, x + w, y + h});
        break;
      case 1:
        e.Rec(42, {x, y, x + w, y + h});
        break;
      case 2:
        e.Rec(44, {x, y, x + w, y + h, 12, 12});
        break;
      default: {
        Bytes raw;
        // Four zero words stand for the bounds, then comes the number of points. The points are
        // pairs of 16-bit values, as record 86 is the compact polygon.
        for (int k = 0; k < 4; k++) Put32(raw, 0);
        Put32(raw, 5);
        for (int k = 0; k < 5; k++) {
          Put16(raw, x + rng() % w);
          Put16(raw, y + rng() % h);
        }
        e.Rec(86, {}, raw);
      }
    }
  }
  return e.File(1024, 768);
}

Bytes Text() {
  Emf e;
  Bytes font;
  // Height, width, escapement, orientation and weight take 20 bytes and the next 8 one-byte fields
  // bring it to 28, where the face name starts in UTF-16. Padding to 92 leaves the name its 32
  // characters.
  for (uint32_t v : {uint32_t(-14), 0u, 0u, 0u, 400u}) Put32(font, v);
  for (int i = 0; i < 8; i++) font.push_back(0);
  for (char c : std::string("DejaVu Sans")) Put16(font, uint8_t(c));
  font.resize(92, 0);
  e.Rec(82, {1}, font);
  e.Rec(37, {1});
  e.Rec(24, {0xFFFFFF});
  e.Rec(18, {1});
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789";
  // 40 lines, 18 pixels apart, start at y = 10 to 712 and so stay inside the height of 740.
  for (uint32_t row = 0; row < 40; row++) {
    Bytes raw;
    for (int k = 0; k < 4; k++) Put32(raw, 0);
    // 76 is the offset of the characters from the start of the record: 8 for type and size, 16 for
    // the bounds and 13 x 4 = 52 for these words. Adding a word means changing it. 0x3F800000 is
    // 1.0 as a float.
    for (uint32_t v : {1u, 0x3F800000u, 0x3F800000u, 10u, 10u + row * 18, uint32_t(line.size()),
                       76u, 0u, 0u, 0u, 0u, 0u, 0u})
      Put32(raw, v);
    for (char c : line) Put16(raw, uint8_t(c));
    e.Rec(84, {}, raw);
  }
  return e.File(640, 740);
}

Bytes Bitmap() {
  Emf e;
  // 768 bytes a row is already a multiple of 4, so the rows need no padding.
  const uint32_t side = 256, stride = side * 3;
  Bytes info;
  for (uint32_t v : {40u, side, side}) Put32(info, v);
  Put16(info, 1);
  Put16(info, 24);
  for (int i = 0; i < 6; i++) Put32(info, 0);
  Bytes raw = info;
  for (uint32_t y = 0; y < side; y++)
    for (uint32_t x = 0; x < stride; x++) raw.push_back(uint8_t(x * 7 + y * 3));
  // The 18 values and the 8-byte record head take 80 bytes, so the bitmap header is at 80 and its
  // pixels at 80 + 40 = 120. The 256-pixel square is stretched to 1536, six times each way.
  e.Rec(81,
        {0, 0, 0, 0, 0, 0, 0, 0, side, side, 80, 40, 120, stride * side, 0, 0x00CC0020, 1536, 1536},
        raw);
  return e.File(1536, 1536);
}

Bytes Clips() {
  std::mt19937 rng(3);
  Emf e;
  e.Rec(39, {1, 0, 0x00FF00, 0});
  e.Rec(37, {1});
  for (int i = 0; i < 400; i++) {
    const uint32_t x = rng() % 900, y = rng() % 700;
    // Saved here and restored at the end of the pass, so each clip starts from the full area
    // instead of narrowing the one before.
    e.Rec(33, {});
    // Odd passes cut the rectangle out of the clip (29), even ones keep only what is inside it
    // (30).
    e.Rec(i % 2 ? 29 : 30, {x, y, x + 100, y + 60});
    // With x below 20 the subtraction wraps, and the reader's signed field sees the negative
    // number meant: 5 - 20 is stored as 0xFFFFFFF1, which is -15.
    e.Rec(42, {x - 20, y - 20, x + 140, y + 90});
    e.Rec(34, {uint32_t(-1)});
  }
  return e.File(1024, 768);
}

// One loader serves all passes, so each load replaces the previous picture. The wanted size is set
// in both modes; the reduced flag tells them apart.
void Play(benchmark::State& state, const Bytes& file, int thumbnail) {
  glanc::PictureLoader loader;
  loader.reduced = thumbnail;
  loader.wanted_width = 160;
  loader.wanted_height = 120;
  for (auto _ : state) {
    if (!loader.LoadMemory(file.data(), file.size())) state.SkipWithError(loader.info.message);
    benchmark::DoNotOptimize(loader.info.frames);
  }
}

void BM_Figures(benchmark::State& state) {
  // Built once and shared by both arguments, outside the timed loop in Play.
  static const Bytes file = Figures();
  Play(state, file, int(state.range(0)));
}
void BM_Text(benchmark::State& state) {
  static const Bytes file = Text();
  Play(state, file, int(state.range(0)));
}
void BM_StretchedBitmap(benchmark::State& state) {
  static const Bytes file = Bitmap();
  Play(state, file, int(state.range(0)));
}
void BM_ClipChanges(benchmark::State& state) {
  static const Bytes file = Clips();
  Play(state, file, int(state.range(0)));
}

// Argument: 0 the natural size, 1 a 160 x 120 thumbnail.
BENCHMARK(BM_Figures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchedBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
