// Icons: every frame of peer-made icons reads as ImageMagick reads it (PNG entries once a PNG
// decoder is in the table, skipped before), and crafted directories fail or skip cleanly.
#include <string>
#include <vector>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

// Checks icon loading from two sides: sample files compared frame by frame with ImageMagick, and
// icons built byte by byte in memory. For the samples, the rows of kIcons drive IcoFixture, which
// first drops the PNG rows when no PNG decoder is present. For the built ones, Bitmap() makes the
// bytes of one entry and Icon() puts a directory in front of them; the results go through
// PictureLoader::LoadMemory. Put16 and Put32 lie beneath both builders, so they fix the byte order
// of the crafted data.
struct FrameCase {
  int width, height, file_bpp;
  bool alpha;
  bool png;
};

struct IconCase {
  const char* name;
  std::vector<FrameCase> frames;
};

const IconCase kIcons[] = {
    {"ico_frames_png.ico",
     {{16, 16, 8, false, false},
      {32, 32, 8, false, false},
      {48, 48, 32, true, false},
      {256, 256, 24, false, true}}},
    {"ico_netpbm_depths_png.ico",
     {{16, 16, 1, false, false},
      {24, 24, 4, false, false},
      {32, 32, 8, false, false},
      {48, 48, 32, true, true}}},
    {"ico_24bit_short_table.ico", {{20, 12, 24, false, false}, {13, 9, 4, false, false}}},
};

class IcoFixture : public ::testing::TestWithParam<IconCase> {};

TEST_P(IcoFixture, EveryFrameReadsAsImageMagickDoes) {
  const IconCase& c = GetParam();
  const bool png = HasPngDecoder();
  // The frames we make: PNG entries only with a PNG decoder. Index in the file beside it.
  std::vector<std::pair<FrameCase, int>> expected;
  // Skipped PNG rows shift later frames, so each kept row carries its place in the file. Without a
  // PNG decoder, frame 0 of a file whose first entry was PNG would have index 1.
  for (size_t i = 0; i < c.frames.size(); i++)
    if (png || !c.frames[i].png) expected.push_back({c.frames[i], int(i)});

  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(Fixture(c.name))) << loader.info.message;
  EXPECT_STREQ(loader.current->short_name, "ICO");
  // This must be an ASSERT: the loop below indexes loader.info.frames by the expected count.
  ASSERT_EQ(loader.info.frame_count, int(expected.size()));
  EXPECT_EQ(loader.info.page_count, int(expected.size()));
  EXPECT_EQ(loader.info.width, expected[0].first.width);
  EXPECT_EQ(loader.info.file_bpp, expected[0].first.file_bpp);
  for (size_t k = 0; k < expected.size(); k++) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const FrameCase& f = expected[k].first;
    const Image* im = &loader.info.frames[k];
    ASSERT_EQ(im->width, f.width);
    ASSERT_EQ(im->height, f.height);
    // PNG entries are held to size and pixels alone; the alpha flag and stored depth are pinned
    // for bitmap entries.
    if (!f.png) {
      EXPECT_EQ(im->has_alpha != 0, f.alpha);
      EXPECT_EQ(im->bpp, StoredDepth(f.file_bpp));
    }
    // A missing tool skips just the comparison, so the size and depth checks still run for the
    // remaining frames.
    if (!HaveTool(kMagick)) continue;
    Rgba theirs;
    // ImageMagick picks a frame by its index in the file, hence expected[k].second and not k.
    ASSERT_TRUE(MagickRgba(Fixture(c.name) + "[" + std::to_string(expected[k].second) + "]",
                           f.width, f.height, &theirs));
    // The AND mask is not read: only frames with their own alpha compare it.
    EXPECT_TRUE(SamePixels(OursRgba(im), theirs, im->has_alpha != 0));
  }
  // The skip is reported last, after the checks that need no tool have run.
  if (!HaveTool(kMagick)) GTEST_SKIP() << "ImageMagick is not installed";
}

// Test names may not contain a dot, so the extension is cut: "ico_frames_png.ico" becomes
// "ico_frames_png".
INSTANTIATE_TEST_SUITE_P(Fixtures, IcoFixture, ::testing::ValuesIn(kIcons), [](const auto& row) {
  std::string n = row.param.name;
  return n.substr(0, n.find('.'));
});

// ---- crafted files ----------------------------------------------------------------------

