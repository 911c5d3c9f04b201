#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "image/picture_loader.h"
#include "process/operation_registry.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

const std::string kRose = std::string(GLANC_TEST_DATA) + "/process/rose.bmp";

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The exit status; what the command wrote to standard error goes to *messages when asked.
int RunConvert(const std::string& args, std::string* messages = nullptr) {
  const test::CommandResult run = test::RunCommand(
      test::Glanc() + " convert " + args + (messages ? " 2>&1 >/dev/null" : " 2>/dev/null"));
  if (messages) *messages = run.out;
  return run.status;
}

TEST(ConvertOps, OperationsRunInTheOrderGiven) {
  test::TempFolder dir("convert-ops");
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
    const std::string out = dir / c.out;
    ASSERT_EQ(RunConvert(std::string(c.ops) + " " + kRose + " " + out), 0) << c.ops;
    PictureLoader loader;
    ASSERT_TRUE(loader.LoadFile(out)) << c.ops;
    EXPECT_EQ(loader.info.frames[0].width, c.width) << c.ops;
    EXPECT_EQ(loader.info.frames[0].height, c.height) << c.ops;
    EXPECT_EQ(loader.info.frames[0].bpp, c.bpp) << c.ops;
  }
}

TEST(ConvertOps, BadValuesAreRefused) {
  test::TempFolder dir("convert-ops");
  const char* bad[] = {"--resample 0x10",     "--resample 10",     "--resample 10x10,nope",
                       "--resample 100001x5", "--colors 8",        "--colors 16,median",
                       "--colors 2,wu,more",  "--dither halftone", "--threads 0",
                       "--threads x",         "--resample"};
  const std::string out = dir / "bad.bmp";
  for (const char* ops : bad) {
    EXPECT_EQ(RunConvert(std::string(ops) + " " + kRose + " " + out), 1) << ops;
    EXPECT_NE(access(out.c_str(), F_OK), 0) << ops;
  }
}

// Each older option is another spelling of a registry row: run by the row's name with the
// strings the option stands for, the file comes out byte for byte the same.
TEST(ConvertOps, AnAliasAndItsRowNameGiveTheSameFile) {
  test::TempFolder dir("convert-ops");
  struct Case {
    const char* alias;
    const char* named;
  } cases[] = {
      {"--resample 20x10,point", "--op Resample=0,0,20,10"},
      {"--resample 35x23", "--op 'resample=,0,35,23'"},  // sinc, the row's default kernel
      {"--colors 16,octree,diffuse", "--op 'Decrease Bpp=1,1,,4'"},
      {"--colors 256", "--op 'Decrease Bpp'"},
      {"--dither floyd", "--op Dither=1"},
      {"--gray", "--op 'gray scale'"},
      {"--colors 16 --increase-bpp", "--colors 16 --op 'Increase Bpp=8'"},
      {"--adjust 10,20,150,0,-10,5", "--op 'Adjust color=10,20,150,0,-10,5'"},
      {"--blur 2.555", "--op Blur=1,2.55"},  // the radius as the dialog stores it
      {"--sharpen 1", "--op Blur=0,1"},
      {"--edges sobel", "--op 'Edge detector=2'"},
  };
  const std::string a = dir / "alias.bmp", b = dir / "named.bmp";
  for (const Case& c : cases) {
    ASSERT_EQ(RunConvert(std::string(c.alias) + " " + kRose + " " + a), 0) << c.alias;
    ASSERT_EQ(RunConvert(std::string(c.named) + " " + kRose + " " + b), 0) << c.named;
    const std::string bytes = FileBytes(a);
    EXPECT_FALSE(bytes.empty()) << c.alias;
    EXPECT_TRUE(bytes == FileBytes(b)) << c.alias << " / " << c.named;
  }
  // The strings are the row's: a different kernel gives a different picture.
  ASSERT_EQ(RunConvert("--op Resample=1,0,20,10 " + kRose + " " + b), 0);
  ASSERT_EQ(RunConvert("--resample 20x10,point " + kRose + " " + a), 0);
  EXPECT_FALSE(FileBytes(a) == FileBytes(b));
}

// A value the row does not take is refused with the row's own message, whichever spelling
// gave it, and nothing is written.
TEST(ConvertOps, ValuesOutOfARowsRangeGetTheRowsMessage) {
  test::TempFolder dir("convert-ops");
  struct Case {
    const char* ops;
    const char* message;
  } cases[] = {
      {"--op Resample=2,0,0,10", "Invalid width"},
      {"--resample 100001x5", "Invalid width"},
      {"--resample 5xtall", "Invalid height"},
      {"--op Resample=-1", "Invalid resampling filter"},
      {"--op 'Decrease Bpp=0,0,31,8'", "Invalid factor"},  // the neural net's factor
      {"--op 'Decrease Bpp=2,0,10,2'", "Invalid depth"},
      {"--op 'Edge detector=0,1,256'", "Invalid high threshold"},
      {"--op 'Edge detector=0,x'", "Invalid radius"},
      {"--op Blur=2", "Invalid blur mode"},
      {"--blur nan", "Invalid radius"},
      {"--blur 0", "Radius is too small"},
      {"--adjust 300,0,100", "Invalid brightness"},
      {"--op 'Adjust color=1,2,x'", "Invalid brightness, contrast or gamma"},
      {"--colors 16 --op 'Increase Bpp=5'", "Invalid depth"},
  };
  const std::string out = dir / "refused.bmp";
  for (const Case& c : cases) {
    std::string said;
    EXPECT_EQ(RunConvert(std::string(c.ops) + " " + kRose + " " + out, &said), 1) << c.ops;
    EXPECT_NE(said.find(std::string(": ") + c.message + "\n"), std::string::npos)
        << c.ops << ": " << said;
    EXPECT_NE(access(out.c_str(), F_OK), 0) << c.ops;
  }
}

TEST(ConvertOps, AnUnknownOperationNameListsTheKnownOnes) {
  test::TempFolder dir("convert-ops");
  BuildOperationRegistry();
  const std::string out = dir / "unknown.bmp";
  for (const char* ops : {"--op Sharpen=1", "--op ''", "--op 'Blur sideways'"}) {
    std::string said;
    EXPECT_EQ(RunConvert(std::string(ops) + " " + kRose + " " + out, &said), 1) << ops;
    EXPECT_NE(said.find("unknown operation"), std::string::npos) << said;
    size_t at = 0;
    for (const auto& entry : TheOperationRegistry().entries) {
      const size_t found = said.find(entry->name, at);
      EXPECT_NE(found, std::string::npos) << ops << ": " << entry->name << " in " << said;
      if (found != std::string::npos) at = found;  // in registry order
    }
    EXPECT_NE(access(out.c_str(), F_OK), 0) << ops;
  }
  // More values than the row has strings are refused as well.
  std::string said;
  EXPECT_EQ(RunConvert("--op Dither=1,2 " + kRose + " " + out, &said), 1);
  EXPECT_NE(said.find("more values"), std::string::npos) << said;
}

}  // namespace
}  // namespace glanc
