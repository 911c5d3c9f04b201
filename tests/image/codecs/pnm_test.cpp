// PNM: crafted headers and samples, and what the three writers produce, raw and plain,
// read back exactly and read the same in the peers (the peers' files of every kind are rows
// of the conformance table).
#include <sstream>
#include <string>
#include <vector>

#include "image/codecs/codec_test_util.h"
#include "image/image_transform.h"

namespace glanc::codec_test {
namespace {

// ---- crafted files ----------------------------------------------------------------------

const uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGray = 0x808080;

// Each row gives a label, the file's bytes, the expected message, width, height, and the pixels
// from the top row down as red, green, blue. An empty message means that none is expected, even
// when the data ends early. Strings with zero bytes carry the s suffix, without which they would
// end at the first zero.
std::vector<CraftedCase> CraftedCases() {
  using namespace std::string_literals;
  // Samples are scaled to 255 and rounded, after clamping to the maximum. With a maximum of 10, 5
  // gives 127.5 and so 0x80, 20 counts as 10 and is white, and 1 gives 25.5 and so 0x1A. Two-byte
  // samples have the high byte first: 03 E8 is 1000, the full value in that file, and 01 F4 is
  // half of it.
  return {
      {"CommentBetweenWidthAndHeight",
       "P2\n2 # two\n# more\n1\n255\n0 255\n",
       "",
       2,
       1,
       {kBlack, kWhite}},
      {"CommentsRightAfterNumbers",
       "P5\n#a\n2#b\n1 #c\n255\n\x10\x20",
       "",
       2,
       1,
       {0x101010, 0x202020}},
      {"CommentAfterMaximum", "P5 1 1 255#c\n\x40", "", 1, 1, {0x404040}},
      {"DigitRunsIntoWidth", "P61 1 255\n\x01\x02\x03", "Unrecognized format", 0, 0, {}},
      {"UnknownType", "P7 1 1 255\n\x01", "Unrecognized format", 0, 0, {}},
      {"ZeroWidth", "P5 0 1 255\n\x01", "Unrecognized format", 0, 0, {}},
      {"ZeroMaximum", "P5 1 1 0\n\x01", "Unrecognized format", 0, 0, {}},
      {"NumberEndsInLetter", "P5 1x 1 255\n\x01", "Unrecognized format", 0, 0, {}},
      {"HeaderCut", "P6 10 10", "Unrecognized format", 0, 0, {}},
      {"MaximumAbove65535", "P5 1 1 65536\n\x01\x02", "PNM maximum value is above 65535", 0, 0, {}},
      {"HugeSizesAreCapped",
       "P5 99999999999999999999 99999999999 255\n\x01",
       "Cannot create bitmap!",
       0,
       0,
       {}},
      {"PlainBitmapZeroIsWhite", "P1\n2 1\n0 1\n", "", 2, 1, {kWhite, kBlack}},
      {"PlainBitmapWithoutSeparators",
       "P1 3 2 101\n0\n1#x\n1",
       "",
       3,
       2,
       {kBlack, kWhite, kBlack, kWhite, kBlack, kBlack}},
      {"PlainBitmapAnyNonzeroIsBlack", "P1 2 1 5 0", "", 2, 1, {kBlack, kWhite}},
      {"PlainGraySamplesClampedAndRounded",
       "P2 3 1 10 5 20 1",
       "",
       3,
       1,
       {0x808080, kWhite, 0x1A1A1A}},
      {"PlainPixmap", "P3 1 1 255 10 20 30", "", 1, 1, {0x0A141E}},
      {"PlainPixmapWide", "P3 1 1 65535 65535 0 32768", "", 1, 1, {0xFF0080}},
      {"RawGray16Bit", "P5 2 1 65535\n\xFF\xFF\x80\x00"s, "", 2, 1, {kWhite, 0x808080}},
      {"RawPixmap16Bit", "P6 1 1 1000\n\x03\xE8\x00\x00\x01\xF4"s, "", 1, 1, {0xFF0080}},
      {"RawSampleAboveMaximum", "P5 2 1 100\n\x32\xFF", "", 2, 1, {0x808080, kWhite}},
      {"RawBitmapOneSetBitIsBlack", "P4 3 1\n\xA0", "", 3, 1, {kBlack, kWhite, kBlack}},
      // Data cut short: the rows that arrived show, the rows that did not are gray (a row
      // read in part counts as not read); the picture is marked damaged, without a message.
      {"RawRowsCut",
       "P6 2 2 255\n\x01\x02\x03\x04\x05\x06",
       "",
       2,
       2,
       {0x010203, 0x040506, kGray, kGray}},
      {"PlainSamplesCut", "P2 2 2 255 1 2 3", "", 2, 2, {0x010101, 0x020202, kGray, kGray}},
      {"PlainSampleIsJunk", "P2 2 1 255 7 x", "", 2, 1, {}},
  };
}

class PnmCrafted : public ::testing::TestWithParam<CraftedCase> {};

// One reader handles all the types from P1 to P6 and goes by the name PPM.
TEST_P(PnmCrafted, LoadsOrFailsAsExpected) {
  ExpectCrafted(GetParam(), "PPM");
}

// The labels become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Headers, PnmCrafted, ::testing::ValuesIn(CraftedCases()),
                         [](const auto& row) { return std::string(row.param.label); });

// The stored depth counts two-byte samples (a maximum above 255) double in every spelling,
// raw and plain alike; bitmaps have no maximum.
TEST(PnmReader, StoredDepthIsTheSameForRawAndPlainFiles) {
  // The files are bare headers, which is enough when the loader is only asked to identify them.
  // The depth is samples per pixel times 8 or 16: a maximum of 255 still fits one byte, 256 does
  // not, so a colour file goes from 24 to 48.
  const struct {
    const char* header;
    int file_bpp;
  } cases[] = {
      {"P1 4 3\n", 1},        {"P4 4 3\n", 1},        {"P2 4 3 255\n", 8},  {"P5 4 3 255\n", 8},
      {"P2 4 3 65535\n", 16}, {"P5 4 3 65535\n", 16}, {"P3 4 3 255\n", 24}, {"P6 4 3 255\n", 24},
      {"P3 4 3 65535\n", 48}, {"P6 4 3 65535\n", 48}, {"P3 4 3 256\n", 48}, {"P6 4 3 256\n", 48},
  };
  for (const auto& c : cases) {
    PictureLoader loader;
    loader.identify_only = 1;
    ASSERT_TRUE(LoadBytes(&loader, c.header)) << c.header;
    EXPECT_EQ(loader.info.file_bpp, c.file_bpp) << c.header;
  }
}

TEST(PnmReader, IdentifyingStopsAfterTheHeader) {
  PictureLoader loader;
  loader.identify_only = 1;
  // No sample follows the header, so success shows that none was asked for.
  ASSERT_TRUE(LoadBytes(&loader, "P6 4000 3000 65535\n"));
  // On success the message field holds the format's name.
  EXPECT_STREQ(loader.info.message, "PPM");
  EXPECT_EQ(loader.info.width, 4000);
  EXPECT_EQ(loader.info.file_bpp, 48);
}

// Tall pictures report their rows in hundredths; short ones not at all.
TEST(PnmReader, TallPicturesReportProgressInPercent) {
  // The two heights lie on either side of the limit: 200 rows are still silent.
  for (int height : {300, 200}) {
    PictureLoader loader;
    std::vector<int> seen;
    // The callback captures nothing, so it reaches the list through the context pointer; the list
    // has to outlive the load.
    loader.io.progress_context = &seen;
    loader.io.Progress = [](CodecIo* io, int percent) {
      static_cast<std::vector<int>*>(io->progress_context)->push_back(percent);
    };
    // At a width of 1 and a maximum of 255 every row is one byte.
    const std::string file =
        "P5 1 " + std::to_string(height) + " 255\n" + std::string(size_t(height), 'x');
    ASSERT_TRUE(LoadBytes(&loader, file));
    if (height <= 200) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    // 300 rows give 100 calls rather than one per row, and each value from 1 to 100 comes once and
    // in order.
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; i++) EXPECT_EQ(seen[size_t(i)], i + 1);
  }
}

