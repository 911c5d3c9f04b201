// The effects kit's operations through the registry, as batch conversion runs them, against
// references written here from each effect's definition; and its computations with any
// number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "effects/effects.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "plugins/plugin_test_util.h"
#include "process/operation_registry.h"
#include "process/operation_runner.h"

namespace glanc {
namespace {

using Pixels = std::vector<uint32_t>;  // 0x00RRGGBB, top row first

struct Picture {
  int w, h;
  Pixels px;
  // Coordinates outside the picture are clamped to the nearest edge, so the references that read
  // neighbours repeat the border: at(-1, 4) gives the pixel at(0, 4).
  uint32_t at(int x, int y) const {
    return px[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))];
  }
};

// The standard fixes the output of mt19937 for a given seed, so each run sees the same noise. The
// mask clears the top byte, which no comparison here expects to be set.
Picture Noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Picture p{w, h, Pixels(size_t(w * h))};
  for (uint32_t& v : p.px) v = rng() & 0xFFFFFF;
  return p;
}
Picture Uniform(int w, int h, uint32_t c) {
  return Picture{w, h, Pixels(size_t(w * h), c)};
}

int Ch(uint32_t c, int shift) {
  return int(c >> shift & 255);
}
// The weights add up to 1024, so a gray colour v,v,v gives v again and white gives 255. The result
// stays in 0..255, which the bin index in OilOf relies on.
int Gray(uint32_t c) {
  return (Ch(c, 16) * 306 + Ch(c, 8) * 601 + Ch(c, 0) * 117) / 1024;
}
// Clamping happens before packing, so a channel that leaves 0..255 saturates and cannot spill into
// its neighbour's bits.
uint32_t Rgb(int r, int g, int b) {
  auto k = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return k(r) << 16 | k(g) << 8 | k(b);
}

// Runs the registry's operation name with the strings on picture; the result top row first.
Picture RunEffect(const std::string& name, const OperationStrings& strings, const Picture& in) {
  // The plug-ins have to be started before FindOperation, since the effects reach the registry
  // through them.
  StartShippedPlugins();
  const int index = FindOperation(name);
  EXPECT_GE(index, 0) << name;
  OwnedImage image;
  EXPECT_TRUE(CreateImage(image.get(), in.w, in.h, 24));
  // Image rows are counted from the bottom while Picture has its top row first, so y is mirrored
  // here and mirrored again when reading back. Both are needed for effects with a direction, such
  // as Emboss, to match.
  for (int y = 0; y < in.h; y++)
    for (int x = 0; x < in.w; x++) SetPixelRgb(image.get(), x, in.h - 1 - y, in.at(x, y));
  std::string error;
  EXPECT_TRUE(RunOperationBatch(index, strings, image.get(), &error)) << error;
  // The size is taken from the processed image and not from the input, so callers can notice an
  // effect that changed it.
  Picture out{image->width, image->height, Pixels(size_t(image->width * image->height))};
  for (int y = 0; y < out.h; y++)
    for (int x = 0; x < out.w; x++)
      out.px[size_t(y * out.w + x)] = GetPixel(image.get(), x, out.h - 1 - y) & 0xFFFFFF;
  return out;
}

using Reference = std::function<uint32_t(const Picture&, int x, int y)>;

// The red and green weights add up to more than 1000, so bright colours saturate: white gives 344
// for red, cut to 255, while blue ends at 238.
uint32_t SepiaOf(uint32_t c) {
  const int r = Ch(c, 16), g = Ch(c, 8), b = Ch(c, 0);
  return Rgb(std::min(255, (393 * r + 769 * g + 189 * b) / 1000),
             std::min(255, (349 * r + 686 * g + 168 * b) / 1000),
             std::min(255, (272 * r + 534 * g + 131 * b) / 1000));
}

// Each channel is sorted on its own, so the result can be a colour that no pixel in the square
// has. The size must be odd: 3 runs from -1 to 1 and gives 9 values, of which index 4 is the
// middle.
uint32_t MedianOf(const Picture& p, int x, int y, int size) {
  std::vector<int> ch[3];
  for (int dy = -size / 2; dy <= size / 2; dy++)
    for (int dx = -size / 2; dx <= size / 2; dx++)
      for (int c = 0; c < 3; c++) ch[c].push_back(Ch(p.at(x + dx, y + dy), 16 - 8 * c));
  for (auto& v : ch) std::sort(v.begin(), v.end());
  return Rgb(ch[0][ch[0].size() / 2], ch[1][ch[1].size() / 2], ch[2][ch[2].size() / 2]);
}

