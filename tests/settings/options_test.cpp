/*
 * Checks the defaults of the program's options, their reset, and the encoder and operation records
 * that are stored and fetched by name. The tests all work on the one object behind TheOptions, so
 * the fixture calls CreateOptions before and after each of them to keep changes from reaching the
 * next.
 */
#include "settings/options.h"

#include <gtest/gtest.h>

#include <string>

namespace glanc {
namespace {

class OptionsTest : public testing::Test {
 protected:
  void SetUp() override { CreateOptions(); }
  void TearDown() override { CreateOptions(); }
};

TEST_F(OptionsTest, DefaultFiltersAreStoredNormalised) {
  const Options& o = TheOptions();
  EXPECT_EQ(o.archiveFilter, ".ACE;.CAB;.RAR;.TAR;.ZIP;.CBZ;.CBR");
  EXPECT_EQ(o.openDialogFilter, ".zip;.rar;.png;.jpg");
  // Only both ends are compared, so a change in the middle of the list goes unnoticed here.
  EXPECT_TRUE(o.pictureFilter.starts_with(".BMP;.EMF;"));
  EXPECT_TRUE(o.pictureFilter.ends_with(";.WBMP;.WMF"));
  EXPECT_EQ(o.generalFlags,
            kOptSingleInstance | kOptArchiveFolders | kOptShowIntro | kOptDuplicatePicturesOnly);
}

TEST_F(OptionsTest, CreateOptionsResetsEverything) {
  // This reference is read again after CreateOptions, so the reset has to happen in the same
  // object.
  Options& o = TheOptions();
  o.zoomDelta = 50;
  o.batchPattern = "x";
  o.dockLayout.push_back({DockRecord{}});
  StoreEncoderSettings(TheOptions(), "JPEG", {"90", "", ""});
  CreateOptions();
  EXPECT_EQ(o.zoomDelta, 10);
  EXPECT_EQ(o.batchPattern, "pic###");
  EXPECT_TRUE(o.dockLayout.empty());
  EXPECT_TRUE(o.encoderSettings.empty());
}

TEST_F(OptionsTest, RecordsAreFoundByExactNameAndReplacedInPlace) {
  StoreEncoderSettings(TheOptions(), "JPEG", {"75", "0", ""});
  StoreEncoderSettings(TheOptions(), "PNG", {"6", "0", "16"});
  // Replaces the first record whole: the empty second string overwrites the earlier "0", and JPEG
  // keeps its place ahead of PNG.
  StoreEncoderSettings(TheOptions(), "JPEG", {"90", "", "1"});
  ASSERT_EQ(TheOptions().encoderSettings.size(), 2u);
  EXPECT_EQ(TheOptions().encoderSettings[0]->shortName, "JPEG");
  EXPECT_EQ(GetEncoderSettings(TheOptions(), "JPEG"), (EncoderStrings{"90", "", "1"}));
  EXPECT_EQ(GetEncoderSettings(TheOptions(), "PNG"), (EncoderStrings{"6", "0", "16"}));
  // A name that is not found gives a record of empty strings, not an error.
  EXPECT_EQ(GetEncoderSettings(TheOptions(), "jpeg"), EncoderStrings{});  // case-sensitive
  EXPECT_EQ(GetEncoderSettings(TheOptions(), "TIFF"), EncoderStrings{});

  StoreOperationParameters(TheOptions(), "Resample", {"640", "480", "", "3"});
  EXPECT_EQ(GetOperationParameters(TheOptions(), "Resample"),
            (OperationStrings{"640", "480", "", "3"}));
  EXPECT_EQ(GetOperationParameters(TheOptions(), "Dither"), OperationStrings{});
}

TEST_F(OptionsTest, LongNamesAndStringsAreCutWithoutSplittingACharacter) {
  // 62 ASCII bytes and a two-byte character: 64 bytes, one too many. The cut must not
  // leave half of the character behind.
  std::string name = std::string(62, 'n') + "\xC3\xA9";
  std::string value = std::string(100, 'v');
  StoreOperationParameters(TheOptions(), name, {value, "", "", ""});
  ASSERT_EQ(TheOptions().operationParameters.size(), 1u);
  const auto& record = *TheOptions().operationParameters[0];
  // The limit is 63 bytes. Cutting the name there would keep a lone \xC3, so it drops to 62, while
  // the plain ASCII value keeps all 63.
  EXPECT_EQ(record.name, std::string(62, 'n'));
  EXPECT_EQ(record.strings[0], std::string(63, 'v'));
  // The same long name finds the record again.
  EXPECT_EQ(GetOperationParameters(TheOptions(), name)[0], std::string(63, 'v'));
}

}  // namespace
}  // namespace glanc
