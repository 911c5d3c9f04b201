// Helpers of the JPEG, PNG and TIFF tests beside those of codec_test_util.h: loading, and
// comparing our pictures with the peer tools' netpbm and RGBA TIFF files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/codecs/codec_test_util.h"
#include "image/image_test_util.h"
#include "image/picture_loader.h"
#include "image/plugins/glanc_plugin.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc::codec_test {

using test::CommandResult;
using test::Quote;
using test::Raster;
using test::ReadNetpbm;
using test::ReadRgbaTiff;
using test::RunGlanc;
using test::RunTool;

// A loaded picture with its own loader.
struct Loaded {
  PictureLoader loader;
  int ok = 0;
  const Image* image() const {
    return loader.info.frame_count > 0 ? &loader.info.frames[0] : nullptr;
  }
  std::string message() const { return loader.info.message; }
};
void LoadFile(Loaded* l, const std::string& path, int reduced = 0, int wanted_width = 0,
              int wanted_height = 0);
void LoadBytes(Loaded* l, const std::vector<uint8_t>& bytes);

// Our picture's pixel at (x, y) counted from the top, as red, green, blue, alpha (255 without
// an alpha plane or palette alpha).
void PixelAt(const Image* im, int x, int y, uint32_t rgba[4]);

// How a peer's picture is compared with ours: which of its channels hold what, the shift
// that brings its samples to 8 bits, and how far a sample may be off.
struct Comparison {
  int tolerance = 0;
  bool alpha = false;        // compare our alpha with the peer's last channel
  bool colour = true;        // compare colour (false: alpha only)
  int shift = -1;            // -1: from the peer's maxval (65535 gives 8, 255 gives 0)
  bool premultiply = false;  // compare our colour x alpha / 255 (rounded) with the peer's
};
// Empty when they agree; otherwise the first difference and how many samples differ.
std::string Compare(const Image* im, const Raster& peer, const Comparison& how = {});
// Compare two of our pictures pixel by pixel.
std::string CompareImages(const Image* a, const Image* b, int tolerance = 0);

// Writes our picture as a binary PPM (colour only), top row first.
bool WritePpm(const Image* im, const std::string& path);

}  // namespace glanc::codec_test
