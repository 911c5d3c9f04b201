// TIFF reading, judged by libtiff's tiff2rgba: every compression, tiles, separate planes,
// CMYK, gray with alpha, palettes and several pages read as tiff2rgba converts them; the
// orientation tag is honoured; damaged files give our messages.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/codecs/picture_compare.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc::codec_test {
namespace {

#define NEED_TOOL(name) \
  if (!test::HaveTool(name)) GTEST_SKIP() << name << " is not installed"

bool Tiff2rgba(const std::string& in, const std::string& out) {
  return RunTool("tiff2rgba -c none " + Quote(in) + " " + Quote(out));
}

TEST(TiffRead, EveryLayoutMatchesTiff2rgba) {
  NEED_TOOL("tiff2rgba");
  NEED_TOOL("convert");
  test::TempFolder dir;
  enum Judge { kTiff2rgba, kMagick };
  struct Case {
    const char* name;
    int32_t bpp;
    bool alpha;
    Judge judge = kTiff2rgba;
  };
  const Case cases[] = {
      {"rgb_none", 24, false},
      {"rgb_lzw", 24, false},
      {"rgb_zip", 24, false},
      {"rgb_packbits", 24, false},
      {"rgb_jpeg", 24, false},
      {"rgb_tiled", 24, false},
      {"rgb_tiled_none", 24, false},  // uncompressed tiles: the RGBA reader needs the mapping
      {"rgb16_tiled_none", 24, false},
      {"rgb_separate", 24, false},
      {"rgb_bigtiff", 24, false},
      {"rgb16", 24, false},
      {"gray8", 8, false},
      {"gray8_tiled", 8, false},
      {"gray8_jpeg", 8, false},
      {"gray16", 8, false},
      {"gray4", 4, false},
      {"gray2", 4, false},
      {"bilevel_black", 1, false},
      {"bilevel_white", 1, false},
      {"bilevel_g4", 1, false},
      {"palette8", 8, false},
      {"palette4", 4, false},
      {"cmyk", 24, false},
      {"multipage", 24, false},
      {"gray_alpha", 8, true},
      {"rgba", 24, true},
      {"rgb_o2", 24, false},
      {"rgb_o3", 24, false},
      {"rgb_o4", 24, false},
      {"gray_o2", 8, false},
      {"gray_o3", 8, false},
      {"gray_o4", 8, false},
      // The library's RGBA reader gets the last, partial column of these predicted 16-bit
      // tiles wrong (tiff2rgba shows it so); ImageMagick reads them as we do.
      {"gray16_tiled", 8, false, kMagick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Fixture(std::string("tiff/") + c.name + ".tif");
    Loaded ours;
    // Half from memory, half from the file: both sources seek for the library.
    if (c.bpp == 24)
      LoadFile(&ours, path);
    else
      LoadBytes(&ours, test::ReadBytes(path));
    ASSERT_TRUE(ours.ok) << ours.message();
    EXPECT_EQ(ours.image()->bpp, c.bpp);
    EXPECT_EQ(ours.loader.info.file_bpp, c.bpp);
    EXPECT_EQ(ours.image()->has_alpha != 0, c.alpha);
    Raster peer;
    Comparison how;
    if (c.judge == kMagick) {
      ASSERT_TRUE(RunTool("convert " + Quote(path) + " " + Quote(dir / "peer.pam")));
      ASSERT_TRUE(ReadNetpbm(dir / "peer.pam", &peer));
      how.tolerance = 1;  // 16 bits rounded to 8 there, the high byte here
    } else {
      ASSERT_TRUE(Tiff2rgba(path, dir / "peer.tif"));
      ASSERT_TRUE(ReadRgbaTiff(dir / "peer.tif", &peer));
    }
    how.alpha = c.alpha;
    // tiff2rgba multiplies unassociated alpha into RGB colours; we keep them straight.
    how.premultiply = c.alpha && c.bpp == 24;
    EXPECT_EQ(Compare(ours.image(), peer, how), "");
    std::filesystem::remove(dir / "peer.tif");
    std::filesystem::remove(dir / "peer.pam");
  }
}

TEST(TiffRead, RgbOfFewerThanEightBitsAsImageMagickReadsIt) {
  // Beyond the library's RGBA reader (and so tiff2rgba): widened by our own strip reader.
  NEED_TOOL("convert");
  test::TempFolder dir;
  const std::string path = Fixture("tiff/rgb4.tif");
  Loaded ours;
  LoadFile(&ours, path);
  ASSERT_TRUE(ours.ok) << ours.message();
  EXPECT_EQ(ours.image()->bpp, 24);
  ASSERT_TRUE(RunTool("convert " + Quote(path) + " -depth 8 " + Quote(dir / "peer.ppm")));
  Raster peer;
  ASSERT_TRUE(ReadNetpbm(dir / "peer.ppm", &peer));
  EXPECT_EQ(Compare(ours.image(), peer), "");
}

TEST(TiffRead, OrientationTagsAreHonoured) {
  // Each file holds the base picture turned so that showing it as its tag says gives the
  // base picture again; turning is beyond tiff2rgba, so the base is the judge.
  for (const char* kind : {"rgb", "gray"}) {
    Loaded base;
    LoadFile(&base, Fixture(std::string("tiff/") + kind +
                            (std::string(kind) == "rgb" ? "_none.tif" : "8.tif")));
    ASSERT_TRUE(base.ok);
    for (int o = 2; o <= 8; o++) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(o));
      Loaded turned;
      LoadFile(&turned, Fixture(std::string("tiff/") + kind + "_o" + std::to_string(o) + ".tif"));
      ASSERT_TRUE(turned.ok) << turned.message();
      // The stored size is reported; the picture is upright.
      EXPECT_EQ(turned.loader.info.width, o >= 5 ? 29 : 41);
      EXPECT_EQ(CompareImages(turned.image(), base.image()), "");
    }
  }
}

