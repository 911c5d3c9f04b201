// The JPEG 2000 plug-in against OpenJPEG's own tools: files opj_compress makes read as
// opj_decompress reads them, files we write decode in opj_decompress to what we wrote (or
// within the rate's error), damaged streams fail with OpenJPEG's message.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/plugin_start.h"
#include "browse/open_dialog.h"
#include "image/image.h"
#include "image/image_test_util.h"
#include "image/picture_loader.h"
#include "plugins/plugin_test_util.h"
#include "settings/filter_text.h"
#include "settings/options.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Quote;
using test::Raster;
using test::RunGlanc;
using test::RunTool;

class Jpeg2000 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveTool("opj_compress") || !test::HaveTool("opj_decompress"))
      GTEST_SKIP() << "libopenjp2-tools not installed";
    StartShippedPlugins();
    // A picture with detail everywhere, from ImageMagick.
    ASSERT_TRUE(RunTool(std::string(test::kMagick) +
                        " -size 64x48 plasma:fractal -seed 7 -depth 8 " + Quote(dir / "rgb.ppm")));
  }
  test::TempFolder dir{"jp2"};
};

// Our decoding (through glanc, into a netpbm file) and OpenJPEG's, sample by sample; a
// deeper reference is compared by its top eight bits.
void ExpectSameSamples(const std::string& ours, const std::string& reference) {
  Raster a, b;
  ASSERT_TRUE(test::ReadNetpbm(ours, &a)) << ours;
  ASSERT_TRUE(test::ReadNetpbm(reference, &b)) << reference;
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  ASSERT_EQ(a.channels, b.channels);
  const int shift = b.maxval > 255 ? 8 : 0;
  for (size_t i = 0; i < a.samples.size(); i++)
    ASSERT_EQ(a.samples[i], b.samples[i] >> shift) << "sample " << i;
}

TEST_F(Jpeg2000, FilesOfOpjCompressReadAsOpjDecompressReadsThem) {
  const std::string magick = test::kMagick;
  ASSERT_TRUE(RunTool(magick + " " + Quote(dir / "rgb.ppm") + " -colorspace gray " +
                      Quote(dir / "gray.pgm")));
  ASSERT_TRUE(
      RunTool(magick + " " + Quote(dir / "rgb.ppm") + " -depth 16 " + Quote(dir / "rgb16.ppm")));
  ASSERT_TRUE(
      RunTool(magick + " " + Quote(dir / "gray.pgm") + " -depth 16 " + Quote(dir / "gray16.pgm")));
  // Luma at full size and both chroma planes at half size each way.
  std::vector<uint8_t> ycc;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) ycc.push_back(uint8_t(x * 5 + y * 3));
  for (int plane = 0; plane < 2; plane++)
    for (int y = 0; y < 24; y++)
      for (int x = 0; x < 32; x++) ycc.push_back(uint8_t(plane ? 200 - 3 * x + y : 60 + x * 4 - y));
  test::WriteBytes(dir / "ycc.raw", ycc);

  struct Case {
    const char* name;
    std::string compress;   // opj_compress arguments after the output
    const char* reference;  // the extension of both decodings
    const char* bpp;        // what glanc info reports
  };
  const Case cases[] = {
      {"rgb.jp2", "-i " + Quote(dir / "rgb.ppm"), ".ppm", "24"},
      {"gray.j2k", "-i " + Quote(dir / "gray.pgm"), ".pgm", "8"},
      {"rgb16.jp2", "-i " + Quote(dir / "rgb16.ppm"), ".ppm", "48"},
      {"gray16.jpc", "-i " + Quote(dir / "gray16.pgm"), ".pgm", "16"},
      {"tiled.jp2", "-i " + Quote(dir / "rgb.ppm") + " -t 16,16 -n 3", ".ppm", "24"},
      {"ycc420.j2c", "-i " + Quote(dir / "ycc.raw") + " -F 64,48,3,8,u@1x1:2x2:2x2", ".ppm", "24"},
      {"irreversible.jp2", "-i " + Quote(dir / "rgb.ppm") + " -I -r 8", ".ppm", "24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir / c.name;
    ASSERT_TRUE(RunTool("opj_compress -o " + Quote(file) + " " + c.compress));
    const std::string reference = file + ".ref" + c.reference;
    ASSERT_TRUE(RunTool("opj_decompress -i " + Quote(file) + " -o " + Quote(reference)));
    const std::string ours = file + ".ours" + c.reference;
    test::CommandResult r = RunGlanc("convert " + Quote(file) + " " + Quote(ours));
    ASSERT_EQ(r.status, 0) << r.out;
    ExpectSameSamples(ours, reference);
    r = RunGlanc("info " + Quote(file));
    EXPECT_EQ(r.out, file + "\tJP2\t64x48\t" + c.bpp + "\n");
  }
}

