/*
 * Turns what libtiff, ImageMagick and the netpbm tools decode into plain sample arrays.
 * ParseNetpbm is the centre: HeaderReader takes the text header apart, then the binary body is
 * unpacked into one number per sample. ParsePpm builds 8-bit RGBA on top of it, and MagickRgb and
 * NetpbmRgba feed it the output of a command. MagickRgba and ReadRgbaTiff get raw pixels and
 * bypass the parser. A failed parse can leave a raster partly filled, so use it only after true.
 */
#include "support/peer_pictures.h"

#include <tiffio.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/command_line.h"

namespace glanc::test {

namespace {

// Reads the header of a netpbm file: tokens separated by white space, comments skipped.
class HeaderReader {
 public:
  explicit HeaderReader(std::string_view bytes) : bytes_(bytes) {}

  // Skips white space and comments, then collects bytes up to the next white space; false when no
  // token is left. A '#' starts a comment only before a token. From "P5\n# x\n4 3" the calls give
  // P5, 4 and 3. At the end of the data at_ can pass the size by one, which Rest checks before it
  // cuts.
  bool Token(std::string* out) {
    out->clear();
    for (;;) {
      if (at_ >= bytes_.size()) return false;
      const char c = bytes_[at_];
      if (c == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n') at_++;
        continue;
      }
      if (!std::isspace(static_cast<unsigned char>(c))) break;
      at_++;
    }
    while (at_ < bytes_.size() && !std::isspace(static_cast<unsigned char>(bytes_[at_])))
      *out += bytes_[at_++];
    at_++;  // the single white space character that ends the header
    return true;
  }

  bool Number(int* out) {
    std::string t;
    if (!Token(&t)) return false;
    *out = std::atoi(t.c_str());
    return true;
  }

  // The bytes after the last token read.
  std::string_view Rest() const { return at_ < bytes_.size() ? bytes_.substr(at_) : ""; }

