// Detection by content through the decoder table, and the save path through the encoders.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/image_test_util.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "image/save_rules.h"
#include "settings/options.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

// A decoder for files starting with "FAKE": the fifth byte says what it does.
//   'o' creates a 2 x 2 picture; 'r' claims the file and fails before making a picture;
//   'p' claims it, makes the picture and fails with no message (a partly read picture);
//   'm' claims it and fails with a message; 'a' sets abort and fails.
std::atomic<int> g_fake_calls{0};
int g_fake_reduced = -1, g_fake_wanted_width = -1, g_fake_wanted_height = -1;
int g_fake_after_load = 0;

int FakeLoad(CodecIo* io, PictureInfo* info, int reduced, int ww, int wh, int identify) {
  g_fake_calls++;
  g_fake_reduced = reduced;
  g_fake_wanted_width = ww;
  g_fake_wanted_height = wh;
  StreamReader r(io);
  uint8_t b[5];
  if (r.read_n(b, 5) < 5 || std::memcmp(b, "FAKE", 4) != 0) return 0;
  info->width = info->height = 2;
  info->file_bpp = 8;
  if (identify) return 1;
  if (b[4] == 'a') {
    info->abort = 1;
    return 0;
  }
  info->recognized = 1;
  if (b[4] == 'r') return 0;
  if (b[4] == 'm') return Fail(info, "Fake says no");
  Image* im = io->GetFrame(info, 0);
  if (!io->CreateImage(im, 2, 2, 24)) return 0;
  io->SetPixelRgb(im, 0, 0, 0x00FAFAFA);
  return b[4] == 'o';
}
void FakeAfterLoad(CodecIo*) {
  g_fake_after_load++;
}

// An encoder that writes some bytes and then fails, with or without its own message.
int FailingSave(CodecIo* io, PictureInfo* info) {
  io->Write(io, "partial", 7);
  if (io->settings[0][0] == 'm') return Fail(info, "Fake encoder failed");
  return 0;
}
int EchoSettingsSave(CodecIo* io, PictureInfo*) {
  for (int i = 0; i < kSettingCount; i++)
    if (!io->Write(io, io->settings[i], kSettingSize)) return 0;
  return 1;
}

class Codecs : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureCodecTables();
    static bool added = false;
    if (added) return;
    added = true;
    ASSERT_TRUE(AddDecoder(nullptr, FakeLoad, FakeAfterLoad, nullptr, "*.fake", "FAKE", "Fake"));
    ASSERT_TRUE(AddEncoder(nullptr, nullptr, FailingSave, nullptr, "*.fail", "FAIL", "Failing"));
    ASSERT_TRUE(
        AddEncoder(nullptr, nullptr, EchoSettingsSave, nullptr, "*.jpx;.*jpy", "ECHO", "Echo"));
  }
  static std::vector<uint8_t> Fake(char what) { return {'F', 'A', 'K', 'E', uint8_t(what)}; }
  static std::vector<uint8_t> Bmp() { return test::ReadBytes(test::Fixture("bmp/bmp24.bmp")); }
};

TEST_F(Codecs, TablesHoldTheRowsInOrder) {
  EXPECT_GE(FindEncoder("BMP"), 0);
  EXPECT_EQ(FindEncoder("bmp"), FindEncoder("BMP"));
  EXPECT_EQ(FindEncoder("nope"), -1);
  EXPECT_EQ(FindEncoderForPath("/x/y/picture.BMP"), FindEncoder("BMP"));
  EXPECT_EQ(FindEncoderForPath("a.jpy"), FindEncoder("ECHO"));  // the odd ".*jpy" pattern
  EXPECT_EQ(FindEncoderForPath("noextension"), -1);
  EXPECT_EQ(DefaultExtension(*EncoderAt(FindEncoder("ECHO"))), ".jpx");
  // The built-in decoders keep the probe order, whichever of them are built.
  const char* order[] = {"JPG", "PNG", "GIF", "ICO",  "TGA",  "PCX", "BMP", "PPM",
                         "RAS", "RGB", "PSD", "WBMP", "ILBM", "TIF", "WMF"};
  size_t next = 0;
  bool bmp = false;
  for (int i = 0; i + 1 < DecoderCount(); i++) {
    std::string_view name = DecoderAt(i)->short_name;
    while (next < std::size(order) && name != order[next]) next++;
    ASSERT_LT(next, std::size(order)) << name << " is out of order";
    if (name == "BMP") {
      bmp = true;
      EXPECT_STREQ(DecoderAt(i)->description, "Windows Bitmap");
      EXPECT_STREQ(DecoderAt(i)->extensions, "*.bmp");
    }
  }
  EXPECT_TRUE(bmp);
  // The built-in encoders are sorted by short name (this test's two came after the sort).
  std::vector<std::string_view> encoders;
  for (int i = 0; i < EncoderCount(); i++)
    if (std::string_view(EncoderAt(i)->description) != "Failing" &&
        std::string_view(EncoderAt(i)->description) != "Echo")
      encoders.push_back(EncoderAt(i)->short_name);
  for (size_t i = 1; i < encoders.size(); i++)
    EXPECT_LT(CompareNoCase(encoders[i - 1], encoders[i]), 0);
  EXPECT_EQ(DecoderAt(DecoderCount()), nullptr);
  EXPECT_STREQ(DecoderAt(DecoderCount() - 1)->short_name, "FAKE");  // plug-ins come last
}

