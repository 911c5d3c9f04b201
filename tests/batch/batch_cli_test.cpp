// glanc batch, run as the user runs it; ImageMagick judges what it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;
using test::CommandResult;
using test::Quote;
using test::RunGlanc;

// Drops the last line (the elapsed time) after checking what it says.
std::string WithoutTime(const std::string& out) {
  // The search runs from the end, so log text that happened to hold the same words earlier would
  // stay in the returned part. With no time line the check fails and the text comes back whole,
  // which lets the caller's comparison still show what was printed.
  const size_t last = out.rfind("Finished in ");
  EXPECT_NE(last, std::string::npos) << out;
  if (last == std::string::npos) return out;
  EXPECT_EQ(out.back(), '\n');
  // "Finished in " was found, so the text has at least 12 characters and the subtraction cannot
  // wrap.
  EXPECT_EQ(out.compare(out.size() - 3, 3, " s\n"), 0) << out;
  return out.substr(0, last);
}

// Three input pictures p0.png to p2.png in a temporary folder. Each path in args is quoted and has
// a space before it, so args can be appended straight after the last option of a command.
struct Inputs {
  Inputs() {
    fs::create_directory(dir / "in");
    for (int i = 0; i < 3; i++) {
      const std::string path = dir / ("in/p" + std::to_string(i) + ".png");
      // Distinct pictures made by the peer tool itself.
      EXPECT_TRUE(test::RunTool(std::string(test::kMagick) + " -seed " + std::to_string(i + 1) +
                                " -size 9x5 plasma:fractal -depth 8 " + Quote(path)));
      args += " " + Quote(path);
    }
  }
  test::TempFolder dir{"batchcli"};
  std::string args;
};