// ---- writers ------------------------------------------------------------------------------

struct WriteCase {
  std::string label;
  const char* encoder;
  Kind kind;
  const char* option;  // "0" plain; "1" and "" (the option page's default) raw
};

// PBM runs with three kinds of picture, PGM and PPM with five, each with three options: 9 + 15 +
// 15 = 39 cases.
std::vector<WriteCase> WriteCases() {
  std::vector<WriteCase> cases;
  const std::pair<const char*, Kind> kinds[] = {
      {"OneBit", Kind::OneBit},         {"OneBitWhiteFirst", Kind::OneBitInverted},
      {"FourBit", Kind::FourBit},       {"EightBit", Kind::EightBit},
      {"TrueColour", Kind::TrueColour},
  };
  for (const char* encoder : {"PBM", "PGM", "PPM"})
    for (auto [name, kind] : kinds) {
      // A bitmap of a colour picture goes through the quantizer: judged by the peers only.
      if (std::string(encoder) == "PBM" && kind != Kind::OneBit && kind != Kind::OneBitInverted &&
          kind != Kind::TrueColour)
        continue;
      for (const char* option : {"1", "0", ""}) {
        // The first character of an empty string is the terminating zero, which matches neither
        // digit and so selects the default form.
        const char* form = option[0] == '1' ? "Raw" : option[0] == '0' ? "Plain" : "Default";
        // Encoder, kind and form together make the label unique, as in PBMOneBitRaw.
        cases.push_back({std::string(encoder) + name + form, encoder, kind, option});
      }
    }
  return cases;
}

