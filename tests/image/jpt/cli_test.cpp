// glanc info and glanc convert on JPEG, PNG and TIFF files, with the option strings of the
// JPEG and PNG writers given on the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "image/jpt/peer.h"

namespace glanc::jpt {
namespace {

#define NEED_TOOL(name) \
  if (!test::HaveTool(name)) GTEST_SKIP() << name << " is not installed"

// Runs glanc; standard error joins standard output.
int Glanc(const std::string& args, std::string* out) {
  const std::string cmd = std::string(GLANC_BINARY_DIR) + "/glanc " + args + " 2>&1";
  out->clear();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out->append(buf.data(), n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    std::string out;
    EXPECT_EQ(Glanc("info " + Quote(Fixture(c.file)), &out), 0);
    EXPECT_EQ(out, Fixture(c.file) + "\t" + c.line + "\n");
  }
}

TEST(JptCli, ConvertCarriesTheOptionStrings) {
  NEED_TOOL("djpeg");
  NEED_TOOL("pngtopam");
  test::TempFolder dir;
  std::string out;
  // JPEG quality 40, in gray: one component, and smaller than at quality 90 in colour.
  const std::string source = Fixture("tiff/rgb_lzw.tif");
  ASSERT_EQ(Glanc("convert --settings 40,1 " + Quote(source) + " " + Quote(dir / "g.jpg"), &out), 0)
      << out;
  ASSERT_EQ(Glanc("convert --settings 90,0 " + Quote(source) + " " + Quote(dir / "c.jpg"), &out), 0)
      << out;
  Raster gray;
  ASSERT_TRUE(RunTool("djpeg -pnm -outfile " + Quote(dir / "g.pnm") + " " + Quote(dir / "g.jpg")));
  ASSERT_TRUE(ReadNetpbm(dir / "g.pnm", &gray));
  EXPECT_EQ(gray.channels, 1);
  EXPECT_LT(std::filesystem::file_size(dir / "g.jpg"), std::filesystem::file_size(dir / "c.jpg"));

  // JPEG to PNG, manual Up filter: the pixels djpeg decodes, in a PNG pngtopam reads.
  const std::string jpeg = Fixture("jpeg/rgb444.jpg");
  ASSERT_EQ(Glanc("convert --settings 9,1,4 " + Quote(jpeg) + " " + Quote(dir / "o.png"), &out), 0)
      << out;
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
  EXPECT_EQ(Glanc("convert " + Quote(dir / "cut.png") + " " + Quote(dir / "x.png"), &out), 1);
  EXPECT_EQ(out, "glanc convert: " + (dir / "cut.png") + ": Read Error\n");
}

}  // namespace
}  // namespace glanc::jpt
