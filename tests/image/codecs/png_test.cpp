// PNG reading and writing, judged by netpbm's pngtopam and by ImageMagick: every colour type,
// depth and interlace reads as pngtopam shows it (flattened onto the same background where
// we flatten); what we write reads back as the picture in both, with the filters we chose.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/codec_table.h"
#include "image/codecs/picture_compare.h"
#include "image/image.h"
#include "image/picture_info.h"
#include "image/save.h"

namespace glanc::codec_test {
namespace {

// Goes directly in a test body: GTEST_SKIP returns from the function it stands in, so inside a
// void helper it would leave the calling test running without the tool.
#define NEED_TOOL(name) \
  if (!test::HaveTool(name)) GTEST_SKIP() << name << " is not installed"

// The arguments go into the command unquoted so that one string can carry several options, while
// both paths are quoted. The picture arrives on standard output, hence the redirection.
bool Pngtopam(const std::string& args, const std::string& in, const std::string& out) {
  return RunTool("pngtopam " + args + " " + Quote(in) + " >" + Quote(out));
}

// The chunks of a PNG file.
struct Chunk {
  // Four characters taken straight from the file, such as IHDR.
  std::string type;
  // The payload alone, without the length, type and CRC around it; it may be empty.
  std::vector<uint8_t> data;
};
// PNG numbers have their high byte first: 00 00 00 0D gives 13. The casts come before the shifts
// because a byte of 0x80 or more, promoted to int, would reach the sign bit at a shift of 24. The
// caller guarantees four readable bytes.
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// Walks the file from the first chunk and copies out type and data; CRCs are not checked, so
// chunks with a wrong checksum are listed too.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& file) {
  std::vector<Chunk> out;
  // The walk starts after the 8-byte signature. Twelve bytes are the least a chunk can take
  // (length, type, CRC), so the condition also makes the length field readable.
  for (size_t p = 8; p + 12 <= file.size();) {
    const uint32_t n = Be32(&file[p]);
    // A chunk that claims more data than the file has ends the walk; the whole chunks before it
    // are still returned.
    if (p + 12 + n > file.size()) break;
    out.push_back(
        {std::string(reinterpret_cast<const char*>(&file[p + 4]), 4),
         std::vector<uint8_t>(file.begin() + long(p + 8), file.begin() + long(p + 8 + n))});
    // An IHDR at 8 with 13 data bytes puts the next chunk at 8 + 12 + 13 = 33.
    p += 12 + n;
  }
  return out;
}
// The first chunk of the type, or null. The pointer leads into the vector passed in, so that
// vector has to be a named one that outlives it and is not changed meanwhile.
const Chunk* Find(const std::vector<Chunk>& chunks, const char* type) {
  for (const Chunk& c : chunks)
    if (c.type == type) return &c;
  return nullptr;
}
// Offset of a chunk's length field in the file.
size_t ChunkOffset(const std::vector<uint8_t>& file, const char* type) {
  // Unlike Chunks, this gives a position, which the damage test needs to change bytes in place. A
  // length that overshoots the file carries p past the end and stops the loop.
  for (size_t p = 8; p + 12 <= file.size(); p += 12 + Be32(&file[p]))
    if (std::memcmp(&file[p + 4], type, 4) == 0) return p;
  // The file size stands for "not found", since no chunk can start there.
  return file.size();
}
// Recomputes the checksum after a test has changed a chunk, so that the reader gets past the CRC
// check to the damaged value itself. The length field must still be right, because it tells where
// the CRC lies.
void FixCrc(std::vector<uint8_t>* file, size_t chunk) {
  const uint32_t n = Be32(&(*file)[chunk]);
  // The CRC covers the type and the data but not the length, so it starts 4 bytes into the chunk
  // and runs over n + 4 bytes.
  uLong crc = crc32(0, &(*file)[chunk + 4], uInt(n + 4));
  // Stored high byte first, right after the data: i = 0 takes bits 24 to 31.
  for (int i = 0; i < 4; i++) (*file)[chunk + 8 + n + i] = uint8_t(crc >> (24 - 8 * i));
}

// The filter byte of every row of a non-interlaced file.
std::vector<int> RowFilters(const std::vector<uint8_t>& file) {
  // Unpacks the pixel data and picks out the byte that precedes every row. An empty result means
  // that the data did not unpack to the expected size; the file must have an IHDR.
  std::vector<Chunk> chunks = Chunks(file);
  const Chunk* ihdr = Find(chunks, "IHDR");
  std::vector<uint8_t> z;
  // The IDAT chunks are pieces of a single zlib stream and may be split anywhere, so they are
  // joined in file order before unpacking.
  for (const Chunk& c : chunks)
    if (c.type == "IDAT") z.insert(z.end(), c.data.begin(), c.data.end());
  const uint32_t width = Be32(&ihdr->data[0]), height = Be32(&ihdr->data[4]);
  const int depth = ihdr->data[8], type = ihdr->data[9];
  // Colour type 2 is RGB, 6 is RGBA and 4 is gray with alpha; gray (0) and palette (3) have one
  // sample per pixel.
  const int channels = type == 2 ? 3 : type == 6 ? 4 : type == 4 ? 2 : 1;
  // The bits of a row rounded up to whole bytes, plus the filter byte. A width of 64 at 8 bits
  // gives (512 + 7) / 8 + 1 = 65; 37 pixels of RGB give 111 + 1 = 112.
  const size_t row = (size_t(width) * depth * channels + 7) / 8 + 1;
  std::vector<uint8_t> raw(row * height);
  uLongf size = uLongf(raw.size());
  // uncompress fails if the output does not fit the buffer, and the size comparison catches output
  // that is too short; together they demand exactly height rows.
  if (uncompress(raw.data(), &size, z.data(), uLong(z.size())) != Z_OK || size != raw.size())
    return {};
  std::vector<int> filters;
  for (uint32_t y = 0; y < height; y++) filters.push_back(raw[y * row]);
  return filters;
}

// Saves through the same encoder table and settings as the program. The three strings are the
// option values in order: compression level, manual filter choice, and the sum of the filter bits.
// Empty ones select the defaults.
int SavePng(const Image* im, const std::string& path, const char* a = "", const char* b = "",
            const char* c = "") {
  SaveContext context;
  context.info.frames = const_cast<Image*>(im);  // shared, as the save dialog does
  context.info.frame_count = 1;
  SetSaveSettings(&context, a, b, c);
  int ok = SaveImage(FindEncoder("PNG"), &context, path);
  // The context merely borrowed the caller's picture. Pointer and count are cleared together so
  // that no reference to it is left when the context is destroyed.
  context.info.frames = nullptr;
  context.info.frame_count = 0;
  return ok;
}

enum class Peer {
  Plain,   // pngtopam as it is: colour without transparency
  OnGray,  // flattened onto gray 192
  OnFile,  // flattened onto the file's bKGD colour
};

TEST(PngRead, EveryColourTypeDepthAndInterlaceMatchesPngtopam) {
  NEED_TOOL("pngtopam");
  test::TempFolder dir;
  struct Case {
    const char* name;
    // Bits per pixel reported for the file, which can differ from those of the decoded picture.
    int32_t file_bpp;
    // Bits per pixel in memory: two-bit files are held at 4, and gray with 16-bit alpha becomes 24
    // with an alpha plane.
    int32_t bpp;
    Peer peer;
    bool alpha;  // an alpha plane, or palette alpha, that pngtopam -alphapam shows too
    // Largest difference accepted per sample. The flattened files get 1, since both programs
    // compute a blend and may round it differently; the others must match exactly.
    int tolerance;
  };
  const Case cases[] = {
      {"gray1", 1, 1, Peer::Plain, false, 0},
      {"gray2", 2, 4, Peer::Plain, false, 0},
      {"gray4", 4, 4, Peer::Plain, false, 0},
      {"gray8", 8, 8, Peer::Plain, false, 0},
      {"gray16", 8, 8, Peer::Plain, false, 0},
      {"rgb8", 24, 24, Peer::Plain, false, 0},
      {"rgb16", 24, 24, Peer::Plain, false, 0},
      {"pal1", 1, 1, Peer::Plain, false, 0},
      {"pal2", 2, 4, Peer::Plain, false, 0},
      {"pal4", 4, 4, Peer::Plain, false, 0},
      {"pal8", 8, 8, Peer::Plain, false, 0},
      // Gray with alpha at 8 bits and RGBA at 16 are flattened; the two kinds of 32-bit
      // pixels keep their alpha.
      {"ga8", 8, 8, Peer::OnGray, false, 1},
      {"ga16", 24, 24, Peer::Plain, true, 0},
      {"rgba8", 24, 24, Peer::Plain, true, 0},
      {"rgba16", 24, 24, Peer::OnGray, false, 1},
  };
  for (const Case& c : cases) {
    // The suffix selects the interlaced twin, which has to meet the same expectations as the plain
    // file.
    for (const char* suffix : {"", "_i"}) {
      const std::string name = std::string(c.name) + suffix;
      SCOPED_TRACE(name);
      const std::string path = Fixture("png/" + name + ".png");
      Loaded ours;
      LoadFile(&ours, path);
      ASSERT_TRUE(ours.ok) << ours.message();
      EXPECT_EQ(ours.loader.info.file_bpp, c.file_bpp);
      EXPECT_EQ(ours.image()->bpp, c.bpp);
      // rgba16 has an alpha plane although its alpha was already used up in flattening, so it
      // counts here but is left out of the alpha comparison below.
      EXPECT_EQ(ours.image()->has_alpha != 0, c.alpha || std::string(c.name) == "rgba16");
      EXPECT_EQ(ours.loader.info.dpi_x, 0);  // no pHYs chunk
      // c0 is 192, the gray our reader flattens onto when the file names no background.
      const char* args = c.peer == Peer::OnGray ? "-mix -background=rgb:c0/c0/c0" : "";
      Raster peer;
      ASSERT_TRUE(Pngtopam(args, path, dir / "peer.pam"));
      ASSERT_TRUE(ReadNetpbm(dir / "peer.pam", &peer));
      Comparison how;
      how.tolerance = c.tolerance;
      // A mismatch comes back as text and a match as an empty string, so a failure prints what
      // differs.
      EXPECT_EQ(Compare(ours.image(), peer, how), "");
      if (c.alpha) {
        // The second pass asks for the alpha channel as well. The colours were compared above, so
        // the comparison is switched to alpha alone.
        ASSERT_TRUE(Pngtopam("-alphapam", path, dir / "alpha.pam"));
        ASSERT_TRUE(ReadNetpbm(dir / "alpha.pam", &peer));
        how.colour = false;
        how.alpha = true;
        EXPECT_EQ(Compare(ours.image(), peer, how), "");
      }
    }
  }
}

// An interlaced file hands over the grids its passes 1, 3 and 5 complete, each with its
// final pixels; a plain file, and two-bit rows (packed until the end), hand over none.
TEST(PngRead, InterlacedPassesHandOverFinishedGrids) {
  const struct {
    const char* name;
    // Spacings of the finished grids in the order they are reported. Pass 1 fills every 8th pixel
    // of every 8th row, passes 2 and 3 complete the 4x4 grid, passes 4 and 5 the 2x2 grid. Empty
    // means that no grid is reported.
    const char* steps;
  } cases[] = {{"rgb8_i", "8x8 4x4 2x2"},
               {"pal4_i", "8x8 4x4 2x2"},
               {"rgba8_i", "8x8 4x4 2x2"},
               {"gray1_i", "8x8 4x4 2x2"},
               {"rgb16_i", "8x8 4x4 2x2"},
               {"gray2_i", ""},
               {"rgb8", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridRecorder recorder;
    Loaded ours;
    {
      // The inner block limits the watching to this one load; the recorded grids are checked
      // afterwards against the finished picture.
      WatchPasses watch(&recorder);
      LoadFile(&ours, Fixture(std::string("png/") + c.name + ".png"));
    }
    ASSERT_TRUE(ours.ok) << ours.message();
    EXPECT_EQ(recorder.Check(ours.image()), c.steps);
  }
}

TEST(PngRead, TransparencyAndBackgroundFlattenAsInTheirPeers) {
  NEED_TOOL("pngtopam");
  NEED_TOOL("convert");
  test::TempFolder dir;
  struct Case {
    const char* name;
    // Flattened onto this colour: compared with ImageMagick's flattening (pngtopam misses a
    // transparent RGB colour and mixes 16-bit pixels with the wrong bKGD channel). Null:
    // compared with pngtopam's colours as stored.
    const char* flattened_onto;
    bool alpha;
    int tolerance;
    // Palette index of the clear colour, -1 for none.
    int transparent;
    // 1 when the palette entries carry their own alpha.
    int palette_alpha;
    // The value 0x30C050 is red 0x30, green 0xC0 and blue 0x50.
    uint32_t background;  // kept beside the alpha plane: blue | green << 8 | red << 16
  };
  const Case cases[] = {
      // One transparent palette entry, 0: the transparent index, colours as stored.
      {"trns_palette", nullptr, false, 0, 0, 0, 0},
      {"trns_palette_bkgd", nullptr, false, 0, 0, 0, 0},
      {"palette_alpha", nullptr, true, 0, -1, 1, 0},
      // One transparent gray or RGB value: replaced by the background, the file's or gray.
      {"trns_gray", "#c0c0c0", false, 0, -1, 0, 0},
      {"trns_gray_bkgd", "#606060", false, 0, -1, 0, 0},
      {"trns_rgb", "#c0c0c0", false, 0, -1, 0, 0},
      {"trns_rgb_bkgd", "#f02040", false, 0, -1, 0, 0},
      {"ga8_bkgd", "#505050", false, 1, -1, 0, 0},
      {"rgba16_bkgd", "#30c050", false, 1, -1, 0, 0},
      {"rgba8_bkgd", nullptr, true, 0, -1, 0, 0x30C050},
      {"ga16_bkgd", nullptr, true, 0, -1, 0, 0x505050},  // a gray bKGD of 0x5050
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Fixture(std::string("png/") + c.name + ".png");
    Loaded ours;
    LoadFile(&ours, path);
    ASSERT_TRUE(ours.ok) << ours.message();
    const Image* im = ours.image();
    EXPECT_EQ(im->transparent, c.transparent);
    EXPECT_EQ(im->palette_alpha, c.palette_alpha);
    EXPECT_EQ(im->background, c.background);
    Raster peer;
    if (c.flattened_onto) {
      // The colour is quoted because a # at the start of a word begins a shell comment. Removing
      // the alpha blends it onto the background, switching it off then drops the channel, and
      // depth 8 brings 16-bit files down to our sample size.
      ASSERT_TRUE(RunTool("convert " + Quote(path) + " -background '" + c.flattened_onto +
                          "' -alpha remove -alpha off -depth 8 " + Quote(dir / "peer.pam")));
    } else {
      ASSERT_TRUE(Pngtopam("", path, dir / "peer.pam"));
    }
    ASSERT_TRUE(ReadNetpbm(dir / "peer.pam", &peer));
    Comparison how;
    how.tolerance = c.tolerance;
    EXPECT_EQ(Compare(im, peer, how), "");
    if (c.alpha) {
      ASSERT_TRUE(Pngtopam("-alphapam", path, dir / "alpha.pam"));
      ASSERT_TRUE(ReadNetpbm(dir / "alpha.pam", &peer));
      how.colour = false;
      how.alpha = true;
      EXPECT_EQ(Compare(im, peer, how), "");
    }
  }

  // 16-bit RGBA is flattened and then gets an alpha plane of 255.
  Loaded rgba16;
  LoadFile(&rgba16, Fixture("png/rgba16.png"));
  ASSERT_TRUE(rgba16.ok);
  const Image* im = rgba16.image();
  ASSERT_TRUE(im->has_alpha);
  // One alpha byte per pixel without padding between rows, so a single index covers the plane. The
  // first wrong byte stops the test and prints its position.
  for (int32_t i = 0; i < im->width * im->height; i++) ASSERT_EQ(im->alpha[i], 255) << i;
}

TEST(PngRead, LowDepthTablesAndResolution) {
  Loaded gray2;
  LoadFile(&gray2, Fixture("png/gray2.png"));
  ASSERT_TRUE(gray2.ok);
  const Image* im = gray2.image();
  EXPECT_EQ(im->bpp, 4);
  ASSERT_EQ(im->colours, 4);
  // Two-bit gray has the levels 0 to 3, spread over 0 to 255 in steps of 255 / 3 = 85: 0, 85, 170,
  // 255. Entries are four bytes apart, and the fourth is not a colour.
  for (int i = 0; i < 4; i++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(im->palette[4 * i + c], 85 * i);

  Loaded phys;
  LoadFile(&phys, Fixture("png/phys300.png"));
  ASSERT_TRUE(phys.ok);
  // PNG stores whole pixels per metre, and 300 dpi becomes 11811, which is 299.9994 dpi; the
  // reader has to round, as cutting off would give 299.
  EXPECT_EQ(phys.loader.info.dpi_x, 300);
  EXPECT_EQ(phys.loader.info.dpi_y, 300);
}

// Every case damages its own fresh copy of one good file. Where the CRC is repaired, the reader
// must reject the value itself; where it is left alone, the checksum no longer fits.
TEST(PngRead, DamagedFilesGiveAClearMessage) {
  const std::vector<uint8_t> good = test::ReadBytes(Fixture("png/rgb8.png"));
  const size_t ihdr = ChunkOffset(good, "IHDR"), idat = ChunkOffset(good, "IDAT");
  ASSERT_LT(idat, good.size());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Empty where the wording is not fixed; some message must still be there, and it may not be
    // the one for an unknown format.
    const char* message;
    // Whether a picture with a bitmap remains after the failure, so that the rows read so far can
    // be shown.
    bool keeps_rows;
  };
  std::vector<Case> cases;
  // The data starts 8 bytes into the chunk, after length and type; half of it is kept.
  std::vector<uint8_t> b(good.begin(), good.begin() + long(idat + 8 + Be32(&good[idat]) / 2));
  cases.push_back({"cut in the pixel data", b, "Read Error", true});
  // 20 bytes hold the signature, the length and type of IHDR, and its width; the height is already
  // missing.
  b = std::vector<uint8_t>(good.begin(), good.begin() + 20);
  cases.push_back({"cut in the header", b, "Read Error", false});
  b = good;
  // Offset 10 is the third byte of the width, so the stored CRC no longer matches.
  b[ihdr + 10] ^= 1;  // IHDR data, CRC left
  cases.push_back({"header checksum", b, "IHDR: CRC error", false});
  b = good;
  b[idat + 30] ^= 0x55;
  cases.push_back({"pixel data", b, "", true});
  b = good;
  // The top byte of the width makes it at least 0x7F000000, or 2,130,706,432 pixels.
  b[ihdr + 8] = 0x7F;  // width of about 2^31
  FixCrc(&b, ihdr);
  cases.push_back({"huge width", b, "", false});
  b = good;
  // The depth is byte 8 of the IHDR data; PNG knows 1, 2, 4, 8 and 16.
  b[ihdr + 16] = 5;  // bit depth 5
  FixCrc(&b, ihdr);
  cases.push_back({"bit depth", b, "", false});
  b = good;
  // The low four bits of the first zlib byte name the method and must be 8 for deflate. The header
  // before it is intact, so the bitmap exists by then.
  b[idat + 8] = 0x00;  // not a zlib stream
  FixCrc(&b, idat);
  cases.push_back({"compressed data", b, "", true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded ours;
    LoadBytes(&ours, c.bytes);
    EXPECT_FALSE(ours.ok);
    EXPECT_NE(ours.message(), "");
    EXPECT_NE(ours.message(), "Unrecognized format");
    if (c.message[0]) {
      EXPECT_EQ(ours.message(), c.message);
    }
    const Image* im = ours.image();
    // The image pointer may be null after a failure, so it is tested before its fields are read.
    EXPECT_EQ(im && im->dib && im->width > 0, c.keeps_rows);
  }
  // Not a PNG at all: the next readers are asked.
  std::vector<uint8_t> other = good;
  // Byte 1 of the signature is the P of PNG.
  other[1] = 'X';
  Loaded ours;
  LoadBytes(&ours, other);
  EXPECT_EQ(ours.message(), "Unrecognized format");
}

// Pictures the writer takes: palettes of every depth, with and without transparency.
struct Written {
  const char* what;
  int32_t bpp;
  // Index of the clear colour, -1 for none.
  int transparent;
  bool palette_alpha;
};
const Written kWritten[] = {
    {"24-bit", 24, -1, false},
    {"8-bit", 8, -1, false},
    {"8-bit transparent 5", 8, 5, false},
    {"8-bit transparent 0", 8, 0, false},
    {"8-bit palette alpha", 8, -1, true},
    {"4-bit transparent 9", 4, 9, false},
    {"1-bit transparent 1", 1, 1, false},
};

void MakeWritten(const Written& w, Image* im) {
  // With a width of 37, one-bit rows end inside a byte and 24-bit rows take 111 bytes, which the
  // bitmap pads to 112; errors in row ends and padding therefore show.
  test::FillPattern(im, 37, 23, w.bpp);
  im->transparent = w.transparent;
  if (w.palette_alpha) {
    im->palette_alpha = 1;
    // The product wraps at 256: entry 6 gets 246 and entry 7 gets 287 - 256 = 31. As 41 is odd,
    // 256 entries all get different values, so an alpha written to the wrong entry is noticed.
    for (int i = 0; i < im->colours; i++) im->palette[4 * i + 3] = uint8_t(i * 41);
  }
}

TEST(PngWrite, WrittenFilesReadAsThePictureInPngtopamAndImageMagick) {
  NEED_TOOL("pngtopam");
  NEED_TOOL("convert");
  test::TempFolder dir;
  for (const Written& w : kWritten) {
    SCOPED_TRACE(w.what);
    test::OwnedImage im;
    MakeWritten(w, im.get());
    // A copy of the whole bitmap block from before saving.
    const std::vector<uint8_t> block(im->dib, im->dib + im->block_size);
    ASSERT_TRUE(SavePng(im.get(), dir / "out.png"));
    // The picture in memory stays as it was (the writer swaps entries in its copy only).
    EXPECT_TRUE(std::equal(block.begin(), block.end(), im->dib));

    const std::vector<uint8_t> file = test::ReadBytes(dir / "out.png");
    const std::vector<Chunk> chunks = Chunks(file);
    const Chunk* ihdr = Find(chunks, "IHDR");
    ASSERT_NE(ihdr, nullptr);
    // PNG counts depth per sample, so 24-bit pixels are depth 8 with colour type 2; palette
    // pictures keep their depth and use type 3.
    EXPECT_EQ(ihdr->data[8], w.bpp == 24 ? 8 : w.bpp);
    EXPECT_EQ(ihdr->data[9], w.bpp == 24 ? 2 : 3);
    const Chunk* trns = Find(chunks, "tRNS");
    if (w.palette_alpha) {
      ASSERT_NE(trns, nullptr);
      // tRNS holds one alpha byte per palette entry, in palette order.
      EXPECT_EQ(int(trns->data.size()), im->colours);
    } else if (w.transparent >= 0) {
      ASSERT_NE(trns, nullptr);
      EXPECT_EQ(trns->data, std::vector<uint8_t>{0});  // one entry: index 0 is clear
      const Chunk* plte = Find(chunks, "PLTE");
      ASSERT_NE(plte, nullptr);
      // Bitmap palettes store blue, green, red in four bytes per entry, while PLTE starts with
      // red. The clear colour must have moved to the front: for index 9 it is read at byte 36 here
      // and found at byte 0 there.
      const uint8_t* e = im->palette + 4 * w.transparent;
      EXPECT_EQ(plte->data[0], e[2]);
      EXPECT_EQ(plte->data[1], e[1]);
      EXPECT_EQ(plte->data[2], e[0]);
    } else {
      EXPECT_EQ(trns, nullptr);
    }

    Raster peer;
    ASSERT_TRUE(Pngtopam("", dir / "out.png", dir / "peer.pam"));
    ASSERT_TRUE(ReadNetpbm(dir / "peer.pam", &peer));
    EXPECT_EQ(Compare(im.get(), peer), "");
    // Switching the alpha off without removing it leaves the stored colours unblended, also under
    // clear pixels.
    ASSERT_TRUE(RunTool("convert " + Quote(dir / "out.png") + " -alpha off -depth 8 " +
                        Quote(dir / "magick.pam")));
    ASSERT_TRUE(ReadNetpbm(dir / "magick.pam", &peer));
    EXPECT_EQ(Compare(im.get(), peer), "");
    if (w.transparent >= 0 || w.palette_alpha) {
      // What we read back is what we wrote: the clear colour, or every entry's alpha.
      ASSERT_TRUE(Pngtopam("-alphapam", dir / "out.png", dir / "alpha.pam"));
      ASSERT_TRUE(ReadNetpbm(dir / "alpha.pam", &peer));
      for (int y = 0; y < im->height; y++)
        for (int x = 0; x < im->width; x++) {
          // The peer's rows run from the top, the image's from the bottom: with 23 rows, y = 0 is
          // image row 22.
          const uint32_t index = GetIndex(im.get(), x, im->height - 1 - y);
          const uint32_t expected = w.palette_alpha ? im->palette[4 * index + 3]
                                                    : (int(index) == w.transparent ? 0 : 255);
          ASSERT_EQ(peer.At(x, y, peer.channels - 1), expected) << x << "," << y;
        }
      Loaded back;
      LoadFile(&back, dir / "out.png");
      ASSERT_TRUE(back.ok);
      if (!w.palette_alpha) {
        // The writer swapped the clear colour into entry 0, so the index comes back as 0 and pixel
        // indices can differ from the source even though the colours agree.
        EXPECT_EQ(back.image()->transparent, 0);
      }
      EXPECT_EQ(CompareImages(back.image(), im.get()), "");
    }
  }
}

TEST(PngWrite, TheAlphaPlaneIsNotWritten) {
  test::OwnedImage im;
  test::FillPattern(im.get(), 9, 5, 24);
  ASSERT_TRUE(AllocAlpha(im.get(), 0, 1));
  test::TempFolder dir;
  ASSERT_TRUE(SavePng(im.get(), dir / "out.png"));
  const std::vector<Chunk> chunks = Chunks(test::ReadBytes(dir / "out.png"));
  // Type 2 is RGB; RGBA would be type 6.
  EXPECT_EQ(Find(chunks, "IHDR")->data[9], 2);
  EXPECT_EQ(Find(chunks, "tRNS"), nullptr);
}

TEST(PngWrite, FilterChoiceShowsInTheRowsAndTheLevelInTheSize) {
  test::TempFolder dir;
  Loaded photo;
  LoadFile(&photo, Fixture("png/rgb8.png"));
  ASSERT_TRUE(photo.ok);
  test::OwnedImage palette;
  test::FillPattern(palette.get(), 64, 40, 8);
  struct Case {
    const char* what;
    const Image* im;
    // An empty string or "0" for manual leaves the choice to the writer, which then ignores the
    // bits: "0" with "30" still gives Paeth on RGB.
    const char *manual, *bits;
    // Bit values follow the filter types as 1 << type: Sub 2, Up 4, Average 8, Paeth 16. "10" is 2
    // + 8 and allows types 1 and 3, "30" allows all four, and "0" falls back to type 0.
    std::vector<int> allowed;  // filter types the rows may use
  };
  const Case cases[] = {
      {"RGB automatic", photo.image(), "", "", {4}},
      {"RGB automatic, written 0", photo.image(), "0", "30", {4}},
      {"palette automatic", palette.get(), "0", "", {0}},
      {"manual Sub", photo.image(), "1", "2", {1}},
      {"manual Up", photo.image(), "1", "4", {2}},
      {"manual Sub and Average", photo.image(), "1", "10", {1, 3}},
      {"manual Paeth on a palette", palette.get(), "1", "16", {4}},
      {"manual, all four", photo.image(), "1", "30", {1, 2, 3, 4}},
      {"manual, none ticked", photo.image(), "1", "0", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SavePng(c.im, dir / "f.png", "6", c.manual, c.bits));
    const std::vector<int> filters = RowFilters(test::ReadBytes(dir / "f.png"));
    // This also catches the empty list RowFilters returns for data it cannot unpack.
    ASSERT_EQ(int(filters.size()), c.im->height);
    // One slot for every filter type from 0 to 4. The assertion in the loop comes before the
    // indexing, which keeps a stray filter byte from writing outside.
    std::vector<bool> used(5, false);
    for (int f : filters) {
      ASSERT_TRUE(std::find(c.allowed.begin(), c.allowed.end(), f) != c.allowed.end()) << f;
      used[f] = true;
    }
    // With several filters allowed, at least two must occur; a writer that used one for all rows
    // would pass the check above.
    if (c.allowed.size() > 1) {
      EXPECT_GT(std::count(used.begin(), used.end(), true), 1);
    }
  }

  // Levels: 0 stores, 9 packs hardest; empty strings are the page's defaults.
  uintmax_t sizes[3];
  const char* levels[3] = {"0", "1", "9"};
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(SavePng(photo.image(), dir / "l.png", levels[i], "0"));
    sizes[i] = std::filesystem::file_size(dir / "l.png");
  }
  EXPECT_GT(sizes[0], sizes[1]);
  EXPECT_GT(sizes[1], sizes[2]);
  // Stored data is larger than the bare pixels, since the filter bytes, chunk headers and zlib
  // framing come on top.
  EXPECT_GT(sizes[0], uintmax_t(photo.image()->width) * photo.image()->height * 3);
  ASSERT_TRUE(SavePng(photo.image(), dir / "empty.png", "", "", ""));
  ASSERT_TRUE(SavePng(photo.image(), dir / "six.png", "6", "0", ""));
  // Equal bytes show that the defaults are level 6 and automatic filters.
  EXPECT_EQ(test::ReadBytes(dir / "empty.png"), test::ReadBytes(dir / "six.png"));
  ASSERT_TRUE(SavePng(photo.image(), dir / "high.png", "15", "0", ""));  // clamped to 9
  ASSERT_TRUE(SavePng(photo.image(), dir / "nine.png", "9", "0", ""));
  EXPECT_EQ(test::ReadBytes(dir / "high.png"), test::ReadBytes(dir / "nine.png"));
}

}  // namespace
}  // namespace glanc::codec_test