TEST(TiffRead, OneLoaderReadsAfterAPictureWithAlpha) {
  // Frame 0 keeps its block and alpha plane between loads; a file without alpha must not
  // take (or write) the old plane.
  Loaded ours;
  LoadFile(&ours, Fixture("tiff/gray_alpha.tif"));
  ASSERT_TRUE(ours.ok);
  ASSERT_TRUE(ours.image()->has_alpha);
  for (const char* name : {"lab.tif", "gray8.tif", "rgb_none.tif"}) {
    SCOPED_TRACE(name);
    LoadFile(&ours, Fixture(std::string("tiff/") + name));
    ASSERT_TRUE(ours.ok) << ours.message();
    EXPECT_FALSE(ours.image()->has_alpha);
  }
}

TEST(TiffRead, FirstPageOfSeveralAndTheirCount) {
  Loaded ours;
  LoadFile(&ours, Fixture("tiff/multipage.tif"));
  ASSERT_TRUE(ours.ok);
  EXPECT_EQ(ours.loader.info.page_count, 3);
  Loaded single;
  LoadFile(&single, Fixture("tiff/rgb_lzw.tif"));
  ASSERT_TRUE(single.ok);
  EXPECT_EQ(single.loader.info.page_count, 1);
  EXPECT_EQ(CompareImages(ours.image(), single.image()), "");
}

// A small TIFF written through libtiff: one strip unless tiled.
struct TiffSpec {
  uint32_t width = 4, height = 3;
  uint16_t samples = 1, bits = 8, photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t sample_format = SAMPLEFORMAT_UINT;
  std::vector<uint16_t> extra;       // extra sample kinds
  std::vector<uint16_t> colour_map;  // red, green, blue, each 2^bits entries
  float x_resolution = 0, y_resolution = 0;
  uint16_t resolution_unit = RESUNIT_INCH;
  std::vector<uint8_t> data;  // the rows as stored
};

bool WriteTiff(const std::string& path, const TiffSpec& s) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, s.sample_format);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.height);
  if (!s.extra.empty())
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(s.extra.size()), s.extra.data());
  if (!s.colour_map.empty()) {
    const size_t n = s.colour_map.size() / 3;
    TIFFSetField(tif, TIFFTAG_COLORMAP, s.colour_map.data(), s.colour_map.data() + n,
                 s.colour_map.data() + 2 * n);
  }
  if (s.x_resolution > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, s.x_resolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, s.y_resolution);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, s.resolution_unit);
  }
  std::vector<uint8_t> data = s.data;
  const bool ok = TIFFWriteEncodedStrip(tif, 0, data.data(), tmsize_t(data.size())) >= 0;
  TIFFClose(tif);
  return ok;
}

