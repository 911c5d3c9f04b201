/*
 * Runs the built glanc program's convert command through the shell, then judges it by its exit
 * code and by the picture it wrote, loaded back with PictureLoader. Size and bit depth together
 * show which operations ran and in which order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "image/picture_loader.h"

namespace glanc {
namespace {

const std::string kRose = std::string(GLANC_TEST_DATA) + "/process/rose.bmp";

// The process id keeps test runs that go on at the same time from sharing output files.
std::string Temp(const char* name) {
  return ::testing::TempDir() + "/glanc_convert_ops_" + std::to_string(getpid()) + "_" + name;
}

int RunConvert(const std::string& args) {
  std::string cmd = std::string(GLANC_BINARY_DIR) + "/glanc convert " + args + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  // -1 matches neither the 0 nor the 1 the tests expect, so an abnormal end fails both kinds of
  // test.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConvertOps, OperationsRunInTheOrderGiven) {
  // Depth reveals the order: a 20x20 resample followed by a dither ends at 1 bit, while a dither
  // followed by the resample ends at 8. Cases without a resample keep the source size, 70x46.
  struct Case {
    const char* ops;
    const char* out;
    int width, height, bpp;
  } cases[] = {
      {"--resample 140x92,lanczos", "a.bmp", 140, 92, 24},
      {"--resample 35x23", "b.bmp", 35, 23, 24},  // sinc by default
      {"--colors 16", "c.bmp", 70, 46, 4},
      {"--colors 256,neural --threads 2", "d.bmp", 70, 46, 8},
      {"--colors 2,octree,diffuse", "e.bmp", 70, 46, 1},
      {"--dither ordered", "f.bmp", 70, 46, 1},
      // A 1-bit picture resampled is gray: 8 bits.
      {"--dither ostromoukhov --resample 20x20,triangle", "g.bmp", 20, 20, 8},
      {"--resample 20x20,triangle --dither average", "h.bmp", 20, 20, 1},
      {"--colors 16 --resample 10x10,point", "i.bmp", 10, 10, 24},
      {"--resample 100x40", "j.gif", 100, 40, 8},  // the GIF writer reduces true colour
  };
  for (const Case& c : cases) {
    const std::string out = Temp(c.out);
    ASSERT_EQ(RunConvert(std::string(c.ops) + " " + kRose + " " + out), 0) << c.ops;
    PictureLoader loader;
    ASSERT_TRUE(loader.LoadFile(out)) << c.ops;
    EXPECT_EQ(loader.info.frames[0].width, c.width) << c.ops;
    EXPECT_EQ(loader.info.frames[0].height, c.height) << c.ops;
    EXPECT_EQ(loader.info.frames[0].bpp, c.bpp) << c.ops;
    std::remove(out.c_str());
  }
}

TEST(ConvertOps, BadValuesAreRefused) {
  const char* bad[] = {"--resample 0x10",     "--resample 10",     "--resample 10x10,nope",
                       "--resample 100001x5", "--colors 8",        "--colors 16,median",
                       "--colors 2,wu,more",  "--dither halftone", "--threads 0",
                       "--threads x",         "--resample"};
  const std::string out = Temp("bad.bmp");
  // Exit code 1 tells a refusal from a crash. The cases share one output path, so a file left by
  // one would also fail those after it.
  for (const char* ops : bad) {
    EXPECT_EQ(RunConvert(std::string(ops) + " " + kRose + " " + out), 1) << ops;
    EXPECT_NE(access(out.c_str(), F_OK), 0) << ops;
  }
}

}  // namespace
}  // namespace glanc