// Blocks start at the top left corner, and those cut by the right or bottom edge average just the
// pixels they have. With width 13 and n 4, x = 12 begins a block one pixel wide.
uint32_t PixelateOf(const Picture& p, int x, int y, int n) {
  long sum[3] = {}, count = 0;
  for (int yy = y / n * n; yy < std::min(p.h, y / n * n + n); yy++)
    for (int xx = x / n * n; xx < std::min(p.w, x / n * n + n); xx++, count++)
      for (int c = 0; c < 3; c++) sum[c] += Ch(p.at(xx, yy), 16 - 8 * c);
  return Rgb(int(sum[0] / count), int(sum[1] / count), int(sum[2] / count));
}

// The most frequent of `levels` gray bins in the square of radius r; the mean colour of
// its pixels (the darker bin on a tie).
uint32_t OilOf(const Picture& p, int x, int y, int r, int levels) {
  std::vector<std::vector<uint32_t>> bins(static_cast<size_t>(levels));
  for (int dy = -r; dy <= r; dy++)
    for (int dx = -r; dx <= r; dx++) {
      const uint32_t c = p.at(x + dx, y + dy);
      // Gray is at most 255, so the index stays below levels: with 8 levels, 255 * 8 / 256 is 7.
      bins[size_t(Gray(c) * levels / 256)].push_back(c);
    }
  // Only a strictly larger bin replaces the best one, which settles ties towards the lower index.
  // The square holds at least one pixel, so the winner is not empty and the division by n below is
  // defined.
  size_t best = 0;
  for (size_t i = 1; i < bins.size(); i++)
    if (bins[i].size() > bins[best].size()) best = i;
  long sum[3] = {};
  for (uint32_t c : bins[best])
    for (int k = 0; k < 3; k++) sum[k] += Ch(c, 16 - 8 * k);
  const long n = long(bins[best].size());
  return Rgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
}

// The squared distance is scaled to 0 at the centre and 1 in the corners, so strength 80 leaves a
// fifth of the brightness there. One side may be a single pixel, but not both, because the divisor
// would be 0.
uint32_t VignetteOf(const Picture& p, int x, int y, int strength) {
  const double cx = (p.w - 1) / 2.0, cy = (p.h - 1) / 2.0;
  const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (cx * cx + cy * cy);
  const double keep = 1 - strength / 100.0 * d2;
  const uint32_t c = p.at(x, y);
  return Rgb(int(Ch(c, 16) * keep), int(Ch(c, 8) * keep), int(Ch(c, 0) * keep));
}

TEST(Effects, EachAgainstItsReference) {
  struct Case {
    const char* name;
    OperationStrings strings;
    Reference reference;
    int tolerance;  // per channel
  };
  const Case cases[] = {
      {"Sepia",
       {"", "", "", ""},
       [](const Picture& p, int x, int y) { return SepiaOf(p.at(x, y)); },
       0},
      {"Sepia",
       {"40", "", "", ""},
       [](const Picture& p, int x, int y) {
         const uint32_t c = p.at(x, y), s = SepiaOf(c);
         // Moves 40 percent of the way from the original to the sepia value. The division
         // truncates towards zero for negative differences too: -7 * 40 / 100 is -2.
         auto mix = [&](int sh) { return Ch(c, sh) + (Ch(s, sh) - Ch(c, sh)) * 40 / 100; };
         return Rgb(mix(16), mix(8), mix(0));
       },
       0},
      {"Pixelate",
       {"4", "", "", ""},
       [](const Picture& p, int x, int y) { return PixelateOf(p, x, y, 4); },
       0},
      {"Pixelate",
       {"7", "", "", ""},
       [](const Picture& p, int x, int y) { return PixelateOf(p, x, y, 7); },
       0},
      {"Emboss",
       {"2", "", "", ""},
       [](const Picture& p, int x, int y) {
         // Equal neighbours on the diagonal give 128. A gray difference of 100 gives 328, which
         // Rgb cuts to 255.
         const int v = 128 + 2 * (Gray(p.at(x + 1, y + 1)) - Gray(p.at(x - 1, y - 1)));
         return Rgb(v, v, v);
       },
       0},
      {"Noise reduction",
       {"3", "", "", ""},
       [](const Picture& p, int x, int y) { return MedianOf(p, x, y, 3); },
       0},
      {"Noise reduction",
       {"5", "", "", ""},
       [](const Picture& p, int x, int y) { return MedianOf(p, x, y, 5); },
       0},
      {"Oil paint",
       {"2", "8", "", ""},
       [](const Picture& p, int x, int y) { return OilOf(p, x, y, 2, 8); },
       0},
      // Fixed point against floating point: one step either way.
      {"Vignette",
       {"80", "", "", ""},
       [](const Picture& p, int x, int y) { return VignetteOf(p, x, y, 80); },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.strings[0] + " " + c.strings[1]);
    // 13x9 is a multiple of neither block size, so it has cut blocks at both edges; the picture
    // one pixel wide makes all horizontal neighbours fall on the same column; 16x16 divides evenly
    // by 4.
    for (const Picture& in : {Noise(13, 9, 1), Noise(1, 5, 2), Noise(16, 16, 3)}) {
      const Picture out = RunEffect(c.name, c.strings, in);
      ASSERT_EQ(out.w, in.w);
      ASSERT_EQ(out.h, in.h);
      for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
          const uint32_t want = c.reference(in, x, y), got = out.at(x, y);
          for (int sh : {16, 8, 0})
            ASSERT_LE(std::abs(Ch(want, sh) - Ch(got, sh)), c.tolerance)
                << x << "," << y << " of " << in.w << "x" << in.h;
        }
    }
  }
}

