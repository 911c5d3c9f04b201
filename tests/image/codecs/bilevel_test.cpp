// WBMP read and written, XBM and XPM written: our files read the same in netpbm and
// ImageMagick, polarity decided by brightness, and the size limits and texts of the writers
// (the peers' WBMP files are rows of the conformance table).
#include <filesystem>
#include <string>
#include <vector>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

// Runs hand-made byte strings and generated pictures through the loader and the bilevel and XPM
// writers. A written file is judged by loading it back, by outside tools through ExpectPeersRead,
// or by comparing its bytes with a literal. The expected Rgba is taken from the Image before
// FreeImage, or built from a pixel list with the top row first. SetIndex and SetPixelRgb count y
// from the bottom, so hand-built expectations have to flip the rows.
const uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

// ---- WBMP ---------------------------------------------------------------------------------

TEST(WbmpReader, WideSizesAreMultiByteNumbers) {
  PictureLoader loader;
  ASSERT_TRUE(LoadAs(Fixture("wbmp_wide.wbmp"), "WBMP", &loader));
  // 200 does not fit in the seven value bits of one size byte, so a reader that stopped after the
  // first byte would report another width.
  EXPECT_EQ(loader.info.width, 200);
  EXPECT_EQ(loader.info.height, 3);
}

// For a row with ok 0 the test looks at nothing but label and bytes. An empty pixels list skips
// the pixel comparison, and height is used only as part of that comparison.
struct WbmpCrafted {
  const char* label;
  std::string bytes;
  int ok;
  int width, height;
  std::vector<uint32_t> pixels;
  int damaged = 0;  // the file ends early: what was read, the rest black
};

// Pixels top row first: white ones, then black ones.
std::vector<uint32_t> WhiteThenBlack(size_t white, size_t black) {
  std::vector<uint32_t> pixels(white, kWhite);
  // resize keeps the white pixels already there and appends black ones up to the total.
  pixels.resize(white + black, kBlack);
  return pixels;
}

std::vector<WbmpCrafted> WbmpCases() {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes inside the literals; a plain C string would end at the first
  // one. In SetBitIsWhite 0xA0 is binary 101 and padding, so white, black, white. In Width130 the
  // bytes 0x81 0x02 give 1 * 128 + 2 = 130, and 130 bits fill 17 bytes. RowsCut has two of its
  // four one-byte rows, so 16 white pixels and 16 black ones.
  return {
      {"SetBitIsWhite", "\0\0\x03\x01\xA0"s, 1, 3, 1, {kWhite, kBlack, kWhite}},
      {"Width130", "\0\0\x81\x02\x01"s + std::string(17, '\xFF'), 1, 130, 1, {}},
      {"TypeOne", "\x01\0\x01\x01\x80"s, 0, 0, 0, {}},
      {"ZeroWidth", "\0\0\0\x01\x80"s, 0, 0, 0, {}},
      {"NumberTooLong", "\0\0\x81\x81\x81\x81\x01\x01"s, 0, 0, 0, {}},
      // A cut file with the header every writer makes is a damaged WBMP; with another fixed
      // byte it is not claimed, and the loader finds no reader.
      {"RowsCut", "\0\0\x08\x04\xFF\xFF"s, 1, 8, 4, WhiteThenBlack(16, 16), 1},
      {"RowCutInside", "\0\0\x10\x02\xFF"s, 1, 16, 2, WhiteThenBlack(8, 24), 1},
      {"RowsCutOddFixedByte", "\0\x05\x08\x04\xFF\xFF"s, 0, 0, 0, {}},
      {"SizesCut", "\0\0\x08"s, 0, 0, 0, {}},
  };
}

class WbmpCraftedTest : public ::testing::TestWithParam<WbmpCrafted> {};

TEST_P(WbmpCraftedTest, LoadsOrIsLeftToOthers) {
  const WbmpCrafted& c = GetParam();
  PictureLoader loader;
  const int ok = LoadBytes(&loader, c.bytes);
  ASSERT_EQ(ok, c.ok) << loader.info.message;
  if (!ok) {
    // This text also shows that no other reader claimed the bytes.
    EXPECT_STREQ(loader.info.message, "Unrecognized format");
    return;
  }
  // Success alone could come from another reader, so the name of the one that took the bytes is
  // checked as well.
  EXPECT_STREQ(loader.current->short_name, "WBMP");
  EXPECT_EQ(loader.info.damaged, c.damaged);
  EXPECT_EQ(loader.info.width, c.width);
  if (!c.pixels.empty()) {
    EXPECT_TRUE(
        SamePixels(OursRgba(&loader.info.frames[0]), RgbaOf(c.width, c.height, c.pixels), false));
  }
}

// The label becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Headers, WbmpCraftedTest, ::testing::ValuesIn(WbmpCases()),
                         [](const auto& row) { return std::string(row.param.label); });

// One-bit pictures as the bilevel writers get them: the usual table, the table the other way
// round, and a colour picture of two colours that the quantizer brings to one bit.
struct BilevelCase {
  const char* label;
  Kind kind;
};

