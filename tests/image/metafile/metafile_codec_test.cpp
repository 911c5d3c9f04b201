// The WMF decoder row: detection of placeable and enhanced metafiles, their natural size at
// 96 dpi (checked against libwmf's wmf2gd), thumbnails drawn at their own size, the 24-bit
// picture with black where nothing was drawn, broken files and their messages, and the
// command line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "image/image.h"
#include "image/image_test_util.h"
#include "image/metafile/metafile_builder.h"
#include "image/picture_loader.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc::test {
namespace {

// Builds small metafiles in memory, plays them through PictureLoader and compares the size, pixels
// and message with known results. Load carries the common path: it runs a fresh loader and copies
// what the tests need into a Loaded, which stays valid after the loader is gone. QuarterWmf
// supplies a picture with red in one corner only, so a flipped or wrongly scaled drawing shows up
// in a few sampled pixels. Comparisons with outside programs go through the shell, with RunStatus
// for the tools and Glanc for the program itself, and pass their files through a TempFolder.
constexpr uint32_t kRedRef = Ref(255, 0, 0);

// The picture's own fields and the pixels stay 0 and empty when the load fails or only identifies;
// the info fields are copied in either case.
struct Loaded {
  int ok = 0;
  std::string message;
  int32_t width = 0, height = 0, bpp = 0, file_bpp = 0;
  int32_t info_width = 0, info_height = 0;
  std::vector<uint32_t> pixels;  // top row first
  // There is no range check: x and y must lie inside the picture, and the load must have kept its
  // pixels.
  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A wanted width above 0 is what asks for a thumbnail; a wanted height given alone leaves the load
// at full size. Passing pixels as false still fills in the sizes but skips the copy.
Loaded Load(const Bytes& file, int wanted_width = 0, int wanted_height = 0, bool identify = false,
            bool pixels = true) {
  PictureLoader loader;
  loader.reduced = wanted_width > 0;
  loader.wanted_width = wanted_width;
  loader.wanted_height = wanted_height;
  loader.identify_only = identify;
  Loaded l;
  l.ok = loader.LoadMemory(file.data(), file.size());
  l.message = loader.info.message;
  l.info_width = loader.info.width;
  l.info_height = loader.info.height;
  l.file_bpp = loader.info.file_bpp;
  if (l.ok && !identify) {
    // The frame belongs to the loader, which ends with this function, so everything is copied out
    // of it here.
    const Image* im = &loader.info.frames[0];
    l.width = im->width;
    l.height = im->height;
    l.bpp = im->bpp;
    // GetPixel counts rows from the bottom, so going from height - 1 down to 0 stores the top row
    // first. Without pixels the loop starts at -1 and does not run.
    for (int32_t y = pixels ? im->height - 1 : -1; y >= 0; y--)
      for (int32_t x = 0; x < im->width; x++) l.pixels.push_back(GetPixel(im, x, y) & 0xFFFFFF);
  }
  return l;
}

// A red square in the lower right quarter of a placeable picture of box units at upi.
Bytes QuarterWmf(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t upi) {
  WmfBuilder b;
  const int w = right - left, h = bottom - top;
  // The brush is created first and becomes object 0, the pen becomes object 1; changing the order
  // of creation changes the numbers to select.
  b.Window(left, top, w, h).Brush(kRedRef).Select(0).NullPen().Select(1);
  // The middle is counted from the box's own corner. For -100, -50, 900, 950 the box is 1000 by
  // 1000 units and the red starts at 400, 450.
  b.Rectangle(left + w / 2, top + h / 2, right, bottom);
  return b.Placeable(left, top, right, bottom, upi);
}

TEST(MetafileCodec, PlaceableNaturalSizeAtNinetySixDpi) {
  struct Case {
    int16_t left, top, right, bottom;
    uint16_t upi;
    int32_t width, height;
  };
  // Each side is units * 96 / upi with the fraction dropped: 1000 units at 254 give 377.95 and so
  // 377, and 77 units at 100 give 73.92 and so 73. Rounding to the nearest pixel would fail these
  // rows.
  const Case cases[] = {
      {0, 0, 2880, 1440, 1440, 192, 96},  // an inch at 1440 units is 96 pixels
      {0, 0, 200, 100, 96, 200, 100},       {0, 0, 1000, 500, 254, 377, 188},
      {-100, -50, 900, 950, 600, 160, 160}, {0, 0, 333, 77, 100, 319, 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Loaded l = Load(QuarterWmf(c.left, c.top, c.right, c.bottom, c.upi));
    ASSERT_TRUE(l.ok) << l.message;
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.info_width, c.width);
    EXPECT_EQ(l.info_height, c.height);
    EXPECT_EQ(l.bpp, 24);
    EXPECT_EQ(l.file_bpp, 24);
    // The quarter drawn red, the rest left black.
    EXPECT_EQ(l.at(c.width * 3 / 4, c.height * 3 / 4), 0xFF0000u);
    // The samples sit in the middle of each quarter, away from the edges. For 192 x 96 they are
    // 48,24 here and 144,24 below, against 144,72 for the red one.
    EXPECT_EQ(l.at(c.width / 4, c.height / 4), 0u);
    EXPECT_EQ(l.at(c.width * 3 / 4, c.height / 4), 0u);
  }
}

// A vector picture's natural size is scaled down to 8192 pixels on its longer side, keeping
// the aspect: a small file that states 19200 x 9600 no longer makes a 1.26 GB picture.
TEST(MetafileCodec, ALargeNaturalSizeIsScaledDownTo8192) {
  struct Case {
    int16_t right, bottom;
    uint16_t upi;
    int32_t width, height;
  };
  const Case cases[] = {
      {19200, 9600, 96, 8192, 4096},    {9600, 19200, 96, 4096, 8192},
      {30000, 300, 96, 8192, 81},       {8192, 100, 96, 8192, 100},  // at the limit: as it is
      {32000, 32000, 1440, 2133, 2133},  // small enough at its resolution
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    const Loaded identified = Load(QuarterWmf(0, 0, c.right, c.bottom, c.upi), 0, 0, true);
    ASSERT_TRUE(identified.ok) << identified.message;
    EXPECT_EQ(identified.info_width, c.width);
    EXPECT_EQ(identified.info_height, c.height);
    const Loaded l = Load(QuarterWmf(0, 0, c.right, c.bottom, c.upi), 0, 0, false, false);
    ASSERT_TRUE(l.ok) << l.message;
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
  }
}

// libwmf draws at 72 dpi: its picture and ours must measure the same in inches.
TEST(MetafileCodec, NaturalSizeAgreesWithWmf2gd) {
  if (!HaveTool("wmf2gd") || !HaveTool("identify")) GTEST_SKIP() << "wmf2gd or identify missing";
  TempFolder dir;
  struct Box {
    int16_t right, bottom;
    uint16_t upi;
  };
  for (const Box& box : {Box{2880, 1440, 1440}, Box{1000, 500, 254}, Box{333, 77, 100},
                         Box{4000, 3000, 600}, Box{50, 1000, 96}}) {
    SCOPED_TRACE(box.upi);
    const std::string wmf = dir / "a.wmf", png = dir / "a.png", size = dir / "size.txt";
    WriteBytes(wmf, QuarterWmf(0, 0, box.right, box.bottom, box.upi));
    // Its default size limit would shrink the tall box.
    ASSERT_EQ(RunStatus("wmf2gd --maxwidth=4000 --maxheight=4000 -o '" + png + "' '" + wmf +
                        "' >/dev/null 2>&1"),
              0);
    // The size goes through a text file because RunStatus hands back only the exit status.
    ASSERT_EQ(RunStatus("identify -format '%w %h' '" + png + "' > '" + size + "'"), 0);
    int theirs_w = 0, theirs_h = 0;
    FILE* f = fopen(size.c_str(), "r");
    ASSERT_TRUE(f);
    ASSERT_EQ(fscanf(f, "%d %d", &theirs_w, &theirs_h), 2);
    fclose(f);
    Loaded l = Load(ReadBytes(wmf));
    ASSERT_TRUE(l.ok) << l.message;
    // Both programs cut to whole pixels at different resolutions, so the inches differ slightly.
    // 1/48 inch allows 2 of our pixels or 1.5 of theirs; 1000 units at 254 are 377 / 96 = 3.927
    // inches here against a true 3.937.
    EXPECT_NEAR(l.width / 96.0, theirs_w / 72.0, 1.0 / 48);
    EXPECT_NEAR(l.height / 96.0, theirs_h / 72.0, 1.0 / 48);
  }
}

TEST(MetafileCodec, EnhancedNaturalSizeIsTheBounds) {
  EmfBuilder b;
  // The rectangle covers the lower right quarter of the 120 x 60 bounds, so 90,45 falls inside it.
  b.Brush(1, kRedRef).Select(1).Stock(8).Rectangle(60, 30, 120, 60);
  Loaded l = Load(b.Build(120, 60));
  ASSERT_TRUE(l.ok) << l.message;
  EXPECT_EQ(l.width, 120);
  EXPECT_EQ(l.height, 60);
  EXPECT_EQ(l.bpp, 24);
  EXPECT_EQ(l.at(90, 45), 0xFF0000u);
  // What the records leave untouched stays black.
  EXPECT_EQ(l.at(30, 15), 0u);
  EXPECT_EQ(l.at(119, 0), 0u);
}

TEST(MetafileCodec, ThumbnailsAreDrawnAtTheirSize) {
  const Bytes wmf = QuarterWmf(0, 0, 2880, 1440, 1440);
  Loaded l = Load(wmf, 48, 24);
  ASSERT_TRUE(l.ok) << l.message;
  EXPECT_EQ(l.width, 48);
  EXPECT_EQ(l.height, 24);
  EXPECT_EQ(l.info_width, 192);  // the stored size stays the natural one
  // At 48 x 24 the red quarter starts at 24,12. A drawing made at the natural 192 x 96 and merely
  // cut to this size would leave 40,20 black.
  EXPECT_EQ(l.at(40, 20), 0xFF0000u);
  EXPECT_EQ(l.at(10, 5), 0u);
  struct Case {
    int wanted_w, wanted_h, width, height;
  };
  // The longer side is held to 4000 pixels.
  for (const Case& c :
       {Case{8000, 2000, 4000, 1000}, Case{1000, 5000, 800, 4000}, Case{4001, 4001, 4000, 4000}}) {
    // Both sides shrink by the same factor: 8000 x 2000 is halved to 4000 x 1000, and 1000 x 5000
    // times 0.8 is 800 x 4000. The shape follows the wanted box, not the 2:1 picture. Pixels are
    // not copied, as 4000 x 4000 would mean 16 million of them.
    Loaded t = Load(wmf, c.wanted_w, c.wanted_h, false, false);
    ASSERT_TRUE(t.ok) << t.message;
    EXPECT_EQ(t.width, c.width);
    EXPECT_EQ(t.height, c.height);
  }
}

TEST(MetafileCodec, IdentifyingReadsTheHeadersOnly) {
  Loaded l = Load(QuarterWmf(0, 0, 2880, 1440, 1440), 0, 0, true);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.message, "WMF");
  EXPECT_EQ(l.info_width, 192);
  EXPECT_EQ(l.info_height, 96);
  // The enhanced kind reports the same short name, since one decoder row serves both.
  l = Load(EmfBuilder().Build(72, 48), 0, 0, true);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.message, "WMF");
  EXPECT_EQ(l.info_width, 72);
}