void Put16(std::string* s, uint32_t v) {
  // Low byte first: 0x0102 is stored as 02 01. Bits above the low 16 are dropped.
  s->push_back(char(v & 0xFF));
  s->push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A bitmap entry: header (height doubled), table, rows of one value, AND mask.
std::string Bitmap(int32_t width, int32_t height, int bit_count, uint8_t fill = 0x11,
                   uint32_t header_size = 40) {
  std::string s;
  Put32(&s, header_size);
  Put32(&s, uint32_t(width));
  // The height field of an icon's bitmap counts the colour rows and the AND mask together, so a
  // 4-pixel-high image stores 8.
  Put32(&s, uint32_t(height * 2));
  Put16(&s, 1);
  Put16(&s, uint32_t(bit_count));
  // The fields so far take 16 bytes; six zero words complete the 40-byte header.
  for (int i = 0; i < 6; i++) Put32(&s, 0);
  if (header_size > 40) s.append(header_size - 40, '\0');
  // Entry i is 0x00102030 + i, so a pixel's colour tells which index was read: index 2 shows as
  // 0x00102032.
  if (bit_count <= 8)
    for (int i = 0; i < (1 << bit_count); i++) Put32(&s, 0x00102030u + uint32_t(i));
  // Rows are padded to 32 bits. Three pixels of 4 bits are 12 bits, and (12 + 31) / 32 * 4 gives 4
  // bytes.
  const uint64_t stride = (uint64_t(width) * bit_count + 31) / 32 * 4;
  const uint64_t mask = (uint64_t(width) + 31) / 32 * 4;
  // Rows are left out for empty sizes and for 16 MiB or more of colour data, so a 100000 x 100000
  // entry costs just its header. The sum is done in 64 bits because 300000 * 100000 overflows 32.
  if (width > 0 && height > 0 && stride * height < (uint64_t(1) << 24))
    s.append(size_t((stride + mask) * height), char(fill));
  return s;
}

// An icon file of the given entries; offsets may be overridden (0 keeps the real one).
std::string Icon(const std::vector<std::string>& entries, uint16_t type = 1,
                 std::vector<uint32_t> offsets = {}) {
  std::string s;
  Put16(&s, 0);
  Put16(&s, type);
  Put16(&s, uint32_t(entries.size()));
  // Data starts right after the directory: 38 for two entries, being 6 + 2 * 16.
  uint32_t at = 6 + 16 * uint32_t(entries.size());
  std::string data;
  for (size_t i = 0; i < entries.size(); i++) {
    // The first eight bytes of a directory entry, its size and colour fields among them, stay
    // zero. Tests that expect a size therefore rely on the bitmap header.
    s.append(8, '\0');
    Put32(&s, uint32_t(entries[i].size()));
    // An override changes just the recorded offset. The data stays where it was and `at` still
    // advances by the real size, so later entries remain correct.
    Put32(&s, i < offsets.size() && offsets[i] ? offsets[i] : at);
    at += uint32_t(entries[i].size());
    data += entries[i];
  }
  return s + data;
}

struct CraftedCase {
  const char* label;
  std::string bytes;
  int ok;
  const char* message;
  int frames;  // frames made when ok
};

std::vector<CraftedCase> CraftedCases() {
  // This entry is 1096 bytes: 40 of header, 1024 of table, and four rows of 4 bytes each for
  // colour and mask.
  const std::string good = Bitmap(4, 4, 8);
  // The cuts are chosen by position. DirectoryCut keeps 30 of the 38 directory bytes, RowsCut ends
  // 3 bytes into the pixels, and TableCut leaves 25 of 256 colours. OffsetInsideDirectory points
  // at 8, before the directory ends at 22.
  return {
      {"Cursor", Icon({good}, 2), 0, "Unrecognized format", 0},
      {"NoEntries", Icon({}), 0, "Unrecognized format", 0},
      {"ReservedWord", "\x01" + Icon({good}).substr(1), 0, "Unrecognized format", 0},
      {"DirectoryCut", Icon({good, good}).substr(0, 30), 0, "Unrecognized format", 0},
      {"OffsetPastTheEnd", Icon({good}, 1, {100000}), 0, "Unrecognized format", 0},
      {"OffsetInsideDirectory", Icon({good}, 1, {8}), 0, "Unrecognized format", 0},
      // Entries that are not images of ours are skipped; the others still show.
      {"LongHeaderSkipped", Icon({Bitmap(4, 4, 8, 0x11, 108), good}), 1, "", 1},
      {"SixteenBitsSkipped", Icon({Bitmap(4, 4, 16), good, Bitmap(2, 2, 2)}), 1, "", 1},
      {"ZeroSizeSkipped", Icon({Bitmap(0, 4, 8), Bitmap(4, 0, 8), good}), 1, "", 1},
      {"HugeOnly", Icon({Bitmap(100000, 100000, 24)}), 0,
       "The icon holds no image that can be read", 0},
      {"HugeSkipped", Icon({Bitmap(100000, 100000, 24), good}), 1, "", 1},
      // Rows cut short keep what arrived, with no message.
      {"RowsCut", Icon({good}).substr(0, 6 + 16 + 40 + 1024 + 3), 1, "", 1},
      {"TableCut", Icon({good}).substr(0, 6 + 16 + 40 + 100), 1, "", 1},
  };
}

TEST(IcoCrafted, DirectoriesAndEntriesFailOrSkipCleanly) {
  for (const CraftedCase& c : CraftedCases()) {
    SCOPED_TRACE(c.label);
    PictureLoader loader;
    EXPECT_EQ(loader.LoadMemory(c.bytes.data(), c.bytes.size()), c.ok);
    // The message is compared on success too, where the rows expect it to be empty.
    EXPECT_STREQ(loader.info.message, c.message);
    if (c.ok) {
      EXPECT_EQ(loader.info.frame_count, c.frames);
      EXPECT_EQ(loader.info.page_count, c.frames);
    }
  }
}

TEST(IcoCrafted, FramesShareAPixelBudget) {
  // Ten 4096 x 4096 entries over one block of data: four reach the budget of 2^26 pixels.
  const std::string big = Bitmap(4096, 4096, 1, 0xF0);
  // The directory is written by hand because Icon() appends separate data for each entry, which
  // here would mean ten copies of about 4 MiB.
  std::string s;
  Put16(&s, 0);
  Put16(&s, 1);
  Put16(&s, 10);
  for (int i = 0; i < 10; i++) {
    s.append(8, '\0');
    Put32(&s, uint32_t(big.size()));
    // All ten entries point at 166, the first byte after the directory.
    Put32(&s, 6 + 16 * 10);
  }
  s += big;
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(s.data(), s.size())) << loader.info.message;
  EXPECT_EQ(loader.info.frame_count, 4);
  EXPECT_EQ(loader.info.page_count, 4);
  // The fill 0xF0 sets pixels 0 to 3 and clears 4 to 7, leftmost pixel in the high bit. Looking at
  // the last frame within the budget shows that it was really decoded.
  EXPECT_EQ(GetIndex(&loader.info.frames[3], 0, 0), 1u);
  EXPECT_EQ(GetIndex(&loader.info.frames[3], 4, 0), 0u);
}

