// The BMP codec against ImageMagick's decoding of every variant, in round trips at every
// depth it writes, and against crafted headers.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>

#include <cstring>
#include <string>
#include <vector>

#include "image/codec_table.h"
#include "image/image.h"
#include "image/image_test_util.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Ppm;

// Loads BMP data from fixtures, from ImageMagick, from this program's writer and from the Crafted
// builder, and checks pixels, header fields or the message. ExpectSamePicture compares a loaded
// Image with a peer's Ppm, using Rgb to drop the top byte, which is no part of the colour.
// Crafted::Bytes turns field values into a whole file, with Table and Rle8 supplying palettes and
// run-length data. The crafted cases go through LoadFile and LoadMemory on one shared loader, so a
// load must not depend on how the one before it ended. Steps that need ImageMagick's convert are
// left out when it is not installed.
uint32_t Rgb(uint32_t argb) {
  return argb & 0x00FFFFFF;
}

// The shown picture against a peer's PPM; bits keeps only the top bits of each channel
// (16-bit files hold 5 or 6 bits, which the peer scales up and we shift up).
void ExpectSamePicture(const Image* im, const Ppm& ppm, int red_bits = 8, int green_bits = 8,
                       int blue_bits = 8) {
  // The sizes have to agree before the loops, which use the Image's bounds to index the PPM as
  // well.
  ASSERT_EQ(im->width, ppm.width);
  ASSERT_EQ(im->height, ppm.height);
  // Cuts out one channel and keeps its top bits. With 5 bits our 0xF8 and the peer's 0xFF both
  // become 31, so the different scaling does not count as a mismatch.
  auto top = [](uint32_t v, int shift, int bits) { return ((v >> shift) & 0xFF) >> (8 - bits); };
  int wrong = 0;
  // Both loops stop after five wrong pixels, so a wholly wrong picture does not flood the log.
  for (int32_t y = 0; y < im->height && wrong < 5; y++)
    for (int32_t x = 0; x < im->width && wrong < 5; x++) {
      // Image rows count from the bottom and PPM rows from the top, hence the flipped y.
      uint32_t ours = Rgb(GetPixel(im, x, im->height - 1 - y));
      uint32_t theirs = ppm.at(x, y);
      bool same = top(ours, 16, red_bits) == top(theirs, 16, red_bits) &&
                  top(ours, 8, green_bits) == top(theirs, 8, green_bits) &&
                  top(ours, 0, blue_bits) == top(theirs, 0, blue_bits);
      if (!same) {
        ADD_FAILURE() << "pixel " << x << "," << y << " ours " << std::hex << ours << " peer "
                      << theirs;
        wrong++;
      }
    }
}

// The bit counts say how much of each channel is compared; rows that leave them out compare all
// eight bits.
struct Variant {
  const char* file;
  int32_t file_bpp;
  int red_bits = 8, green_bits = 8, blue_bits = 8;
};

TEST(BmpRead, EveryVariantMatchesThePeer) {
  const Variant variants[] = {
      {"bmp1.bmp", 1},
      {"bmp4.bmp", 4},
      {"bmp8.bmp", 8},
      {"bmp8_short_table.bmp", 8},
      {"rle8.bmp", 8},
      {"rle4.bmp", 4},
      {"bmp24.bmp", 24},
      {"bmp32.bmp", 32},
      {"bmp32_rgbx.bmp", 32},
      {"bmp16_555.bmp", 16, 5, 5, 5},
      {"bmp16_565.bmp", 16, 5, 6, 5},
      {"os2_1.bmp", 1},
      {"os2_4.bmp", 4},
      {"os2_8.bmp", 8},
      {"os2_24.bmp", 24},
      {"topdown8.bmp", 8},
      {"topdown24.bmp", 24},
      {"bare8.dib", 8},
  };
  PictureLoader loader;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.file);
    std::string path = test::Fixture(std::string("bmp/") + v.file);
    ASSERT_TRUE(loader.LoadFile(path)) << loader.info.message;
    EXPECT_EQ(loader.info.file_bpp, v.file_bpp);
    EXPECT_EQ(loader.info.width, 37);
    EXPECT_EQ(loader.info.height, 23);
    Ppm ppm;
    // The reference lies beside the picture under the same name: bmp/rle8.bmp is checked against
    // bmp/rle8.ppm.
    std::string ref = path.substr(0, path.rfind('.')) + ".ppm";
    ASSERT_TRUE(test::ReadPpm(ref, &ppm)) << ref;
    ExpectSamePicture(&loader.info.frames[0], ppm, v.red_bits, v.green_bits, v.blue_bits);
  }
}