// What a file of the encoder holds for the picture.
Rgba Expected(const char* encoder, const Rgba& picture) {
  // PGM keeps only the gray value, repeated in red, green and blue; the fourth byte stays as it
  // was. For the other encoders the picture is expected unchanged.
  Rgba out = picture;
  if (std::string(encoder) == "PGM")
    for (size_t i = 0; i < out.px.size(); i += 4)
      out.px[i] = out.px[i + 1] = out.px[i + 2] =
          uint8_t(GrayOf(picture.px[i], picture.px[i + 1], picture.px[i + 2]));
  return out;
}

class PnmWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PnmWrite, ReadsBackAndInThePeers) {
  const WriteCase& c = GetParam();
  Image im;
  MakePicture(c.kind, &im);
  // The pixels are copied out before saving, so the comparison does not depend on the image, which
  // is freed before the file is read back.
  const Rgba picture = OursRgba(&im);
  TempFolder tmp;
  const std::string path = tmp / "out.pnm";
  ASSERT_EQ(SaveWith(&im, c.encoder, path, c.option), "");
  FreeImage(&im);
  const std::string bytes = ReadAll(path);
  // The plain types are 1, 2 and 3 and the raw ones lie 3 higher: raw PGM is P5. The second letter
  // tells PGM from PPM, and an empty option counts as raw.
  const int digit = (std::string(c.encoder) == "PBM" ? 1
                     : c.encoder[1] == 'G'           ? 2
                                                     : 3) +
                    (std::string(c.option) != "0" ? 3 : 0);
  const std::string head = "P" + std::to_string(digit) + "\n# Created by Glancerly\n37 23\n";
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  // A bitmap has no maximum, so its pixels follow the size directly; the other types have one more
  // header line.
  if (std::string(c.encoder) != "PBM") {
    EXPECT_EQ(bytes.substr(head.size(), 4), "255\n");
  }

