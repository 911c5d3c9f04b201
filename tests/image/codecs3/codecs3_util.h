// Shared by the ICO, TGA and PCX tests: pictures built in the test, loading and saving
// through the tables, and comparing with the peer tools' decodings.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc::codecs3 {

constexpr int kWidth = 37;  // odd, so every depth pads its rows
constexpr int kHeight = 23;

inline std::string Fixture(const std::string& name) {
  return std::string(GLANC_TEST_DATA) + "/codecs3/" + name;
}

using test::CommandResult;
using test::HaveTool;
using test::kMagick;
using test::MagickRgba;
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

}  // namespace glanc::codecs3
