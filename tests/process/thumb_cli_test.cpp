#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;
using test::kMagick;
using test::Quote;

// The mean absolute difference of two pictures of one size over every sample, and the
// largest one.
struct Difference {
  double mean = 0;
  int largest = 0;
};

Difference Compare(const test::Rgba& a, const test::Rgba& b) {
  Difference d;
  for (size_t i = 0; i < a.px.size(); i++) {
    if (i % 4 == 3) continue;
    const int e = std::abs(int(a.px[i]) - int(b.px[i]));
    d.mean += e;
    d.largest = std::max(d.largest, e);
  }
  d.mean /= double(a.px.size()) * 3 / 4;
  return d;
}

class Thumb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveTool(kMagick) || !test::HaveTool("djpeg"))
      GTEST_SKIP() << "ImageMagick or djpeg is not installed";
  }
  test::TempFolder dir{"thumb"};
  std::string Path(const std::string& name) const { return dir / name; }
  void Make(const std::string& spec, const std::string& name) {
    ASSERT_TRUE(test::RunTool(std::string(kMagick) + " " + spec + " " + Quote(Path(name))));
  }
};

// Thumbnails fit the square with the proportion kept, and read back by ImageMagick they are
// the full decode resampled with the same kernel, to the level, for pictures without a
// reduced decode; for JPEG they are djpeg's reduced decode resampled, to the level.
TEST_F(Thumb, FitTheSquareAndMatchTheFullDecodeResampled) {
  Make("-size 640x427 plasma:fractal -seed 3 -blur 0x1", "wide.png");
  Make("-size 300x700 gradient:red-blue -swirl 90", "tall.png");
  Make("-size 1600x1067 plasma:fractal -seed 4 -blur 0x1 -quality 92", "photo.jpg");
  Make("-size 60x40 plasma:fractal -seed 5", "small.png");
  const struct {
    const char* in;
    const char* out;
    int width, height;
    bool jpeg;
  } cases[] = {
      {"wide.png", "wide.png", 100, 66, false},
      {"tall.png", "tall.png", 42, 100, false},
      {"photo.jpg", "photo.png", 100, 66, true},
      {"small.png", "small.png", 60, 40, false},  // never enlarged
  };
  const fs::path out = Path("out");
  const test::CommandResult run = test::RunGlanc(
      "thumb --size 100 " + Quote(Path("wide.png")) + " " + Quote(Path("tall.png")) + " " +
      Quote(Path("photo.jpg")) + " " + Quote(Path("small.png")) + " --out " + Quote(out.string()));
  ASSERT_EQ(run.status, 0) << run.out;
  for (const auto& c : cases) {
    test::Rgba thumb, full;
    ASSERT_TRUE(test::MagickRgba((out / c.out).string(), c.width, c.height, &thumb)) << c.in;
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string reference = Path("reference.png");
    ASSERT_EQ(test::RunGlanc("convert --resample " + size + ",triangle " + Quote(Path(c.in)) + " " +
                             Quote(reference))
                  .status,
              0);
    ASSERT_TRUE(test::MagickRgba(reference, c.width, c.height, &full)) << c.in;
    const Difference ours = Compare(thumb, full);
    if (!c.jpeg) {
      EXPECT_LE(ours.largest, 1) << c.in;
      continue;
    }
    // The reduced decode as libjpeg's own tool makes it (1/8, fast transform, plain
    // upsampling), resampled the same way, is the thumbnail to the level; the full decode
    // is near it.
    ASSERT_TRUE(test::RunTool("djpeg -scale 1/8 -dct fast -nosmooth -outfile " +
                              Quote(Path("reduced.ppm")) + " " + Quote(Path(c.in))));
    ASSERT_EQ(test::RunGlanc("convert --resample " + size + ",triangle " +
                             Quote(Path("reduced.ppm")) + " " + Quote(reference))
                  .status,
              0);
    test::Rgba reduced;
    ASSERT_TRUE(test::MagickRgba(reference, c.width, c.height, &reduced)) << c.in;
    EXPECT_LE(Compare(thumb, reduced).largest, 1) << c.in;
    EXPECT_LE(ours.mean, 3.0) << c.in;
    EXPECT_GT(ours.mean, 0.0) << c.in << ": the reduced decode was not used";
    // convert --fit first in the chain takes the same road.
    ASSERT_EQ(test::RunGlanc("convert --fit 100x100 " + Quote(Path(c.in)) + " " + Quote(reference))
                  .status,
              0);
    test::Rgba fitted;
    ASSERT_TRUE(test::MagickRgba(reference, c.width, c.height, &fitted)) << c.in;
    EXPECT_EQ(fitted.px, thumb.px) << c.in;
  }
}

