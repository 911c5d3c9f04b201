// Shared by the ICO, TGA and PCX tests: pictures built in the test, loading and saving
// through the tables, and the peer tools' decodings to compare with.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/codec_table.h"
#include "image/image.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"
#include "image/save.h"

namespace glanc::codecs3 {

constexpr int kWidth = 37;  // odd, so every depth pads its rows
constexpr int kHeight = 23;
inline const char* kMagick = "convert-im6.q16";

inline std::string Fixture(const std::string& name) {
  return std::string(GLANC_TEST_DATA) + "/codecs3/" + name;
}

inline bool HaveTool(const std::string& tool) {
  std::string cmd = "command -v " + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Everything a shell command writes to its standard output; false when it fails.
inline bool RunForOutput(const std::string& cmd, std::string* out) {
  FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return false;
  out->clear();
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  return pclose(p) == 0;
}

// A decoded picture, top row first, 4 bytes per pixel: red, green, blue, alpha.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> px;
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * width + x) * 4]; }
};

// ImageMagick's decoding of a file (a frame with "file[n]"). Its Targa reader keeps the rows
// in file order and records the origin as an orientation; -auto-orient applies it.
inline bool MagickRgba(const std::string& spec, int width, int height, Rgba* out) {
  std::string bytes;
  if (!RunForOutput(std::string(kMagick) + " " + Quote(spec) + " -auto-orient -depth 8 rgba:-",
                    &bytes))
    return false;
  if (bytes.size() != size_t(width) * height * 4) return false;
  out->width = width;
  out->height = height;
  out->px.assign(bytes.begin(), bytes.end());
  return true;
}

// Reads a binary PPM (P6, maxval 255) as netpbm tools write it; alpha 255.
inline bool ParsePpm(const std::string& bytes, Rgba* out) {
  int w = 0, h = 0, maxval = 0, used = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &used) != 3 || maxval != 255)
    return false;
  size_t at = size_t(used) + 1;
  if (bytes.size() < at + size_t(w) * h * 3) return false;
  out->width = w;
  out->height = h;
  out->px.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < size_t(w) * h; i++) {
    std::memcpy(&out->px[i * 4], &bytes[at + i * 3], 3);
    out->px[i * 4 + 3] = 255;
  }
  return true;
}

// Our picture in the same form (GetPixel; alpha 255 without an alpha plane).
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

// A folder of its own for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "codecs3-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    path_ = mkdtemp(buf.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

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