TEST_F(Codecs, DetectionByContentAndTheLastDecoderFirst) {
  PictureLoader loader;
  auto bmp = Bmp();
  ASSERT_TRUE(loader.LoadMemory(bmp.data(), bmp.size()));
  EXPECT_STREQ(loader.current->short_name, "BMP");
  auto fake = Fake('o');
  int before = g_fake_calls;
  ASSERT_TRUE(loader.LoadMemory(fake.data(), fake.size()));
  EXPECT_STREQ(loader.current->short_name, "FAKE");
  EXPECT_EQ(g_fake_calls, before + 1);
  EXPECT_EQ(GetPixel(&loader.info.frames[0], 0, 0), 0x00FAFAFAu);
  // The next load tries the fake decoder first, then the table from the top.
  ASSERT_TRUE(loader.LoadMemory(bmp.data(), bmp.size()));
  EXPECT_EQ(g_fake_calls, before + 2);
  EXPECT_STREQ(loader.current->short_name, "BMP");
  EXPECT_EQ(loader.info.frames[0].width, 37);
  EXPECT_GT(g_fake_after_load, 0);
}

TEST_F(Codecs, RecognizedButFailedLoads) {
  PictureLoader loader;
  auto bmp = Bmp();
  ASSERT_TRUE(loader.LoadMemory(bmp.data(), bmp.size()));
  // Frame 0 keeps the BMP's block, but a load that failed before making its picture must not
  // show it.
  auto r = Fake('r');
  EXPECT_FALSE(loader.LoadMemory(r.data(), r.size()));
  EXPECT_STREQ(loader.info.message, "Cannot create bitmap!");
  auto m = Fake('m');
  EXPECT_FALSE(loader.LoadMemory(m.data(), m.size()));
  EXPECT_STREQ(loader.info.message, "Fake says no");
  EXPECT_EQ(loader.info.damaged, 0);
  // A picture read in part loads, marked damaged, so no caller takes it for the whole file.
  auto p = Fake('p');
  EXPECT_TRUE(loader.LoadMemory(p.data(), p.size()));
  EXPECT_EQ(loader.info.frames[0].width, 2);
  EXPECT_EQ(loader.info.damaged, 1);
  EXPECT_EQ(DamageText(&loader.info), "The file ends before the picture does");
  // The next load starts undamaged.
  ASSERT_TRUE(loader.LoadMemory(bmp.data(), bmp.size()));
  EXPECT_EQ(loader.info.damaged, 0);
  auto a = Fake('a');
  EXPECT_FALSE(loader.LoadMemory(a.data(), a.size()));
  std::vector<uint8_t> junk(100, 'j');
  EXPECT_FALSE(loader.LoadMemory(junk.data(), junk.size()));
  EXPECT_STREQ(loader.info.message, "Unrecognized format");
  EXPECT_EQ(loader.current, nullptr);
}

