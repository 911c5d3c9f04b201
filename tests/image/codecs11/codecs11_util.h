// Shared by the PNM, WBMP, XBM, XPM, PSD, Sun raster, SGI and ILBM tests: the fixtures of
// this folder, loading from bytes, and which peers judge a file. The general helpers
// (pictures built in the test, saving through the tables, pixel comparison) are those of
// the codecs3 tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "image/codecs3/codecs3_util.h"
#include "image/picture_loader.h"

namespace glanc::codecs11 {

using codecs3::kHeight;
using codecs3::Kind;
using codecs3::kWidth;
using codecs3::MakePicture;
using codecs3::OursRgba;
using codecs3::ReadAll;
using codecs3::SamePixels;
using codecs3::SaveAs;
using test::CommandResult;
using test::HaveTool;
using test::kMagick;
using test::MagickRgba;
using test::NetpbmRgba;
using test::ParsePpm;
using test::Quote;
using test::Rgba;
using test::RunGlanc;
using test::TempFolder;

inline std::string Fixture(const std::string& name) {
  return std::string(GLANC_TEST_DATA) + "/codecs11/" + name;
}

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

}  // namespace glanc::codecs11

namespace glanc::codecs11 {

// Saves im with the encoder of short name and the first option string; "" on success, else
// the message.
inline std::string SaveWith(const Image* im, const std::string& short_name, const std::string& path,
                            std::string_view option) {
  EnsureCodecTables();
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
    EXPECT_TRUE(NearPixels(expected, theirs, peers.magick_tolerance)) << "ImageMagick, " << path;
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

}  // namespace glanc::codecs11
