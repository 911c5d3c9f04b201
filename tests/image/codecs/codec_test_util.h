// Shared by the codec tests: fixture paths, pictures built in the test, loading and saving
// through the tables, which peer tools judge a file and comparing with their decodings.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "image/codec_table.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "image/pass_preview.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "process/reduce_colours.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc::codec_test {

constexpr int kWidth = 37;  // odd, so every depth pads its rows
constexpr int kHeight = 23;

// A fixture below tests/fixtures/image/codecs: "jpeg/gray.jpg" as given, a bare
// "tga_gray.tga" in the folder its format prefix names.
inline std::string Fixture(const std::string& name) {
  const std::string base = std::string(GLANC_TEST_DATA) + "/image/codecs/";
  if (name.find('/') != std::string::npos) return base + name;
  return base + name.substr(0, name.find('_')) + "/" + name;
}

using test::CommandResult;
using test::HaveTool;
using test::kMagick;
using test::MagickRgba;
using test::NetpbmRgba;
using test::ParsePpm;
using test::Quote;
using test::Rgba;
using test::RunCommand;
using test::RunGlanc;
using test::TempFolder;

// Our picture as an Rgba (GetPixel; alpha 255 without an alpha plane).
inline Rgba OursRgba(const Image* im) {
  Rgba out;
  out.width = im->width;
  out.height = im->height;
  out.px.resize(size_t(im->width) * im->height * 4);
  for (int y = 0; y < im->height; y++)
    for (int x = 0; x < im->width; x++) {
      uint32_t v = GetPixel(im, x, im->height - 1 - y);
      uint8_t* p = &out.px[(size_t(y) * im->width + x) * 4];
      p[0] = uint8_t(v >> 16);
      p[1] = uint8_t(v >> 8);
      p[2] = uint8_t(v);
      p[3] = im->has_alpha ? uint8_t(v >> 24) : 255;
    }
  return out;
}

// How two decodings must agree: exactly, or (channels of 5 bits) in their top 5 bits.
enum class Match { Exact, Top5Bits };

// Counts differing pixels and describes the first one; alpha only when with_alpha.
inline ::testing::AssertionResult SamePixels(const Rgba& ours, const Rgba& theirs, bool with_alpha,
                                             Match match = Match::Exact) {
  if (ours.width != theirs.width || ours.height != theirs.height)
    return ::testing::AssertionFailure() << "size " << ours.width << "x" << ours.height
                                         << " against " << theirs.width << "x" << theirs.height;
  int bad = 0;
  std::string first;
  for (int y = 0; y < ours.height; y++)
    for (int x = 0; x < ours.width; x++) {
      const uint8_t* a = ours.at(x, y);
      const uint8_t* b = theirs.at(x, y);
      bool same = true;
      for (int c = 0; c < (with_alpha ? 4 : 3); c++) {
        if (match == Match::Top5Bits && c < 3)
          same = same && (a[c] & 7) == 0 && (a[c] >> 3) == (b[c] >> 3);
        else
          same = same && a[c] == b[c];
      }
      if (!same && bad++ == 0) {
        char text[160];
        std::snprintf(text, sizeof text, "(%d,%d): ours %d,%d,%d,%d theirs %d,%d,%d,%d", x, y, a[0],
                      a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
        first = text;
      }
    }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " pixels differ, first " << first;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline bool HasPngDecoder() {
  EnsureCodecTables();
  for (int i = 0; i < DecoderCount(); i++)
    if (std::string(DecoderAt(i)->short_name) == "PNG") return true;
  return false;
}

// Test pictures, 37 x 23. Palette pictures use every entry of their table, each distinct.
enum class Kind { OneBit, OneBitInverted, FourBit, EightBit, TrueColour, TrueColourAlpha };

inline void MakePicture(Kind kind, Image* im) {
  InitImage(im);
  const int bpp = kind == Kind::OneBit || kind == Kind::OneBitInverted ? 1
                  : kind == Kind::FourBit                              ? 4
                  : kind == Kind::EightBit                             ? 8
                                                                       : 24;
  ASSERT_TRUE(CreateImage(im, kWidth, kHeight, bpp));
  for (int i = 0; i < im->colours; i++) {
    uint8_t* p = im->palette + i * 4;
    p[0] = uint8_t(i * 29 + 7);
    p[1] = uint8_t(255 - i * 13);
    p[2] = uint8_t(i * 101 + 3);
  }
  if (bpp == 1) {
    uint32_t dark = 0, light = 0xFFFFFF;
    if (kind == Kind::OneBitInverted) std::swap(dark, light);
    std::memcpy(im->palette, &dark, 3);
    std::memcpy(im->palette + 4, &light, 3);
  }
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      if (bpp <= 8) {
        SetIndex(im, x, y, uint32_t(x * 7 + y * kWidth) % uint32_t(im->colours));
      } else {
        SetPixelRgb(im, x, y,
                    (uint32_t(x * 7) << 16) | (uint32_t(y * 11) << 8) | (uint32_t(x * y) & 0xFF));
      }
    }
  if (kind == Kind::TrueColourAlpha) {
    ASSERT_TRUE(AllocAlpha(im, 0, 1));
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++)
        im->alpha[y * kWidth + x] = uint8_t((x * 255) / (kWidth - 1));
  }
}

