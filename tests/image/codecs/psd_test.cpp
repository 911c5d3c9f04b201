// PSD: the indexed document ImageMagick cannot read back, and crafted documents for the
// modes, sections and packed rows (its composites in every mode are rows of the
// conformance table).
#include <string>
#include <vector>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

// ImageMagick writes indexed documents it does not read back; its decoding of the same
// palette picture lies beside the fixture.
TEST(PsdReader, IndexedDocumentShowsItsColours) {
  PictureLoader loader;
  ASSERT_TRUE(LoadAs(Fixture("psd_indexed_rle.psd"), "PSD", &loader));
  // The palette is kept rather than expanded to 24 bits.
  EXPECT_EQ(loader.info.frames[0].bpp, 8);
  Rgba theirs;
  ASSERT_TRUE(ParsePpm(ReadAll(Fixture("psd_indexed_rle.ppm")), &theirs));
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), theirs, false));
}

// ---- crafted documents --------------------------------------------------------------------

struct Doc {
  // The defaults describe a valid gray document of 2 by 2 pixels at 8 bits, so that a case states
  // just what it changes.
  uint32_t version = 1;
  uint32_t channels = 1;
  uint32_t height = 2;
  uint32_t width = 2;
  uint32_t depth = 8;
  // The cases use 1 for gray, 2 for indexed, 3 for RGB and 4 for CMYK.
  uint32_t mode = 1;
  std::string table;
  std::string resources;
  // Kept apart from the layer bytes so that a case can claim a length that is not there.
  uint32_t layer_length = 0;
  std::string layers;
  // 0 is raw samples, 1 is packed rows.
  uint32_t compression = 0;
  std::string data;
};

// Puts the sections in file order with big-endian numbers and six zero bytes after the version.
// The lengths of the table and the resources come from their strings, while the layer length is
// written as given.
std::string Bytes(const Doc& d) {
  return "8BPS" + Be16(d.version) + std::string(6, '\0') + Be16(d.channels) + Be32(d.height) +
         Be32(d.width) + Be16(d.depth) + Be16(d.mode) + Be32(uint32_t(d.table.size())) + d.table +
         Be32(uint32_t(d.resources.size())) + d.resources + Be32(d.layer_length) + d.layers +
         Be16(d.compression) + d.data;
}

// Fills in four gray samples before the change is applied, so a case that alters size, depth or
// channels usually brings its own data.
template <typename F>
std::string With(F change) {
  Doc d;
  d.data = "\x10\x20\x30\x40";
  change(d);
  return Bytes(d);
}

