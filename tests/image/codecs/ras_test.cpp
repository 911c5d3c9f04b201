// Sun raster: our files read back exactly and in both peers, and crafted headers and maps
// (the files of netpbm and ImageMagick are rows of the conformance table).
#include <string>
#include <vector>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

// One kind of picture to save. file_bpp is the depth the loader must report for the saved file,
// which can be larger than the depth of the picture itself.
struct WriteCase {
  const char* label;
  Kind kind;
  int file_bpp;
};

// Pictures of 1 and 4 bits are expected back as 8-bit files, yet their pixels must still match
// exactly.
const WriteCase kWrites[] = {
    {"OneBit", Kind::OneBit, 8},          {"OneBitWhiteFirst", Kind::OneBitInverted, 8},
    {"FourBit", Kind::FourBit, 8},        {"EightBit", Kind::EightBit, 8},
    {"TrueColour", Kind::TrueColour, 24},
};

class RasWrite : public ::testing::TestWithParam<WriteCase> {};

// The picture is turned into RGBA before it is saved and is freed before anything is loaded, so
// both our reader and the peers are compared with the copy in expected.
TEST_P(RasWrite, ReadsBackExactlyAndInThePeers) {
  Image im;
  MakePicture(GetParam().kind, &im);
  const Rgba expected = OursRgba(&im);
  TempFolder tmp;
  const std::string path = tmp / "a.ras";
  ASSERT_EQ(SaveWith(&im, "RAS", path, ""), "");
  FreeImage(&im);
  PictureLoader loader;
  ASSERT_TRUE(LoadAs(path, "RAS", &loader));
  EXPECT_EQ(loader.info.file_bpp, GetParam().file_bpp);
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), expected, false));
  ExpectPeersRead(path, expected, Judges("rasttopnm %s"));
}

// The label becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Depths, RasWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& row) { return std::string(row.param.label); });

// ---- crafted files ----------------------------------------------------------------------

struct Ras {
  // The defaults make a loadable 2 x 2 file of 8 bits: a row is 2 bytes, already an even number,
  // so rows needs no padding. length stays 0 although 4 bytes follow, and the file must load all
  // the same.
  uint32_t width = 2, height = 2, depth = 8, length = 0, type = 1, map_type = 0, map_length = 0;
  std::string map;
  std::string rows = std::string("\x01\x02\x03\x04", 4);
};

std::string Bytes(const Ras& r) {
  // Eight big-endian words, 32 bytes in all, then the map and the rows. map_length is written as
  // given and not taken from map.size(), so a case can make the header disagree with the data.
  return Be32(0x59A66A95) + Be32(r.width) + Be32(r.height) + Be32(r.depth) + Be32(r.length) +
         Be32(r.type) + Be32(r.map_type) + Be32(r.map_length) + r.map + r.rows;
}

// Each case starts from a fresh default file and changes only the fields it is about.
template <typename F>
std::string With(F change) {
  Ras r;
  change(r);
  return Bytes(r);
}