// Headers that are not a metafile's leave the file to the other readers.
TEST(MetafileCodec, OtherHeadersAreNotClaimed) {
  std::vector<std::pair<std::string, Bytes>> files;
  Bytes wmf = QuarterWmf(0, 0, 200, 100, 96);
  Bytes bad_sum = wmf;
  // The checksum is the last word of the 22-byte placeable header, at bytes 20 and 21; one changed
  // bit is enough for the file to be refused.
  bad_sum[20] ^= 1;
  files.push_back({"placeable checksum wrong", bad_sum});
  for (uint16_t upi : {uint16_t(0), uint16_t(2541)}) {
    WmfBuilder b;
    Bytes f = b.Placeable(0, 0, 100, 100, upi);
    files.push_back({"units per inch " + std::to_string(upi), f});
  }
  Bytes emf = EmfBuilder().Build(48, 48);
  Bytes bad_signature = emf;
  bad_signature[40] = 'X';
  files.push_back({"EMF signature wrong", bad_signature});
  Bytes reserved = emf;
  reserved[58] = 1;
  // The signature fills bytes 40 to 43 and the reserved word bytes 58 and 59, which has to be
  // zero.
  files.push_back({"EMF reserved word set", reserved});
  // The 22 placeable bytes are correct here, but no WMF header follows them, so they are not
  // enough for a claim.
  files.push_back({"placeable header alone", Bytes(wmf.begin(), wmf.begin() + 22)});
  for (const auto& [name, file] : files) {
    Loaded l = Load(file);
    EXPECT_EQ(l.ok, 0) << name;
    // This is the loader's text for a file that no decoder claimed. A message from the metafile
    // reader would mean that it had claimed the file.
    EXPECT_EQ(l.message, "Unrecognized format") << name;
  }
}

