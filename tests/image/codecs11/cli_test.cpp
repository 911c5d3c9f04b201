// glanc info and glanc convert on these formats, run as the user runs them.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "codecs11_util.h"

namespace glanc::codecs11 {
namespace {

// Drives the glanc command line over the formats of this folder and compares its exit code and
// printed text. Glanc collects both output streams of one run; the info test checks the lines for
// stored files, and the convert tests feed written files back into info or into PictureLoader.
// Each convert test writes into its own temporary folder. One test builds a picture directly with
// the library, to reach a size that the WBMP writer refuses.
struct Result {
  int status = -1;
  std::string out;
};

Result Glanc(const std::string& args) {
  std::string cmd = std::string(GLANC_BINARY_DIR) + "/glanc " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  // A pipe that cannot be opened leaves status -1 and no output, which fails the status checks
  // below.
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  // Without a normal exit there is no exit code to take, and -1 cannot be mistaken for glanc's 0
  // or 1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(GlancInfo, NamesTheReaderSizeAndStoredDepth) {
  // The last column is the depth in the file, not in memory: three 16-bit samples give 48, and
  // five ILBM planes give 5 although they load as 8 bits. SGI files are reported under the name
  // RGB.
  const std::pair<const char*, const char*> files[] = {
      {"pnm_p6_16bit.ppm", "PPM\t37x23\t48"}, {"pnm_p1.pbm", "PPM\t37x23\t1"},
      {"wbmp_wide.wbmp", "WBMP\t200x3\t1"},   {"psd_cmyk_rle.psd", "PSD\t37x23\t32"},
      {"ras_std_map8.ras", "RAS\t37x23\t8"},  {"sgi_im_rgba_rle.sgi", "RGB\t37x23\t32"},
      {"ilbm_5planes.iff", "ILBM\t37x23\t5"},
  };
  std::string args, expected;
  for (auto [name, line] : files) {
    // Each name brings its own leading space, so the list can follow "info" directly. One run
    // handles them all, and its lines must come in argument order.
    args += " " + Quote(Fixture(name));
    expected += Fixture(name) + "\t" + line + "\n";
  }
  Result r = Glanc("info" + args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
}

// Each writer chosen by the output's extension; the file is read back by the reader of its
// format (the X11 formats have none).
TEST(GlancConvert, WritesEveryFormatByExtension) {
  TempFolder tmp;
  const std::string in = Fixture("pnm_p6.ppm");
  // The source is a 24-bit picture, so the smaller depths show which writers reduce it: to 1 bit
  // for .pbm and .wbmp, to 8 for .pgm and .iff.
  const std::pair<const char*, const char*> outputs[] = {
      {"out.pbm", "PPM\t37x23\t1"},
      {"out.pgm", "PPM\t37x23\t8"},
      {"out.ppm", "PPM\t37x23\t24"},
      {"out.wbmp", "WBMP\t37x23\t1"},
      {"out.ras", "RAS\t37x23\t24"},
      {"out.sgi", "RGB\t37x23\t24"},
      {"out.iff", "ILBM\t37x23\t8"},
      {"out.xbm", "error\tUnrecognized format"},
      {"out.xpm", "error\tUnrecognized format"},
  };
  for (auto [name, line] : outputs) {
    Result r = Glanc("convert " + Quote(in) + " " + Quote(tmp.File(name)));
    ASSERT_EQ(r.status, 0) << name << ": " << r.out;
    r = Glanc("info " + Quote(tmp.File(name)));
    // Only the text is compared here, because info is meant to report an error for .xbm and .xpm,
    // and its status then differs from the other rows.
    EXPECT_EQ(r.out, tmp.File(name) + "\t" + line + "\n");
  }
}

TEST(GlancConvert, FirstOptionPicksRawOrPlainSamples) {
  TempFolder tmp;
  const std::string in = Fixture("pnm_p5.pgm");
  ASSERT_EQ(Glanc("convert --settings 1 " + Quote(in) + " " + Quote(tmp.File("raw.pgm"))).status,
            0);
  ASSERT_EQ(Glanc("convert --settings 0 " + Quote(in) + " " + Quote(tmp.File("plain.pgm"))).status,
            0);
  // No settings: the option page's default, raw samples.
  ASSERT_EQ(Glanc("convert " + Quote(in) + " " + Quote(tmp.File("default.pgm"))).status, 0);
  // The first two bytes tell the variants apart: P5 is a graymap with raw samples, P2 the same
  // with samples as decimal text.
  EXPECT_EQ(ReadAll(tmp.File("raw.pgm")).substr(0, 2), "P5");
  EXPECT_EQ(ReadAll(tmp.File("plain.pgm")).substr(0, 2), "P2");
  EXPECT_EQ(ReadAll(tmp.File("default.pgm")).substr(0, 2), "P5");
  // Both hold the same samples as the source.
  for (const char* name : {"raw.pgm", "plain.pgm"}) {
    PictureLoader a, b;
    ASSERT_TRUE(LoadAs(in, "PPM", &a));
    ASSERT_TRUE(LoadAs(tmp.File(name), "PPM", &b));
    EXPECT_TRUE(SamePixels(OursRgba(&a.info.frames[0]), OursRgba(&b.info.frames[0]), false));
  }
}

TEST(GlancConvert, WriterMessagesReachTheUser) {
  TempFolder tmp;
  Result r =
      Glanc("convert " + Quote(Fixture("wbmp_wide.wbmp")) + " " + Quote(tmp.File("big.wbmp")));
  EXPECT_EQ(r.status, 0) << r.out;  // 200 pixels: within the limit
  Image im;
  InitImage(&im);
  // 256 is the first width past the limit of 255. The picture goes through a PBM file because
  // glanc needs an input file and WBMP cannot be written at this size.
  ASSERT_TRUE(CreateImage(&im, 256, 1, 1));
  ASSERT_EQ(SaveWith(&im, "PBM", tmp.File("wide.pbm"), "1"), "");
  FreeImage(&im);
  r = Glanc("convert " + Quote(tmp.File("wide.pbm")) + " " + Quote(tmp.File("wide.wbmp")));
  EXPECT_EQ(r.status, 1);
  // The message names the output file, since the input was read without trouble and the writer
  // refused.
  EXPECT_EQ(r.out,
            "glanc convert: " + tmp.File("wide.wbmp") + ": WBMP is limited to 255x255 B/W image\n");
}

}  // namespace
}  // namespace glanc::codecs11