std::vector<CraftedCase> CraftedCases() {
  using namespace std::string_literals;
  // A 768-byte map whose first two entries per plane are used: red 10 and 20, green 30 and
  // 40, blue 50 and 60, each plane at its own third of the map.
  std::string map768(768, '\x77');
  // The other entries keep the filler 0x77, so a colour fetched from a wrong index or plane shows
  // up in the result.
  for (int i = 0; i < 2; i++) {
    map768[size_t(i)] = char(10 + i * 10);
    map768[size_t(256 + i)] = char(30 + i * 10);
    map768[size_t(512 + i)] = char(50 + i * 10);
  }
  // A row gives the label, the file, the expected message, the width and height, and the pixels as
  // 0xRRGGBB from the top row down. An empty message means the file must load, even when damaged:
  // RowsCut has 3 of its 4 bytes, and its incomplete second row is expected black.
  return {
      {"GrayWithoutMap", With([](Ras&) {}), "", 2, 2, {0x010101, 0x020202, 0x030303, 0x040404}},
      {"ByteEncoded", With([](Ras& r) { r.type = 2; }), "Cannot decode RLE image", 0, 0, {}},
      {"UnknownType", With([](Ras& r) { r.type = 5; }), "Unknown RAS type 5", 0, 0, {}},
      {"ThirtyTwoBits", With([](Ras& r) { r.depth = 32; }), "Invalid RAS depth 32", 0, 0, {}},
      {"ZeroHeight", With([](Ras& r) { r.height = 0; }), "Unrecognized format", 0, 0, {}},
      {"BadMagic",
       "\x59\xA6\x6A\x96"s + With([](Ras&) {}).substr(4),
       "Unrecognized format",
       0,
       0,
       {}},
      {"MapOf768BytesTwoColoursUsed",
       With([&](Ras& r) {
         r.map_type = 1;
         r.map_length = 768;
         r.map = map768;
         // Rows that contain zero bytes need the s suffix: a plain literal would end at the first
         // zero. Index 0 gives 10, 30, 50, which is 0x0A1E32, and index 1 gives 20, 40, 60, which
         // is 0x14283C.
         r.rows = "\x00\x01\x01\x00"s;
       }),
       "",
       2,
       2,
       {0x0A1E32, 0x14283C, 0x14283C, 0x0A1E32}},
      {"MapLongerThan256Entries",
       With([&](Ras& r) {
         // 300 entries per plane: each plane's first entries are at its own start.
         std::string m(900, '\0');
         // A reader that assumed planes of 256 entries would find zeros for green and blue and
         // give 0x010000.
         m[0] = 1, m[300] = 2, m[600] = 3;
         r.map_type = 1;
         r.map_length = 900;
         r.map = m;
         r.rows = std::string(4, '\0');
       }),
       "",
       2,
       2,
       {0x010203, 0x010203, 0x010203, 0x010203}},
      {"MapOfRawType",
       With([](Ras& r) {
         // The five bytes must be skipped and not used as colours. If they were taken for rows,
         // the first pixel would be 0x6A, the letter j.
         r.map_type = 2;
         r.map_length = 5;
         r.map = "junk!";
       }),
       "",
       2,
       2,
       {0x010101, 0x020202, 0x030303, 0x040404}},
      {"MapPastTheEnd",
       With([](Ras& r) {
         // The header claims far more map bytes than the file holds. The picture is still expected
         // to load, all black and without a message.
         r.map_type = 1;
         r.map_length = 0x7FFFFFFF;
       }),
       "",
       2,
       2,
       {0, 0, 0, 0}},
      {"OneBitWithoutMapSetBitIsBlack",
       With([](Ras& r) {
         r.depth = 1;
         // Two pixels need one byte, padded to two. 0x80 has the bits 1 and 0, so black then
         // white; 0x40 is the reverse.
         r.rows = "\x80\x00\x40\x00"s;
       }),
       "",
       2,
       2,
       {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}},
      {"FourBits",
       With([](Ras& r) {
         r.depth = 4;
         // Four-bit samples run the other way from one-bit ones: 0 is black and 15 is white. The
         // high half of the byte is the left pixel.
         r.rows = "\x0F\x00\xF0\x00"s;
       }),
       "",
       2,
       2,
       {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}},
      {"RgbType",
       With([](Ras& r) {
         r.type = 3;
         r.depth = 24;
         r.width = 1;
         // One 24-bit pixel takes 3 bytes, and the fourth pads the row to an even length. Type 3
         // stores red first.
         r.rows = "\x01\x02\x03\x00\x04\x05\x06\x00"s;
       }),
       "",
       1,
       2,
       {0x010203, 0x040506}},
      {"StandardTypeIsBlueGreenRed",
       With([](Ras& r) {
         r.depth = 24;
         r.width = 1;
         // The same bytes as in RgbType under the default type 1, so only the order of the
         // channels differs.
         r.rows = "\x01\x02\x03\x00\x04\x05\x06\x00"s;
       }),
       "",
       1,
       2,
       {0x030201, 0x060504}},
      {"RowsCut",
       With([](Ras& r) { r.rows = "\x09\x08\x07"; }),
       "",
       2,
       2,
       {0x090909, 0x080808, 0, 0}},
  };
}

class RasCrafted : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(RasCrafted, LoadsOrFailsAsExpected) {
  ExpectCrafted(GetParam(), "RAS");
}

INSTANTIATE_TEST_SUITE_P(Headers, RasCrafted, ::testing::ValuesIn(CraftedCases()),
                         [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace glanc::codec_test
