// SGI: our files read back exactly and in both peers, and crafted headers, tables and
// sample ranges (the files of netpbm and ImageMagick are rows of the conformance table).
#include <string>
#include <vector>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

// file_bpp also tells the test which header to expect: 8 stands for one gray channel, 24 for three
// colour channels.
struct WriteCase {
  const char* label;
  Kind kind;
  int file_bpp;
};

// The 4-bit and 8-bit pictures are expected as 24-bit files, unlike in the Sun raster table, while
// the 1-bit ones fit in a single gray channel.
const WriteCase kWrites[] = {
    {"OneBit", Kind::OneBit, 8},          {"OneBitWhiteFirst", Kind::OneBitInverted, 8},
    {"FourBit", Kind::FourBit, 24},       {"EightBit", Kind::EightBit, 24},
    {"TrueColour", Kind::TrueColour, 24},
};

class SgiWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SgiWrite, ReadsBackExactlyAndInThePeers) {
  Image im;
  MakePicture(GetParam().kind, &im);
  const Rgba expected = OursRgba(&im);
  TempFolder tmp;
  const std::string path = tmp / "a.sgi";
  ASSERT_EQ(SaveWith(&im, "SGI", path, ""), "");
  FreeImage(&im);
  const std::string bytes = ReadAll(path);
  // The header alone takes 512 bytes, so a good file is longer. Stopping here also keeps the
  // slices below within the data.
  ASSERT_GT(bytes.size(), 512u);
  const bool gray = GetParam().file_bpp == 8;
  // The first 12 bytes are the magic number, storage 0 (verbatim), 1 byte per sample, then
  // dimension, width, height and channels. The two-byte literal needs its explicit length because
  // it starts with a zero.
  EXPECT_EQ(bytes.substr(0, 12), Be16(474) + std::string("\0\1", 2) + Be16(gray ? 2 : 3) +
                                     Be16(kWidth) + Be16(kHeight) + Be16(gray ? 1 : 3));
  // The sample range, minimum then maximum, must cover all byte values so that readers do not
  // stretch the samples.
  EXPECT_EQ(bytes.substr(12, 8), Be32(0) + Be32(255));
  PictureLoader loader;
  // Saving goes by the name SGI, but the loader is asked for as RGB.
  ASSERT_TRUE(LoadAs(path, "RGB", &loader));
  EXPECT_EQ(loader.info.file_bpp, GetParam().file_bpp);
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), expected, false));
  ExpectPeersRead(path, expected, Judges("sgitopnm %s"));
}

INSTANTIATE_TEST_SUITE_P(Depths, SgiWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& row) { return std::string(row.param.label); });

// ---- crafted files ----------------------------------------------------------------------

struct Sgi {
  // The defaults make a verbatim 2 x 2 file with one channel of one byte per sample and the full
  // range 0 to 255, so samples come back unchanged.
  uint32_t storage = 0, bpc = 1, dimension = 2, x = 2, y = 2, z = 1, minimum = 0, maximum = 255;
  std::string data = std::string("\x01\x02\x03\x04", 4);
};

std::string Bytes(const Sgi& s) {
  // storage and bpc are cut to one byte each and the other fields are big-endian, 20 bytes in all.
  std::string h = Be16(474) + char(s.storage) + char(s.bpc) + Be16(s.dimension) + Be16(s.x) +
                  Be16(s.y) + Be16(s.z) + Be32(s.minimum) + Be32(s.maximum);
  // Zeros fill the header to its fixed 512 bytes; data must start exactly there, as RunLength
  // counts its offsets from the start of the file.
  h.resize(512, '\0');
  return h + s.data;
}

template <typename F>
std::string With(F change) {
  Sgi s;
  change(s);
  return Bytes(s);
}

// Run-length data for rows given as encoded bytes: the two tables, then the rows.
std::string RunLength(const std::vector<std::string>& rows) {
  std::string starts, lengths, body;
  // Each row has a 4-byte start and a 4-byte length, so the first row's bytes follow 8 bytes per
  // row of tables. With two rows that is 512 + 16 = 528.
  uint32_t at = 512 + uint32_t(rows.size()) * 8;
  for (const std::string& r : rows) {
    starts += Be32(at);
    lengths += Be32(uint32_t(r.size()));
    body += r;
    at += uint32_t(r.size());
  }
  // All starts come before all lengths. For rows of 4 and 3 bytes the tables hold 528, 532 and
  // then 4, 3.
  return starts + lengths + body;
}