const BilevelCase kBilevel[] = {
    {"OneBit", Kind::OneBit},
    {"OneBitWhiteFirst", Kind::OneBitInverted},
};

// A true-colour picture of dark red and light yellow: black and white once reduced.
void TwoColourPicture(Image* im) {
  InitImage(im);
  ASSERT_TRUE(CreateImage(im, kWidth, kHeight, 24));
  // Pixels where x + y divides by 3 are yellow, which gives diagonal stripes; a flipped or shifted
  // result would not match them.
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) SetPixelRgb(im, x, y, (x + y) % 3 ? 0x400000 : 0xFFFF80);
}

// The list starts with the top row, so y is kHeight - 1 - top. With a height of 23 the top left
// pixel has x + y = 22, not a multiple of 3, and is black; the one at x = 2 has 24 and is white.
Rgba TwoColourExpected() {
  std::vector<uint32_t> px;
  for (int top = 0; top < kHeight; top++)
    for (int x = 0; x < kWidth; x++) px.push_back((x + kHeight - 1 - top) % 3 ? kBlack : kWhite);
  return RgbaOf(kWidth, kHeight, px);
}

class BilevelWrite : public ::testing::TestWithParam<BilevelCase> {};

TEST_P(BilevelWrite, WbmpReadsBackAndInThePeers) {
  Image im;
  MakePicture(GetParam().kind, &im);
  // Taken before FreeImage, because the comparisons below run after the picture is gone.
  const Rgba expected = OursRgba(&im);
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "WBMP", tmp / "a.wbmp", ""), "");
  FreeImage(&im);
  PictureLoader loader;
  ASSERT_TRUE(LoadAs(tmp / "a.wbmp", "WBMP", &loader));
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), expected, false));
  // A mistake shared by our writer and reader would cancel out in the read-back above; the outside
  // tools would still show it.
  ExpectPeersRead(tmp / "a.wbmp", expected, Judges("wbmptopbm %s"));
}

// There is no read-back step here: the program has no XBM reader, so the outside tools are the
// judges.
TEST_P(BilevelWrite, XbmReadsInThePeers) {
  Image im;
  MakePicture(GetParam().kind, &im);
  const Rgba expected = OursRgba(&im);
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "XBM", tmp / "a.xbm", ""), "");
  FreeImage(&im);
  ExpectPeersRead(tmp / "a.xbm", expected, Judges("xbmtopbm %s"));
}

INSTANTIATE_TEST_SUITE_P(Pictures, BilevelWrite, ::testing::ValuesIn(kBilevel),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(BilevelWriters, ColourPicturesAreReducedToBlackAndWhite) {
  Image im;
  TwoColourPicture(&im);
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "WBMP", tmp / "a.wbmp", ""), "");
  ASSERT_EQ(SaveWith(&im, "XBM", tmp / "a.xbm", ""), "");
  FreeImage(&im);
  PictureLoader loader;
  ASSERT_TRUE(LoadAs(tmp / "a.wbmp", "WBMP", &loader));
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), TwoColourExpected(), false));
  ExpectPeersRead(tmp / "a.xbm", TwoColourExpected(), Judges("xbmtopbm %s"));
}

TEST(WbmpWriter, SidesFrom128To255TakeTwoBytesAndLargerAreRefused) {
  Image im;
  InitImage(&im);
  ASSERT_TRUE(CreateImage(&im, 200, 2, 1));
  // y = 1 is the top row of the two. Every third pixel there gets index 1; the others keep index
  // 0.
  for (int x = 0; x < 200; x += 3) SetIndex(&im, x, 1, 1);
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "WBMP", tmp / "a.wbmp", ""), "");
  const std::string bytes = ReadAll(tmp / "a.wbmp");
  // 200 is 1 * 128 + 72, so the width is 0x81 (1 with the continuation bit) and then 0x48. The
  // length 5 is given because the text starts with zero bytes.
  EXPECT_EQ(bytes.substr(0, 5), std::string("\0\0\x81\x48\x02", 5));
  // Five header bytes, then two rows of 200 / 8 = 25 bytes.
  EXPECT_EQ(bytes.size(), 5u + 2 * 25);
  ExpectPeersRead(tmp / "a.wbmp", OursRgba(&im), Judges("wbmptopbm %s"));
  FreeImage(&im);

  ASSERT_TRUE(CreateImage(&im, 300, 2, 1));
  EXPECT_EQ(SaveWith(&im, "WBMP", tmp / "b.wbmp", ""), "WBMP is limited to 255x255 B/W image");
  // A refused save must not leave a file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(tmp / "b.wbmp"));
  FreeImage(&im);
}

// ---- XBM ----------------------------------------------------------------------------------

