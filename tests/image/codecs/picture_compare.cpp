/*
 * Loads pictures for the codec tests, reads their pixels as plain red, green, blue and alpha
 * counted from the top, and judges them against a peer tool's raster or another of our pictures.
 * Both comparisons and WritePpm read through PixelAt, the one place that flips the row order and
 * finds the alpha, so a change there affects every verdict. The comparisons check for a missing
 * picture and for equal sizes before they read a pixel, then report the first difference with the
 * total count.
 */
#include "image/codecs/picture_compare.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "image/image.h"

namespace glanc::codec_test {

void LoadFile(Loaded* l, const std::string& path, int reduced, int wanted_width,
              int wanted_height) {
  // The loader takes these settings from its fields, so they have to be set before the load.
  l->loader.reduced = reduced;
  l->loader.wanted_width = wanted_width;
  l->loader.wanted_height = wanted_height;
  l->ok = l->loader.LoadFile(path);
}

void LoadBytes(Loaded* l, const std::vector<uint8_t>& bytes) {
  l->ok = l->loader.LoadMemory(bytes.data(), bytes.size());
}

void PixelAt(const Image* im, int x, int y, uint32_t rgba[4]) {
  // Rows are stored bottom first: in a picture 31 high, y = 0 is row 30.
  const int32_t row = im->height - 1 - y;
  const uint32_t v = GetPixel(im, x, row);
  rgba[0] = (v >> 16) & 0xFF;
  rgba[1] = (v >> 8) & 0xFF;
  rgba[2] = v & 0xFF;
  rgba[3] = 255;
  // An alpha plane takes precedence, its value being the top byte of GetPixel. Palette alpha, the
  // fourth byte of an entry, counts only up to 8 bits, where pixels are indices.
  if (im->has_alpha && im->alpha) {
    rgba[3] = v >> 24;
  } else if (im->palette_alpha && im->bpp <= 8) {
    rgba[3] = im->palette[4 * GetIndex(im, x, row) + 3];
  }
}

namespace {

// A peer's sample as 8 bits: 16-bit samples keep their high byte (as our readers do), low
// maximum values (1, 3, 15 for 1-, 2- and 4-bit grays) are spread over 0-255.
uint32_t Scaled(uint32_t sample, int maxval, int shift) {
  // With a maximum of 15 a sample of 7 becomes 7 * 255 / 15 = 119, and the maximum itself always
  // becomes 255.
  if (maxval < 255) return sample * 255 / uint32_t(maxval);
  return sample >> shift;
}

}  // namespace

std::string Compare(const Image* im, const Raster& peer, const Comparison& how) {
  std::ostringstream why;
  if (!im || !im->dib) return "no picture";
  if (im->width != peer.width || im->height != peer.height) {
    why << "size " << im->width << "x" << im->height << ", peer " << peer.width << "x"
        << peer.height;
    return why.str();
  }
  const int shift = how.shift >= 0 ? how.shift : peer.maxval > 255 ? 8 : 0;
  const bool peer_colour = peer.channels >= 3;
  const bool peer_alpha = peer.channels == 2 || peer.channels == 4;
  long differ = 0;
  std::string first;
  for (int y = 0; y < peer.height; y++)
    for (int x = 0; x < peer.width; x++) {
      uint32_t ours[4];
      PixelAt(im, x, y, ours);
      uint32_t theirs[4];
      for (int c = 0; c < 3; c++) {
        uint32_t s = peer.At(x, y, peer_colour ? c : 0);
        theirs[c] = Scaled(s, peer.maxval, shift);
      }
      theirs[3] = peer_alpha ? Scaled(peer.At(x, y, peer.channels - 1), peer.maxval, shift) : 255;
      if (how.premultiply)
        for (int c = 0; c < 3; c++) ours[c] = (ours[c] * ours[3] + 127) / 255;
      // Colour alone covers channels 0 to 2, alpha alone only 3, and both together 0 to 3.
      for (int c = how.colour ? 0 : 3; c < (how.alpha ? 4 : 3); c++) {
        const int d = int(ours[c]) - int(theirs[c]);
        if (d > how.tolerance || -d > how.tolerance) {
          if (differ++ == 0) {
            why << "at " << x << "," << y << " channel " << c << ": ours " << ours[c] << ", peer "
                << theirs[c];
            first = why.str();
          }
        }
      }
    }
  if (differ == 0) return "";
  return first + " (" + std::to_string(differ) + " samples differ)";
}

std::string CompareImages(const Image* a, const Image* b, int tolerance) {
  if (!a || !b || !a->dib || !b->dib) return "no picture";
  if (a->width != b->width || a->height != b->height)
    return "size " + std::to_string(a->width) + "x" + std::to_string(a->height) + " against " +
           std::to_string(b->width) + "x" + std::to_string(b->height);
  long differ = 0;
  std::string first;
  for (int y = 0; y < a->height; y++)
    for (int x = 0; x < a->width; x++) {
      uint32_t pa[4], pb[4];
      PixelAt(a, x, y, pa);
      PixelAt(b, x, y, pb);
      for (int c = 0; c < 4; c++) {
        const int d = int(pa[c]) - int(pb[c]);
        // The count must go up for each difference, so it stands last in the condition: it is
        // reached only when the tolerance is exceeded, and only the first one writes the text.
        if ((d > tolerance || -d > tolerance) && differ++ == 0)
          first = "at " + std::to_string(x) + "," + std::to_string(y) + " channel " +
                  std::to_string(c) + ": " + std::to_string(pa[c]) + " against " +
                  std::to_string(pb[c]);
      }
    }
  if (differ == 0) return "";
  return first + " (" + std::to_string(differ) + " samples differ)";
}

bool WritePpm(const Image* im, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << im->width << " " << im->height << "\n255\n";
  std::string row(size_t(im->width) * 3, '\0');
  for (int y = 0; y < im->height; y++) {
    for (int x = 0; x < im->width; x++) {
      uint32_t p[4];
      PixelAt(im, x, y, p);
      for (int c = 0; c < 3; c++) row[size_t(x) * 3 + c] = char(p[c]);
    }
    out.write(row.data(), std::streamsize(row.size()));
  }
  // A stream keeps its error state, so one check covers the opening and the writes before it.
  return bool(out);
}

}  // namespace glanc::codec_test