TEST(BmpRead, DetailsOfTheHeader) {
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(test::Fixture("bmp/bmp8_short_table.bmp")));
  // The table keeps the 16 entries the file has, although 8 bits could address 256.
  EXPECT_EQ(loader.info.frames[0].colours, 16);
  EXPECT_EQ(loader.info.frames[0].bpp, 8);
  // 2835 * 0.0254 is 72.009, which gives 72.
  EXPECT_EQ(loader.info.dpi_x, 72);  // 2835 pixels per metre
  ASSERT_TRUE(loader.LoadFile(test::Fixture("bmp/bmp24.bmp")));
  EXPECT_EQ(loader.info.dpi_x, 96);  // none given
  ASSERT_TRUE(loader.LoadFile(test::Fixture("bmp/bmp16_565.bmp")));
  // 16-bit pixels are widened to 24 bits on loading, while file_bpp tells the depth stored in the
  // file.
  EXPECT_EQ(loader.info.frames[0].bpp, 24);
  // 5-6-5 white is 248, 252, 248: the low bits stay zero.
  for (int32_t y = 0; y < 23; y++)
    for (int32_t x = 0; x < 37; x++) {
      uint32_t p = GetPixel(&loader.info.frames[0], x, y);
      // The mask covers the low 3 bits of red, the low 2 of green and the low 3 of blue, the ones
      // a 5-6-5 pixel cannot supply.
      ASSERT_EQ(p & 0x00070307, 0u);
    }
  loader.identify_only = 1;
  ASSERT_TRUE(loader.LoadFile(test::Fixture("bmp/rle4.bmp")));
  // With identify_only the message carries the format's name; a full load that succeeds leaves it
  // empty.
  EXPECT_STREQ(loader.info.message, "BMP");
  EXPECT_EQ(loader.info.file_bpp, 4);
}

