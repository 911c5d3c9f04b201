/*
 * Runs the convert command as a separate process on a sample picture and checks the exit status
 * and the file it writes. Accepted options are judged by the size and depth of the output, and one
 * chain is compared pixel for pixel with the same transforms applied in-process. Refused options
 * must give status 1 and leave no output file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "image/picture_loader.h"
#include "process/edit/edit_test_util.h"
#include "process/transforms.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

const std::string kRose = std::string(GLANC_TEST_DATA) + "/process/rose.bmp";

// Standard error is thrown away, so these tests judge the status and the output file, not the
// wording of messages.
int RunConvert(const std::string& args) {
  return test::RunStatus(test::Glanc() + " convert " + args + " 2>/dev/null");
}

TEST(ConvertEdit, OptionsRunInTheOrderGiven) {
  test::TempFolder dir("convert-edit");
  PictureLoader rose;
  ASSERT_TRUE(rose.LoadFile(kRose));
  // Expected sizes are taken from the sample itself; a quarter turn swaps its width and height.
  const Image& in = rose.info.frames[0];
  struct Case {
    const char* ops;
    int width, height, bpp;
  } cases[] = {
      {"--negative", in.width, in.height, 24},
      {"--gray", in.width, in.height, 8},
      {"--rotate-left", in.height, in.width, 24},
      {"--rotate-right --flip-h --flip-v", in.height, in.width, 24},
      {"--swap gbr", in.width, in.height, 24},
      {"--adjust 10,20,150,0,-10,5", in.width, in.height, 24},
      {"--blur 2.5", in.width, in.height, 24},
      {"--sharpen 1", in.width, in.height, 24},
      {"--edges canny", in.width, in.height, 1},
      {"--edges laplace", in.width, in.height, 8},
      {"--edges sobel", in.width, in.height, 8},
      {"--colors 16 --increase-bpp", in.width, in.height, 8},
      {"--increase-bpp", in.width, in.height, 24},  // already 24: unchanged
      {"--rotate-left --resample 20x10,point", 20, 10, 24},
      {"--resample 20x10,point --rotate-left", 10, 20, 24},
      {"--dither floyd --gray --increase-bpp", in.width, in.height, 24},
  };
  for (const Case& c : cases) {
    const std::string out = dir / "out.bmp";
    // Stops at the first failed run, since there would be no output to load and inspect.
    ASSERT_EQ(RunConvert(std::string(c.ops) + " " + kRose + " " + out), 0) << c.ops;
    PictureLoader loader;
    ASSERT_TRUE(loader.LoadFile(out)) << c.ops;
    EXPECT_EQ(loader.info.frames[0].width, c.width) << c.ops;
    EXPECT_EQ(loader.info.frames[0].height, c.height) << c.ops;
    EXPECT_EQ(loader.info.frames[0].bpp, c.bpp) << c.ops;
    std::remove(out.c_str());  // the next case writes the same name
  }
}

TEST(ConvertEdit, TheSameTransformAsTheMenu) {
  test::TempFolder dir("convert-edit");
  PictureLoader rose;
  ASSERT_TRUE(rose.LoadFile(kRose));
  const std::string out = dir / "swap.bmp";
  ASSERT_EQ(RunConvert("--swap brg --rotate-right " + kRose + " " + out), 0);
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(out));
  // Transforms the loaded source in place, in the same order as the options above: channels first,
  // then the turn.
  ApplyTransform(kCmdRgbToBrg, &rose.info.frames[0]);
  ApplyTransform(kCmdRotateRight, &rose.info.frames[0]);
  EXPECT_TRUE(test::SameBlock(&loader.info.frames[0], &rose.info.frames[0]));
}

TEST(ConvertEdit, BadValuesAreRefused) {
  test::TempFolder dir("convert-edit");
  // Covers unknown names, missing values, too few numbers, text that is no number and values out
  // of range. The bare "--swap" and "--edges" are followed directly by the input path on the
  // command line.
  const char* bad[] = {"--swap rgb",     "--swap",          "--adjust 1,2",
                       "--adjust 0,0,0", "--adjust 1,2,x",  "--adjust 300,0,100",
                       "--blur 0",       "--blur 10.5",     "--sharpen -1",
                       "--blur nan",     "--edges roberts", "--edges"};
  const std::string out = dir / "bad.bmp";
  for (const char* ops : bad) {
    EXPECT_EQ(RunConvert(std::string(ops) + " " + kRose + " " + out), 1) << ops;
    // The cases share one output name, which works because none of them may create it: a file left
    // by one would make the following checks fail as well.
    EXPECT_NE(access(out.c_str(), F_OK), 0) << ops;
  }
}

}  // namespace
}  // namespace glanc