TEST(TiffRead, CieLabConvertsToSrgb) {
  test::TempFolder dir;
  TiffSpec lab;
  lab.width = 4;
  lab.height = 1;
  lab.samples = 3;
  lab.photometric = PHOTOMETRIC_CIELAB;
  // White, black, middle gray, and a saturated red (L 54, a +80, b +67).
  lab.data = {255, 0, 0, 0, 0, 0, 128, 0, 0, 138, 80, 67};
  ASSERT_TRUE(WriteTiff(dir / "lab.tif", lab));
  Loaded ours;
  LoadFile(&ours, dir / "lab.tif");
  ASSERT_TRUE(ours.ok) << ours.message();
  ASSERT_EQ(ours.image()->bpp, 24);
  uint32_t p[4];
  PixelAt(ours.image(), 0, 0, p);
  EXPECT_EQ(p[0], 255u);
  EXPECT_EQ(p[1], 255u);
  EXPECT_EQ(p[2], 255u);
  PixelAt(ours.image(), 1, 0, p);
  EXPECT_EQ(p[0] + p[1] + p[2], 0u);
  PixelAt(ours.image(), 2, 0, p);
  EXPECT_NEAR(p[0], 119, 1);  // L 50.2 is sRGB 119
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
  PixelAt(ours.image(), 3, 0, p);
  EXPECT_GT(p[0], 230u);
  EXPECT_LT(p[1], 40u);
  EXPECT_LT(p[2], 40u);

  // ImageMagick's Lab file of the base picture comes back close to it: on average within
  // 2 of 255 (its encoding differs from ours in dark saturated colours; a wrong sign or
  // scale of a or b would be off by tens).
  Loaded file, base;
  LoadFile(&file, Fixture("tiff/lab.tif"));
  LoadFile(&base, Fixture("tiff/rgb_none.tif"));
  ASSERT_TRUE(file.ok) << file.message();
  ASSERT_TRUE(base.ok);
  ASSERT_EQ(file.image()->width, base.image()->width);
  double total = 0;
  for (int y = 0; y < base.image()->height; y++)
    for (int x = 0; x < base.image()->width; x++) {
      uint32_t a[4], b[4];
      PixelAt(file.image(), x, y, a);
      PixelAt(base.image(), x, y, b);
      for (int c = 0; c < 3; c++) total += std::abs(int(a[c]) - int(b[c]));
    }
  EXPECT_LT(total / (base.image()->width * base.image()->height * 3), 2.0);
}