// The decoder's extensions join the picture filter: the open dialog's "Picture files" offer
// them, and a folder lists their files. .j2k and .j2c are none of the default filter's;
// .jp2, which is, is not added twice.
TEST_F(Jpeg2000, ItsExtensionsJoinThePictureFilter) {
  CreateOptions();
  std::string filter = TheOptions().pictureFilter;
  ASSERT_FALSE(MatchesFilter(filter, "x.j2k"));
  JoinPluginExtensions(filter);
  const std::vector<DialogFilter> offered = OpenDialogFilters(filter, "", "");
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0].description, "Picture files");
  for (const char* pattern : {"*.JP2;", "*.J2K;", "*.J2C;", "*.JPC;", "*.JPX;", "*.JPF;"}) {
    const std::string patterns = offered[0].patterns + ";";
    const size_t at = patterns.find(pattern);
    EXPECT_NE(at, std::string::npos) << pattern << " in " << patterns;
    EXPECT_EQ(patterns.find(pattern, at + 1), std::string::npos) << pattern << " twice";
  }

  ASSERT_TRUE(RunTool("opj_compress -i " + Quote(dir / "rgb.ppm") + " -o " + Quote(dir / "x.j2k")));
  const test::CommandResult r = RunGlanc("scan " + Quote(dir.path()));
  EXPECT_NE(r.out.find("x.j2k"), std::string::npos) << r.out;
}

TEST_F(Jpeg2000, AlphaIsRead) {
  ASSERT_TRUE(
      RunTool(std::string(test::kMagick) + " " + Quote(dir / "rgb.ppm") +
              " \\( -size 64x48 gradient: \\) -alpha off -compose copy-opacity -composite " +
              Quote(dir / "rgba.png")));
  ASSERT_TRUE(
      RunTool("opj_compress -i " + Quote(dir / "rgba.png") + " -o " + Quote(dir / "rgba.jp2")));
  ASSERT_TRUE(
      RunTool("opj_decompress -i " + Quote(dir / "rgba.jp2") + " -o " + Quote(dir / "ref.png")));
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(dir / "rgba.jp2")) << loader.info.message;
  test::Rgba reference;
  ASSERT_TRUE(test::MagickRgba(dir / "ref.png", 64, 48, &reference));
  const Image* im = &loader.info.frames[0];
  ASSERT_TRUE(im->has_alpha);
  for (int y = 0; y < 48; y++) {
    for (int x = 0; x < 64; x++) {
      const uint32_t v = GetPixel(im, x, 47 - y);
      const uint8_t* p = reference.at(x, y);
      ASSERT_EQ(v, uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2])
          << x << "," << y;
    }
  }
}

TEST_F(Jpeg2000, ReducedDecodeForThumbnails) {
  ASSERT_TRUE(
      RunTool("opj_compress -i " + Quote(dir / "rgb.ppm") + " -o " + Quote(dir / "rgb.jp2")));
  ASSERT_TRUE(
      RunTool("opj_decompress -r 2 -i " + Quote(dir / "rgb.jp2") + " -o " + Quote(dir / "r2.ppm")));
  PictureLoader loader;
  loader.reduced = 1;
  loader.wanted_width = 16;  // a quarter each way is just enough
  loader.wanted_height = 11;
  ASSERT_TRUE(loader.LoadFile(dir / "rgb.jp2")) << loader.info.message;
  EXPECT_EQ(loader.info.width, 64);  // the stored size stays the file's
  const Image* im = &loader.info.frames[0];
  Raster reference;
  ASSERT_TRUE(test::ReadNetpbm(dir / "r2.ppm", &reference));
  ASSERT_EQ(im->width, reference.width);
  ASSERT_EQ(im->height, reference.height);
  EXPECT_EQ(im->width, 16);
  for (int y = 0; y < im->height; y++)
    for (int x = 0; x < im->width; x++)
      ASSERT_EQ(GetPixel(im, x, im->height - 1 - y) & 0xFFFFFF,
                reference.At(x, y, 0) << 16 | reference.At(x, y, 1) << 8 | reference.At(x, y, 2));
}

// PSNR in dB of two pictures of equal size.
double Psnr(const Raster& a, const Raster& b) {
  double sum = 0;
  for (size_t i = 0; i < a.samples.size(); i++) {
    const double d = double(a.samples[i]) - double(b.samples[i]);
    sum += d * d;
  }
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (sum / double(a.samples.size())));
}

