// Whole-picture operations used by the editing commands and by readers: mirror, flip,
// quarter turns, negative, channel permutation and the gray copy.
#pragma once

#include <string>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// Reverses every row left to right (the alpha plane too).
void MirrorImage(Image* image);
// Reverses the order of the rows (the alpha plane too).
void FlipImage(Image* image);
// A quarter turn, left (counter-clockwise) or right. The turned picture has no alpha plane.
// 0 when memory is short; the image is then unchanged.
int RotateImage(Image* image, bool left);
// Every 24-bit byte, or the colours of the table, become 255 minus themselves.
void NegativeImage(Image* image);
// New red = old channel r, green = old channel g, blue = old channel b (0 red, 1 green,
// 2 blue), per 24-bit pixel or per table entry. Channels outside 0-2 leave it unchanged.
void PermuteChannels(Image* image, int r, int g, int b);
// destination becomes an 8-bit gray copy of source with a 256-step ramp. 0 with
// "Cannot create bitmap" in message when memory is short.
int GrayCopy(Image* destination, const Image* source, std::string* message);

// The gray value of a colour wherever a picture is turned gray.
constexpr uint32_t GrayOf(uint32_t red, uint32_t green, uint32_t blue) {
  return (red * 306 + green * 601 + blue * 117) >> 10;
}

}  // namespace glanc