TEST(TiffRead, LayoutsBeyondTheCommonOnes) {
  test::TempFolder dir;
  struct Case {
    const char* what;
    TiffSpec spec;
    bool ok;
    int32_t bpp;
    std::vector<uint32_t> first_row;  // 0xRRGGBB of the first pixels
  };
  std::vector<Case> cases;
  {
    // A colour map of 2^16 entries: the picture holds the first 256; samples keep their
    // high byte.
    TiffSpec s;
    s.bits = 16;
    s.photometric = PHOTOMETRIC_PALETTE;
    s.colour_map.assign(3 * 65536, 0);
    for (int i = 0; i < 256; i++) s.colour_map[i] = uint16_t(i * 257);  // red ramp
    s.width = 2;
    s.height = 1;
    s.data = {0x00, 0x05, 0x00, 0x07};  // little-endian 0x0500 and 0x0700
    cases.push_back({"16-bit palette", s, true, 8, {0x050000, 0x070000}});
  }
  {
    TiffSpec s;  // 2-bit palette: widened to 4 bits with a 4-entry table
    s.bits = 2;
    s.photometric = PHOTOMETRIC_PALETTE;
    s.colour_map.assign(12, 0);
    for (int i = 0; i < 4; i++) s.colour_map[8 + i] = uint16_t(i * 20);  // blue 0, 20, 40, 60
    s.width = 5;
    s.height = 1;
    s.data = {0x1B, 0x80};  // 0 1 2 3 | 2
    cases.push_back(
        {"2-bit palette", s, true, 4, {0x000000, 0x000014, 0x000028, 0x00003C, 0x000028}});
  }
  {
    TiffSpec s;  // 16-bit gray with alpha: every sample of the row keeps its high byte
    s.bits = 16;
    s.samples = 2;
    s.extra = {EXTRASAMPLE_UNASSALPHA};
    s.width = 2;
    s.height = 1;
    s.data = {0x00, 0x10, 0x00, 0xFF, 0x00, 0x20, 0x00, 0x80};
    cases.push_back({"16-bit gray and alpha", s, true, 8, {0x101010, 0x202020}});
  }
  {
    TiffSpec s;  // floating-point samples: neither path reads them
    s.bits = 32;
    s.sample_format = SAMPLEFORMAT_IEEEFP;
    s.width = 1;
    s.height = 1;
    s.data = {0, 0, 0x80, 0x3F};
    cases.push_back({"32-bit float gray", s, false, 0, {}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteTiff(dir / "t.tif", c.spec));
    Loaded ours;
    LoadFile(&ours, dir / "t.tif");
    ASSERT_EQ(ours.ok != 0, c.ok) << ours.message();
    if (!c.ok) {
      EXPECT_NE(ours.message(), "");
      continue;
    }
    EXPECT_EQ(ours.image()->bpp, c.bpp);
    for (size_t x = 0; x < c.first_row.size(); x++) {
      uint32_t p[4];
      PixelAt(ours.image(), int(x), 0, p);
      EXPECT_EQ((p[0] << 16) | (p[1] << 8) | p[2], c.first_row[x]) << x;
    }
  }
  // The alpha of the 16-bit gray and alpha case.
  ASSERT_TRUE(WriteTiff(dir / "t.tif", cases[2].spec));
  Loaded ga;
  LoadFile(&ga, dir / "t.tif");
  ASSERT_TRUE(ga.ok);
  ASSERT_TRUE(ga.image()->has_alpha);
  EXPECT_EQ(ga.image()->alpha[0], 0xFF);
  EXPECT_EQ(ga.image()->alpha[1], 0x80);
}

TEST(TiffRead, ResolutionInDotsPerInch) {
  test::TempFolder dir;
  struct Case {
    float x, y;
    uint16_t unit;
    int32_t dpi_x, dpi_y;
  };
  const Case cases[] = {
      {300, 150, RESUNIT_INCH, 300, 150},
      {118.11f, 47.25f, RESUNIT_CENTIMETER, 300, 120},
      {72.9f, 72.9f, RESUNIT_NONE, 72, 72},  // truncated
      {0, 0, RESUNIT_INCH, 96, 96},          // none given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    TiffSpec s;
    s.data.assign(12, 0x80);
    s.x_resolution = c.x;
    s.y_resolution = c.y;
    s.resolution_unit = c.unit;
    ASSERT_TRUE(WriteTiff(dir / "r.tif", s));
    Loaded ours;
    LoadFile(&ours, dir / "r.tif");
    ASSERT_TRUE(ours.ok);
    EXPECT_EQ(ours.loader.info.dpi_x, c.dpi_x);
    EXPECT_EQ(ours.loader.info.dpi_y, c.dpi_y);
  }
}

// Where strip or tile 0 of a file lies.
bool FirstBlock(const std::string& path, uint64_t* offset, uint64_t* size) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return false;
  const bool tiled = TIFFIsTiled(tif);
  uint64_t *offsets = nullptr, *sizes = nullptr;
  TIFFGetField(tif, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets);
  TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes);
  const bool ok = offsets && sizes;
  if (ok) {
    *offset = offsets[0];
    *size = sizes[0];
  }
  TIFFClose(tif);
  return ok;
}