// The program's pixel cap (glanc --max-pixels) reaches the plug-in's decoder, which refuses a
// larger picture before decoding it and says so; a reduced decode counts the pixels it makes.
TEST_F(Jpeg2000, PicturesOverTheProgramsPixelCapAreRefused) {
  ASSERT_TRUE(
      RunTool("opj_compress -i " + Quote(dir / "rgb.ppm") + " -o " + Quote(dir / "rgb.jp2")));
  const std::string in = dir / "rgb.jp2";
  struct Case {
    const char* cap;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"3072", 0, ""},  // 64 x 48 exactly
      {"3071", 1,
       "glanc convert: " + in + ": Picture of 64x48 is larger than the limit of 3071 pixels\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    const std::string out = dir / (std::string("out") + c.cap + ".ppm");
    const test::CommandResult r =
        RunGlanc(std::string("--max-pixels ") + c.cap + " convert " + Quote(in) + " " + Quote(out));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(std::filesystem::exists(out), c.status == 0);
  }

  SetPixelCap(1000);
  PictureLoader loader;
  EXPECT_FALSE(loader.LoadFile(in));
  EXPECT_EQ(std::string(loader.info.message),
            "Picture of 64x48 is larger than the limit of 1000 pixels");
  loader.reduced = 1;  // a quarter each way: 16 x 12
  loader.wanted_width = 16;
  loader.wanted_height = 12;
  EXPECT_TRUE(loader.LoadFile(in)) << loader.info.message;
  SetPixelCap(0);
}

TEST_F(Jpeg2000, WrittenFilesDecodeInOpjDecompress) {
  ASSERT_TRUE(RunTool(std::string(test::kMagick) + " " + Quote(dir / "rgb.ppm") +
                      " -colorspace gray " + Quote(dir / "gray.pgm")));
  struct Case {
    const char* source;
    const char* out;
    const char* settings;  // ratio, quality
    double minPsnr;        // 99: identical
  };
  const Case cases[] = {
      {"rgb.ppm", "lossless.jp2", "", 99},
      {"gray.pgm", "gray.j2k", "1", 99},
      {"rgb.ppm", "ratio.jp2", "10", 28},
      {"rgb.ppm", "quality.j2k", "0,40", 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const std::string source = dir / c.source;
    const std::string out = dir / c.out;
    test::CommandResult r = RunGlanc("convert --settings " + Quote(std::string(c.settings) + ",") +
                                     " " + Quote(source) + " " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string back = out + (std::string(c.source).ends_with(".pgm") ? ".pgm" : ".ppm");
    ASSERT_TRUE(RunTool("opj_decompress -i " + Quote(out) + " -o " + Quote(back)));
    Raster a, b;
    ASSERT_TRUE(test::ReadNetpbm(source, &a));
    ASSERT_TRUE(test::ReadNetpbm(back, &b));
    ASSERT_EQ(a.samples.size(), b.samples.size());
    if (c.minPsnr >= 99)
      EXPECT_EQ(a.samples, b.samples);
    else
      EXPECT_GE(Psnr(a, b), c.minPsnr);
  }
  // The lossy files are smaller than the lossless one.
  EXPECT_LT(test::ReadBytes(dir / "ratio.jp2").size(),
            test::ReadBytes(dir / "lossless.jp2").size());
}

TEST_F(Jpeg2000, DamagedStreamsFailWithOpenJpegsMessage) {
  ASSERT_TRUE(
      RunTool("opj_compress -i " + Quote(dir / "rgb.ppm") + " -o " + Quote(dir / "rgb.j2k")));
  const std::vector<uint8_t> whole = test::ReadBytes(dir / "rgb.j2k");
  ASSERT_GT(whole.size(), 200u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> badSize = whole;
  badSize[8] = badSize[9] = badSize[10] = badSize[11] = 0;  // SIZ: zero width
  std::vector<uint8_t> jp2Head = {0,    0,    0,    12,   'j', 'P', ' ', ' ',
                                  '\r', '\n', 0x87, '\n', 0,   0,   0,   99};
  const Case cases[] = {
      {"header cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 30)},
      {"zero size", badSize},
      {"jp2 signature only", jp2Head},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureLoader loader;
    EXPECT_FALSE(loader.LoadMemory(c.bytes.data(), c.bytes.size()));
    EXPECT_NE(std::string(loader.info.message), "");
    EXPECT_NE(std::string(loader.info.message), "Unrecognized format");
  }
  // Data cut short: OpenJPEG decodes what it has, or fails with its message.
  PictureLoader loader;
  const std::vector<uint8_t> half(whole.begin(), whole.begin() + long(whole.size() / 2));
  if (!loader.LoadMemory(half.data(), half.size())) {
    EXPECT_NE(std::string(loader.info.message), "Unrecognized format");
  }
}

}  // namespace
}  // namespace glanc