TEST(MetafileCodec, BrokenMetafilesFailWithAMessage) {
  std::vector<std::tuple<std::string, Bytes, std::string>> cases;
  const Bytes wmf = QuarterWmf(0, 0, 200, 100, 96);
  {
    Bytes f = wmf;
    Set32(f, 22 + 6, 1000000);  // the WMF header's size in words
    cases.push_back({"WMF longer than its file", f, "Truncated WMF"});
    f = wmf;
    f[22] = 9;
    cases.push_back({"WMF header of an unknown type", f, "Corrupt WMF header"});
    f = wmf;
    Set32(f, 22 + 6, 4);
    cases.push_back({"WMF shorter than its header", f, "Corrupt WMF header"});
    f = Bytes(wmf.begin(), wmf.end() - 20);
    cases.push_back({"WMF cut short", f, "Truncated WMF"});
  }
  {
    WmfBuilder b;
    b.Rectangle(1, 1, 5, 5).RawRecord(1, 0x041B, {});
    cases.push_back({"WMF record of one word", b.Pixels(20, 20), "Corrupt WMF record"});
    cases.push_back(
        {"WMF of an empty box", WmfBuilder().Placeable(10, 10, 10, 50, 96), "Empty WMF"});
    cases.push_back(
        {"WMF box upside down", WmfBuilder().Placeable(10, 50, 20, 10, 96), "Empty WMF"});
    cases.push_back({"WMF too large to draw", WmfBuilder().Placeable(0, 0, 32767, 32767, 1),
                     "Cannot create bitmap!"});
  }
  {
    const Bytes emf = EmfBuilder().Build(48, 48);
    Bytes f = emf;
    Set32(f, 48, uint32_t(f.size() + 4));
    cases.push_back({"EMF longer than its file", f, "Truncated EMF"});
    f = emf;
    Set32(f, 4, 40);
    cases.push_back({"EMF header record too short", f, "Corrupt EMF header"});
    f = emf;
    Set32(f, 48, 80);
    cases.push_back({"EMF shorter than its header", f, "Corrupt EMF header"});
    EmfBuilder b;
    b.RawRecord(43, 6, {0, 0});
    cases.push_back({"EMF record of six bytes", b.Build(48, 48), "Corrupt EMF record"});
    cases.push_back(
        {"EMF of empty bounds", EmfBuilder().BuildWith({5, 5, 5, 40}, {0, 0, 0, 0}), "Empty WMF"});
    cases.push_back({"EMF too large to draw",
                     EmfBuilder().BuildWith({0, 0, 40000, 40000}, {0, 0, 1, 1}),
                     "Cannot create bitmap!"});
  }
  // The two large ones are drawn at 8192 pixels a side now; under a lower pixel cap (glanc
  // --max-pixels) that is still too large.
  SetPixelCap(uint64_t(1) << 24);
  for (const auto& [name, file, message] : cases) {
    Loaded l = Load(file);
    EXPECT_EQ(l.ok, 0) << name;
    EXPECT_EQ(l.message, message) << name;
  }
  SetPixelCap(0);
}