// The same work is done by both tools and compared as decoded pixels, so the bytes of the PPM
// files themselves need not agree.
TEST(GlancBatch, ChainAndPatternAsImageMagickComputesThem) {
  if (!test::HaveTool(test::kMagick)) GTEST_SKIP() << "ImageMagick is not installed";
  Inputs in;
  const std::string out = in.dir / "out";
  CommandResult r = RunGlanc("batch --type PPM --pattern 'a#b#' --rotate-right --negative --out " +
                             Quote(out) + in.args);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(WithoutTime(r.out), "");
  for (int i = 0; i < 3; i++) {
    // The number replaces the first "#" and the second stays as text: the input p0.png gives
    // a1b#.ppm. Numbers count from 1, the inputs from 0.
    const std::string mine = out + "/a" + std::to_string(i + 1) + "b#.ppm";
    test::Rgba ours, theirs;
    ASSERT_TRUE(test::MagickRgb(mine, &ours)) << mine;
    const std::string ref = in.dir / "ref.ppm";
    ASSERT_TRUE(test::RunTool(std::string(test::kMagick) + " " +
                              Quote(in.dir / ("in/p" + std::to_string(i) + ".png")) +
                              " -rotate 90 -negate " + Quote(ref)));
    ASSERT_TRUE(test::MagickRgb(ref, &theirs));
    // The inputs are 9 x 5, so a quarter turn must give 5 x 9; a square picture would not show a
    // missing rotation here.
    EXPECT_EQ(ours.width, 5);
    EXPECT_EQ(ours.height, 9);
    EXPECT_EQ(ours.px, theirs.px) << mine;
  }
  // Again: every name is there now, so each is skipped and the status is 1.
  r = RunGlanc("batch --type PPM --pattern 'a#b#' --jobs 2 --out " + Quote(out) + in.args);
  EXPECT_EQ(r.status, 1);
  // The lines follow the order of the inputs even with two jobs.
  EXPECT_EQ(WithoutTime(r.out),
            "File exists: a1b#.ppm\nFile exists: a2b#.ppm\nFile exists: a3b#.ppm\nSkipped: 3\n");
  r = RunGlanc("batch --type PPM --pattern 'a#b#' --overwrite --out " + Quote(out) + in.args);
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(GlancBatch, RefusalsAndTheirMessages) {
  Inputs in;
  // This folder has to exist for the path in/x/.. to resolve; it then leads back to the input
  // folder, as the link does.
  fs::create_directory(in.dir / "in/x");
  fs::create_directory_symlink(in.dir / "in", in.dir / "link");
  struct Case {
    std::string args;
    std::string out;  // what standard error (with standard output) says
  } cases[] = {
      {"--out " + Quote(in.dir / "in") + in.args,
       "glanc batch: " + (in.dir / "in") + ": Please select a different directory for output.\n"},
      {"--out " + Quote(in.dir / "link") + in.args,
       "glanc batch: " + (in.dir / "link") + ": Please select a different directory for output.\n"},
      {"--out " + Quote(in.dir / "in/x/..") + in.args,
       "glanc batch: " + (in.dir / "in/x/..") +
           ": Please select a different directory for output.\n"},
      {"--out " + Quote(in.dir / "no/parent") + in.args,
       "glanc batch: " + (in.dir / "no/parent") + ": Cannot create output folder!\n"},
      {"--pattern pic --out x" + in.args,
       "glanc batch: --pattern 'pic': Name is not unique. Please use # in pattern!\n"},
      {"--pattern 12345678901234567890# --out x" + in.args,
       "glanc batch: --pattern '12345678901234567890#': Pattern too long!\n"},
      {"--pattern ../p# --out x" + in.args,
       "glanc batch: --pattern '../p#': The pattern must be a file name: no \"/\" in it.\n"},
      {"--type NOPE --out x" + in.args, "glanc batch: NOPE: Encoder not found\n"},
      {"--jobs 0 --out x" + in.args, "glanc batch: --jobs '0': expected a count of 1 to 1024\n"},
      {"--bogus --out x" + in.args, "glanc batch: unknown option '--bogus'\n"},
  };
  // The whole output is compared, so a refusal has to print its one line and nothing else.
  for (const Case& c : cases) {
    const CommandResult r = RunGlanc("batch " + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  // The refused no/parent must not leave its first level behind.
  EXPECT_FALSE(fs::exists(in.dir / "no"));
  EXPECT_EQ(RunGlanc("batch --out x").out.rfind("usage: glanc batch", 0), 0u);
  // A missing folder whose parent exists is made.
  const CommandResult r = RunGlanc("batch --out " + Quote(in.dir / "made") + in.args);
  EXPECT_EQ(r.status, 0) << r.out;
  // Without --type and --pattern the output here keeps the input's name and extension.
  EXPECT_TRUE(fs::exists(in.dir / "made/p0.png"));
}

// A file that is no picture and one cut short (a PPM whose rows end early) are not
// converted and are named; the others are.
TEST(GlancBatch, PerFileFailuresAreLoggedAndCounted) {
  Inputs in;
  const std::string junk = in.dir / "in/junk.png";
  std::ofstream(junk) << "not a picture";
  const std::string cut = in.dir / "in/cut.ppm";
  // A 9 x 5 picture needs 9 * 5 * 3 = 135 bytes of pixels. The 40 given are one row of 27 and 13
  // bytes of the next, so the header reads well and the rows run out.
  std::ofstream(cut) << "P6\n9 5\n255\n" << std::string(40, '\x7F');
  const std::string out = in.dir / "out";
  fs::create_directory(out);
  std::ofstream(out + "/p1.bmp") << "kept";
  const CommandResult r = RunGlanc("batch --type BMP --out " + Quote(out) + in.args + " " +
                                   Quote(junk) + " " + Quote(cut));
  EXPECT_EQ(r.status, 1);
  // The damaged PPM gets two lines, the reason and then the load error, but counts once: with the
  // junk file that makes 2 not loaded. The existing p1.bmp counts as skipped, apart from these.
  EXPECT_EQ(WithoutTime(r.out), "File exists: p1.bmp\n**Error loading: " + junk + "\nDamaged: " +
                                    cut + ": The file ends before the picture does\n" +
                                    "**Error loading: " + cut + "\nSkipped: 1\nNot loaded: 2\n");
  EXPECT_FALSE(fs::exists(out + "/cut.bmp"));
  std::ifstream kept(out + "/p1.bmp");
  std::string bytes;
  kept >> bytes;
  EXPECT_EQ(bytes, "kept");
  EXPECT_TRUE(fs::exists(out + "/p0.bmp"));
  EXPECT_TRUE(fs::exists(out + "/p2.bmp"));
}

}  // namespace
}  // namespace glanc
