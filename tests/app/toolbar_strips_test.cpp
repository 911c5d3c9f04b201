/*
 * Checks the two toolbar images carried inside the program and their export to files. The built-in
 * bytes are compared with the source PNGs, and ImageMagick measures the written files as an
 * independent reader. The export command runs against a FakePort, whose queued answers play the
 * user and whose recorded boxes show what was asked and reported.
 */
#include "app/toolbar_strips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "support/command_line.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

// A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
// comparison with the strip.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// std::span has no operator==, so the bytes are copied into a vector that the test macros can
// compare.
std::vector<uint8_t> Bytes(std::span<const uint8_t> s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The folder path is read from temp, so temp has to be declared first.
class ToolbarStripsTest : public testing::Test {
 protected:
  test::TempFolder temp{"strips"};
  std::string folder = temp.path();
};

// The cell width follows from fifteen cells in a strip: 240 / 15 = 16.
TEST_F(ToolbarStripsTest, TheProgramCarriesTheFilesOfItsResources) {
  std::string res = std::string(GLANC_SOURCE_DIR) + "/src/ui/res/";
  EXPECT_EQ(Bytes(BuiltInToolbarStrip(true)), ReadBytes(res + "toolbar8.png"));
  EXPECT_EQ(Bytes(BuiltInToolbarStrip(false)), ReadBytes(res + "toolbar4.png"));
  EXPECT_STREQ(ToolbarStripFileName(true), "toolbar8.png");
  EXPECT_STREQ(ToolbarStripFileName(false), "toolbar4.png");
  EXPECT_EQ(ToolbarCellWidth(240), 16);
}

TEST_F(ToolbarStripsTest, StripsAreFifteenCellsWideAsAPeerToolReadsThem) {
  if (!test::HaveTool("identify")) GTEST_SKIP() << "no ImageMagick";
  ASSERT_TRUE(WriteToolbarStrips(folder, nullptr));
  for (bool deep : {true, false}) {
    std::string path = folder + "/" + ToolbarStripFileName(deep);
    std::string size =
        test::RunCommand("identify -format '%w %h %[type]' " + test::Quote(path) + " 2>/dev/null")
            .out;
    // Only width and height are compared; the image type after them is there for the failure
    // message.
    EXPECT_EQ(size.substr(0, 6), "240 16") << path << ": " << size;
    // The top-left pixel is the transparent colour the bars cut out.
    std::string corner = test::RunCommand("convert " + test::Quote(path) +
                                          " -format '%[pixel:p{0,0}]' info: 2>/dev/null")
                             .out;
    // ImageMagick may print this colour as numbers or under either of two names, so each form is
    // accepted.
    EXPECT_TRUE(corner.find("255,0,255") != std::string::npos ||
                corner.find("magenta") != std::string::npos ||
                corner.find("fuchsia") != std::string::npos)
        << corner;
  }
}

// The writer does not create missing folders. It reports the full path of the file it failed on,
// here the 8 strip, which it tries first.
TEST_F(ToolbarStripsTest, WritingReplacesOnlyWholeFiles) {
  std::string failed;
  EXPECT_FALSE(WriteToolbarStrips(folder + "/missing/sub", &failed));
  EXPECT_EQ(failed, folder + "/missing/sub/toolbar8.png");
  ASSERT_TRUE(WriteToolbarStrips(folder, &failed));
  EXPECT_EQ(ReadBytes(folder + "/toolbar4.png"), Bytes(BuiltInToolbarStrip(false)));
}

TEST_F(ToolbarStripsTest, ExportAsksThenTellsWhereTheFilesWent) {
  FakePort fake;
  fake.answers.push_back(MessageAnswer::Cancel);
  // True even after Cancel, and also after a failed save below, so the result does not tell
  // whether files were written.
  EXPECT_TRUE(ExportToolbarImages(fake.port));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Export toolbar8.png and toolbar4.png?");
  EXPECT_EQ(fake.shown[0].caption, "Confirm");
  EXPECT_EQ(fake.shown[0].buttons, MessageButtons::OkCancel);
  std::string target = ToolbarStripFolder();
  EXPECT_FALSE(std::filesystem::exists(target + "/toolbar8.png"));

  fake.shown.clear();
  EXPECT_TRUE(ExportToolbarImages(fake.port));
  ASSERT_EQ(fake.shown.size(), 2u);
  EXPECT_EQ(fake.shown[1].text, "Files are saved in " + target);
  EXPECT_EQ(fake.shown[1].caption, "OK");
  EXPECT_EQ(ReadBytes(target + "/toolbar8.png"), Bytes(BuiltInToolbarStrip(true)));
  // The export went to the program's own strip folder, not to this test's temporary one. Left
  // there, the files would break the check after Cancel on another run.
  std::filesystem::remove(target + "/toolbar8.png");
  std::filesystem::remove(target + "/toolbar4.png");
}

TEST_F(ToolbarStripsTest, AFailedExportNamesTheFile) {
  const char* saved = std::getenv("GLANCERLY_CONFIG_DIR");
  // Copied before setenv is called, which may invalidate the pointer getenv returned.
  std::string keep = saved ? saved : "";
  // A folder that cannot be made: its parent is a file.
  std::ofstream(folder + "/file") << "x";
  setenv("GLANCERLY_CONFIG_DIR", (folder + "/file/sub").c_str(), 1);
  FakePort fake;
  EXPECT_TRUE(ExportToolbarImages(fake.port));
  // Put back before the ASSERT below, which would otherwise leave the test with the variable still
  // changed.
  setenv("GLANCERLY_CONFIG_DIR", keep.c_str(), 1);
  // The question and one error: the export stops at the first file that fails and does not go on
  // to the second.
  ASSERT_EQ(fake.shown.size(), 2u);
  EXPECT_EQ(fake.shown[1].text, "Cannot save toolbar8.png!");
  EXPECT_EQ(fake.shown[1].caption, folder + "/file/sub/toolbar8.png");
  EXPECT_EQ(fake.shown[1].icon, MessageIcon::Error);
}

}  // namespace
}  // namespace glanc