TEST(Effects, UniformPicturesStayUniform) {
  const char* names[] = {"Sepia", "Pixelate", "Emboss", "Noise reduction", "Oil paint"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const Picture out = RunEffect(name, {}, Uniform(11, 7, 0x336699));
    for (uint32_t v : out.px) ASSERT_EQ(v, out.px[0]);
    // Emboss gives the flat middle gray; the others keep a flat picture's colour.
    const std::string n = name;
    // For Sepia the expected colour is the output's own first pixel, so this test checks only its
    // evenness; the values are checked against SepiaOf above.
    const uint32_t want = n == "Emboss" ? 0x808080u : (n == "Sepia" ? out.px[0] : 0x336699u);
    EXPECT_EQ(out.px[0], want);
  }
}

TEST(Effects, ValuesOutOfRangeAreRefused) {
  StartShippedPlugins();
  struct Case {
    const char* name;
    OperationStrings strings;
  };
  const Case cases[] = {
      {"Pixelate", {"1", "", "", ""}},
      {"Noise reduction", {"4", "", "", ""}},
      {"Oil paint", {"2", "999", "", ""}},
      {"Sepia", {"x", "", "", ""}},
  };
  for (const Case& c : cases) {
    OwnedImage image;
    ASSERT_TRUE(CreateImage(image.get(), 4, 4, 24));
    std::string error;
    EXPECT_FALSE(RunOperationBatch(FindOperation(c.name), c.strings, image.get(), &error))
        << c.name;
    // The message has to name the operation, so that a user of a batch with several steps can tell
    // which one was refused.
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
  }
}

// Plug-in operation k is command 31000 + k, in name order whatever order the library
// registered them in; each has its setup for the batch parameters, and past the last there
// is none.
TEST(Effects, ReachedByCommandsInNameOrder) {
  StartShippedPlugins();
  const char* const sorted[] = {"Emboss",   "Noise reduction", "Oil paint",
                                "Pixelate", "Sepia",           "Vignette"};
  for (int k = 0; k < 6; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(CommandNumber(PluginCommand(k)), 31000 + k);
    const OperationEntry* entry = OperationAt(OperationForCommand(PluginCommand(k)));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, sorted[k]);
    EXPECT_NE(entry->setup, nullptr);
  }
  // The six names take k = 0 to 5, so 6 is the first number without an operation.
  EXPECT_EQ(OperationForCommand(PluginCommand(6)), -1);
}

TEST(Effects, SameResultWithAnyThreadCount) {
  using namespace glanc_effects;
  Raster in;
  in.width = 37;
  in.height = 23;
  const Picture noise = Noise(37, 23, 9);
  in.pixels = noise.px;
  const Region region{3, 2, 30, 20};
  for (Effect e : {Effect::kEmboss, Effect::kOilPaint, Effect::kPixelate, Effect::kSepia,
                   Effect::kVignette, Effect::kMedian}) {
    // The median needs an odd size, hence 5 for it.
    EffectParams params{e == Effect::kMedian ? 5 : 3, 16};
    Raster one, many;
    ApplyEffect(e, params, in, region, 1, &one);
    // 64 is more than the picture has rows or columns, which covers threads left without a share
    // of their own. The raster many still holds the previous result at each later call, so
    // leftovers in the output must not matter either.
    for (int threads : {2, 5, 64}) {
      ApplyEffect(e, params, in, region, threads, &many);
      EXPECT_EQ(one.pixels, many.pixels) << int(e) << " with " << threads;
    }
    // Outside the region nothing changed.
    EXPECT_EQ(one.At(0, 0), in.At(0, 0));
    EXPECT_EQ(one.At(36, 22), in.At(36, 22));
  }
}

}  // namespace
}  // namespace glanc