TEST_F(Codecs, IdentifyReducedAndFiles) {
  test::TempFolder dir;
  // The name plays no part: a BMP called .fake loads as BMP.
  test::WriteBytes(dir / "picture.fake", Bmp());
  test::WriteBytes(dir / "fake.bmp", Fake('o'));
  PictureLoader loader;
  loader.identify_only = 1;
  ASSERT_TRUE(loader.LoadFile(dir / "picture.fake"));
  EXPECT_STREQ(loader.info.message, "BMP");
  EXPECT_EQ(loader.info.width, 37);
  ASSERT_TRUE(loader.LoadFile(dir / "fake.bmp"));
  EXPECT_STREQ(loader.info.message, "FAKE");
  loader.identify_only = 0;
  loader.reduced = 1;
  loader.wanted_width = 160;
  loader.wanted_height = 120;
  ASSERT_TRUE(loader.LoadFile(dir / "fake.bmp"));
  EXPECT_EQ(g_fake_reduced, 1);
  EXPECT_EQ(g_fake_wanted_width, 160);
  EXPECT_EQ(g_fake_wanted_height, 120);
  loader.reduced = 0;
  ASSERT_TRUE(loader.LoadFile(dir / "fake.bmp"));
  EXPECT_EQ(g_fake_wanted_width, 0);
  // A missing file or a folder fails without a message; callers give their own.
  EXPECT_FALSE(loader.LoadFile(dir / "missing"));
  EXPECT_EQ(loader.info.message[0], '\0');
  EXPECT_FALSE(loader.LoadFile(dir.path()));
}

TEST_F(Codecs, MemorySourceSlots) {
  const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CodecIo io;
  FillCodecServices(&io);
  MemorySource m{data, sizeof(data), 0};
  UseMemorySource(&io, &m);
  uint8_t buf[16];
  size_t got = 0;
  EXPECT_TRUE(io.Read(&io, buf, 4, &got));
  EXPECT_EQ(got, 4u);
  EXPECT_TRUE(io.Seek(&io, -2, kSeekEnd));
  EXPECT_TRUE(io.Read(&io, buf, 16, &got));
  EXPECT_EQ(got, 2u);
  EXPECT_FALSE(io.Read(&io, buf, 1, &got));  // nothing left
  EXPECT_FALSE(io.Seek(&io, 11, kSeekSet));
  EXPECT_FALSE(io.Seek(&io, -1, kSeekSet));
  EXPECT_EQ(io.Tell(&io), 10);
  EXPECT_TRUE(io.Seek(&io, -10, kSeekCur));
  EXPECT_EQ(io.Tell(&io), 0);

  StreamReader r(&io);
  EXPECT_EQ(r.get_le16(), 0x0100);
  EXPECT_EQ(r.get_be32(), 0x02030405u);
  EXPECT_TRUE(r.skip(2));
  EXPECT_EQ(r.tell(), 8);
  EXPECT_EQ(r.get_le32(), 0x0908u);  // two bytes short: zeros, and bad
  EXPECT_TRUE(r.bad());
  r.clear_bad();
  EXPECT_TRUE(r.seek(1));
  EXPECT_EQ(r.get_u8(), 1);
  EXPECT_FALSE(r.seek(50));
}

