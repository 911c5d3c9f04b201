// PCX: our files read back exactly and read the same in ImageMagick and netpbm, and crafted
// headers fail cleanly (the peers' files of every layout are rows of the conformance table).
#include <string>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

// Which peers can judge a layout. ImageMagick shows every one-bit, one-plane PCX with its
// two colours swapped (0 white), whatever the header palette says; pcxtoppm takes a fourth
// plane of 8 bits for something else than alpha.
constexpr int kMagickJudges = 1;
constexpr int kNetpbmJudges = 2;
// The judges are bits, so a layout can name one or both (1 | 2 = 3), and each is tested with &
// below.
constexpr int kBothJudge = kMagickJudges | kNetpbmJudges;

// Compares ours with every peer that judges the layout and is installed.
void ExpectPeersAgree(const std::string& path, const Rgba& ours, bool alpha, int judges) {
  // Stays false when no judge of this layout is installed. Nothing was compared then, so the test
  // is marked as skipped instead of passing. The skip and the assertions leave only this helper,
  // so a test should call it as its last step.
  bool any = false;
  if ((judges & kMagickJudges) && HaveTool(kMagick)) {
    any = true;
    Rgba theirs;
    ASSERT_TRUE(MagickRgba(path, ours.width, ours.height, &theirs));
    EXPECT_TRUE(SamePixels(ours, theirs, alpha)) << "ImageMagick";
  }
  if ((judges & kNetpbmJudges) && HaveTool("pcxtoppm")) {
    any = true;
    // The picture arrives on standard output; the tool's notes are discarded so that they cannot
    // mix with it.
    const CommandResult ppm = RunCommand("pcxtoppm " + Quote(path) + " 2>/dev/null");
    ASSERT_EQ(ppm.status, 0);
    Rgba theirs;
    ASSERT_TRUE(ParsePpm(ppm.out, &theirs));
    // A PPM carries no alpha, so only the colours are compared.
    EXPECT_TRUE(SamePixels(ours, theirs, false)) << "pcxtoppm";
  }
  if (!any) GTEST_SKIP() << "no peer that reads this layout is installed";
}

struct WriteCase {
  const char* label;
  Kind kind;
  // Depth the loader must report for the saved file. The picture with alpha also counts as 24; its
  // alpha is checked through has_alpha.
  int file_bpp;
  int judges;
};

const WriteCase kWrites[] = {
    {"OneBit", Kind::OneBit, 1, kNetpbmJudges},
    {"OneBitWhiteFirst", Kind::OneBitInverted, 1, kNetpbmJudges},
    {"FourBit", Kind::FourBit, 4, kBothJudge},
    {"EightBit", Kind::EightBit, 8, kBothJudge},
    {"TrueColour", Kind::TrueColour, 24, kBothJudge},
    {"Alpha", Kind::TrueColourAlpha, 24, kMagickJudges},
};

class PcxWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PcxWrite, RoundTripIsExact) {
  Image im;
  MakePicture(GetParam().kind, &im);
  TempFolder tmp;
  const std::string path = tmp / "out.pcx";
  ASSERT_EQ(SaveAs(&im, "PCX", path), "");
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(path)) << loader.info.message;
  EXPECT_STREQ(loader.current->short_name, "PCX");
  EXPECT_EQ(loader.info.file_bpp, GetParam().file_bpp);
  EXPECT_EQ(loader.info.dpi_x, 120);
  const bool alpha = GetParam().kind == Kind::TrueColourAlpha;
  // Checked both ways: the picture with alpha must keep it, and the others must not gain any.
  EXPECT_EQ(loader.info.frames[0].has_alpha != 0, alpha);
  EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), OursRgba(&im), alpha));
  FreeImage(&im);
}

TEST_P(PcxWrite, PeersReadWhatWeWrite) {
  Image im;
  MakePicture(GetParam().kind, &im);
  TempFolder tmp;
  const std::string path = tmp / "out.pcx";
  ASSERT_EQ(SaveAs(&im, "PCX", path), "");
  const Rgba ours = OursRgba(&im);
  // The peers are compared with these pixels alone, so the image can be freed before the helper,
  // which may return early.
  FreeImage(&im);
  ExpectPeersAgree(path, ours, GetParam().kind == Kind::TrueColourAlpha, GetParam().judges);
}

INSTANTIATE_TEST_SUITE_P(Depths, PcxWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& row) { return std::string(row.param.label); });

// ---- crafted files ----------------------------------------------------------------------

struct Layout {
  int bits = 8;
  int planes = 1;
  // The bounds are inclusive, so the defaults give 1 - 0 + 1 = 2 pixels each way. Together they
  // describe a valid 2 x 2 picture of 8 bits, and a crafted case changes only the fields it is
  // about.
  int xmin = 0, ymin = 0, xmax = 1, ymax = 1;
  int bytes_per_line = 2;
};

