// Tiles that texture the bars and progress bars: a vertical ramp from the shadow colour
// through the base colour to the highlight colour, with a little noise.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace glanc {

enum TextureKind : int {
  kTextureNone = 0,
  kTextureRamp = 4,    // brightest at the top, darkest at the bottom
  kTextureNoise = 11,  // the base colour with noise
};

// Colours are 0xRRGGBB.
struct TextureMaker {
  std::array<uint32_t, 256> ramp{};
  uint32_t seed = 1;  // the noise repeats from run to run, so tiles look the same

  int NextRandom();  // 0..32767
};

// Fills the ramp: entries 0..127 go from shadow to base, 128..255 from base to highlight.
void MakeRamp(TextureMaker& maker, uint32_t shadow, uint32_t base, uint32_t highlight);
// A width x height tile of the kind, row by row from the top; empty for a bad kind or size.
// The noise lies in -noise..noise; it is limited to 0..127.
std::vector<uint32_t> MakeTilePixels(TextureMaker& maker, int kind, uint32_t shadow, uint32_t base,
                                     uint32_t highlight, int width, int height, int noise);

}  // namespace glanc