TEST(TiffRead, DamagedFilesGiveOurMessages) {
  test::TempFolder dir;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<Case> cases;
  for (const char* name : {"gray8.tif", "gray8_tiled.tif", "rgb_lzw.tif"}) {
    const std::string path = Fixture(std::string("tiff/") + name);
    uint64_t at = 0, size = 0;
    ASSERT_TRUE(FirstBlock(path, &at, &size));
    std::vector<uint8_t> b = test::ReadBytes(path);
    ASSERT_LE(at + size, b.size());
    for (uint64_t i = 0; i < size; i++) b[at + i] = uint8_t(0xFF - i * 7);
    cases.push_back({name, b,
                     std::string(name) == "gray8_tiled.tif" ? "Corrupted tiled TIFF file!"
                                                            : "Corrupted TIFF file!"});
  }
  {
    // The directory written before the pixels, then the pixels cut short.
    TiffSpec s;
    s.width = 300;
    s.height = 300;
    s.data.assign(90000, 0x40);
    ASSERT_TRUE(WriteTiff(dir / "big.tif", s));
    ASSERT_TRUE(RunTool("tiffcp -c none -r 16 " + Quote(dir / "big.tif") + " " +
                        Quote(dir / "strips.tif")));
    std::vector<uint8_t> b = test::ReadBytes(dir / "strips.tif");
    uint64_t at = 0, size = 0;
    ASSERT_TRUE(FirstBlock(dir / "strips.tif", &at, &size));
    // tiffcp writes the pixels first: move the directory in front by cutting the pixels
    // out from the middle instead, which leaves later strips pointing past the end.
    b.erase(b.begin() + long(at + 10 * size), b.begin() + long(at + 15 * size));
    cases.push_back({"strips lost", b, ""});
  }
  std::vector<uint8_t> b = test::ReadBytes(Fixture("tiff/gray8.tif"));
  b.resize(8);
  cases.push_back({"header only", b, "Unrecognized format"});
  b = test::ReadBytes(Fixture("tiff/gray8.tif"));
  b[4] = b[5] = b[6] = b[7] = 0xF0;  // first directory beyond the end
  cases.push_back({"directory offset", b, "Unrecognized format"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded ours;
    LoadBytes(&ours, c.bytes);
    EXPECT_FALSE(ours.ok);
    EXPECT_NE(ours.message(), "");
    if (c.message[0]) {
      EXPECT_EQ(ours.message(), c.message);
    }
  }
}

// Pictures of many strips are decoded on several threads, each strip into its own rows: the
// picture is still what tiff2rgba reads, from a file and from memory, and a strip that cannot
// be read fails the picture with our message.
TEST(TiffRead, ManyStripsOnSeveralThreadsMatchTiff2rgba) {
  NEED_TOOL("tiff2rgba");
  NEED_TOOL("tiffcp");
  NEED_TOOL("convert");
  test::TempFolder dir;
  const struct {
    const char* name;
    const char* make;
    const char* copy;
    int32_t bpp;
  } cases[] = {
      {"rgb", "-size 1200x1000 plasma:fractal -seed 7 -type TrueColor", "-c lzw:2 -r 4", 24},
      {"gray", "-size 1500x1100 gradient:white-black -swirl 120 -type Grayscale", "-c zip -r 3", 8},
      {"rgb_none", "-size 1300x900 plasma:fractal -seed 8 -type TrueColor", "-c none -r 2", 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string made = dir / (std::string(c.name) + "_made.tif");
    const std::string path = dir / (std::string(c.name) + ".tif");
    ASSERT_TRUE(RunTool(std::string("convert ") + c.make + " -depth 8 " + Quote(made)));
    ASSERT_TRUE(RunTool(std::string("tiffcp ") + c.copy + " " + Quote(made) + " " + Quote(path)));
    Raster peer;
    ASSERT_TRUE(Tiff2rgba(path, dir / "peer.tif"));
    ASSERT_TRUE(ReadRgbaTiff(dir / "peer.tif", &peer));
    for (bool from_memory : {false, true}) {
      Loaded ours;
      if (from_memory)
        LoadBytes(&ours, test::ReadBytes(path));
      else
        LoadFile(&ours, path);
      ASSERT_TRUE(ours.ok) << ours.message();
      EXPECT_EQ(ours.image()->bpp, c.bpp);
      EXPECT_EQ(Compare(ours.image(), peer, Comparison{}), "") << from_memory;
    }
    if (std::string(c.copy).starts_with("-c none")) continue;  // no damage to be seen
    // A strip in the middle overwritten: its decoder fails, and so does the picture.
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_TRUE(tif);
    uint64_t *offsets = nullptr, *sizes = nullptr;
    TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &sizes);
    ASSERT_TRUE(offsets && sizes);
    const uint64_t at = offsets[100], size = sizes[100];
    TIFFClose(tif);
    std::vector<uint8_t> b = test::ReadBytes(path);
    for (uint64_t k = 0; k < size; k++) b[at + k] = uint8_t(0xFF - k * 13);
    Loaded damaged;
    LoadBytes(&damaged, b);
    EXPECT_FALSE(damaged.ok);
    EXPECT_EQ(damaged.message(), "Corrupted TIFF file!");
  }
}

TEST(TiffRead, HugeSizesAreRefusedBeforeAllocating) {
  test::TempFolder dir;
  TiffSpec s;
  s.width = 1;
  s.height = 1;
  s.data = {0};
  ASSERT_TRUE(WriteTiff(dir / "t.tif", s));
  // Claim 100000 x 100000 pixels: ten billion, beyond what a picture may hold.
  ASSERT_TRUE(RunTool("tiffset -s 256 100000 " + Quote(dir / "t.tif")));
  ASSERT_TRUE(RunTool("tiffset -s 257 100000 " + Quote(dir / "t.tif")));
  Loaded ours;
  LoadFile(&ours, dir / "t.tif");
  EXPECT_FALSE(ours.ok);
  EXPECT_EQ(ours.message(), "Cannot create bitmap!");
}

}  // namespace
}  // namespace glanc::codec_test