// Saves im with the encoder of short name to path; "" on success, else the message.
inline std::string SaveAs(const Image* im, const std::string& short_name, const std::string& path) {
  EnsureCodecTables();
  SetColourReducer(
      WuReduceColours);  // as both programs do at start: writers reduce through Wu's quantizer
  SaveContext context;
  context.info.frames = const_cast<Image*>(im);
  context.info.frame_count = 1;
  int ok = SaveImage(FindEncoder(short_name), &context, path);
  std::string message = ok ? "" : std::string(context.info.message);
  if (!ok && message.empty()) message = "failed without a message";
  context.info.frames = nullptr;  // the picture is the caller's
  context.info.frame_count = 0;
  return message;
}

}  // namespace glanc::codec_test

namespace glanc::codec_test {

// Loads bytes through the tables; the loader keeps the picture.
inline int LoadBytes(PictureLoader* loader, std::string_view bytes) {
  return loader->LoadMemory(bytes.data(), bytes.size());
}

inline std::string Be16(uint32_t v) {
  return std::string{char(v >> 8), char(v)};
}
inline std::string Be32(uint32_t v) {
  return Be16(v >> 16) + Be16(v & 0xFFFF);
}

// Our decoding of a file; fails the test when it does not load with the expected reader.
inline ::testing::AssertionResult LoadAs(const std::string& path, const char* short_name,
                                         PictureLoader* loader) {
  if (!loader->LoadFile(path))
    return ::testing::AssertionFailure() << path << ": " << loader->info.message;
  if (std::string(loader->current->short_name) != short_name)
    return ::testing::AssertionFailure() << path << " read by " << loader->current->short_name;
  return ::testing::AssertionSuccess();
}

// The pixels of a picture built with MakePicture as the test expects to read them back.
inline Rgba PictureRgba(Kind kind) {
  Image im;
  MakePicture(kind, &im);
  Rgba out = OursRgba(&im);
  FreeImage(&im);
  return out;
}

}  // namespace glanc::codec_test

namespace glanc::codec_test {

// Saves im with the encoder of short name and the first option string; "" on success, else
// the message.
inline std::string SaveWith(const Image* im, const std::string& short_name, const std::string& path,
                            std::string_view option) {
  EnsureCodecTables();
  SetColourReducer(
      WuReduceColours);  // as both programs do at start: writers reduce through Wu's quantizer
  SaveContext context;
  SetSaveSettings(&context, option, "", "");
  context.info.frames = const_cast<Image*>(im);
  context.info.frame_count = 1;
  int ok = SaveImage(FindEncoder(short_name), &context, path);
  std::string message = ok ? "" : std::string(context.info.message);
  if (!ok && message.empty()) message = "failed without a message";
  context.info.frames = nullptr;  // the picture is the caller's
  context.info.frame_count = 0;
  return message;
}

// Which peers judge a file: ImageMagick, and a netpbm command that prints it as PNM.
struct Peers {
  bool magick = true;
  std::string netpbm;              // "sgitopnm %s"; empty when netpbm does not judge
  std::string magick_spec = "%s";  // "%s[0]" picks the composite of a layered document
  // ImageMagick scales samples of other maxima through its 16-bit quantum and rounds twice:
  // off by one at most from the exact rounding netpbm and we use.
  int magick_tolerance = 0;
  bool magick_alpha = false;          // compare alpha with ImageMagick's too
  Match magick_match = Match::Exact;  // Top5Bits for pictures of 5-bit channels
};

inline Peers Judges(std::string netpbm, bool magick = true, int magick_tolerance = 0,
                    std::string magick_spec = "%s") {
  Peers p;
  p.magick = magick;
  p.netpbm = std::move(netpbm);
  p.magick_spec = std::move(magick_spec);
  p.magick_tolerance = magick_tolerance;
  return p;
}

// Like SamePixels for red, green and blue, allowing each channel to be off by tolerance.
inline ::testing::AssertionResult NearPixels(const Rgba& ours, const Rgba& theirs, int tolerance) {
  if (tolerance == 0) return SamePixels(ours, theirs, false);
  if (ours.width != theirs.width || ours.height != theirs.height)
    return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < ours.height; y++)
    for (int x = 0; x < ours.width; x++)
      for (int c = 0; c < 3; c++) {
        const int d = int(ours.at(x, y)[c]) - int(theirs.at(x, y)[c]);
        if (d > tolerance || d < -tolerance)
          return ::testing::AssertionFailure()
                 << "(" << x << "," << y << ") channel " << c << ": " << int(ours.at(x, y)[c])
                 << " against " << int(theirs.at(x, y)[c]);
      }
  return ::testing::AssertionSuccess();
}