TEST(XbmWriter, OneBlackPixelIsOneByteWithItsLowestBitSet) {
  Image im;
  InitImage(&im);
  ASSERT_TRUE(CreateImage(&im, 1, 1, 1));  // index 0: black
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "XBM", tmp / "a.xbm", ""), "");
  // A set bit means black in XBM, the reverse of WBMP, and the leftmost pixel is the lowest bit.
  // The seven unused bits stay 0. The names start with img although the file is called a.xbm.
  EXPECT_EQ(ReadAll(tmp / "a.xbm"),
            "#define img_width 1\n#define img_height 1\n"
            "static unsigned char img_bits[] = {\n0x01\n};\n");
  FreeImage(&im);
}

TEST(XbmWriter, BytesAreSeparatedAndRowsEndTheirLines) {
  Image im;
  InitImage(&im);
  ASSERT_TRUE(CreateImage(&im, 10, 2, 1));
  for (int x = 0; x < 10; x++) SetIndex(&im, x, 0, 1);  // bottom row white
  SetIndex(&im, 9, 0, 0);
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "XBM", tmp / "a.xbm", ""), "");
  // Ten pixels take two bytes a row. The top row is all black: 0xFF, then pixels 8 and 9 as bits 0
  // and 1, which is 0x03. In the bottom row only pixel 9 is black, hence 0x00, 0x02. The last byte
  // has no comma after it.
  EXPECT_EQ(ReadAll(tmp / "a.xbm"),
            "#define img_width 10\n#define img_height 2\n"
            "static unsigned char img_bits[] = {\n0xFF, 0x03,\n0x00, 0x02\n};\n");
  FreeImage(&im);
}

// ---- XPM ----------------------------------------------------------------------------------

struct XpmCase {
  const char* label;
  Kind kind;
};

const XpmCase kXpm[] = {
    {"OneBit", Kind::OneBit},
    {"FourBit", Kind::FourBit},
    {"EightBit", Kind::EightBit},
};

class XpmWrite : public ::testing::TestWithParam<XpmCase> {};

TEST_P(XpmWrite, ReadsInThePeers) {
  Image im;
  MakePicture(GetParam().kind, &im);
  const Rgba expected = OursRgba(&im);
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "XPM", tmp / "a.xpm", ""), "");
  FreeImage(&im);
  ExpectPeersRead(tmp / "a.xpm", expected, Judges("xpmtoppm %s"));
}

INSTANTIATE_TEST_SUITE_P(Depths, XpmWrite, ::testing::ValuesIn(kXpm),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(XpmWriter, ThirtyColoursTakeTwoLetterCodes) {
  Image im;
  InitImage(&im);
  ASSERT_TRUE(CreateImage(&im, 30, 1, 8));
  SetColourCount(&im, 30);
  for (int i = 0; i < 30; i++) {
    // Palette entries are four bytes with blue first, so entry 1 reads #AB0008 in the file, where
    // red comes first.
    im.palette[i * 4] = uint8_t(i * 8);  // blue
    im.palette[i * 4 + 2] = 0xAB;        // red
    SetIndex(&im, i, 0, uint32_t(i));
  }
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "XPM", tmp / "a.xpm", ""), "");
  const std::string text = ReadAll(tmp / "a.xpm");
  // Thirty colours are more than the 26 letters, so a code is the letters of i / 26 and i % 26: 0
  // is aa, and 29 is 1 * 26 + 3, which is bd. Its blue is 29 * 8 = 232, or E8.
  EXPECT_NE(text.find("\"30 1 30 2\",\n/* colors */\n\"aa c #AB0000\",\n\"ab c #AB0008\",\n"),
            text.npos);
  EXPECT_NE(text.find("\"bd c #AB00E8\",\n/* pixels */\n\"aaabacad"), text.npos);
  // The last nine characters hold the codes of pixels 28 and 29 and the closing lines.
  EXPECT_EQ(text.substr(text.size() - 9), "bcbd\"\n};\n");
  ExpectPeersRead(tmp / "a.xpm", OursRgba(&im), Judges("xpmtoppm %s"));
  FreeImage(&im);
}

TEST(XpmWriter, TrueColourIsReducedTo256Colours) {
  Image im;
  MakePicture(Kind::TrueColour, &im);
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "XPM", tmp / "a.xpm", ""), "");
  FreeImage(&im);
  const std::string text = ReadAll(tmp / "a.xpm");
  int ncolors = 0, chars = 0;
  const size_t at = text.find("*/\n\"37 23 ");
  ASSERT_NE(at, text.npos);
  // The text searched for is 10 characters long, so the scan starts right at the colour count.
  ASSERT_EQ(std::sscanf(text.c_str() + at + 10, "%d %d", &ncolors, &chars), 2);
  EXPECT_LE(ncolors, 256);
  // One letter is enough for up to 26 colours; two letters give 676 codes, more than the 256
  // allowed.
  EXPECT_EQ(chars, ncolors < 27 ? 1 : 2);
  if (HaveTool("xpmtoppm")) {
    Rgba theirs;
    EXPECT_TRUE(NetpbmRgba("xpmtoppm " + Quote(tmp / "a.xpm"), &theirs));
    // Just the width is compared, since reducing the colours changes the pixels.
    EXPECT_EQ(theirs.width, kWidth);
  }
}

}  // namespace
}  // namespace glanc::codec_test