TEST_F(Codecs, SavingReplacesTheFileOnlyWhenEveryWriteSucceeded) {
  test::TempFolder dir;
  const std::string target = dir / "picture.bmp";
  test::WriteBytes(target, {'o', 'l', 'd'});
  test::OwnedInfo picture;
  test::FillPattern(GetFrame(&picture.info, 0), 37, 23, 24);
  SaveContext save;
  save.info = picture.info;
  auto old_intact = [&] {
    EXPECT_EQ(test::ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    const auto files = std::distance(std::filesystem::directory_iterator(dir.path()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 1) << "a temporary file was left";
  };

  EXPECT_FALSE(SaveImage(999, &save, target));
  EXPECT_STREQ(save.info.message, "Encoder not found");
  EXPECT_FALSE(SaveImage(FindEncoder("BMP"), &save, dir / "no/such/folder/x.bmp"));
  EXPECT_STREQ(save.info.message, "Cannot write to file!");

  EXPECT_FALSE(SaveImage(FindEncoder("FAIL"), &save, target));
  EXPECT_STREQ(save.info.message, "Error writing to file");
  old_intact();
  SetSaveSettings(&save, "m", "", "");
  EXPECT_FALSE(SaveImage(FindEncoder("FAIL"), &save, target));
  EXPECT_STREQ(save.info.message, "Fake encoder failed");
  old_intact();

  // The disk fills up in the middle of the picture: a file size limit fails the write.
  {
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    int ok = SaveImage(FindEncoder("BMP"), &save, target);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(save.info.message, "Error writing to file");
    old_intact();
  }

  if (geteuid() != 0) {  // the super-user writes into read-only folders anyway
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(SaveImage(FindEncoder("BMP"), &save, target));
    EXPECT_STREQ(save.info.message, "Cannot write to file!");
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    old_intact();
  }

  ASSERT_TRUE(SaveImage(FindEncoder("BMP"), &save, target)) << save.info.message;
  EXPECT_EQ(test::ReadBytes(target).size(), 14u + save.info.frames[0].block_size);
}

TEST_F(Codecs, SettingsReachTheEncoderAndAreKeptPerShortName) {
  test::TempFolder dir;
  test::OwnedInfo picture;
  test::FillPattern(GetFrame(&picture.info, 0), 3, 3, 8);
  SaveContext save;
  save.info = picture.info;
  SetSaveSettings(&save, "75", "1", "toolongvalue");
  ASSERT_TRUE(SaveImage(FindEncoder("echo"), &save, dir / "x.jpx"));
  auto bytes = test::ReadBytes(dir / "x.jpx");
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[0]), "75");
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[8]), "1");
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[16]), "toolong");
  KeepSavedSettings(&save, TheOptions(), "ECHO");
  EXPECT_EQ(GetEncoderSettings(TheOptions(), "ECHO"), (EncoderStrings{"75", "1", "toolong"}));
  SaveContext other;
  LoadSavedSettings(&other, TheOptions(), "ECHO");
  EXPECT_STREQ(other.io.settings[0], "75");
}

TEST_F(Codecs, LiveUsersAreCounted) {
  int loaders = LiveCodecUsers(CodecUser::Loader);
  int saves = LiveCodecUsers(CodecUser::SaveContext);
  {
    PictureLoader a, b;
    SaveContext s;
    EXPECT_EQ(LiveCodecUsers(CodecUser::Loader), loaders + 2);
    EXPECT_EQ(LiveCodecUsers(CodecUser::SaveContext), saves + 1);
  }
  EXPECT_EQ(LiveCodecUsers(CodecUser::Loader), loaders);
}

TEST_F(Codecs, TheTablesOutliveShutdownWhileAUserLives) {
  // Freeing the tables is for good, so it runs in a child process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 0;
    {
      PictureLoader loader;
      ShutdownCodecTables();
      if (DecoderCount() == 0 || EncoderCount() == 0) code |= 1;
      auto bmp = Bmp();
      if (!loader.LoadMemory(bmp.data(), bmp.size())) code |= 2;
    }
    if (DecoderCount() != 0 || EncoderCount() != 0) code |= 4;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SaveRules, NamesExtensionsAndTheRememberedFolder) {
  CodecEntry jpeg;
  jpeg.extensions = "*.jpg;.*jpe";
  EXPECT_EQ(SavePathFor("/pics/holiday", jpeg), "/pics/holiday.jpg");
  // The chosen type wins: a typed .png keeps its name and gets JPEG data.
  EXPECT_EQ(SavePathFor("/pics/holiday.png", jpeg), "/pics/holiday.png");
  EXPECT_EQ(SavePathFor("/pics.d/holiday", jpeg), "/pics.d/holiday.jpg");
  EXPECT_EQ(InitialSaveName("/pics", "archive/inner/photo.2.bmp", false), "/pics/photo.2");
  EXPECT_EQ(InitialSaveName("/pics", "photo.bmp", true), "/pics/Clipboard");
  EXPECT_EQ(InitialSaveName("", "photo.bmp", true), "Clipboard");

  TheOptions().saveFolder.clear();
  RememberSaveFolder(TheOptions(), "/a/b/x.png", false);
  EXPECT_EQ(TheOptions().saveFolder, "/a/b");
  RememberSaveFolder(TheOptions(), "/c/y.png", false);  // one is remembered already
  EXPECT_EQ(TheOptions().saveFolder, "/a/b");
  RememberSaveFolder(TheOptions(), "/c/y.png", true);
  EXPECT_EQ(TheOptions().saveFolder, "/c");
  TheOptions().saveFolder.clear();
  EXPECT_EQ(PreviousSaveFolder(TheOptions(), "/now"), "/now");
  EXPECT_EQ(PreviousSaveFolder(TheOptions(), "/later"), "/now");
}

}  // namespace
}  // namespace glanc