std::string Header(const Layout& l) {
  std::string h(128, '\0');
  // Header numbers are stored with the low byte first: 39999 (0x9C3F) goes in as 3F, 9C.
  auto put16 = [&](int at, int v) {
    h[at] = char(v & 0xFF);
    h[at + 1] = char((v >> 8) & 0xFF);
  };
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = char(l.bits);
  put16(4, l.xmin);
  put16(6, l.ymin);
  put16(8, l.xmax);
  put16(10, l.ymax);
  // A header palette of junk: one-bit files must not use it.
  for (int i = 16; i < 64; i++) h[i] = char(i * 5);
  h[65] = char(l.planes);
  put16(66, l.bytes_per_line);
  return h;
}

std::string Palette256() {
  std::string p = "\x0C";
  // Colour i is red i, green 255 - i, blue i / 2, so index 9 is 9, 246, 4. The braces build a
  // string of exactly three characters, which keeps zero bytes. With the marker in front the
  // palette is 1 + 768 = 769 bytes long.
  for (int i = 0; i < 256; i++) p += std::string{char(i), char(255 - i), char(i / 2)};
  return p;
}

struct CraftedCase {
  const char* label;
  std::string bytes;
  int ok;
  const char* message;
};

std::vector<CraftedCase> CraftedCases() {
  // 0x05 lies below 0xC0, so each byte is one literal pixel and not the start of a run.
  const std::string rows(4, '\x05');  // a 2 x 2 picture of 8 bits
  auto with = [](auto change) {
    Layout l;
    change(l);
    return Header(l);
  };
  // NegativeWidth comes to 2 - 5 + 1 = -2 and NegativeHeight to 1 - 9 + 1 = -7. Huge is 40000 x
  // 65536 pixels, over 2.6 billion bytes, and must be refused when the bitmap is created.
  // NoPaletteMarker has a palette of the right length, 769 bytes, but with the wrong first byte.
  // TruncatedRun ends after 0xC5, a run of 5 whose value never comes.
  return {
      {"ShortHeader", Header({}).substr(0, 100), 0, "Unrecognized format"},
      {"NoPlanes", with([](Layout& l) { l.planes = 0; }) + rows, 0, "Unrecognized format"},
      {"FivePlanes", with([](Layout& l) { l.planes = 5; }) + rows, 0, "Unrecognized format"},
      {"ThreeBits", with([](Layout& l) { l.bits = 3; }) + rows, 0,
       "Unsupported PCX layout of bits and planes"},
      {"TwoPlanesOf8Bits", with([](Layout& l) { l.planes = 2; }) + rows, 0,
       "Unsupported PCX layout of bits and planes"},
      {"FourBitsInFourPlanes", with([](Layout& l) { l.bits = 4, l.planes = 4; }) + rows, 0,
       "Unsupported PCX layout of bits and planes"},
      {"NegativeWidth", with([](Layout& l) { l.xmin = 5, l.xmax = 2; }) + rows, 0,
       "PCX picture has no pixels"},
      {"NegativeHeight", with([](Layout& l) { l.ymin = 9; }) + rows, 0,
       "PCX picture has no pixels"},
      {"LineTooShort", with([](Layout& l) { l.bytes_per_line = 1; }) + rows, 0,
       "PCX line length is shorter than the picture's rows"},
      {"LineOfZero", with([](Layout& l) { l.bytes_per_line = 0; }) + rows, 0,
       "PCX line length is shorter than the picture's rows"},
      {"Huge", with([](Layout& l) { l.xmax = 39999, l.ymax = 65535, l.bytes_per_line = 40000; }), 0,
       "Cannot create bitmap!"},
      {"NoPaletteMarker", Header({}) + rows + std::string(769, '\x01'), 0,
       "PCX colour palette is missing"},
      {"PaletteCut", Header({}) + rows + Palette256().substr(0, 400), 0,
       "PCX colour palette is cut short"},
      // Rows cut short keep what arrived: the picture shows, with no message.
      {"TruncatedRows", with([](Layout& l) { l.bits = 1, l.xmax = 15, l.ymax = 15; }) + "\xAA", 1,
       ""},
      {"TruncatedRun", with([](Layout& l) { l.planes = 3; }) + "\xC5", 1, ""},
      // A run of 63 into a 2 x 2 picture: what lies past the end is dropped.
      {"RunPastTheEnd", Header({}) + "\xFF\x07" + Palette256(), 1, ""},
  };
}

TEST(PcxCrafted, HeadersAndDataFailCleanly) {
  for (const CraftedCase& c : CraftedCases()) {
    SCOPED_TRACE(c.label);
    // A new loader for each case, so no message or frame is carried over from the one before.
    PictureLoader loader;
    EXPECT_EQ(loader.LoadMemory(c.bytes.data(), c.bytes.size()), c.ok);
    EXPECT_STREQ(loader.info.message, c.message);
  }
}