TEST(IcoCrafted, ThirtyTwoBitsKeepAlphaAndOthersHaveNone) {
  std::string alpha = Bitmap(2, 1, 32, 0x80);
  const std::string s = Icon({alpha, Bitmap(3, 3, 4, 0x21)});
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadMemory(s.data(), s.size())) << loader.info.message;
  ASSERT_EQ(loader.info.frame_count, 2);
  EXPECT_EQ(GetPixel(&loader.info.frames[0], 1, 0), 0x80808080u);
  EXPECT_EQ(loader.info.frames[1].has_alpha, 0);
  // The fill also sets bits in this entry's AND mask, so -1 shows that the mask does not turn into
  // a transparent index.
  EXPECT_EQ(loader.info.frames[1].transparent, -1);
  EXPECT_EQ(GetPixel(&loader.info.frames[1], 0, 0), 0x00102032u);  // index 2
  EXPECT_EQ(GetPixel(&loader.info.frames[1], 1, 0), 0x00102031u);  // index 1
}

TEST(IcoCrafted, IdentifyGivesTheFirstFrame) {
  // The first entry has no height and is passed over, so the 24 x 12 one counts as first, even
  // though a larger one follows.
  const std::string s = Icon({Bitmap(4, 0, 8), Bitmap(24, 12, 4), Bitmap(48, 48, 8)});
  PictureLoader loader;
  loader.identify_only = 1;
  ASSERT_TRUE(loader.LoadMemory(s.data(), s.size()));
  EXPECT_STREQ(loader.info.message, "ICO");
  EXPECT_EQ(loader.info.width, 24);
  EXPECT_EQ(loader.info.height, 12);
  EXPECT_EQ(loader.info.file_bpp, 4);
}

TEST(IcoCommandLine, InfoNamesTheFirstFrame) {
  const CommandResult info = RunGlanc("info " + Quote(Fixture("ico_netpbm_depths_png.ico")));
  ASSERT_EQ(info.status, 0);
  // 16x16 is this file's first row in kIcons; its later frames are larger.
  EXPECT_EQ(info.out, Fixture("ico_netpbm_depths_png.ico") + "\tICO\t16x16\t1\n");
}

}  // namespace
}  // namespace glanc::codec_test
