// glanc info and glanc convert on JPEG, PNG and TIFF files, with the option strings of the
// JPEG and PNG writers given on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image/codecs/picture_compare.h"

namespace glanc::codec_test {
namespace {

#define NEED_TOOL(name) \
  if (!test::HaveTool(name)) GTEST_SKIP() << name << " is not installed"

TEST(JptCli, InfoNamesTheReaderAndTheStoredSize) {
  struct Case {
    const char* file;
    const char* line;  // after the path and a tab
  };
  const Case cases[] = {
      {"jpeg/cmyk.jpg", "JPG\t41x29\t32"},      {"jpeg/gray.jpg", "JPG\t41x29\t8"},
      {"png/gray2.png", "PNG\t41x29\t2"},       {"png/rgba16.png", "PNG\t41x29\t24"},
      {"tiff/palette4.tif", "TIF\t41x29\t4"},   {"tiff/rgb_o6.tif", "TIF\t29x41\t24"},
      {"tiff/multipage.tif", "TIF\t41x29\t24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CommandResult info = RunGlanc("info " + Quote(Fixture(c.file)));
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out, Fixture(c.file) + "\t" + c.line + "\n");
  }
}

TEST(JptCli, ConvertCarriesTheOptionStrings) {
  NEED_TOOL("djpeg");
  NEED_TOOL("pngtopam");
  test::TempFolder dir;
  CommandResult run;
  // JPEG quality 40, in gray: one component, and smaller than at quality 90 in colour.
  const std::string source = Fixture("tiff/rgb_lzw.tif");
  run = RunGlanc("convert --settings 40,1 " + Quote(source) + " " + Quote(dir / "g.jpg"));
  ASSERT_EQ(run.status, 0) << run.out;
  run = RunGlanc("convert --settings 90,0 " + Quote(source) + " " + Quote(dir / "c.jpg"));
  ASSERT_EQ(run.status, 0) << run.out;
  Raster gray;
  ASSERT_TRUE(RunTool("djpeg -pnm -outfile " + Quote(dir / "g.pnm") + " " + Quote(dir / "g.jpg")));
  ASSERT_TRUE(ReadNetpbm(dir / "g.pnm", &gray));
  EXPECT_EQ(gray.channels, 1);
  EXPECT_LT(std::filesystem::file_size(dir / "g.jpg"), std::filesystem::file_size(dir / "c.jpg"));

  // JPEG to PNG, manual Up filter: the pixels djpeg decodes, in a PNG pngtopam reads.
  const std::string jpeg = Fixture("jpeg/rgb444.jpg");
  run = RunGlanc("convert --settings 9,1,4 " + Quote(jpeg) + " " + Quote(dir / "o.png"));
  ASSERT_EQ(run.status, 0) << run.out;
  Raster decoded, written;
  ASSERT_TRUE(RunTool("djpeg -pnm -outfile " + Quote(dir / "d.pnm") + " " + Quote(jpeg)));
  ASSERT_TRUE(ReadNetpbm(dir / "d.pnm", &decoded));
  ASSERT_TRUE(RunTool("pngtopam " + Quote(dir / "o.png") + " >" + Quote(dir / "o.pam")));
  ASSERT_TRUE(ReadNetpbm(dir / "o.pam", &written));
  EXPECT_EQ(decoded.samples, written.samples);

  // A damaged file: the reader's message on one line.
  std::vector<uint8_t> cut = test::ReadBytes(Fixture("png/rgb8.png"));
  cut.resize(cut.size() / 2);
  test::WriteBytes(dir / "cut.png", cut);
  run = RunGlanc("convert " + Quote(dir / "cut.png") + " " + Quote(dir / "x.png"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "glanc convert: " + (dir / "cut.png") + ": Read Error\n");
}

}  // namespace
}  // namespace glanc::codec_test