std::vector<CraftedCase> CraftedCases() {
  using namespace std::string_literals;
  const std::vector<uint32_t> gray4 = {0x101010, 0x202020, 0x303030, 0x404040};
  std::string ramp;  // an indexed table: red i, green 255 - i, blue i / 2
  // The table holds all reds, then all greens, then all blues, 768 bytes in all, not one triple
  // per colour.
  for (int i = 0; i < 256; i++) ramp += char(i);
  for (int i = 0; i < 256; i++) ramp += char(255 - i);
  for (int i = 0; i < 256; i++) ramp += char(i / 2);
  return {
      {"GrayRaw", With([](Doc&) {}), "", 2, 2, gray4},
      {"LabMode", With([](Doc& d) { d.mode = 9; }), "PSD mode 9 not supported", 0, 0, {}},
      {"MultichannelMode", With([](Doc& d) { d.mode = 7; }), "PSD mode 7 not supported", 0, 0, {}},
      {"ZipCompression",
       With([](Doc& d) { d.compression = 2; }),
       "PSD Compression type 2 not supported",
       0,
       0,
       {}},
      {"NoChannels",
       With([](Doc& d) { d.channels = 0; }),
       "PSD channel count 0 not supported",
       0,
       0,
       {}},
      {"FiftySevenChannels",
       With([](Doc& d) { d.channels = 57; }),
       "PSD channel count 57 not supported",
       0,
       0,
       {}},
      {"LargeDocumentVersion",
       With([](Doc& d) { d.version = 2; }),
       "PSD version 2 not supported",
       0,
       0,
       {}},
      {"FloatSamples", With([](Doc& d) { d.depth = 32; }), "PSD depth 32 not supported", 0, 0, {}},
      {"ShortColourTable",
       With([](Doc& d) { d.table = std::string(100, 'x'); }),
       "PSD colour table is damaged",
       0,
       0,
       {}},
      {"ZeroWidth", With([](Doc& d) { d.width = 0; }), "Unrecognized format", 0, 0, {}},
      {"BadSignature", "8BPX" + With([](Doc&) {}).substr(4), "Unrecognized format", 0, 0, {}},
      {"ResourcesAndLayersSkipped", With([](Doc& d) {
         d.resources = std::string(37, 'r');
         d.layers = std::string(1001, 'l');
         // Bytes does not derive this length, so it must equal the size of the layer string for
         // the image data to be found. Both skipped sections have an odd size, which shows that no
         // padding byte is assumed.
         d.layer_length = 1001;
       }),
       "", 2, 2, gray4},
      {"LayerLengthWithTopBitIsEmpty", With([](Doc& d) { d.layer_length = 0x80000010; }), "", 2, 2,
       gray4},
      {"LayersPastTheEnd",
       With([](Doc& d) { d.layer_length = 0x7FFFFFF0; }),
       "Cannot create bitmap!",
       0,
       0,
       {}},
      {"Indexed",
       With([&](Doc& d) {
         d.mode = 2;
         d.table = ramp;
         // Index 0x40 is 64: red 64, green 255 - 64 = 191 and blue 32 make 0x40BF20.
         d.data = "\x00\x40\x80\xFF"s;
       }),
       "",
       2,
       2,
       {0x00FF00, 0x40BF20, 0x807F40, 0xFF007F}},
      {"Rgb",
       With([](Doc& d) {
         d.mode = 3;
         d.channels = 3;
         // The channels lie one after another, not mixed per pixel, so the first pixel takes the
         // first byte of each group: 01, 11, 21.
         d.data =
             "\x01\x02\x03\x04"
             "\x11\x12\x13\x14"
             "\x21\x22\x23\x24";
       }),
       "",
       2,
       2,
       {0x011121, 0x021222, 0x031323, 0x041424}},
      {"CmykIsInvertedTimesBlack",
       With([](Doc& d) {
         d.mode = 4;
         d.channels = 5;  // a spot channel after black is not read
         d.height = 1;
         d.width = 1;
         // The inks are stored inverted, 0xFF meaning none, and each colour is multiplied by
         // black: 255 * 128 / 255 = 0x80, 128 * 128 / 255 = 0x40, and 0 stays 0. The fifth byte is
         // the spot channel.
         d.data = "\xFF\x80\x00\x80\x33"s;
       }),
       "",
       1,
       1,
       {0x804000}},
      {"Gray16Bit",
       With([](Doc& d) {
         d.depth = 16;
         // Samples have the high byte first and come down to 8 bits: 80 00 becomes 0x80 and 01 00
         // becomes 0x01.
         d.data = "\xFF\xFF\x80\x00\x00\x00\x01\x00"s;
       }),
       "",
       2,
       2,
       {0xFFFFFF, 0x808080, 0x000000, 0x010101}},
      // Packed rows of two pixels are unpacked like any other.
      {"PackedNarrowRows",
       With([](Doc& d) {
         d.compression = 1;
         // The packed lengths of all rows come first, two bytes each, then the rows. A control
         // byte of 0xFF repeats the next byte 257 - 255 = 2 times; 0x01 copies the next two bytes
         // as they are.
         d.data = Be16(2) + Be16(3) +
                  "\xFF\x55"
                  "\x01\x66\x77"s;
       }),
       "",
       2,
       2,
       {0x555555, 0x555555, 0x666666, 0x777777}},
      // A literal that claims more bytes than its row holds takes only the row's own.
      {"PackedLiteralStaysInItsRow",
       With([](Doc& d) {
         d.compression = 1;
         // The control byte 05 announces six bytes but the row has one left, so the second pixel
         // stays 0. The next row starts where the counts say and is not affected.
         d.data = Be16(2) + Be16(2) +
                  "\x05\x11"
                  "\xFF\x22"s;
       }),
       "",
       2,
       2,
       {0x111111, 0x000000, 0x222222, 0x222222}},
      {"PackedNoOpAndLongRun",
       With([](Doc& d) {
         d.compression = 1;
         // 0x80 does nothing and is skipped. 0x81 repeats 257 - 129 = 128 times, of which two fit
         // the row. In the second row 00 copies a single byte, so the last pixel stays 0.
         d.data = Be16(3) + Be16(4) +
                  "\x80\x81\x44"
                  "\x80\x00\x55\x80"s;
       }),
       "",
       2,
       2,
       {0x444444, 0x444444, 0x555555, 0x000000}},
      // Cut short: what arrived shows, no message.
      {"RowsCut",
       With([](Doc& d) { d.data = "\x10\x20\x30"; }),
       "",
       2,
       2,
       {0x101010, 0x202020, 0x000000, 0x000000}},
      {"CountsCut",
       With([](Doc& d) {
         d.compression = 1;
         d.data = "\x00";
       }),
       "",
       2,
       2,
       {0, 0, 0, 0}},
  };
}

class PsdCrafted : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(PsdCrafted, LoadsOrFailsAsExpected) {
  ExpectCrafted(GetParam(), "PSD");
}

// The labels serve as test names here too and must not repeat.
INSTANTIATE_TEST_SUITE_P(Documents, PsdCrafted, ::testing::ValuesIn(CraftedCases()),
                         [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace glanc::codec_test