// A file reads as the same block in memory does, also one shorter than the 108-byte probe.
TEST(MetafileCodec, FilesAndSmallFiles) {
  TempFolder dir;
  WmfBuilder b;
  b.Brush(kRedRef).Select(0).Rectangle(2, 2, 8, 8);
  const Bytes small = b.Placeable(0, 0, 10, 10, 96);
  // Keeps the test honest if the builder's output grows: at 108 bytes or more the short read would
  // no longer be exercised.
  ASSERT_LT(small.size(), 108u);
  WriteBytes(dir / "small.wmf", small);
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(dir / "small.wmf")) << loader.info.message;
  // GetPixel counts from the bottom and Loaded::at from the top, yet 5,5 serves both: it is row 4
  // or 5 from the top, and the square covers rows 2 to 7.
  EXPECT_EQ(GetPixel(&loader.info.frames[0], 5, 5) & 0xFFFFFF, 0xFF0000u);
  Loaded l = Load(small);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.at(5, 5), 0xFF0000u);
}

// Thumbnail, view and batch loaders play metafiles on their own threads at once; each gets
// the same picture as a lone load.
TEST(MetafileCodec, PlaysOnSeveralThreadsAtOnce) {
  EmfBuilder b;
  Bytes font;
  for (int32_t v : {-16, 0, 0, 0, 400}) Put32(font, uint32_t(v));
  // The five values fill 20 bytes; the rest of the 92 is zero.
  font.resize(92, 0);
  b.Rec(82, {1}, font).Select(1).Rec(24, {Ref(255, 255, 255)}).Brush(2, kRedRef, 2, 5).Select(2);
  b.Ellipse(5, 5, 90, 60);
  Bytes text;
  for (int i = 0; i < 4; i++) Put32(text, 0);
  // 3 is the number of characters and 76 is where they start, counted from the start of the
  // record: 8 bytes of type and size, the 16 zero bytes above and these 13 values of 4 bytes.
  // Adding a value here moves that offset.
  for (uint32_t v : {1u, FloatBits(1), FloatBits(1), 10u, 20u, 3u, 76u, 0u, 0u, 0u, 0u, 0u, 0u})
    Put32(text, v);
  for (char c : std::string("abc")) Put16(text, uint8_t(c));
  b.Rec(84, {}, text);
  const Bytes file = b.Build(96, 72);
  // Loaded before any thread starts and only read afterwards, so the threads can share it without
  // a lock.
  const Loaded lone = Load(file);
  ASSERT_TRUE(lone.ok) << lone.message;
  std::vector<std::thread> threads;
  std::atomic<int> same{0};
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&] {
      for (int i = 0; i < 10; i++) {
        const Loaded l = Load(file);
        // Threads only count their matches, and the check waits until all have joined. An ASSERT
        // that returned while they were running would destroy joinable threads and end the
        // process.
        if (l.ok && l.pixels == lone.pixels) same++;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(same.load(), 40);
}

// glanc info names the reader and the natural size; glanc convert writes the played picture,
// which ImageMagick reads back with the same pixels.
TEST(MetafileCodec, CommandLine) {
  TempFolder dir;
  WriteBytes(dir / "a.wmf", QuarterWmf(0, 0, 2880, 1440, 1440));
  EmfBuilder e;
  e.Brush(1, kRedRef).Select(1).Stock(8).Rectangle(0, 0, 24, 24);
  WriteBytes(dir / "b.emf", e.Build(48, 24));
  CommandResult r = RunGlanc("info '" + (dir / "a.wmf") + "' '" + (dir / "b.emf") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            (dir / "a.wmf") + "\tWMF\t192x96\t24\n" + (dir / "b.emf") + "\tWMF\t48x24\t24\n");
  r = RunGlanc("convert '" + (dir / "a.wmf") + "' '" + (dir / "a.bmp") + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  ASSERT_EQ(RunStatus("convert '" + (dir / "a.bmp") + "' -depth 8 '" + (dir / "a.ppm") + "'"), 0);
  Ppm ppm;
  ASSERT_TRUE(ReadPpm(dir / "a.ppm", &ppm));
  Loaded l = Load(ReadBytes(dir / "a.wmf"));
  ASSERT_EQ(ppm.width, l.width);
  ASSERT_EQ(ppm.height, l.height);
  for (int32_t y = 0; y < l.height; y++)
    for (int32_t x = 0; x < l.width; x++) ASSERT_EQ(ppm.at(x, y), l.at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace glanc::test