inline std::string Fill(const std::string& pattern, const std::string& path) {
  std::string out = pattern;
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, path);
  return out;
}

// Compares `expected` with every peer that judges the file and is installed; skips when
// none is.
inline void ExpectPeersRead(const std::string& path, const Rgba& expected, const Peers& peers) {
  bool any = false;
  if (peers.magick && HaveTool(kMagick)) {
    any = true;
    Rgba theirs;
    ASSERT_TRUE(MagickRgba(Fill(peers.magick_spec, path), expected.width, expected.height, &theirs))
        << "ImageMagick cannot read " << path;
    EXPECT_TRUE(peers.magick_tolerance > 0
                    ? NearPixels(expected, theirs, peers.magick_tolerance)
                    : SamePixels(expected, theirs, peers.magick_alpha, peers.magick_match))
        << "ImageMagick, " << path;
  }
  const std::string tool = peers.netpbm.substr(0, peers.netpbm.find(' '));
  if (!peers.netpbm.empty() && HaveTool(tool) && HaveTool("pamdepth")) {
    any = true;
    Rgba theirs;
    ASSERT_TRUE(NetpbmRgba(Fill(peers.netpbm, Quote(path)), &theirs))
        << tool << " cannot read " << path;
    EXPECT_TRUE(SamePixels(expected, theirs, false)) << tool << ", " << path;
  }
  if (!any) GTEST_SKIP() << "no peer that reads this file is installed";
}

// Expected pixels of a crafted case, top row first, as 0xRRGGBB; Rgba in the same form.
inline Rgba RgbaOf(int width, int height, const std::vector<uint32_t>& rgb) {
  Rgba out;
  out.width = width;
  out.height = height;
  for (uint32_t c : rgb) {
    out.px.push_back(uint8_t(c >> 16));
    out.px.push_back(uint8_t(c >> 8));
    out.px.push_back(uint8_t(c));
    out.px.push_back(255);
  }
  return out;
}

// A crafted file and what reading it must give: its reader's message ("" for a load that
// succeeds) and, when pixels is not empty, the picture (top row first).
struct CraftedCase {
  const char* label;
  std::string bytes;
  const char* message;
  int width, height;
  std::vector<uint32_t> pixels;
};

// Loads c's bytes and checks the message, the reader and the pixels.
inline void ExpectCrafted(const CraftedCase& c, const char* short_name) {
  PictureLoader loader;
  const int ok = LoadBytes(&loader, c.bytes);
  EXPECT_STREQ(loader.info.message, c.message);
  ASSERT_EQ(ok, c.message[0] == '\0');
  if (!ok) return;
  EXPECT_STREQ(loader.current->short_name, short_name);
  if (!c.pixels.empty()) {
    EXPECT_TRUE(
        SamePixels(OursRgba(&loader.info.frames[0]), RgbaOf(c.width, c.height, c.pixels), false));
  }
}

// Watches a load on this thread: at each grid a pass completes, its steps and a copy of the
// grid as it stood then.
struct GridRecorder : PassWatcher {
  struct Grid {
    int32_t stepX, stepY;
    OwnedImage pixels;
  };
  std::vector<Grid> grids;
  void GridDone(const Image& image, int32_t stepX, int32_t stepY) override {
    Grid g{stepX, stepY, OwnedImage()};
    ASSERT_TRUE(SampleGrid(g.pixels.get(), &image, stepX, stepY));
    grids.push_back(std::move(g));
  }
  // Each grid as it was handed over equals the same grid of the finished picture: the
  // pixels were final when the pass said so. The steps in order, as "8x8 4x4 ...".
  std::string Check(const Image* finished) const {
    std::string steps;
    for (const Grid& g : grids) {
      OwnedImage last;
      if (!SampleGrid(last.get(), finished, g.stepX, g.stepY)) return "no grid of the picture";
      for (int32_t y = 0; y < last->height; y++)
        for (int32_t x = 0; x < last->width; x++)
          if (GetPixel(last.get(), x, y) != GetPixel(g.pixels.get(), x, y))
            return "grid " + std::to_string(g.stepX) + "x" + std::to_string(g.stepY) +
                   " differs at " + std::to_string(x) + "," + std::to_string(y);
      steps += (steps.empty() ? "" : " ") + std::to_string(g.stepX) + "x" + std::to_string(g.stepY);
    }
    return steps;
  }
};

}  // namespace glanc::codec_test
