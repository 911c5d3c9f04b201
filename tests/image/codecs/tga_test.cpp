// Targa: our files read back exactly and read the same in ImageMagick and netpbm, and
// crafted headers fail cleanly (the peers' files are rows of the conformance table).
#include <string>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

struct WriteCase {
  const char* label;
  Kind kind;
  int file_bpp;  // what the file says it holds
};

// Only the kind with alpha gives a 32-bit file; pictures of fewer than 8 bits are expected as
// 8-bit files.
const WriteCase kWrites[] = {
    {"OneBit", Kind::OneBit, 8},          {"FourBit", Kind::FourBit, 8},
    {"EightBit", Kind::EightBit, 8},      {"TrueColour", Kind::TrueColour, 24},
    {"Alpha", Kind::TrueColourAlpha, 32},
};

class TgaWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TgaWrite, RoundTripIsExact) {
  Image im;
  MakePicture(GetParam().kind, &im);
  TempFolder tmp;
  const std::string path = tmp / "out.tga";
  ASSERT_EQ(SaveAs(&im, "TGA", path), "");
  PictureLoader loader;
  // No format is named here: the loader has to recognise the file itself, and the next check makes
  // sure that it was taken as Targa.
  ASSERT_TRUE(loader.LoadFile(path)) << loader.info.message;
  EXPECT_STREQ(loader.current->short_name, "TGA");
  EXPECT_EQ(loader.info.file_bpp, GetParam().file_bpp);
  const bool alpha = GetParam().kind == Kind::TrueColourAlpha;
  EXPECT_EQ(loader.info.frames[0].has_alpha != 0, alpha);
  // Alpha is compared only for the kind that has it. The source picture must live until this line,
  // so it is freed last.
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), OursRgba(&im), alpha));
  FreeImage(&im);
}

TEST_P(TgaWrite, PeersReadWhatWeWrite) {
  Image im;
  MakePicture(GetParam().kind, &im);
  TempFolder tmp;
  const std::string path = tmp / "out.tga";
  ASSERT_EQ(SaveAs(&im, "TGA", path), "");
  const Rgba ours = OursRgba(&im);
  const bool alpha = GetParam().kind == Kind::TrueColourAlpha;
  // Records whether at least one peer was there to judge. One is enough for the test to count;
  // with none it is skipped and not passed.
  bool any = false;
  if (HaveTool(kMagick)) {
    any = true;
    Rgba theirs;
    ASSERT_TRUE(MagickRgba(path, kWidth, kHeight, &theirs));
    EXPECT_TRUE(SamePixels(ours, theirs, alpha)) << "ImageMagick";
  }
  if (HaveTool("tgatoppm")) {
    any = true;
    const CommandResult ppm = RunCommand("tgatoppm " + Quote(path) + " 2>/dev/null");
    ASSERT_EQ(ppm.status, 0);
    Rgba theirs;
    ASSERT_TRUE(ParsePpm(ppm.out, &theirs));
    // A PPM has no alpha channel, so only colours can be compared here, even for the Alpha case;
    // ImageMagick above judges the alpha.
    EXPECT_TRUE(SamePixels(ours, theirs, false)) << "tgatoppm";
  }
  FreeImage(&im);
  // GTEST_SKIP returns from the test, so it comes after the picture is freed.
  if (!any) GTEST_SKIP() << "neither ImageMagick nor netpbm is installed";
}

INSTANTIATE_TEST_SUITE_P(Depths, TgaWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& row) { return std::string(row.param.label); });

// ---- crafted files ----------------------------------------------------------------------