// ImageMagick's own BMP output carries the long (124-byte) header; with the -define the
// 108-byte one. Both are what most writers emit today.
TEST(BmpRead, LongHeadersReadAsThePeerDecodesThem) {
  if (!test::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  test::TempFolder dir;
  struct Case {
    const char* what;
    const char* options;
    int green_bits = 8;  // red and blue keep as many, less one for 5-6-5
  } cases[] = {
      {"v5, 24 bits", "-type TrueColor"},
      {"v5, 32 bits with alpha",
       "-alpha set -channel A -evaluate set 50% +channel -type TrueColorAlpha"},
      {"v5, palette", "-colors 7 -type Palette"},
      {"v4, 24 bits", "-type TrueColor -define bmp:format=bmp4"},
      {"v5, 16 bits (bit fields)", "-define bmp:subtype=RGB565", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bmp = dir / "long.bmp";
    const std::string ppm_path = dir / "long.ppm";
    ASSERT_EQ(test::RunStatus("convert -size 37x23 gradient:red-blue " + std::string(c.options) +
                              " '" + bmp + "'"),
              0);
    // PPM has no alpha channel, so alpha is switched off and the plain colours are compared.
    ASSERT_EQ(test::RunStatus("convert '" + bmp + "' -alpha off -depth 8 '" + ppm_path + "'"), 0);
    PictureLoader loader;
    ASSERT_TRUE(loader.LoadFile(bmp)) << loader.info.message;
    Ppm ppm;
    ASSERT_TRUE(test::ReadPpm(ppm_path, &ppm));
    // For 5-6-5 green_bits is 6 and red and blue get 5; at 8 all three channels are compared in
    // full.
    const int other_bits = c.green_bits == 8 ? 8 : c.green_bits - 1;
    ExpectSamePicture(&loader.info.frames[0], ppm, other_bits, c.green_bits, other_bits);
  }
}

class BmpRoundTrip : public testing::TestWithParam<int> {};

TEST_P(BmpRoundTrip, SavesAndReloadsPixelExactAndThePeerAgrees) {
  const int bpp = GetParam();
  test::TempFolder dir;
  // 0 keeps the table FillPattern made, 5 shortens it. The second pass is skipped at 24 bits,
  // where pixels hold colours and not indices.
  for (int32_t colours : {0, 5}) {
    if (bpp == 24 && colours) continue;
    SCOPED_TRACE(testing::Message() << bpp << " bits, table " << colours);
    test::OwnedInfo picture;
    Image* im = GetFrame(&picture.info, 0);
    test::FillPattern(im, 37, 23, bpp);
    if (colours) {
      // A short table: the rows follow it directly.
      SetColourCount(im, colours);
      for (int32_t y = 0; y < 23; y++)
        for (int32_t x = 0; x < 37; x++) SetIndex(im, x, y, uint32_t(x + y) % colours);
    }
    SaveContext save;
    // Because the frames are shared, picture has to stay alive until SaveImage has returned.
    save.info = picture.info;  // shares the frames
    const std::string path = dir / ("out" + std::to_string(bpp) + ".bmp");
    ASSERT_TRUE(SaveImage(FindEncoder("bmp"), &save, path)) << save.info.message;

    PictureLoader loader;
    ASSERT_TRUE(loader.LoadFile(path)) << loader.info.message;
    const Image* back = &loader.info.frames[0];
    EXPECT_EQ(back->bpp, im->bpp);
    EXPECT_EQ(back->colours, im->colours);
    for (int32_t y = 0; y < 23; y++)
      for (int32_t x = 0; x < 37; x++)
        ASSERT_EQ(GetPixel(back, x, y), GetPixel(im, x, y)) << x << "," << y;
    // Goes beyond GetPixel: the raw blocks must agree too, including row padding. At 24 bits a row
    // of 37 pixels is 111 bytes, padded to 112.
    EXPECT_EQ(std::memcmp(back->dib, im->dib, im->block_size), 0);

    if (test::HaveTool("convert")) {
      const std::string ppm_path = path + ".ppm";
      ASSERT_EQ(test::RunStatus("convert '" + path + "' -depth 8 '" + ppm_path + "'"), 0);
      Ppm ppm;
      ASSERT_TRUE(test::ReadPpm(ppm_path, &ppm));
      // The peer's decoding is compared with the picture that was saved, not with our reloaded
      // copy, so this checks the writer independently of our reader.
      ExpectSamePicture(im, ppm);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrittenDepth, BmpRoundTrip, testing::Values(1, 4, 8, 24));

// A BMP built field by field.
struct Crafted {
  // The defaults describe a 4x2 picture of 8 bits. Its rows are 4 bytes long and need no padding,
  // so 8 bytes of pixels are enough.
  int32_t width = 4;
  int32_t height = 2;
  uint16_t bpp = 8;
  uint32_t compression = 0;
  uint32_t colours = 0;
  // Just the number written into the header. Bytes() lays out 40 header bytes whatever it says, so
  // 124 claims more than is there.
  uint32_t header_size = 40;
  uint32_t image_size = 0;
  int32_t offset = -1;  // -1: right after the table
  std::vector<uint8_t> table;
  std::vector<uint8_t> pixels;

  std::vector<uint8_t> Bytes() const {
    // 14 bytes of file header and 40 of picture header, zeroed, so fields not set below read as 0.
    std::vector<uint8_t> b(14 + 40);
    // Copies in the machine's own byte order, which is the file's order on a little-endian
    // machine. It looks up b[at] at each call, so it still works after the inserts below have
    // moved the buffer.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(14, header_size);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    b[26] = 1;
    std::memcpy(&b[28], &bpp, 2);
    put32(30, compression);
    put32(34, image_size);
    put32(46, colours);
    // Without an explicit offset the pixels start after the table: 54 with no table, 54 + 1024 =
    // 1078 with 256 entries.
    put32(10, offset >= 0 ? uint32_t(offset) : uint32_t(54 + table.size()));
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    // Written last, because the file size is known only once table and pixels are in.
    put32(2, uint32_t(b.size()));
    return b;
  }
};

std::vector<uint8_t> Table(int entries) {
  std::vector<uint8_t> t;
  for (int i = 0; i < entries; i++) {
    uint32_t c = test::DistinctColour(uint32_t(i));
    // Entries are stored blue, green, red. The fourth byte is deliberately not zero, so a reader
    // that took it for alpha would show it in GetPixel.
    t.insert(t.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0x55});
  }
  return t;
}

// Takes the run-length stream as it stands, without adding an end mark, so cases can leave it out
// or break off in the middle.
Crafted Rle8(std::vector<uint8_t> data) {
  Crafted c;
  c.compression = 1;
  c.table = Table(256);
  c.pixels = std::move(data);
  return c;
}

TEST(BmpRead, CraftedHeaders) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int ok;
    const char* message;  // expected text; "" for none
  };
  // Two kinds of failure are told apart by the text: "Unrecognized format" when no reader takes
  // the bytes, and a more specific message when the header was accepted and loading failed later.
  std::vector<Case> cases;
  auto add = [&](const char* what, const Crafted& c, int ok, const char* message) {
    cases.push_back({what, c.Bytes(), ok, message});
  };
  Crafted c;
  c.table = Table(256);
  c.pixels.assign(8, 1);
  add("plain 8-bit", c, 1, "");
  {
    Crafted d = c;
    d.width = 0;
    add("zero width", d, 0, "Unrecognized format");
    // d goes back to the good picture before each change, so a case differs from it just in the
    // fields set after this.
    d = c;
    d.height = 0;
    add("zero height", d, 0, "Unrecognized format");
    d = c;
    // A negative height means rows stored from the top, but this value has no positive counterpart
    // in 32 bits.
    d.height = INT32_MIN;
    add("INT32_MIN height", d, 0, "Unrecognized format");
    d = c;
    d.width = 1 << 20;
    d.height = 1 << 20;
    add("2^40 pixels", d, 0, "Cannot create bitmap!");
    d = c;
    // The product of the two sides is close to 2^62, far beyond 32 bits; a size worked out in 32
    // bits would wrap and could look small.
    d.width = 0x7FFFFFFF;
    d.height = 0x7FFFFFFF;
    add("2^62 pixels", d, 0, "Cannot create bitmap!");
    d = c;
    d.colours = 0xFFFFFFFF;
    add("colour count too large: capped", d, 1, "");
    d = c;
    d.header_size = 64;  // no such header (the long ones are read: see LongHeaders...)
    add("64-byte header", d, 0, "Unrecognized format");
    d = c;
    d.header_size = 124;
    d.table.clear();
    d.pixels.clear();
    add("124-byte header cut short", d, 0, "Unrecognized format");
    d = c;
    d.header_size = 0xFFFFFFFF;
    add("header size -1", d, 0, "Unrecognized format");
    d = c;
    d.bpp = 2;
    add("2 bits", d, 0, "Unrecognized format");
    d = c;
    d.bpp = 0;
    add("0 bits", d, 0, "Unrecognized format");
    d = c;
    d.compression = 4;
    add("JPEG compression", d, 0, "Unrecognized format");
    d = c;
    d.compression = 3;
    add("bit fields at 8 bits", d, 0, "Unknown compression");
    d = c;
    d.compression = 2;
    add("RLE4 with 8 bits", d, 0, "Unrecognized format");
    d = c;
    d.bpp = 24;
    d.table.clear();
    // Two rows of 4 pixels at 3 bytes each are 24 bytes.
    d.pixels.assign(24, 9);
    d.compression = 3;
    add("24 bits with bit fields", d, 0, "Unknown compression");
    // Carries on from the case above instead of starting again from c; compression is cleared so
    // that the offset is the one thing wrong. The file is 54 + 24 = 78 bytes long.
    d.compression = 0;
    d.offset = 100000;
    add("24 bits, data offset beyond the file", d, 0, "Data offset beyond the file");
  }
  {
    // Two pixels of 7, end of row, four pixels of 3, end of picture.
    Crafted d = Rle8({2, 7, 0, 0, 4, 3, 0, 1});
    add("RLE8", d, 1, "");
    d.bpp = 4;
    d.table = Table(16);
    add("RLE8 with 4 bits", d, 0, "Unrecognized format");
    d = Rle8({2, 7, 0, 1});
    d.height = -2;
    add("top-down RLE8", d, 0, "Unrecognized format");
    // Runs, literals and moves past the right and top edges are dropped.
    add("RLE8 run past the row", Rle8({255, 1, 255, 2, 0, 0, 255, 3, 0, 1}), 1, "");
    // After three 1s a single place is left in the row, so one of the five literals fits. The 0
    // after them pads the odd count to an even number of bytes.
    add("RLE8 literal past the row", Rle8({3, 1, 0, 5, 1, 2, 3, 4, 5, 0, 0, 1}), 1, "");
    add("RLE8 move past the top", Rle8({0, 2, 200, 200, 9, 9, 0, 0, 0, 0, 0, 0, 7, 7, 0, 1}), 1,
        "");
    // Five row ends lead past the two rows there are, and the run that follows has no place to go.
    // The end mark is missing too.
    add("RLE8 rows past the top", Rle8({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5}), 1, "");
    add("RLE8 without end: partial", Rle8({2, 7, 0, 0, 4}), 1, "");
    add("RLE8 literal cut", Rle8({0, 200, 1, 2}), 1, "");
    add("RLE8 move cut", Rle8({0, 2, 1}), 1, "");
    Crafted r4;
    r4.bpp = 4;
    r4.compression = 2;
    r4.table = Table(16);
    // 255 pixels of alternating 1 and 2, then 7 literal nibbles in 4 bytes, a move of 250 both
    // ways, one more pixel and the end mark.
    r4.pixels = {255, 0x12, 0, 7, 0x12, 0x34, 0x56, 0x70, 0, 2, 250, 250, 1, 1, 0, 1};
    add("RLE4 past the edges", r4, 1, "");
    // Nine nibbles need five bytes, and one is there.
    r4.pixels = {0, 9, 0x12};
    add("RLE4 literal cut", r4, 1, "");
  }
  {
    Crafted d = c;
    d.pixels.resize(3);
    add("rows cut: partial picture", d, 1, "");
    d = c;
    // 100 bytes are 25 of the 256 entries; the file ends there, before any pixel.
    d.table.resize(100);
    d.pixels.clear();
    add("table cut: partial picture", d, 1, "");
    auto bytes = c.Bytes();
    cases.push_back({"10 bytes", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10), 0,
                     "Unrecognized format"});
    cases.push_back({"header cut", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40), 0,
                     "Unrecognized format"});
    cases.push_back({"empty", {}, 0, "Unrecognized format"});
    Crafted f;
    f.bpp = 16;
    f.compression = 3;
    f.pixels = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // zero masks: channels read 0
    // Two rows of four 16-bit pixels: 16 bytes with all bits set, so a channel that reads 0 owes
    // it to its mask.
    f.pixels.insert(f.pixels.end(), 16, 0xFF);
    add("16 bits, zero masks", f, 1, "");
  }
  // A file and a memory block holding the same bytes read the same way.
  test::TempFolder dir("bmp");
  const std::string path = dir / "crafted.bmp";
  PictureLoader loader;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    {
      // The inner block closes the stream before the load, so the bytes are in the file by then.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(k.bytes.data()), std::streamsize(k.bytes.size()));
    }
    for (bool from_file : {false, true}) {
      SCOPED_TRACE(from_file ? "from a file" : "from memory");
      int ok =
          from_file ? loader.LoadFile(path) : loader.LoadMemory(k.bytes.data(), k.bytes.size());
      EXPECT_EQ(ok, k.ok) << loader.info.message;
      // Pictures that were cut short also expect an empty message here, and a text left over from
      // an earlier failed load would show up as a mismatch.
      EXPECT_STREQ(loader.info.message, k.message);
      if (ok) {
        EXPECT_NE(loader.info.frames[0].dib, nullptr);
        EXPECT_EQ(loader.info.frames[0].width, loader.info.width);
      }
    }
  }
}