TEST(PcxCrafted, RunsCrossRowsAndThePaletteFollowsTheRows) {
  // 2 x 2, 8 bits: one run of 3 crosses from the top row into the bottom one.
  const std::string bytes = Header({}) + "\xC3\x07\x09" + Palette256();
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size())) << loader.info.message;
  const Image* im = &loader.info.frames[0];
  // Row numbers count from the bottom, so row 1 is the top one. 0xC3 is a run of 3 (its low six
  // bits): it fills the top row and the left pixel below, and the literal 9 takes the last place.
  EXPECT_EQ(GetIndex(im, 0, 1), 7u);  // top row
  EXPECT_EQ(GetIndex(im, 1, 1), 7u);
  EXPECT_EQ(GetIndex(im, 0, 0), 7u);
  EXPECT_EQ(GetIndex(im, 1, 0), 9u);
  // Index 9 looked up in the trailing palette, with red in bits 16 to 23, green in 8 to 15 and
  // blue in 0 to 7.
  EXPECT_EQ(GetPixel(im, 1, 0), (9u << 16) | (246u << 8) | 4u);
}

TEST(PcxCrafted, OneBitFilesAreBlackAndWhite) {
  Layout l;
  l.bits = 1;
  l.xmax = 7;
  l.ymax = 0;
  const std::string bytes = Header(l) + "\x0F\x00";
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(bytes.data(), bytes.size())) << loader.info.message;
  const Image* im = &loader.info.frames[0];
  // In 0x0F the highest bit, the leftmost pixel, is clear and the lowest is set, giving black at 0
  // and white at 7. The junk header palette would show instead as a first colour of 80, 85, 90.
  EXPECT_EQ(GetPixel(im, 0, 0), 0x000000u);
  EXPECT_EQ(GetPixel(im, 7, 0), 0xFFFFFFu);
}

int g_progress_calls = 0;
int g_last_percent = 0;
void CountProgress(CodecIo*, int percent) {
  // Counts only steps of exactly one, so a repeated or skipped percentage leaves the total short
  // of 100.
  if (percent == g_last_percent + 1) g_progress_calls++;
  g_last_percent = percent;
}

TEST(PcxCrafted, TallPicturesReportProgressEachHundredth) {
  Layout l;
  l.bits = 1;
  l.xmax = 7;
  // 400 rows make four rows to each percent. The data is 400 lines of 2 bytes, and 0x55 lies below
  // 0xC0, so no byte starts a run.
  l.ymax = 399;
  l.bytes_per_line = 2;
  std::string bytes = Header(l) + std::string(800, '\x55');
  EnsureCodecTables();
  const CodecEntry* pcx = nullptr;
  for (int i = 0; i < DecoderCount(); i++)
    if (std::string(DecoderAt(i)->short_name) == "PCX") pcx = DecoderAt(i);
  ASSERT_NE(pcx, nullptr);
  CodecIo io;
  FillCodecServices(&io);
  // Set after the services are filled in, so that the fill cannot replace it.
  io.Progress = CountProgress;
  // The source points into bytes, which therefore has to stay alive and unchanged until the load
  // is done.
  MemorySource source{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0};
  UseMemorySource(&io, &source);
  PictureInfo info;
  InitPictureInfo(&info);
  EXPECT_EQ(pcx->Load(&io, &info, 0, 0, 0, 0), 1);
  EXPECT_EQ(g_progress_calls, 100);
  EXPECT_EQ(g_last_percent, 100);
  FreePictureInfo(&info);
}

TEST(PcxCommandLine, InfoAndConvert) {
  TempFolder tmp;
  const CommandResult info = RunGlanc("info " + Quote(Fixture("pcx_netpbm_4planes.pcx")));
  ASSERT_EQ(info.status, 0);
  EXPECT_EQ(info.out, Fixture("pcx_netpbm_4planes.pcx") + "\tPCX\t37x23\t4\n");
  const std::string out = tmp / "out.pcx";
  const CommandResult convert =
      RunGlanc("convert " + Quote(Fixture("tga_32_alpha.tga")) + " " + Quote(out));
  ASSERT_EQ(convert.status, 0) << convert.out;
  PictureLoader tga, pcx;
  ASSERT_TRUE(tga.LoadFile(Fixture("tga_32_alpha.tga")));
  ASSERT_TRUE(pcx.LoadFile(out));
  // Alpha takes part in the comparison, so converting must carry it over and not only the colours.
  EXPECT_TRUE(SamePixels(OursRgba(&pcx.info.frames[0]), OursRgba(&tga.info.frames[0]), true));
}

}  // namespace
}  // namespace glanc::codec_test