std::string Header(int type, int depth, int width, int height, int descriptor = 0, int map_type = 0,
                   int map_first = 0, int map_length = 0, int map_bits = 0) {
  // The fixed 18-byte header. Two-byte values go low byte first, so a width of 300 becomes 0x2C,
  // 0x01. The leading 0 says that no identification text follows, so a colour map or the pixels
  // start right after these bytes.
  uint8_t b[18] = {0,
                   uint8_t(map_type),
                   uint8_t(type),
                   uint8_t(map_first),
                   uint8_t(map_first >> 8),
                   uint8_t(map_length),
                   uint8_t(map_length >> 8),
                   uint8_t(map_bits),
                   0,
                   0,
                   0,
                   0,
                   uint8_t(width),
                   uint8_t(width >> 8),
                   uint8_t(height),
                   uint8_t(height >> 8),
                   uint8_t(depth),
                   uint8_t(descriptor)};
  // The size is passed because the header contains zero bytes, at which a plain C string would
  // end.
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}

// These cases check only the loader's result and message; expected pixels have no place here, and
// the run test below covers them for one file.
struct CraftedCase {
  const char* label;
  std::string bytes;
  int ok;               // what the loader returns
  const char* message;  // expected message ("" for none)
};

std::vector<CraftedCase> CraftedCases() {
  // One 24-bit pixel, used as the colour of a run packet or as a token amount of data.
  const std::string pixel(3, '\x40');
  // Most rejected headers come with enough data, so that the header itself is at fault: MapTooLong
  // has 300 * 3 + 4 = 904 bytes, and MapPastIndex255 has its 304 but would reach entry 299. Huge
  // is a valid header that fails only when the picture is created. TruncatedMap needs 768 bytes
  // and has 30. In packets the low 7 bits hold the count less one, and a set high bit means a run:
  // 0x83 is a run of 4, 0x85 a run of 6 whose colour is missing, and 0x7F is 128 literal pixels.
  return {
      {"ShortHeader", Header(2, 24, 4, 4).substr(0, 10), 0, "Unrecognized format"},
      {"ZeroWidth", Header(2, 24, 0, 4) + std::string(48, 0), 0, "Unrecognized format"},
      {"ZeroHeight", Header(2, 24, 4, 0), 0, "Unrecognized format"},
      {"MapTypeTwo", Header(2, 24, 2, 2, 0, 2) + std::string(12, 0), 0, "Unrecognized format"},
      {"ImageTypeFour", Header(4, 24, 2, 2) + std::string(12, 0), 0, "Unrecognized format"},
      {"DepthTwelve", Header(2, 12, 2, 2) + std::string(12, 0), 0, "Unrecognized format"},
      {"MappedWithoutMap", Header(1, 8, 2, 2) + std::string(4, 0), 0, "Unrecognized format"},
      {"MapTooLong", Header(1, 8, 2, 2, 0, 1, 0, 300, 24) + std::string(904, 0), 0,
       "Unrecognized format"},
      {"MapPastIndex255", Header(1, 8, 2, 2, 0, 1, 200, 100, 24) + std::string(304, 0), 0,
       "Unrecognized format"},
      {"MapEntryBits12", Header(1, 8, 2, 2, 0, 1, 0, 2, 12) + std::string(8, 0), 0,
       "Unrecognized format"},
      {"Huge", Header(2, 24, 65535, 65535) + pixel, 0, "Cannot create bitmap!"},
      {"TruncatedMap", Header(1, 8, 2, 2, 0, 1, 0, 256, 24) + std::string(30, 0), 0,
       "Truncated Targa colour map"},
      // Rows that stop early keep what arrived: the picture shows, with no message.
      {"TruncatedRows", Header(2, 24, 4, 4) + std::string(20, '\x10'), 1, ""},
      {"TruncatedRunPacket", Header(10, 24, 4, 4) + "\x83" + pixel + "\x85", 1, ""},
      // A run of 128 pixels into a 2 x 2 picture: cut at the end, nothing written beyond.
      {"RunPastTheEnd", Header(10, 24, 2, 2) + "\xFF" + pixel, 1, ""},
      {"LiteralPastTheEnd", Header(10, 32, 2, 2) + "\x7F" + std::string(4 * 128, '\x22'), 1, ""},
  };
}