  PictureLoader loader;
  ASSERT_TRUE(LoadAs(path, "PPM", &loader));
  const Rgba ours = OursRgba(&loader.info.frames[0]);
  // Which pixels turn black depends on the quantizer, so there is no exact picture to expect. The
  // peers are compared with our own reading instead, which shows that both understand the file
  // alike.
  if (c.kind == Kind::TrueColour && std::string(c.encoder) == "PBM") {
    // Two colours chosen by the quantizer: every pixel is black or white.
    for (size_t i = 0; i < ours.px.size(); i += 4)
      ASSERT_TRUE(ours.px[i] == ours.px[i + 1] && (ours.px[i] == 0 || ours.px[i] == 255));
    ExpectPeersRead(path, ours, Judges("cat %s"));
    return;
  }
  const Rgba expected = Expected(c.encoder, picture);
  EXPECT_TRUE(SamePixels(ours, expected, false));
  ExpectPeersRead(path, expected, Judges("cat %s"));
}

INSTANTIATE_TEST_SUITE_P(Depths, PnmWrite, ::testing::ValuesIn(WriteCases()),
                         [](const auto& row) { return row.param.label; });

TEST(PnmWriter, PlainLinesStayShorterThan70Characters) {
  Image im;
  InitImage(&im);
  // The width forces wrapping: a plain bitmap row needs 301 digits with spaces between them, at
  // most 35 digits to a line, so at least 9 lines.
  ASSERT_TRUE(CreateImage(&im, 301, 3, 24));
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 301; x++) SetPixelRgb(&im, x, y, 0xFFFFFF - uint32_t(x * 977 + y));
  TempFolder tmp;
  for (const char* encoder : {"PBM", "PGM", "PPM"}) {
    const std::string path = tmp / (std::string("wide.") + encoder);
    ASSERT_EQ(SaveWith(&im, encoder, path, "0"), "") << encoder;
    std::istringstream lines(ReadAll(path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      // The format asks for plain lines of no more than 70 characters; getline has already removed
      // the line break.
      EXPECT_LT(line.size(), 70u) << encoder << " line " << count;
      // The empty case comes first, because back() on an empty string is undefined.
      EXPECT_TRUE(line.empty() || line.back() != ' ') << encoder << " line " << count;
      count++;
    }
    // Four header lines and three unbroken rows would make 7, so more than 12 shows that the rows
    // really were split.
    EXPECT_GT(count, 12) << encoder;
    // The bitmap of this colour picture comes from the quantizer, so the exact comparison covers
    // gray and colour.
    if (std::string(encoder) != "PBM") {
      PictureLoader loader;
      ASSERT_TRUE(LoadAs(path, "PPM", &loader));
      const Rgba expected = Expected(encoder, OursRgba(&im));
      EXPECT_TRUE(SamePixels(OursRgba(&loader.info.frames[0]), expected, false)) << encoder;
      ExpectPeersRead(path, expected, Judges("cat %s"));
    }
  }
  FreeImage(&im);
}

TEST(PnmWriter, PlainBitmapRowsAreSpacedDigits) {
  Image im;
  InitImage(&im);
  ASSERT_TRUE(CreateImage(&im, 3, 2, 1));  // entry 0 black
  SetIndex(&im, 0, 1, 1);                  // top row: white, black, black
  SetIndex(&im, 2, 0, 1);                  // bottom row: black, black, white
  TempFolder tmp;
  ASSERT_EQ(SaveWith(&im, "PBM", tmp / "a.pbm", "0"), "");
  // PBM writes 1 for black, the reverse of the indices here: the white pixel at the top left
  // becomes 0. Rows run from the top, with one space between digits and none at the end.
  EXPECT_EQ(ReadAll(tmp / "a.pbm"), "P1\n# Created by Glancerly\n3 2\n0 1 1\n1 1 0\n");
  FreeImage(&im);
}

}  // namespace
}  // namespace glanc::codec_test
