// IFF ILBM: our files read back exactly and in ilbmtoppm, and crafted chunks for the
// layouts and damage the reader must handle (netpbm's files are rows of the conformance
// table).
#include <string>
#include <vector>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

// Tests ILBM in both directions. Pictures saved by the writer are checked for exact bytes, loaded
// again and handed to ilbmtoppm; the reader is also fed files assembled in memory. Those are built
// in layers: PlaneRow makes the bits, Body, Bmhd and Cmap wrap data with Chunk, and Form adds the
// outer header. CraftedCases lists such files with the message, size and colours expected, while
// the last tests look at depth, indices and alpha, which that list does not spell out.
TEST(IlbmReader, HamFileGivesItsMessage) {
  PictureLoader loader;
  EXPECT_FALSE(loader.LoadFile(Fixture("ilbm_ham.iff")));
  EXPECT_STREQ(loader.info.message, "Cannot decode IFF HAM file");
}

// The plane count drives the size sums in the test: it fixes both the colour map length and the
// body length.
struct WriteCase {
  const char* label;
  Kind kind;
  int planes;
};

const WriteCase kWrites[] = {
    {"OneBit", Kind::OneBit, 1},
    {"FourBit", Kind::FourBit, 4},
    {"EightBit", Kind::EightBit, 8},
};

class IlbmWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IlbmWrite, ReadsBackExactlyAndInIlbmtoppm) {
  Image im;
  MakePicture(GetParam().kind, &im);
  // Taken before FreeImage, because the comparisons come after the picture has been released.
  const Rgba expected = OursRgba(&im);
  TempFolder tmp;
  const std::string path = tmp / "a.iff";
  ASSERT_EQ(SaveWith(&im, "ILBM", path, ""), "");
  FreeImage(&im);
  const std::string bytes = ReadAll(path);
  const uint32_t planes = uint32_t(GetParam().planes);
  // Three bytes for each of 2^planes colours: 6, 48 or 768. These are even, so the padding term
  // (map & 1) adds nothing for the present rows.
  const uint32_t map = 3u << planes;
  const uint32_t body = 6 * planes * kHeight;  // 37 pixels: three 16-bit words per plane row
  // The FORM length leaves out its own eight-byte header, hence 60 here and 68 in the whole file's
  // size below.
  EXPECT_EQ(bytes.substr(0, 12), "FORM" + Be32(map + (map & 1) + body + 60) + "ILBM");
  // The five zero bytes after the plane count include the masking and compression fields, so the
  // body is expected unmasked and uncompressed, which the size sum relies on.
  EXPECT_EQ(bytes.substr(12, 28), "BMHD" + Be32(20) + Be16(kWidth) + Be16(kHeight) + Be32(0) +
                                      char(planes) + std::string(5, '\0') + "\x0A\x0A" +
                                      Be16(kWidth) + Be16(kHeight));
  EXPECT_EQ(bytes.substr(40, 8), "CMAP" + Be32(map));
  EXPECT_EQ(bytes.size(), size_t(map + (map & 1) + body + 68));
  PictureLoader loader;
  ASSERT_TRUE(LoadAs(path, "ILBM", &loader));
  const int planes_read = GetParam().planes;
  // Plane counts are rounded up to a depth of 1, 4 or 8.
  EXPECT_EQ(loader.info.file_bpp, planes_read <= 1 ? 1 : planes_read <= 4 ? 4 : 8);
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), expected, false));
  ExpectPeersRead(path, expected, Judges("ilbmtoppm %s", false));
}

INSTANTIATE_TEST_SUITE_P(Depths, IlbmWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(IlbmWriter, TrueColourIsReducedAndReadsTheSameInIlbmtoppm) {
  Image im;
  MakePicture(Kind::TrueColour, &im);
  TempFolder tmp;
  const std::string path = tmp / "a.iff";
  ASSERT_EQ(SaveWith(&im, "ILBM", path, ""), "");
  FreeImage(&im);
  PictureLoader loader;
  ASSERT_TRUE(LoadAs(path, "ILBM", &loader));
  EXPECT_LE(loader.info.file_bpp, 8);
  // Reducing the colours changes pixels, so ilbmtoppm is compared with our own reading of the file
  // and not with the source picture.
  ExpectPeersRead(path, OursRgba(&loader.info.frames[0]), Judges("ilbmtoppm %s", false));
}

TEST(IlbmWriter, SixteenColoursGiveFourPlanesAndA48ByteMap) {
  Image im;
  MakePicture(Kind::FourBit, &im);
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "ILBM", tmp / "a.iff", ""), "");
  FreeImage(&im);
  const std::string bytes = ReadAll(tmp / "a.iff");
  // Byte 28 is the plane count: 12 bytes of FORM header, 8 of BMHD header, then width, height and
  // position take another 8.
  EXPECT_EQ(bytes[28], 4);
  EXPECT_EQ(bytes.substr(40, 8), "CMAP" + Be32(48));
}

