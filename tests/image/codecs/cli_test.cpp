// glanc info and glanc convert on these formats, run as the user runs them.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

TEST(GlancInfo, NamesTheReaderSizeAndStoredDepth) {
  const std::pair<const char*, const char*> files[] = {
      {"pnm_p6_16bit.ppm", "PPM\t37x23\t48"}, {"pnm_p1.pbm", "PPM\t37x23\t1"},
      {"wbmp_wide.wbmp", "WBMP\t200x3\t1"},   {"psd_cmyk_rle.psd", "PSD\t37x23\t32"},
      {"ras_std_map8.ras", "RAS\t37x23\t8"},  {"sgi_im_rgba_rle.sgi", "RGB\t37x23\t32"},
      {"ilbm_5planes.iff", "ILBM\t37x23\t5"},
  };
  std::string args, expected;
  for (auto [name, line] : files) {
    args += " " + Quote(Fixture(name));
    expected += Fixture(name) + "\t" + line + "\n";
  }
  CommandResult r = RunGlanc("info" + args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
}

// Each writer chosen by the output's extension; the file is read back by the reader of its
// format (the X11 formats have none).
TEST(GlancConvert, WritesEveryFormatByExtension) {
  TempFolder tmp;
  const std::string in = Fixture("pnm_p6.ppm");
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
    CommandResult r = RunGlanc("convert " + Quote(in) + " " + Quote((tmp / name)));
    ASSERT_EQ(r.status, 0) << name << ": " << r.out;
    r = RunGlanc("info " + Quote((tmp / name)));
    EXPECT_EQ(r.out, (tmp / name) + "\t" + line + "\n");
  }
}

TEST(GlancConvert, FirstOptionPicksRawOrPlainSamples) {
  TempFolder tmp;
  const std::string in = Fixture("pnm_p5.pgm");
  ASSERT_EQ(RunGlanc("convert --settings 1 " + Quote(in) + " " + Quote(tmp / "raw.pgm")).status, 0);
  ASSERT_EQ(RunGlanc("convert --settings 0 " + Quote(in) + " " + Quote(tmp / "plain.pgm")).status,
            0);
  // No settings: the option page's default, raw samples.
  ASSERT_EQ(RunGlanc("convert " + Quote(in) + " " + Quote(tmp / "default.pgm")).status, 0);
  EXPECT_EQ(ReadAll(tmp / "raw.pgm").substr(0, 2), "P5");
  EXPECT_EQ(ReadAll(tmp / "plain.pgm").substr(0, 2), "P2");
  EXPECT_EQ(ReadAll(tmp / "default.pgm").substr(0, 2), "P5");
  // Both hold the same samples as the source.
  for (const char* name : {"raw.pgm", "plain.pgm"}) {
    PictureLoader a, b;
    ASSERT_TRUE(LoadAs(in, "PPM", &a));
    ASSERT_TRUE(LoadAs((tmp / name), "PPM", &b));
    EXPECT_TRUE(SamePixels(OursRgba(&a.info.frames[0]), OursRgba(&b.info.frames[0]), false));
  }
}

TEST(GlancConvert, WriterMessagesReachTheUser) {
  TempFolder tmp;
  CommandResult r =
      RunGlanc("convert " + Quote(Fixture("wbmp_wide.wbmp")) + " " + Quote(tmp / "big.wbmp"));
  EXPECT_EQ(r.status, 0) << r.out;  // 200 pixels: within the limit
  Image im;
  InitImage(&im);
  ASSERT_TRUE(CreateImage(&im, 256, 1, 1));
  ASSERT_EQ(SaveWith(&im, "PBM", tmp / "wide.pbm", "1"), "");
  FreeImage(&im);
  r = RunGlanc("convert " + Quote(tmp / "wide.pbm") + " " + Quote(tmp / "wide.wbmp"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "glanc convert: " + (tmp / "wide.wbmp") + ": WBMP is limited to 255x255 B/W image\n");
}

// A file cut short is not taken for a whole picture: convert refuses it and writes nothing,
// unless told to write what was read; either way stderr says what is missing.
TEST(GlancConvert, ACutShortFileIsWrittenOnlyWhenAllowed) {
  TempFolder tmp;
  const std::string cut = tmp / "cut.ppm";
  {
    std::FILE* in = std::fopen(Fixture("pnm_p6.ppm").c_str(), "rb");
    std::FILE* out = std::fopen(cut.c_str(), "wb");
    ASSERT_TRUE(in && out);
    std::array<char, 1000> head;
    size_t n = std::fread(head.data(), 1, head.size(), in);
    ASSERT_EQ(n, head.size());
    std::fwrite(head.data(), 1, n, out);
    std::fclose(in);
    std::fclose(out);
  }
  const std::string png = tmp / "out.png";
  CommandResult refused = RunGlanc("convert " + Quote(cut) + " " + Quote(png));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "glanc convert: " + cut +
                             ": The file ends before the picture does (--allow-truncated writes "
                             "what was read)\n");
  EXPECT_FALSE(std::filesystem::exists(png));

  CommandResult allowed = RunGlanc("convert --allow-truncated " + Quote(cut) + " " + Quote(png));
  EXPECT_EQ(allowed.status, 0);
  EXPECT_EQ(allowed.out,
            "glanc convert: " + cut + ": warning: The file ends before the picture does\n");
  CommandResult info = RunGlanc("info " + Quote(png));
  EXPECT_EQ(info.out, png + "\tPNG\t37x23\t24\n");
}

}  // namespace
}  // namespace glanc::codec_test