std::vector<CraftedCase> CraftedCases() {
  using namespace std::string_literals;
  return {
      // File rows run bottom up: the first stored row is the bottom one.
      {"GrayVerbatim", With([](Sgi&) {}), "", 2, 2, {0x030303, 0x040404, 0x010101, 0x020202}},
      {"TwoChannels", With([](Sgi& s) { s.z = 2; }), "Invalid SGI ZSize: 2", 0, 0, {}},
      {"ThreeBytesPerSample",
       With([](Sgi& s) { s.bpc = 3; }),
       "Invalid SGI bytes/color: 3",
       0,
       0,
       {}},
      {"RunLengthOfTwoBytes",
       With([](Sgi& s) { s.storage = 1, s.bpc = 2; }),
       "Cannot decode SGI RLE image with 2 bytes/color",
       0,
       0,
       {}},
      {"RunLengthOfOneDimension",
       With([](Sgi& s) { s.storage = 1, s.dimension = 1; }),
       "Cannot decode 1 dimensional SGI RLE image",
       0,
       0,
       {}},
      {"ZeroWidth", With([](Sgi& s) { s.x = 0; }), "Unrecognized format", 0, 0, {}},
      {"OneDimensionIsOneChannel",
       With([](Sgi& s) {
         // The header says 3 channels, but with one dimension z is ignored: two bytes are enough
         // for the two gray pixels.
         s.dimension = 1, s.z = 3, s.y = 1;
         s.data = "\x50\x60";
       }),
       "",
       2,
       1,
       {0x505050, 0x606060}},
      {"RangeStretched",
       With([](Sgi& s) {
         // The range 10 to 20 is spread over 0 to 255 and clamped. 0 lies below it and gives 0, 15
         // gives 5 * 255 / 10 = 127.5, rounded to 0x80, 20 gives 255, and 255 lies above it and
         // also gives 255.
         s.minimum = 10, s.maximum = 20;
         s.data = "\x00\x0F\x14\xFF"s;
       }),
       "",
       2,
       2,
       {0xFFFFFF, 0xFFFFFF, 0x000000, 0x808080}},
      {"TwoByteSamplesOf4095",
       With([](Sgi& s) {
         // Samples are big-endian. 4095 gives 255, 2048 gives 2048 * 255 / 4095, about 127.5,
         // rounded to 0x80, and 0xFFFF is above the maximum and clamped to 255.
         s.bpc = 2, s.maximum = 4095;
         s.data = "\x0F\xFF\x08\x00\x00\x00\xFF\xFF"s;
       }),
       "",
       2,
       2,
       {0x000000, 0xFFFFFF, 0xFFFFFF, 0x808080}},
      {"TwoByteSamplesWithoutRange",
       With([](Sgi& s) {
         // A maximum of 0 gives no usable range; the expected values equal the high byte of each
         // sample, so 0x0100 becomes 1.
         s.bpc = 2, s.maximum = 0;
         s.data = "\xFF\xFF\x80\x00\x00\x00\x01\x00"s;
       }),
       "",
       2,
       2,
       {0x000000, 0x010101, 0xFFFFFF, 0x808080}},
      {"RgbaVerbatimShowsRgb",
       With([](Sgi& s) {
         // Each channel is stored as a plane of its own, here of one byte. The fourth, 0x44, must
         // not affect the colour.
         s.dimension = 3, s.z = 4, s.x = 1, s.y = 1;
         s.data = "\x11\x22\x33\x44";
       }),
       "",
       1,
       1,
       {0x112233}},
      {"RunLength",
       With([](Sgi& s) {
         s.storage = 1;
         // Bottom row: a literal pair; top row: a run of 5 cut to the row, then the end.
         s.data = RunLength({"\x82\x07\x08\x00"s, "\x05\x09\x00"s});
       }),
       "",
       2,
       2,
       {0x090909, 0x090909, 0x070707, 0x080808}},
      {"RunLengthLiteralStaysInItsRow",
       With([](Sgi& s) {
         s.storage = 1;
         // 0xFF announces 127 literal samples, but the row has only one. The second pixel must
         // stay 0; reading on would take the 0x02 that begins the next row's data.
         s.data = RunLength({"\xFF\x01"s, "\x02\x0A\x00"s});
       }),
       "",
       2,
       2,
       {0x0A0A0A, 0x0A0A0A, 0x010101, 0x000000}},
      {"RunLengthRowPastTheEnd",
       With([](Sgi& s) {
         s.storage = 1;
         std::string d = RunLength({"\x02\x01\x00"s, "\x02\x02\x00"s});
         // Bytes 4 to 7 of the data are the second entry of the table of starts. Only that row is
         // lost and left black; the bottom row still loads.
         d.replace(4, 4, Be32(0x7FFFFFF0));  // the top row starts beyond the file
         s.data = d;
       }),
       "",
       2,
       2,
       {0, 0, 0x010101, 0x010101}},
      {"RunLengthTablesCut",
       With([](Sgi& s) {
         // Two rows would need 16 bytes of tables. The file ends before that, and the picture is
         // expected black with no message.
         s.storage = 1;
         s.data = "\x00\x00";
       }),
       "",
       2,
       2,
       {0, 0, 0, 0}},
  };
}

class SgiCrafted : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(SgiCrafted, LoadsOrFailsAsExpected) {
  ExpectCrafted(GetParam(), "RGB");
}

INSTANTIATE_TEST_SUITE_P(Headers, SgiCrafted, ::testing::ValuesIn(CraftedCases()),
                         [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace glanc::codec_test