TEST(TgaCrafted, HeadersAndDataFailCleanly) {
  for (const CraftedCase& c : CraftedCases()) {
    // All cases share one test, so the label marks which one failed. The checks below are EXPECT,
    // which lets the remaining cases run.
    SCOPED_TRACE(c.label);
    PictureLoader loader;
    EXPECT_EQ(loader.LoadMemory(c.bytes.data(), c.bytes.size()), c.ok);
    // Checked for files that load too: a cut picture must leave the message empty.
    EXPECT_STREQ(loader.info.message, c.message);
  }
}

TEST(TgaCrafted, RunThatFillsThePictureGivesItsColour) {
  // 0xFF is a run of 128 pixels, far more than the 4 of the picture. The colour is stored blue,
  // green, red, so the bytes 1, 2, 3 must read as 0x030201.
  const std::string bytes = Header(10, 24, 2, 2) + "\xFF" + std::string("\x01\x02\x03", 3);
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++) EXPECT_EQ(GetPixel(&loader.info.frames[0], x, y), 0x030201u);
}

TEST(TgaWriteUnpadded, RowsWithoutPaddingGoInOnePiece) {
  // 24-bit rows of a width divisible by 4 have no padding: written and read as one block.
  Image im;
  InitImage(&im);
  ASSERT_TRUE(CreateImage(&im, 40, 30, 24));
  // The product wraps around in unsigned arithmetic, which is well defined, and gives varied
  // colours, so rows or pixels that change places are noticed.
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 40; x++) SetPixelRgb(&im, x, y, uint32_t(x * 6 + y * 1000 + 7) * 2654435u);
  TempFolder tmp;
  const std::string path = tmp / "out.tga";
  ASSERT_EQ(SaveAs(&im, "TGA", path), "");
  // Header and bare rows only: 18 + 3600 = 3618 bytes, with no padding, compression or trailer.
  EXPECT_EQ(ReadAll(path).size(), 18u + 40 * 30 * 3);
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(path)) << loader.info.message;
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), OursRgba(&im), false));
  FreeImage(&im);
}

TEST(TgaCrafted, IdentifyStopsAfterTheHeader) {
  // The rows are missing: identifying does not need them.
  const std::string bytes = Header(2, 32, 300, 200);
  PictureLoader loader;
  // This has to be set before loading. In this mode a success puts the format's name in message,
  // where a full load leaves it empty.
  loader.identify_only = 1;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size()));
  EXPECT_STREQ(loader.info.message, "TGA");
  EXPECT_EQ(loader.info.width, 300);
  EXPECT_EQ(loader.info.height, 200);
  EXPECT_EQ(loader.info.file_bpp, 32);
}

TEST(TgaCommandLine, ConvertToBmpKeepsThePixels) {
  TempFolder tmp;
  const std::string out = tmp / "out.bmp";
  // Runs the program itself, so the conversion is tested from the command line to the written
  // file.
  const CommandResult convert =
      RunGlanc("convert " + Quote(Fixture("tga_24_rle_top.tga")) + " " + Quote(out));
  ASSERT_EQ(convert.status, 0) << convert.out;
  PictureLoader tga, bmp;
  // The source is read by our own Targa loader, so this comparison judges the conversion and the
  // BMP file, not the decoding of the Targa file.
  ASSERT_TRUE(tga.LoadFile(Fixture("tga_24_rle_top.tga")));
  ASSERT_TRUE(bmp.LoadFile(out));
  EXPECT_STREQ(bmp.current->short_name, "BMP");
  EXPECT_TRUE(SamePixels(OursRgba(&bmp.info.frames[0]), OursRgba(&tga.info.frames[0]), false));

  const CommandResult info = RunGlanc("info " + Quote(Fixture("tga_32_alpha.tga")));
  ASSERT_EQ(info.status, 0);
  // The whole output is compared: path, format, size and depth separated by tabs, and one line
  // end. Any change to this layout breaks the test.
  EXPECT_EQ(info.out, Fixture("tga_32_alpha.tga") + "\tTGA\t37x23\t32\n");
}

}  // namespace
}  // namespace glanc::codec_test