 private:
  // A view, not a copy: the caller's bytes must outlive the reader and what Rest returns.
  std::string_view bytes_;
  size_t at_ = 0;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

bool ParseNetpbm(std::string_view bytes, Raster* r) {
  HeaderReader header(bytes);
  std::string magic;
  if (!header.Token(&magic)) return false;
  *r = Raster();
  if (magic == "P7") {
    std::string key, value;
    // Token also eats the one byte after ENDHDR, so Rest starts at the first sample. A header that
    // runs out before ENDHDR leaves no body and fails the size check below.
    while (header.Token(&key) && key != "ENDHDR") {
      if (key == "TUPLTYPE") {
        header.Token(&value);
        continue;
      }
      int v = 0;
      if (!header.Number(&v)) return false;
      if (key == "WIDTH") r->width = v;
      if (key == "HEIGHT") r->height = v;
      if (key == "DEPTH") r->channels = v;
      if (key == "MAXVAL") r->maxval = v;
    }
  } else if (magic == "P4" || magic == "P5" || magic == "P6") {
    if (!header.Number(&r->width) || !header.Number(&r->height)) return false;
    // A P4 header has no maxval field; reading one would take picture bytes for text.
    r->maxval = 1;
    if (magic != "P4" && !header.Number(&r->maxval)) return false;
    r->channels = magic == "P6" ? 3 : 1;
  } else {
    return false;
  }
  if (r->width <= 0 || r->height <= 0 || r->channels <= 0) return false;
  const size_t width = size_t(r->width);
  const size_t height = size_t(r->height);
  r->samples.resize(width * height * size_t(r->channels));
  const std::string_view body = header.Rest();
  if (magic == "P4") {
    // Each PBM row is padded to a whole byte: width 10 takes (10 + 7) / 8 = 2 bytes.
    const size_t row_bytes = (width + 7) / 8;
    if (body.size() < row_bytes * height) return false;
    for (size_t y = 0; y < height; y++)
      for (size_t x = 0; x < width; x++) {  // PBM: 1 is black; as a gray of maxval 1, 0 is
        // The leftmost pixel is the highest bit: x = 10 is bit 7 - 2 = 5 of the row's second byte.
        const auto byte = static_cast<unsigned char>(body[y * row_bytes + x / 8]);
        r->samples[y * width + x] = ((byte >> (7 - x % 8)) & 1) ? 0 : 1;
      }
    return true;
  }
  // A maxval above 255 means two bytes per sample, high byte first: 0x01 0x02 becomes 258.
  const size_t bytes_per_sample = r->maxval > 255 ? 2 : 1;
  if (body.size() < r->samples.size() * bytes_per_sample) return false;
  for (size_t i = 0; i < r->samples.size(); i++) {
    const auto hi = static_cast<unsigned char>(body[i * bytes_per_sample]);
    if (bytes_per_sample == 1) {
      r->samples[i] = hi;
    } else {
      const auto lo = static_cast<unsigned char>(body[i * 2 + 1]);
      r->samples[i] = uint32_t(hi) << 8 | lo;
    }
  }
  return true;
}

bool ReadNetpbm(const std::string& path, Raster* out) {
  return ParseNetpbm(ReadAll(path), out);
}

bool ReadRgbaTiff(const std::string& path, Raster* r) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return false;
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> raster(size_t(w) * h);
  // The final 1 makes libtiff stop at the first error, so a damaged file fails instead of giving a
  // half-decoded picture.
  const int ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1);
  TIFFClose(tif);
  if (!ok) return false;
  *r = Raster();
  r->width = int(w);
  r->height = int(h);
  r->channels = 4;
  r->maxval = 255;
  r->samples.resize(raster.size() * 4);
  for (size_t i = 0; i < raster.size(); i++) {
    r->samples[4 * i] = TIFFGetR(raster[i]);
    r->samples[4 * i + 1] = TIFFGetG(raster[i]);
    r->samples[4 * i + 2] = TIFFGetB(raster[i]);
    r->samples[4 * i + 3] = TIFFGetA(raster[i]);
  }
  return true;
}

bool ParsePpm(std::string_view bytes, Rgba* out) {
  Raster raster;
  if (!ParseNetpbm(bytes, &raster) || raster.channels != 3 || raster.maxval != 255) return false;
  out->width = raster.width;
  out->height = raster.height;
  const size_t pixels = size_t(raster.width) * size_t(raster.height);
  out->px.resize(pixels * 4);
  for (size_t i = 0; i < pixels; i++) {
    for (size_t c = 0; c < 3; c++) out->px[i * 4 + c] = uint8_t(raster.samples[i * 3 + c]);
    out->px[i * 4 + 3] = 255;
  }
  return true;
}

bool MagickRgba(const std::string& spec, int width, int height, Rgba* out) {
  const CommandResult run = RunCommand(std::string(kMagick) + " " + Quote(spec) +
                                       " -auto-orient -depth 8 rgba:- 2>/dev/null");
  if (run.status != 0) return false;
  // Raw rgba output has no header, so the size is checked by the byte count: 4 x 3 must give 48.
  if (run.out.size() != size_t(width) * size_t(height) * 4) return false;
  out->width = width;
  out->height = height;
  out->px.assign(run.out.begin(), run.out.end());
  return true;
}

bool MagickRgb(const std::string& spec, Rgba* out) {
  const CommandResult run =
      RunCommand(std::string(kMagick) + " " + Quote(spec) + " -depth 8 ppm:- 2>/dev/null");
  return run.status == 0 && ParsePpm(run.out, out);
}

bool NetpbmRgba(const std::string& command, Rgba* out) {
  // ppmtoppm turns gray and bitmap input into PPM and pamdepth rescales it to maxval 255, as
  // ParsePpm demands.
  const CommandResult run =
      RunCommand(command + " 2>/dev/null | ppmtoppm | pamdepth 255 2>/dev/null");
  return run.status == 0 && ParsePpm(run.out, out);
}

}  // namespace glanc::test
