// Helpers of the image tests: owned pictures, hand-built fills and PPM files of the peer
// tools.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/owned_image.h"
#include "image/picture_info.h"

namespace glanc::test {

using glanc::OwnedImage;

struct OwnedInfo {
  PictureInfo info;
  OwnedInfo() { InitPictureInfo(&info); }
  ~OwnedInfo() { FreePictureInfo(&info); }
  OwnedInfo(const OwnedInfo&) = delete;
};

// A colour for each table entry that no other entry has.
inline uint32_t DistinctColour(uint32_t i) {
  return ((i * 37 + 11) & 0xFF) | (((i * 91 + 7) & 0xFF) << 8) | (((255 - i) & 0xFF) << 16);
}

// A picture of the given depth with every table entry distinct and a pattern that uses all
// of them (24-bit: a pattern of distinct colours).
inline void FillPattern(Image* im, int32_t w, int32_t h, int32_t bpp) {
  ASSERT_TRUE(CreateImage(im, w, h, bpp));
  for (int32_t i = 0; i < im->colours; i++) {
    uint32_t c = DistinctColour(uint32_t(i));
    im->palette[i * 4] = uint8_t(c);
    im->palette[i * 4 + 1] = uint8_t(c >> 8);
    im->palette[i * 4 + 2] = uint8_t(c >> 16);
  }
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) {
      if (bpp == 24)
        SetPixelRgb(im, x, y, DistinctColour(uint32_t(x * 7 + y * 13)) ^ uint32_t(x * y));
      else
        SetIndex(im, x, y, uint32_t(x * 3 + y * 5));
    }
}

// Pixels of a binary PPM (P6, maxval 255) as 0x00RRGGBB, top row first.
struct Ppm {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int32_t x, int32_t top_y) const { return pixels[size_t(top_y) * width + x]; }
};

inline bool ReadPpm(const std::string& path, Ppm* out) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> out->width >> out->height >> maxval;
  if (!in || magic != "P6" || maxval != 255) return false;
  in.get();
  std::vector<uint8_t> raw(size_t(out->width) * out->height * 3);
  in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size()));
  if (!in) return false;
  out->pixels.resize(size_t(out->width) * out->height);
  for (size_t i = 0; i < out->pixels.size(); i++)
    out->pixels[i] =
        (uint32_t(raw[i * 3]) << 16) | (uint32_t(raw[i * 3 + 1]) << 8) | raw[i * 3 + 2];
  return true;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A fixture of the codec tests: "bmp/rle8.bmp" below tests/fixtures/image/codecs.
inline std::string Fixture(const std::string& name) {
  return std::string(GLANC_TEST_DATA) + "/image/codecs/" + name;
}

}  // namespace glanc::test
