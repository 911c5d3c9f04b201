// glanc info and glanc convert, run as the user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

#include "image/image_test_util.h"
#include "image/picture_loader.h"

namespace glanc {
namespace {

// Runs the installed glanc binary through a shell and checks what a user would see: the exit code
// and the exact text printed. Each test builds a command line with Q around its paths, passes it
// to Glanc, and compares the returned status and output with literals. The convert test also reads
// the written files back, both as bytes and through PictureLoader, against a PPM of the same
// picture. Output goes into a temporary folder, so the fixtures are only read.
struct Result {
  int status = -1;
  std::string out;
};

// Runs glanc with arguments (already quoted); standard error joins standard output.
Result Glanc(const std::string& args) {
  std::string cmd = std::string(GLANC_BINARY_DIR) + "/glanc " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // pclose gives a wait status, not an exit code. If the shell is ended by a signal there is no
  // code to extract, and -1 matches no status the tests expect.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Single quotes stop the shell from expanding anything in a path, so the path must not contain a
// single quote itself.
std::string Q(const std::string& s) {
  return "'" + s + "'";
}

TEST(GlancInfo, OneLinePerFileAndStatusOneOnAnyError) {
  test::TempFolder dir;
  // This file exists but no reader claims its bytes, which gives a different error from the
  // missing file below.
  test::WriteBytes(dir / "junk.bmp", std::vector<uint8_t>(64, 'x'));
  const std::string good = test::Fixture("bmp/rle8.bmp");
  const std::string os2 = test::Fixture("bmp/os2_4.bmp");
  Result r = Glanc("info " + Q(good) + " " + Q(os2));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, good + "\tBMP\t37x23\t8\n" + os2 + "\tBMP\t37x23\t4\n");
  r = Glanc("info " + Q(good) + " " + Q(dir / "junk.bmp") + " " + Q(dir / "missing.bmp"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, good + "\tBMP\t37x23\t8\n" + (dir / "junk.bmp") +
                       "\terror\tUnrecognized format\n" + (dir / "missing.bmp") +
                       "\terror\tNo such file or directory\n");
}

TEST(GlancConvert, ByExtensionByTypeAndItsErrors) {
  test::TempFolder dir;
  const std::string in = test::Fixture("bmp/topdown24.bmp");
  // The upper-case extension must still find the BMP encoder, and a successful run prints nothing.
  Result r = Glanc("convert " + Q(in) + " " + Q(dir / "out.BMP"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  r = Glanc("convert --type bmp --settings 1,2,3 " + Q(in) + " " + Q(dir / "out.picture"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(test::ReadBytes(dir / "out.BMP"), test::ReadBytes(dir / "out.picture"));

  // The written file is the picture, bottom-up now.
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(dir / "out.BMP"));
  test::Ppm ppm;
  ASSERT_TRUE(test::ReadPpm(test::Fixture("bmp/topdown24.ppm"), &ppm));
  // Row 0 of a frame is the bottom one and row 0 of the PPM is the top one, so with 23 rows y
  // pairs with 22 - y.
  for (int32_t y = 0; y < 23; y++)
    for (int32_t x = 0; x < 37; x++)
      ASSERT_EQ(GetPixel(&loader.info.frames[0], x, 22 - y), ppm.at(x, y));

  // Converting a file onto itself reads it whole first.
  r = Glanc("convert " + Q(dir / "out.BMP") + " " + Q(dir / "out.BMP"));
  EXPECT_EQ(r.status, 0) << r.out;

  // Serves twice: as a target that a failed conversion must not touch, and as an input that no
  // reader accepts.
  test::WriteBytes(dir / "old.bmp", {'o', 'l', 'd'});
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {Q(in) + " " + Q(dir / "out.nope"),
       "glanc convert: " + (dir / "out.nope") + ": No encoder for this file name's extension\n"},
      {"--type XYZ " + Q(in) + " " + Q(dir / "old.bmp"),
       "glanc convert: " + (dir / "old.bmp") + ": Encoder not found\n"},
      {Q(dir / "old.bmp") + " " + Q(dir / "x.bmp"),
       "glanc convert: " + (dir / "old.bmp") + ": Unrecognized format\n"},
      {Q(in) + " " + Q(dir / "no/folder/x.bmp"),
       "glanc convert: " + (dir / "no/folder/x.bmp") + ": Cannot write to file!\n"},
      {Q(in), "usage: glanc convert"},  // the usage text; its option list grows
      {"--bogus " + Q(in) + " x.bmp", "glanc convert: unknown option '--bogus'\n"},
  };
  for (const Case& c : cases) {
    r = Glanc("convert " + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    if (c.message.starts_with("usage:")) {
      EXPECT_TRUE(r.out.starts_with(c.message)) << r.out;
    } else {
      EXPECT_EQ(r.out, c.message) << c.args;
    }
  }
  // The unknown encoder type must be refused before the target is opened for writing, or these
  // three bytes would be gone.
  EXPECT_EQ(test::ReadBytes(dir / "old.bmp"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace glanc
