// JPEG reading and writing, judged by libjpeg-turbo's own tools: what djpeg decodes from a
// file we decode the same, at full size and scaled; what we write decodes as cjpeg's file of
// the same picture does.
#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE first
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/codec_table.h"
#include "image/codecs/picture_compare.h"
#include "image/image.h"
#include "image/image_transform.h"
#include "image/picture_info.h"
#include "image/save.h"

namespace glanc::codec_test {
namespace {

// Success is judged by the output file, since a warning also gives a nonzero exit status. A file
// left under the same name by an earlier run would count too, which is why the loops below remove
// peer.pnm after each case.
bool Djpeg(const std::string& args, const std::string& in, const std::string& out) {
  // djpeg exits with 2 after a warning but still writes the picture.
  RunTool("djpeg " + args + " -outfile " + Quote(out) + " " + Quote(in));
  return std::filesystem::exists(out) && std::filesystem::file_size(out) > 0;
}

// A macro and not a function, because GTEST_SKIP returns from the function it is expanded in and
// so has to stand in the test body itself.
#define NEED_TOOL(name) \
  if (!test::HaveTool(name)) GTEST_SKIP() << name << " is not installed"

// Saves the picture with the JPEG encoder and the three option strings.
int SaveJpeg(const Image* im, const std::string& path, const char* a, const char* b,
             const char* c = "", int32_t dpi = 96) {
  SaveContext context;
  context.info.frames = const_cast<Image*>(im);  // shared, as the save dialog does
  context.info.frame_count = 1;
  context.info.dpi_x = context.info.dpi_y = dpi;
  SetSaveSettings(&context, a, b, c);
  int ok = SaveImage(FindEncoder("JPG"), &context, path);
  // The picture still belongs to the caller, so the context gives it up before it goes out of
  // scope; frame_count drops to 0 with it so that the two agree.
  context.info.frames = nullptr;
  context.info.frame_count = 0;
  return ok;
}

TEST(JpegRead, EveryLayoutMatchesDjpeg) {
  NEED_TOOL("djpeg");
  test::TempFolder dir;
  struct Case {
    const char* name;
    // Depth stored in the file, against the depth of the decoded picture below. They differ only
    // for cmyk.jpg, where four 8-bit components (32) become 24-bit colour.
    int32_t file_bpp;
    int32_t bpp;
  };
  const Case cases[] = {
      {"rgb420.jpg", 24, 24},     {"rgb444.jpg", 24, 24},      {"rgb422.jpg", 24, 24},
      {"gray.jpg", 8, 8},         {"progressive.jpg", 24, 24}, {"restart.jpg", 24, 24},
      {"arithmetic.jpg", 24, 24}, {"large.jpg", 24, 24},       {"large_progressive.jpg", 24, 24},
      {"cmyk.jpg", 32, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Fixture(std::string("jpeg/") + c.name);
    Loaded ours;
    LoadFile(&ours, path);
    ASSERT_TRUE(ours.ok) << ours.message();
    EXPECT_EQ(ours.loader.info.file_bpp, c.file_bpp);
    EXPECT_EQ(ours.image()->bpp, c.bpp);
    // Depth alone does not tell gray from a palette picture, so an 8-bit result must carry the
    // gray flag as well.
    if (c.bpp == 8) {
      EXPECT_EQ(ours.image()->gray, 1);
    }
    Raster peer;
    // With -pnm djpeg writes one channel for a gray file and three for a colour one; Compare
    // repeats a single channel as red, green and blue.
    ASSERT_TRUE(Djpeg("-pnm", path, dir / "peer.pnm"));
    ASSERT_TRUE(ReadNetpbm(dir / "peer.pnm", &peer));
    EXPECT_EQ(Compare(ours.image(), peer), "");
    std::filesystem::remove(dir / "peer.pnm");
  }
}

TEST(JpegRead, ReducedDecodeMatchesDjpegScaleAndKeepsTheStoredSize) {
  NEED_TOOL("djpeg");
  test::TempFolder dir;
  struct Case {
    const char* name;
    int wanted_width, wanted_height;
    // The largest of 1, 2, 4 and 8 that does not exceed f. For large.jpg, 400 x 300 gives f =
    // max(1.61, 1.60), so 1; 300 x 200 gives max(2.14, 2.41), so 2; 160 x 120 gives max(4.02,
    // 4.01), so 4; 150 x 60 gives max(4.29, 8.02), so 8, because the larger ratio decides.
    int denominator;
  };
  // 643 x 481: f = the larger of 643 / wanted width and 481 / wanted height.
  const Case cases[] = {
      {"large.jpg", 400, 300, 1},
      {"large.jpg", 300, 200, 2},
      {"large.jpg", 160, 120, 4},
      {"large.jpg", 150, 60, 8},
      {"large.jpg", 80, 60, 8},
      {"large.jpg", 0, 0, 1},  // no wanted size: full size
      {"large_progressive.jpg", 80, 60, 8},
      {"rgb420.jpg", 5, 3, 8},
      {"gray.jpg", 10, 14, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.wanted_width));
    const std::string path = Fixture(std::string("jpeg/") + c.name);
    Loaded ours;
    LoadFile(&ours, path, 1, c.wanted_width, c.wanted_height);
    ASSERT_TRUE(ours.ok) << ours.message();
    Raster peer;
    // The plain reduced load trades accuracy for speed. The peer needs the same fast DCT and plain
    // upsampling, or the samples would not match exactly.
    const std::string args = "-pnm -dct fast -nosmooth -scale 1/" + std::to_string(c.denominator);
    ASSERT_TRUE(Djpeg(args, path, dir / "peer.pnm"));
    ASSERT_TRUE(ReadNetpbm(dir / "peer.pnm", &peer));
    Raster full;
    ASSERT_TRUE(Djpeg("-pnm", path, dir / "full.pnm"));
    ASSERT_TRUE(ReadNetpbm(dir / "full.pnm", &full));
    // The info keeps the stored size although the image is reduced, so the expected numbers come
    // from a second, full-size run of djpeg.
    EXPECT_EQ(ours.loader.info.width, full.width);
    EXPECT_EQ(ours.loader.info.height, full.height);
    // Scaled sizes round up: 643 at 1/8 gives (643 + 7) / 8 = 81. The height is covered by the
    // size check in Compare.
    EXPECT_EQ(ours.image()->width, (full.width + c.denominator - 1) / c.denominator);
    EXPECT_EQ(Compare(ours.image(), peer), "");
    std::filesystem::remove(dir / "peer.pnm");
  }
}

// An accurate reduced load of a picture too small to be reduced is the very picture of a full
// load (the viewer keeps it as the picture).
TEST(JpegRead, AnAccurateReducedLoadOfAPictureTooSmallIsTheFullLoad) {
  const std::string path = Fixture("jpeg/large.jpg");  // 643 x 481
  Loaded full, accurate;
  LoadFile(&full, path);
  // 400 x 300 gives a ratio of 1.61, below 2, so no reduction applies. The result must then equal
  // the full load sample for sample, as the comparison allows no tolerance.
  LoadFile(&accurate, path, kReducedAccurate, 400, 300);
  ASSERT_TRUE(full.ok && accurate.ok) << accurate.message();
  EXPECT_EQ(CompareImages(accurate.image(), full.image()), "");
}

TEST(JpegRead, YcckMatchesDjpeg) {
  NEED_TOOL("djpeg");
  test::TempFolder dir;
  // A YCCK file made through the library itself: CMYK rows in, YCCK stored.
  const int w = 37, h = 21;
  std::vector<uint8_t> cmyk(size_t(w) * h * 4);
  // The second term adds a jump from pixel to pixel to the steady step within one: the first pixel
  // holds 0, 7, 14, 21 and the second 41, 48, 55, 62. The size of 37 x 21 is no multiple of 8, so
  // the blocks at the right and bottom edges are only partly filled.
  for (size_t i = 0; i < cmyk.size(); i++) cmyk[i] = uint8_t(i * 7 + (i / 4) * 13);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which already reports its
  // own errors through it. The standard one ends the process on a fatal error, so the calls below
  // need no checks.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  // With a null pointer and size 0 the library allocates the buffer itself and may replace it as
  // it grows. Both values are final only after jpeg_finish_compress, and the buffer outlives
  // jpeg_destroy_compress, so it is freed by hand.
  jpeg_mem_dest(&c, &bytes, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  // Must follow jpeg_set_defaults, which picks the stored colour space from the input one and
  // would store CMYK unconverted. In the reverse order the defaults would overwrite YCCK.
  jpeg_set_colorspace(&c, JCS_YCCK);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  // jpeg_write_scanlines advances next_scanline itself, so the loop keeps no counter of its own.
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = cmyk.data() + size_t(c.next_scanline) * w * 4;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  test::WriteBytes(dir / "ycck.jpg", std::vector<uint8_t>(bytes, bytes + size));
  std::free(bytes);

  Loaded ours;
  LoadFile(&ours, dir / "ycck.jpg");
  ASSERT_TRUE(ours.ok) << ours.message();
  EXPECT_EQ(ours.loader.info.file_bpp, 32);
  Raster peer;
  ASSERT_TRUE(Djpeg("-pnm", dir / "ycck.jpg", dir / "peer.pnm"));
  ASSERT_TRUE(ReadNetpbm(dir / "peer.pnm", &peer));
  EXPECT_EQ(Compare(ours.image(), peer), "");
}

TEST(JpegRead, ResolutionFromTheJfifHeader) {
  // cjpeg writes a JFIF header at the start: units at byte 13, densities at 14 and 16.
  const std::vector<uint8_t> original = test::ReadBytes(Fixture("jpeg/rgb420.jpg"));
  // The start marker, the segment's marker and its length take two bytes each, so the identifier
  // begins at 6; the fifth byte compared is its closing zero. The fixed offsets patched below hold
  // only if this is true.
  ASSERT_EQ(std::memcmp(original.data() + 6, "JFIF", 5), 0);
  struct Case {
    uint8_t unit;
    uint16_t x, y;
    int32_t dpi_x, dpi_y;
  };
  // Unit 2 multiplies by 2.54: 118 gives 299.72, so 300; 40 gives 101.6, so 102; 20 gives 50.8, so
  // 51. Different x and y values show that the two are not swapped.
  const Case cases[] = {
      {2, 118, 118, 300, 300},  // dots per centimetre, rounded
      {2, 40, 20, 102, 51},
      {1, 72, 150, 72, 150},  // dots per inch
      {0, 1, 1, 1, 1},        // an aspect ratio only: the values as they stand
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.unit));
    std::vector<uint8_t> bytes = original;
    bytes[13] = c.unit;
    // The header stores densities with the high byte first, so 118 goes in as 0 and then 118.
    bytes[14] = uint8_t(c.x >> 8);
    bytes[15] = uint8_t(c.x);
    bytes[16] = uint8_t(c.y >> 8);
    bytes[17] = uint8_t(c.y);
    Loaded ours;
    LoadBytes(&ours, bytes);
    ASSERT_TRUE(ours.ok) << ours.message();
    EXPECT_EQ(ours.loader.info.dpi_x, c.dpi_x);
    EXPECT_EQ(ours.loader.info.dpi_y, c.dpi_y);
  }
  // Without the JFIF header (bytes 2-19) the file gives no resolution.
  std::vector<uint8_t> bare = original;
  // Two bytes of marker and a 16-byte segment are cut, so the next marker follows directly on the
  // start marker and the file is still well formed.
  bare.erase(bare.begin() + 2, bare.begin() + 20);
  Loaded ours;
  LoadBytes(&ours, bare);
  ASSERT_TRUE(ours.ok) << ours.message();
  EXPECT_EQ(ours.loader.info.dpi_x, 96);
  EXPECT_EQ(ours.loader.info.dpi_y, 96);
}

TEST(JpegRead, TruncatedFileKeepsTheRowsAndReportsTheLibrarysWarning) {
  NEED_TOOL("djpeg");
  test::TempFolder dir;
  for (const char* name : {"large.jpg", "large_progressive.jpg"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = test::ReadBytes(Fixture(std::string("jpeg/") + name));
    // Multiplying comes first because 3 / 5 alone is 0 in integers.
    bytes.resize(bytes.size() * 3 / 5);
    test::WriteBytes(dir / "cut.jpg", bytes);
    Loaded ours;
    LoadFile(&ours, dir / "cut.jpg");
    // It loads, marked damaged, with the library's warning as the reason.
    EXPECT_TRUE(ours.ok);
    EXPECT_EQ(ours.loader.info.damaged, 1);
    EXPECT_EQ(ours.message(), "Premature end of JPEG file");
    // What was decoded stays, with the library's fill for the rest: as djpeg shows it.
    ASSERT_NE(ours.image(), nullptr);
    ASSERT_NE(ours.image()->dib, nullptr);
    Raster peer;
    ASSERT_TRUE(Djpeg("-pnm", dir / "cut.jpg", dir / "peer.pnm"));
    ASSERT_TRUE(ReadNetpbm(dir / "peer.pnm", &peer));
    EXPECT_EQ(Compare(ours.image(), peer), "");
    std::filesystem::remove(dir / "peer.pnm");
  }

  // Only the end marker missing: every row is there, so the picture loads.
  for (const char* name : {"rgb420.jpg", "large.jpg", "large_progressive.jpg"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = test::ReadBytes(Fixture(std::string("jpeg/") + name));
    // Makes sure that the last two bytes are the end marker, so the cut below takes no picture
    // data with it.
    ASSERT_EQ(bytes[bytes.size() - 2], 0xFF);
    ASSERT_EQ(bytes[bytes.size() - 1], 0xD9);
    bytes.resize(bytes.size() - 2);
    Loaded ours;
    LoadBytes(&ours, bytes);
    EXPECT_TRUE(ours.ok) << ours.message();
    // A lost end marker is not damage, unlike the lost scans further down, although both files
    // stop without one.
    EXPECT_EQ(ours.loader.info.damaged, 0);
  }

  // A progressive file cut between two scans lacks the later scans' coefficients.
  std::vector<uint8_t> bytes = test::ReadBytes(Fixture("jpeg/large_progressive.jpg"));
  std::vector<size_t> scans;
  // Looks for the marker that opens a scan. Within entropy-coded data an 0xFF is followed by a
  // stuffed zero or a restart marker, so compressed bytes give no false hits.
  for (size_t i = 0; i + 1 < bytes.size(); i++)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) scans.push_back(i);
  ASSERT_GT(scans.size(), 3u);
  // Keeps the first three scans whole and drops everything from the fourth marker on. No scan
  // breaks off in the middle, yet the load must still report damage. The assertion above
  // guarantees that index 3 exists.
  bytes.resize(scans[3]);
  Loaded cut;
  LoadBytes(&cut, bytes);
  EXPECT_TRUE(cut.ok);
  EXPECT_EQ(cut.loader.info.damaged, 1);
  EXPECT_EQ(cut.message(), "Premature end of JPEG file");
  ASSERT_NE(cut.image(), nullptr);
  EXPECT_NE(cut.image()->dib, nullptr);
}

TEST(JpegRead, DamagedFilesGiveTheLibrarysMessage) {
  const std::vector<uint8_t> good = test::ReadBytes(Fixture("jpeg/rgb420.jpg"));
  // Gives the offset of the 0xFF of the first such marker, or the file size when there is none.
  // The offsets added below are counted from that 0xFF.
  auto find = [&](uint8_t marker) {
    for (size_t i = 0; i + 1 < good.size(); i++)
      if (good[i] == 0xFF && good[i + 1] == marker) return i;
    return good.size();
  };
  const size_t sof = find(0xC0), dht = find(0xC4), sos = find(0xDA);
  ASSERT_LT(sos, good.size());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;  // empty: any text
  };
  std::vector<Case> cases;
  cases.push_back({"signature only", {0xFF, 0xD8, 0xFF}, ""});
  std::vector<uint8_t> b = good;
  // Marker, length and precision take five bytes, so the height is at 5 and 6, the width at 7 and
  // 8 and the component count at 9.
  b[sof + 5] = b[sof + 6] = 0;  // height 0
  cases.push_back({"zero height", b, "Empty JPEG image (DNL not supported)"});
  b = good;
  b[sof + 9] = 7;  // seven components
  cases.push_back({"component count", b, ""});
  b = good;
  // The 16 counts follow the marker, the length and the table's class and number. Sixteen times
  // 255 claims 4080 codes, where a table can hold at most 256.
  std::memset(b.data() + dht + 5, 0xFF, 16);  // Huffman code counts that overflow
  cases.push_back({"huffman table", b, "Bogus Huffman table definition"});
  b = good;
  // With three components the scan header takes 14 bytes, so starting at 20 leaves it intact and
  // changes only compressed data. The bound keeps the last two bytes, the end marker, as they are.
  for (size_t i = sos + 20; i < sos + 400 && i + 2 < b.size(); i++) b[i] = uint8_t(i * 31);
  cases.push_back({"scrambled entropy data", b, ""});
  // Ends just before the scan marker: the frame and its tables can be read, but no picture data
  // follows.
  b = std::vector<uint8_t>(good.begin(), good.begin() + long(sos));
  cases.push_back({"no scan", b, ""});
  // 999 empty scans over a 4000x4000 picture (make_jpeg_many_scans.py): each is cheap in the
  // file and a pass over every block in the decoder; the load stops after a dozen passes.
  cases.push_back({"many scans over a large picture",
                   test::ReadBytes(Fixture("jpeg/many_scans.jpg")), "Too many scans in JPEG file"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded ours;
    LoadBytes(&ours, c.bytes);
    EXPECT_FALSE(ours.ok);
    EXPECT_NE(ours.message(), "");
    // This message would mean that no decoder took the file. These files begin as JPEG, so the
    // failure has to come from decoding them.
    EXPECT_NE(ours.message(), "Unrecognized format");
    if (c.message[0]) {
      EXPECT_EQ(ours.message(), c.message);
    }
  }
}

// What RecordProgress needs to know about the load being watched. The default of 101 lies above
// 100 percent, so it requests no abort.
struct AbortAt {
  PictureInfo* info = nullptr;
  int abort_at = 101;
  std::vector<int> seen;
};
// The callback's arguments have no room for test data, so the current watch reaches it through
// this pointer. It must be set before the load starts and points to a local of the test, so it is
// cleared right after.
AbortAt* g_progress = nullptr;

void RecordProgress(CodecIo*, int percent) {
  // Recorded before the abort check, so the list also holds the percentage that triggered the
  // abort.
  g_progress->seen.push_back(percent);
  if (percent >= g_progress->abort_at) RequestAbort(g_progress->info);
}

TEST(JpegRead, ProgressRisesToAHundredAndAnAbortStopsTheLoad) {
  for (int abort_at : {101, 10}) {
    SCOPED_TRACE(abort_at);
    Loaded ours;
    AbortAt watch;
    watch.info = &ours.loader.info;
    watch.abort_at = abort_at;
    g_progress = &watch;
    ours.loader.io.Progress = RecordProgress;
    LoadFile(&ours, Fixture("jpeg/large.jpg"));
    g_progress = nullptr;
    ASSERT_FALSE(watch.seen.empty());
    // Strictly rising: a repeated percentage fails as well as a falling one.
    for (size_t i = 1; i < watch.seen.size(); i++) EXPECT_GT(watch.seen[i], watch.seen[i - 1]);
    if (abort_at > 100) {
      EXPECT_TRUE(ours.ok);
      EXPECT_EQ(watch.seen.back(), 100);
    } else {
      EXPECT_FALSE(ours.ok);
      // The request is made at the first value of 10 or more. The load may report a little further
      // before it notices, but must stop well short of the end.
      EXPECT_LT(watch.seen.back(), 20);
    }
  }
}

TEST(JpegWrite, DecodesAsCjpegsFileOfThePicture) {
  NEED_TOOL("cjpeg");
  NEED_TOOL("djpeg");
  test::TempFolder dir;
  Loaded source;
  LoadFile(&source, Fixture("png/rgb8.png"));
  ASSERT_TRUE(source.ok);
  test::OwnedImage palette;
  test::FillPattern(palette.get(), 45, 31, 8);
  test::OwnedImage four;
  test::FillPattern(four.get(), 19, 7, 4);
  struct Case {
    const char* what;
    const Image* im;
    const char* quality;  // our option string
    const char* cjpeg;    // the same setting for cjpeg
  };
  const Case cases[] = {
      {"24-bit default", source.image(), "", "-quality 75"},
      {"24-bit quality 30", source.image(), "30", "-quality 30"},
      {"24-bit quality 100", source.image(), "100", "-quality 100"},
      {"24-bit quality 0 is the lowest", source.image(), "0", "-quality 1"},
      {"8-bit palette", palette.get(), "90", "-quality 90"},
      {"4-bit palette", four.get(), "", "-quality 75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SaveJpeg(c.im, dir / "ours.jpg", c.quality, "0"));
    ASSERT_TRUE(WritePpm(c.im, dir / "picture.ppm"));
    // Keeps quantisation entries within 8 bits, which matters at the lowest quality: there the
    // tables are scaled by 50, so a base entry of 16 would become 800 and is cut to 255. Without
    // the option the peer would quantise differently.
    ASSERT_TRUE(RunTool("cjpeg -baseline " + std::string(c.cjpeg) + " -outfile " +
                        Quote(dir / "peer.jpg") + " " + Quote(dir / "picture.ppm")));
    Raster ours, peer;
    ASSERT_TRUE(Djpeg("-pnm", dir / "ours.jpg", dir / "ours.pnm"));
    ASSERT_TRUE(Djpeg("-pnm", dir / "peer.jpg", dir / "peer.pnm"));
    ASSERT_TRUE(ReadNetpbm(dir / "ours.pnm", &ours));
    ASSERT_TRUE(ReadNetpbm(dir / "peer.pnm", &peer));
    ASSERT_EQ(ours.channels, 3);
    // Decoded samples are compared and not the files' bytes, which may differ in header fields
    // such as the density.
    EXPECT_EQ(ours.samples, peer.samples);
    // Removed so that a tool failing in the next case cannot be judged by this case's files.
    for (const char* f : {"ours.pnm", "peer.pnm", "ours.jpg", "peer.jpg"})
      std::filesystem::remove(dir / f);
  }
}

TEST(JpegWrite, GrayscaleWritesOneComponentOfTheGrayValues) {
  NEED_TOOL("cjpeg");
  NEED_TOOL("djpeg");
  test::TempFolder dir;
  Loaded source;
  LoadFile(&source, Fixture("png/rgb8.png"));
  ASSERT_TRUE(source.ok);
  ASSERT_TRUE(SaveJpeg(source.image(), dir / "gray.jpg", "80", "1"));
  Loaded back;
  LoadFile(&back, dir / "gray.jpg");
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.loader.info.file_bpp, 8);

  // The gray values are ours, (306 R + 601 G + 117 B) / 1024: cjpeg of that gray picture.
  test::OwnedImage gray;
  std::string why;
  // The three weights add up to 1024, so white stays 255 and equal channels keep their value.
  ASSERT_TRUE(GrayCopy(gray.get(), source.image(), &why));
  ASSERT_TRUE(WritePpm(gray.get(), dir / "gray.ppm"));
  // The three channels are already equal, so this only reduces them to one, which makes cjpeg
  // write a single component as our encoder does.
  ASSERT_TRUE(RunTool("ppmtopgm " + Quote(dir / "gray.ppm") + " >" + Quote(dir / "gray.pgm")));
  ASSERT_TRUE(RunTool("cjpeg -quality 80 -outfile " + Quote(dir / "peer.jpg") + " " +
                      Quote(dir / "gray.pgm")));
  Raster ours, peer;
  ASSERT_TRUE(Djpeg("-pnm", dir / "gray.jpg", dir / "ours.pnm"));
  ASSERT_TRUE(Djpeg("-pnm", dir / "peer.jpg", dir / "peer.pnm"));
  ASSERT_TRUE(ReadNetpbm(dir / "ours.pnm", &ours));
  ASSERT_TRUE(ReadNetpbm(dir / "peer.pnm", &peer));
  EXPECT_EQ(ours.channels, 1);
  EXPECT_EQ(ours.samples, peer.samples);
}

TEST(JpegWrite, QualityOrdersTheSizesAndEmptyStringsMeanThePageDefaults) {
  test::TempFolder dir;
  Loaded source;
  LoadFile(&source, Fixture("jpeg/large.jpg"));
  ASSERT_TRUE(source.ok);
  uintmax_t last = 0;
  // The order matters: each file must be strictly larger than the one before it, whose size is
  // carried in last.
  for (const char* q : {"5", "30", "60", "90", "100"}) {
    SCOPED_TRACE(q);
    ASSERT_TRUE(SaveJpeg(source.image(), dir / "q.jpg", q, "0"));
    const uintmax_t size = std::filesystem::file_size(dir / "q.jpg");
    EXPECT_GT(size, last);
    last = size;
  }
  ASSERT_TRUE(SaveJpeg(source.image(), dir / "empty.jpg", "", ""));
  ASSERT_TRUE(SaveJpeg(source.image(), dir / "explicit.jpg", "75", "0"));
  EXPECT_EQ(test::ReadBytes(dir / "empty.jpg"), test::ReadBytes(dir / "explicit.jpg"));
  ASSERT_TRUE(SaveJpeg(source.image(), dir / "gray.jpg", "75", "1"));
  // At the same quality the gray file has no chroma components to store.
  EXPECT_LT(std::filesystem::file_size(dir / "gray.jpg"),
            std::filesystem::file_size(dir / "explicit.jpg"));
}

TEST(JpegWrite, ThePicturesResolutionGoesIntoTheHeader) {
  test::TempFolder dir;
  test::OwnedImage im;
  test::FillPattern(im.get(), 16, 16, 24);
  for (int32_t dpi : {72, 300, 1}) {
    SCOPED_TRACE(dpi);
    ASSERT_TRUE(SaveJpeg(im.get(), dir / "dpi.jpg", "", "", "", dpi));
    Loaded back;
    LoadFile(&back, dir / "dpi.jpg");
    ASSERT_TRUE(back.ok);
    // An exact match needs dots per inch in the header: in whole dots per centimetre 72 would be
    // stored as 28 and come back as 71.
    EXPECT_EQ(back.loader.info.dpi_x, dpi);
    EXPECT_EQ(back.loader.info.dpi_y, dpi);
  }
}

}  // namespace
}  // namespace glanc::codec_test
