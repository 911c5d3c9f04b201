// The peer tools that judge our pictures: how ImageMagick, netpbm and libtiff decode a
// file, in forms the tests compare with ours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glanc::test {

// ImageMagick 6 under the name Debian gives it, so ImageMagick 7's "convert" shim, when
// installed beside it, does not answer instead.
inline constexpr const char* kMagick = "convert-im6.q16";

// A netpbm picture (PBM, PGM, PPM or PAM), samples top row first.
struct Raster {
  int width = 0;
  int height = 0;
  int channels = 0;  // 1 gray, 2 gray + alpha, 3 RGB, 4 RGB + alpha
  int maxval = 0;
  std::vector<uint32_t> samples;
  uint32_t At(int x, int y, int c) const {
    return samples[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(c)];
  }
};
// A binary netpbm file held in bytes; PBM's 1 (black) becomes a gray 0 of maxval 1.
bool ParseNetpbm(std::string_view bytes, Raster* out);
bool ReadNetpbm(const std::string& path, Raster* out);
// The RGBA pixels of a TIFF through libtiff's RGBA reader, top row first: what tiff2rgba
// writes, read back.
bool ReadRgbaTiff(const std::string& path, Raster* out);

// A decoded picture, top row first, 4 bytes per pixel: red, green, blue, alpha.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> px;
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// A binary PPM of maxval 255 as netpbm tools and ImageMagick write it; alpha 255.
bool ParsePpm(std::string_view bytes, Rgba* out);

// ImageMagick's decoding of a file ("file[n]" picks frame n) as 8-bit RGBA, which must
// measure width x height. Its Targa reader keeps the rows in file order and records the
// origin as an orientation; -auto-orient applies it.
bool MagickRgba(const std::string& spec, int width, int height, Rgba* out);
// ImageMagick's decoding of a file ("file[n]" picks frame n) as 8-bit RGB, any size.
bool MagickRgb(const std::string& spec, Rgba* out);

// A netpbm decoding: command prints any PNM, which is brought to an 8-bit PPM the way
// netpbm scales (rounded).
bool NetpbmRgba(const std::string& command, Rgba* out);

}  // namespace glanc::test
