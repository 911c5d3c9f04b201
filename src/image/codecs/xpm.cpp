// X11 pixmaps, written only: C source text with one colour line per table entry and one
// line of letter codes per row, top first. True-colour pictures are reduced to 256 colours.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/codecs/writer_support.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

// Index i as `chars` letters, a base-26 number with the digits a-z, most significant first.
void CodeOf(uint32_t i, int chars, char* out) {
  for (int c = chars - 1; c >= 0; c--) {
    out[c] = char('a' + i % 26);
    i /= 26;
  }
}

int XpmSave(CodecIo* io, PictureInfo* info) {
  const Image* frame = info->frame_count > 0 ? &info->frames[0] : nullptr;
  if (!frame || !frame->dib) return Fail(info, "No picture to save");
  OwnedImage held;
  const Image* im = PictureAtDepth(io, frame, 8, 8, &held);
  if (!im) return Fail(info, "Error quantizing");

  const size_t w = size_t(im->width);
  std::vector<uint8_t> indices(w);
  // A pixel may use an index past a shortened table: such entries are written black, as
  // the picture shows them.
  uint32_t count = uint32_t(std::max(im->colours, 1));
  for (int32_t y = 0; y < im->height; y++) {
    GetRowIndices(im, y, indices.data());
    for (uint8_t v : indices) count = std::max(count, uint32_t(v) + 1);
  }
  const int chars = count < 27 ? 1 : 2;

  WriteBuffer out = CodecOutput(io);
  char text[160];
  int n = std::snprintf(text, sizeof text,
                        "/* XPM */\nstatic char *img[] = {\n"
                        "/* width  height  ncolors  chars/pixel */\n\"%d %d %u %d\",\n"
                        "/* colors */\n",
                        im->width, im->height, count, chars);
  out.Put(text, size_t(n));
  for (uint32_t i = 0; i < count; i++) {
    char code[3] = {};
    CodeOf(i, chars, code);
    const uint8_t* p = i < uint32_t(im->colours) ? im->palette + i * 4 : nullptr;
    n = std::snprintf(text, sizeof text, "\"%s c #%02X%02X%02X\",\n", code, p ? p[2] : 0,
                      p ? p[1] : 0, p ? p[0] : 0);
    out.Put(text, size_t(n));
  }
  out.Text("/* pixels */\n");
  // Every code once, so a row is a run of table look-ups.
  std::vector<char> codes(size_t(count) * 2);
  for (uint32_t i = 0; i < count; i++) CodeOf(i, chars, &codes[i * 2]);
  std::vector<char> line(w * size_t(chars) + 4);
  for (int32_t y = im->height - 1; y >= 0 && !out.failed(); y--) {
    GetRowIndices(im, y, indices.data());
    size_t at = 0;
    line[at++] = '"';
    for (size_t x = 0; x < w; x++)
      for (int c = 0; c < chars; c++) line[at++] = codes[size_t(indices[x]) * 2 + size_t(c)];
    line[at++] = '"';
    if (y > 0) line[at++] = ',';
    line[at++] = '\n';
    out.Put(line.data(), at);
  }
  out.Text("};\n");
  return out.Flush() ? 1 : 0;
}

}  // namespace

extern const CodecEntry kXpmEncoder = {
    .Save = XpmSave,  // no option page, no reader
    .extensions = "*.xpm",
    .short_name = "XPM",
    .description = "X11 Pixmap",
};

}  // namespace glanc