TEST(BmpRead, RunLengthPixelsLandWhereTheyShould) {
  PictureLoader loader;
  // Row 0: two 7s, then a move right 1 and up 1, then a literal 1 2 3 at (3, 1) cut at 4.
  auto bytes = Rle8({2, 7, 0, 2, 1, 1, 0, 3, 1, 2, 3, 0, 0, 1}).Bytes();
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  const Image* im = &loader.info.frames[0];
  // The first row listed is y = 0, the bottom one. Pixels the stream skips over hold index 0.
  const uint32_t expected[2][4] = {{7, 7, 0, 0}, {0, 0, 0, 1}};
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(GetIndex(im, x, y), expected[y][x]) << x << "," << y;
  // The fourth byte of a file's table entry is not taken as alpha.
  EXPECT_EQ(GetPixel(im, 0, 0) >> 24, 0u);

  Crafted r4;
  r4.bpp = 4;
  r4.compression = 2;
  r4.table = Table(16);
  // A run of 3 with 0xAB alternates its nibbles: A, B, A. After the row end come three literal
  // nibbles, 1 2 3; they fill two bytes, already an even number, so no padding follows.
  r4.pixels = {3, 0xAB, 0, 0, 0, 3, 0x12, 0x30, 0, 1};
  bytes = r4.Bytes();
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  // Fetched again, since the second load has replaced the frame's contents.
  im = &loader.info.frames[0];
  const uint32_t nibbles[2][4] = {{0xA, 0xB, 0xA, 0}, {1, 2, 3, 0}};
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(GetIndex(im, x, y), nibbles[y][x]) << x << "," << y;
}

TEST(BmpRead, TruncatedRowsKeepWhatWasRead) {
  Crafted c;
  c.bpp = 24;
  c.height = 3;
  c.pixels.assign(12 + 5, 0x40);  // one full row of 4 pixels and a bit
  auto bytes = c.Bytes();
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  // A cut picture counts as a successful load and leaves no message.
  EXPECT_EQ(loader.info.message[0], '\0');
  // The first row in the file is the bottom one, y = 0, and its last pixel was still read. Row 2
  // was not reached and reads as 0.
  EXPECT_EQ(GetPixel(&loader.info.frames[0], 3, 0), 0x00404040u);
  EXPECT_EQ(GetPixel(&loader.info.frames[0], 3, 2), 0u);
}

}  // namespace
}  // namespace glanc
