/*
 * Copies the texture maker's pixels into an opaque QImage, taking the ramp's two ends from the
 * system colours.
 */
#include "ui/texture_tile.h"

#include "ui/paint.h"
#include "ui/texture_maker.h"

namespace glanc {

namespace {

uint32_t Rgb(QColor c) {
  // rgb() carries alpha in its top byte, which the maker's 0xRRGGBB colours leave out.
  return static_cast<uint32_t>(c.rgb()) & 0xFFFFFFu;
}

TextureMaker& TheTextureMaker() {
  // One seed serves all tiles, so a tile's noise depends on how many pixels were made before it.
  static TextureMaker maker;
  return maker;
}

}  // namespace

QImage MakeTile(int kind, QColor base, int width, int height, int noise) {
  std::vector<uint32_t> pixels =
      MakeTilePixels(TheTextureMaker(), kind, Rgb(SystemColor(SysColor::kButtonShadow)), Rgb(base),
                     Rgb(SystemColor(SysColor::kButtonHighlight)), width, height, noise);
  if (pixels.empty()) return {};
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; y++) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < width; x++)
      line[x] =
          0xFF000000u |
          pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  return image;
}

}  // namespace glanc