// ---- crafted files ----------------------------------------------------------------------

std::string Chunk(const std::string& id, const std::string& data) {
  // The length field excludes the pad byte. Five colours give 15 bytes of data: the field says 15
  // while 16 bytes follow, so the next chunk starts at an even offset.
  std::string c = id + Be32(uint32_t(data.size())) + data;
  if (data.size() & 1) c += '\0';
  return c;
}

std::string Form(const std::string& chunks) {
  // The added 4 is for the "ILBM" type, which the FORM length includes.
  return "FORM" + Be32(uint32_t(chunks.size() + 4)) + "ILBM" + chunks;
}

std::string Bmhd(int width, int height, int planes, int masking = 0, int compression = 0) {
  return Chunk("BMHD", Be16(uint32_t(width)) + Be16(uint32_t(height)) + Be32(0) + char(planes) +
                           char(masking) + char(compression) + std::string(3, '\0') + "\x0A\x0A" +
                           Be16(uint32_t(width)) + Be16(uint32_t(height)));
}

std::string Cmap(const std::vector<uint32_t>& rgb) {
  std::string d;
  // Each colour is 0xRRGGBB and is stored red, green, blue.
  for (uint32_t c : rgb) d += std::string{char(c >> 16), char(c >> 8), char(c)};
  return Chunk("CMAP", d);
}

// A 2-pixel-wide row of one plane: the two pixels' bits, then padding to one 16-bit word.
std::string PlaneRow(int left, int right) {
  // The left pixel is the top bit: (1, 0) gives 80 00 and (0, 1) gives 40 00.
  return std::string{char((left << 7) | (right << 6)), '\0'};
}

// Rows of 2 x 1 pixels with the given indices, planes bit 0 first.
std::string Body(const std::vector<std::pair<int, int>>& rows, int planes) {
  std::string d;
  // All planes of a row come before the next row. Indices {4, 1} in three planes become 40 00 for
  // plane 0, 00 00 for plane 1 and 80 00 for plane 2.
  for (auto [l, r] : rows)
    for (int p = 0; p < planes; p++) d += PlaneRow((l >> p) & 1, (r >> p) & 1);
  return Chunk("BODY", d);
}

