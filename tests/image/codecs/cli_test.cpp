// glanc info and glanc convert on these formats, run as the user runs them.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/path.h"
#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

TEST(GlancInfo, NamesTheReaderSizeAndStoredDepth) {
  const std::pair<const char*, const char*> files[] = {
      {"pnm_p6_16bit.ppm", "PPM\t37x23\t48"}, {"pnm_p1.pbm", "PPM\t37x23\t1"},
      {"wbmp_wide.wbmp", "WBMP\t200x3\t1"},   {"psd_cmyk_rle.psd", "PSD\t37x23\t24"},
      {"ras_std_map8.ras", "RAS\t37x23\t8"},  {"sgi_im_rgba_rle.sgi", "RGB\t37x23\t24"},
      {"ilbm_5planes.iff", "ILBM\t37x23\t8"},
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

// Every reader that meets the end of its file early says so, and convert then writes nothing
// (exit 1); with --allow-truncated what was read is written. Fixtures of each format cut to
// 30 %, and bare headers that claim 8192x8192 pictures (what is
// allowed of them is not written: it is 200 MB of gray).
TEST(GlancConvert, EveryFormatCutShortIsRefused) {
  TempFolder tmp;
  auto write = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  auto cut = [&](const std::string& fixture) {
    std::ifstream in(Fixture(fixture), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() * 3 / 10);
    const std::string path = tmp / ("cut_" + std::string(NamePart(fixture)));
    write(path, bytes);
    return path;
  };
  auto bytes_of = [&](const std::string& name, const std::string& head) {
    const std::string path = tmp / name;
    write(path, head + std::string(80, '\0'));
    return path;
  };
  auto le16 = [](uint32_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  auto le32 = [&](uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
  const std::string bmp_head = "BM" + le32(54 + 8192u * 8192 * 3) + le32(0) + le32(54) + le32(40) +
                               le32(8192) + le32(8192) + le16(1) + le16(24) + le32(0) + le32(0) +
                               le32(2835) + le32(2835) + le32(0) + le32(0);
  const std::string tga_head =
      std::string{0, 0, 2} + std::string(9, '\0') + le16(8192) + le16(8192) + std::string{24, 0x20};
  struct Case {
    std::string path;
    bool keeps_rows;  // a picture was read in part; false: nothing usable was read
    bool write_allowed = true;
  };
  const Case cases[] = {
      {cut("bmp/bmp24.bmp"), true},
      {cut("bmp/rle8.bmp"), true},
      {cut("ico/ico_frames_png.ico"), true},
      {cut("pnm/pnm_p3.ppm"), true},
      {cut("pnm/pnm_p1.pbm"), true},
      {cut("ras/ras_im_24.ras"), true},
      {cut("sgi/sgi_im_rgb_rle.sgi"), true},
      {cut("sgi/sgi_im_rgb_verbatim.sgi"), true},
      {cut("tga/tga_24_bottom.tga"), true},
      {cut("pcx/pcx_24.pcx"), true},
      {cut("ilbm/ilbm_24planes.iff"), true},
      {cut("gif/interlaced.gif"), false},
      {cut("wbmp/wbmp_netpbm.wbmp"), true},
      {bytes_of("huge.bmp", bmp_head), true, false},
      {bytes_of("huge.tga", tga_head), true, false},
      {bytes_of("huge.ppm", "P6\n8192 8192\n255\n"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string out = tmp / "out.bmp";
    CommandResult refused = RunGlanc("convert " + Quote(c.path) + " " + Quote(out));
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.starts_with("glanc convert: " + c.path + ": ")) << refused.out;
    EXPECT_FALSE(std::filesystem::exists(out));
    if (!c.keeps_rows) continue;
    EXPECT_NE(refused.out.find("(--allow-truncated writes what was read)"), std::string::npos)
        << refused.out;
    if (!c.write_allowed) continue;
    CommandResult allowed =
        RunGlanc("convert --allow-truncated " + Quote(c.path) + " " + Quote(out));
    EXPECT_EQ(allowed.status, 0) << allowed.out;
    EXPECT_TRUE(allowed.out.starts_with("glanc convert: " + c.path + ": warning: ")) << allowed.out;
    std::filesystem::remove(out);
  }
}

}  // namespace
}  // namespace glanc::codec_test