// A --fit first in convert and batch reads a JPEG reduced with the library's accurate
// transform and smooth upsampling: djpeg -scale 1/2 as it stands, resampled as ours resamples,
// to the byte; near the whole picture resampled. The 4:2:0 fixture tells it from the
// thumbnails' fast reading.
TEST_F(Thumb, AFirstFitReadsTheAccurateReducedDecode) {
  Make("-size 640x480 plasma:fractal -seed 7 -blur 0x1 -quality 90 -sampling-factor 2x2",
       "photo.jpg");
  const std::string photo = Quote(Path("photo.jpg"));
  ASSERT_TRUE(test::RunTool("djpeg -scale 1/2 -outfile " + Quote(Path("half.ppm")) + " " + photo));
  ASSERT_TRUE(test::RunTool("djpeg -scale 1/2 -dct fast -nosmooth -outfile " +
                            Quote(Path("fast.ppm")) + " " + photo));
  test::Rgba half, fast, fitted;
  ASSERT_TRUE(test::MagickRgba(Path("half.ppm"), 320, 240, &half));
  ASSERT_TRUE(test::MagickRgba(Path("fast.ppm"), 320, 240, &fast));
  ASSERT_NE(half.px, fast.px) << "the fixture does not tell the two readings apart";
  ASSERT_EQ(
      test::RunGlanc("convert --fit 320x240 " + photo + " " + Quote(Path("fitted.png"))).status, 0);
  ASSERT_TRUE(test::MagickRgba(Path("fitted.png"), 320, 240, &fitted));
  EXPECT_EQ(fitted.px, half.px);

  const test::CommandResult run =
      test::RunGlanc("batch --fit 200x150 --out " + Quote(Path("out")) + " " + photo);
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(test::RunGlanc("convert --resample 200x150,triangle " + Quote(Path("half.ppm")) + " " +
                           Quote(Path("reduced.png")))
                .status,
            0);
  ASSERT_EQ(
      test::RunGlanc("convert --resample 200x150,triangle " + photo + " " + Quote(Path("full.png")))
          .status,
      0);
  test::Rgba batch, reduced, full;
  ASSERT_TRUE(test::MagickRgba(Path("out/photo.png"), 200, 150, &batch));
  ASSERT_TRUE(test::MagickRgba(Path("reduced.png"), 200, 150, &reduced));
  ASSERT_TRUE(test::MagickRgba(Path("full.png"), 200, 150, &full));
  EXPECT_EQ(batch.px, reduced.px);
  const Difference d = Compare(batch, full);
  EXPECT_GT(d.mean, 0.0) << "the reduced decode was not used";
  EXPECT_LE(d.mean, 1.0);
}

TEST_F(Thumb, ManyInputsGiveTheSameFilesOnOneThreadAndOnAll) {
  std::string inputs;
  for (int i = 0; i < 6; i++) {
    const std::string name = "p" + std::to_string(i) + ".jpg";
    Make("-size 400x300 plasma:fractal -seed " + std::to_string(i), name);
    inputs += " " + Quote(Path(name.c_str()));
  }
  ASSERT_EQ(test::RunGlanc("thumb --size 64 --threads 1 --settings 1" + inputs + " --out " +
                           Quote(Path("one")))
                .status,
            0);
  ASSERT_EQ(
      test::RunGlanc("thumb --size 64 --type BMP" + inputs + " --out " + Quote(Path("all"))).status,
      0);
  for (int i = 0; i < 6; i++) {
    test::Rgba one, all;
    const std::string stem = "p" + std::to_string(i);
    ASSERT_TRUE(test::MagickRgba(Path("one/" + stem + ".png"), 64, 48, &one));
    ASSERT_TRUE(test::MagickRgba(Path("all/" + stem + ".bmp"), 64, 48, &all));
    EXPECT_EQ(one.px, all.px) << stem;
  }
}

// Bad input: a clear message, the other pictures still made, the status 1.
TEST_F(Thumb, BadInputIsReportedAndTheRestIsMade) {
  Make("-size 80x80 xc:red", "red.png");
  fs::create_directories(Path("sub"));
  Make("-size 80x80 xc:blue", "sub/red.png");
  std::ofstream(Path("junk.png")) << "not a picture";
  const struct {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {Quote(Path("missing.png")) + " " + Quote(Path("red.png")) + " --out " + Quote(Path("o1")), 1,
       "missing.png: No such file or directory"},
      {Quote(Path("junk.png")) + " --out " + Quote(Path("o2")), 1, "junk.png: "},
      {Quote(Path("red.png")) + " " + Quote(Path("sub/red.png")) + " --out " + Quote(Path("o3")), 1,
       "another input also makes red.png"},
      {Quote(Path("red.png")), 1, "usage: glanc thumb"},
      {"--size 0 " + Quote(Path("red.png")) + " --out " + Quote(Path("o4")), 1,
       "--size '0': expected 1 to 4000"},
      {"--kernel nope " + Quote(Path("red.png")) + " --out " + Quote(Path("o4")), 1,
       "unknown kernel"},
      {"--type NOPE " + Quote(Path("red.png")) + " --out " + Quote(Path("o4")), 1,
       "Encoder not found"},
  };
  for (const auto& c : cases) {
    const test::CommandResult run =
        test::RunCommand(test::Glanc() + " thumb " + c.args + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << ": " << run.out;
  }
  EXPECT_TRUE(fs::exists(Path("o1/red.png")));
  test::Rgba first;
  ASSERT_TRUE(test::MagickRgba(Path("o3/red.png"), 80, 80, &first));
  EXPECT_EQ(first.px[0], 255);  // the first input of the name, the red one
  EXPECT_FALSE(fs::exists(Path("o4")));
}

}  // namespace
}  // namespace glanc