// Rows that must fail give a size of 0 x 0 and no colours. FivePlanesLoadAsEightBits leaves its
// colours open; a test further down checks the indices of the same file.
std::vector<CraftedCase> CraftedCases() {
  using namespace std::string_literals;
  std::vector<uint32_t> five = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0};
  std::vector<uint32_t> map32;
  // The largest channel value is 31 * 6 + 6 = 192, so nothing carries into the next channel.
  // Half-brite index 33 is entry 1 at half strength: 0x080A0C becomes 0x040506, the 0x7F7F7F mask
  // removing bits shifted in from the neighbouring channel.
  for (uint32_t i = 0; i < 32; i++) map32.push_back(i * 0x060606 + 0x020406);
  // In ByteRun1 data, FF C0 repeats C0 twice (257 - 255), 80 does nothing, and 01 copies the next
  // two bytes. FD asks for four copies where a plane row holds two bytes, so that row stays black.
  // MapBeforeHeaderIsSkipped expects white and black, the grays used without a map.
  return {
      {"FiveColourMapIsPadded",
       Form(Bmhd(2, 1, 3) + Cmap(five) + Body({{4, 1}}, 3)),
       "",
       2,
       1,
       {0xD0E0F0, 0x405060}},
      {"FivePlanesLoadAsEightBits", Form(Bmhd(2, 1, 5) + Body({{17, 31}}, 5)), "", 2, 1, {}},
      {"NoMapGivesGrays", Form(Bmhd(2, 1, 1) + Body({{0, 1}}, 1)), "", 2, 1, {0x000000, 0xFFFFFF}},
      {"MapBeforeHeaderIsSkipped",
       Form(Cmap(five) + Bmhd(2, 1, 1) + Body({{1, 0}}, 1)),
       "",
       2,
       1,
       {0xFFFFFF, 0x000000}},
      {"BodyBeforeHeader",
       Form(Body({{1, 0}}, 1) + Bmhd(2, 1, 1)),
       "IFF BODY comes before its BMHD",
       0,
       0,
       {}},
      {"NoBody", Form(Bmhd(2, 1, 1) + Cmap(five)), "IFF BODY is missing", 0, 0, {}},
      {"NinePlanes",
       Form(Bmhd(2, 1, 9) + Body({{0, 0}}, 9)),
       "Unsupported IFF plane count: 9",
       0,
       0,
       {}},
      {"SixteenPlanes",
       Form(Bmhd(2, 1, 16) + Body({{0, 0}}, 16)),
       "Unsupported IFF plane count: 16",
       0,
       0,
       {}},
      {"UnknownCompression",
       Form(Bmhd(2, 1, 1, 0, 2) + Body({{0, 0}}, 1)),
       "Unknown IFF compression: 2",
       0,
       0,
       {}},
      {"Ham",
       Form(Bmhd(2, 1, 6) + Chunk("CAMG", Be32(0x800)) + Body({{0, 0}}, 6)),
       "Cannot decode IFF HAM file",
       0,
       0,
       {}},
      {"NotIlbm", "FORM"s + Be32(12) + "PBM " + Bmhd(2, 1, 1), "Unrecognized format", 0, 0, {}},
      {"ExtraHalfBrite",
       Form(Bmhd(2, 1, 6) + Chunk("CAMG", Be32(0x80)) + Cmap(map32) + Body({{33, 2}}, 6)),
       "",
       2,
       1,
       {(map32[1] >> 1) & 0x7F7F7F, map32[2]}},
      {"MaskPlaneIsSkipped",
       Form(Bmhd(2, 1, 1, 1) + Cmap({0x111111, 0x222222}) +
            Chunk("BODY", PlaneRow(0, 1) + PlaneRow(1, 1))),
       "",
       2,
       1,
       {0x111111, 0x222222}},
      {"TwentyFourPlanes",
       Form(Bmhd(1, 1, 24) + Chunk("BODY",
                                   [] {
                                     std::string d;
                                     const uint32_t rgb = 0x12AB7F;  // red, green, blue bytes
                                     for (int p = 0; p < 24; p++) {
                                       // Planes 0 to 7 hold red, lowest bit first, then come green
                                       // and blue. Red 0x12 thus sets planes 1 and 4.
                                       const int byte = p / 8, bit = p % 8;
                                       const uint32_t v = (rgb >> (16 - 8 * byte)) & 0xFF;
                                       // The single pixel sits in the top bit, and a zero byte
                                       // fills the row to 16 bits.
                                       d += std::string{char(((v >> bit) & 1) << 7), '\0'};
                                     }
                                     return d;
                                   }())),
       "",
       1,
       1,
       {0x12AB7F}},
      {"ByteRun1",
       Form(Bmhd(2, 2, 1, 0, 1) + Cmap({0x000000, 0xFFFFFF}) +
            Chunk("BODY",
                  "\xFF\xC0"
                  "\x80\x01\x40\x00"s)),
       "",
       2,
       2,
       {0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF}},
      // A run past the plane row's end is damage: the rows before it show.
      {"ByteRun1RunPastTheRow",
       Form(Bmhd(2, 2, 1, 0, 1) + Cmap({0x000000, 0xFFFFFF}) +
            Chunk("BODY",
                  "\x01\xC0\x00"
                  "\xFD\x80"s)),
       "",
       2,
       2,
       {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000}},
      {"BodyCut",
       Form(Bmhd(2, 2, 1) + Cmap({0x000000, 0xFFFFFF}) + Chunk("BODY", "\x40\x00"s)),
       "",
       2,
       2,
       {0x000000, 0xFFFFFF, 0x000000, 0x000000}},
  };
}

class IlbmCrafted : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(IlbmCrafted, LoadsOrFailsAsExpected) {
  ExpectCrafted(GetParam(), "ILBM");
}

// Labels become test names, so they must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Chunks, IlbmCrafted, ::testing::ValuesIn(CraftedCases()),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(IlbmReader, FivePlanesGiveAnEightBitPicture) {
  PictureLoader loader;
  ASSERT_TRUE(LoadBytes(&loader, Form(Bmhd(2, 1, 5) + Body({{17, 31}}, 5))));
  EXPECT_EQ(loader.info.file_bpp, 8);
  EXPECT_EQ(loader.info.frames[0].bpp, 8);
  // 17 is binary 10001, set in planes 0 and 4, so losing the fifth plane would read as 1.
  EXPECT_EQ(GetIndex(&loader.info.frames[0], 0, 0), 17u);
  EXPECT_EQ(GetIndex(&loader.info.frames[0], 1, 0), 31u);
}

TEST(IlbmReader, ThirtyTwoPlanesCarryAlpha) {
  std::string d;
  const uint32_t rgba = 0x12AB7F40;
  for (int p = 0; p < 32; p++) {
    // Alpha comes last, in planes 24 to 31. Its value 0x40 has one bit set, which lands in plane
    // 30.
    const uint32_t v = (rgba >> (24 - 8 * (p / 8))) & 0xFF;
    d += std::string{char(((v >> (p % 8)) & 1) << 7), '\0'};
  }
  PictureLoader loader;
  ASSERT_TRUE(LoadBytes(&loader, Form(Bmhd(1, 1, 32) + Chunk("BODY", d))));
  const Image& im = loader.info.frames[0];
  // Alpha is flagged apart from the depth, so 32 planes still give bpp 24.
  EXPECT_EQ(im.bpp, 24);
  ASSERT_TRUE(im.has_alpha);
  // GetPixel puts alpha in the top byte, so the file's 12 AB 7F 40 reads as 0x4012AB7F.
  EXPECT_EQ(GetPixel(&im, 0, 0), 0x4012AB7Fu);
}

}  // namespace
}  // namespace glanc::codec_test
