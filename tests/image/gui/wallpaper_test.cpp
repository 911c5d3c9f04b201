/*
 * Checks how a picture becomes the desktop background: picking a desktop from two session strings,
 * turning the desktop and a path into argument lists, and the complete SetAsWallpaper run. The
 * first two tests call the helpers with literals. The fixture tests replace the program runner
 * with a lambda that records command lines, so no real desktop setting changes. Environment
 * variables choose the desktop and a data folder below a temporary one, while messages land in the
 * fake port. These hooks are process-wide, so SetUp installs them and TearDown must take them out
 * again.
 */
#include "image/gui/wallpaper.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/port.h"
#include "image/codec_table.h"
#include "image/gui/save_dialog.h"
#include "image/image.h"
#include "image/picture_loader.h"
#include "settings/options.h"
#include "support/fake_port.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

TEST(WallpaperTest, TheDesktopIsTheFirstKnownNameOfTheSession) {
  struct Case {
    const char* current;
    const char* session;
    Desktop desktop;
  };
  // The first string is a colon-separated list whose unknown names are skipped: "unknown:LXQt"
  // gives kLxqt. The second string decides when the first is empty, and its lower-case "xfce"
  // matches too.
  const Case cases[] = {
      {"ubuntu:GNOME", "", Desktop::kGnome},
      {"GNOME-Flashback:GNOME", "", Desktop::kGnome},
      {"X-Cinnamon", "", Desktop::kCinnamon},
      {"MATE", "", Desktop::kMate},
      {"XFCE", "", Desktop::kXfce},
      {"KDE", "", Desktop::kKde},
      {"", "xfce", Desktop::kXfce},
      {"Hyprland", "", Desktop::kUnknown},
      {"", "", Desktop::kUnknown},
      {"unknown:LXQt", "", Desktop::kLxqt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetectDesktop(c.current, c.session), c.desktop) << c.current << "/" << c.session;
}

TEST(WallpaperTest, EachDesktopGetsItsOwnArgumentListWithThePathAsOneArgument) {
  // A shell would split or run parts of this path. As one list element it must arrive whole, and
  // only the URI form turns its spaces into %20.
  const QString path = "/home/a b/it's; rm -rf ~/Glanc.bmp";
  std::vector<WallpaperCommand> gnome = WallpaperCommands(Desktop::kGnome, path, {});
  ASSERT_EQ(gnome.size(), 2u);
  EXPECT_EQ(gnome[0].program, "gsettings");
  EXPECT_EQ(gnome[0].arguments, (QStringList{"set", "org.gnome.desktop.background", "picture-uri",
                                             "file:///home/a%20b/it's;%20rm%20-rf%20~/Glanc.bmp"}));
  EXPECT_TRUE(gnome[0].required);
  EXPECT_FALSE(gnome[1].required);  // the dark-style key of newer versions

  std::vector<WallpaperCommand> mate = WallpaperCommands(Desktop::kMate, path, {});
  ASSERT_EQ(mate.size(), 1u);
  // MATE takes the plain path, unescaped, where GNOME takes a file URI.
  EXPECT_EQ(mate[0].arguments.last(), path);

  // There is one command per last-image property, in the order given. Of these four entries the
  // style and "junk" are dropped, so xfce[1] comes from the third.
  QStringList properties = {"/backdrop/screen0/monitorVirtual1/workspace0/last-image",
                            "/backdrop/screen0/monitorVirtual1/workspace0/image-style",
                            "/backdrop/screen0/monitorHDMI-1/workspace1/last-image", "junk"};
  std::vector<WallpaperCommand> xfce = WallpaperCommands(Desktop::kXfce, path, properties);
  ASSERT_EQ(xfce.size(), 2u);
  EXPECT_EQ(xfce[1].program, "xfconf-query");
  EXPECT_EQ(xfce[1].arguments,
            (QStringList{"-c", "xfce4-desktop", "-p",
                         "/backdrop/screen0/monitorHDMI-1/workspace1/last-image", "-s", path}));
  EXPECT_TRUE(WallpaperCommands(Desktop::kXfce, path, {}).empty());
  EXPECT_TRUE(WallpaperCommands(Desktop::kUnknown, path, {}).empty());
}

class SetWallpaperTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    EnsureCodecTables();
    UsePort(&fake);
    root = temp.path();
    data = root + "/share/glancerly";
    // The folder is only named here, not created, so the first fixture test sees how
    // SetAsWallpaper makes it.
    setenv("GLANCERLY_DATA_DIR", data.c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    // The runner is a global reached by reference. The lambda captures this, so it must not stay
    // installed after the fixture is gone.
    saved = WallpaperRunner();
    WallpaperRunner() = [this](const QString& program, const QStringList& args, QString*) {
      runs.push_back(program + " " + args.join(' '));
      return exitCode;
    };
    InitImage(&image);
    ASSERT_TRUE(CreateImage(&image, 9, 4, 24));
    // One marked pixel away from the edges is enough to recognise the picture when the file is
    // read back.
    SetPixelRgb(&image, 2, 1, 0x123456);
    source.image = &image;
  }
  void TearDown() override {
    WallpaperRunner() = saved;
    unsetenv("GLANCERLY_DATA_DIR");
    unsetenv("XDG_CURRENT_DESKTOP");
    FreeImage(&image);
    UsePort(nullptr);
  }

  FakePort fake;
  ProgramRunner saved;
  test::TempFolder temp{"wall"};
  std::string root;
  std::string data;
  std::vector<QString> runs;
  int exitCode = 0;
  Image image;
  SaveSource source;
};

TEST_F(SetWallpaperTest, WritesABitmapIntoTheDataFolderAndHandsItToTheDesktop) {
  EXPECT_TRUE(SetAsWallpaper(source));
  std::string file = data + "/Glanc.bmp";
  ASSERT_TRUE(fs::exists(file));
  // A folder created by the call belongs to its owner alone, mode 0700.
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(file));
  EXPECT_EQ(std::string(loader.info.message), "");
  EXPECT_EQ(GetPixel(&loader.info.frames[0], 2, 1) & 0xFFFFFF, 0x123456u);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], QString("gsettings set org.gnome.desktop.background picture-uri file://") +
                         QString::fromStdString(file));
  EXPECT_TRUE(fake.shown.empty());
}

// A data folder that exists already is used when it is ours and nobody else can write to it,
// whatever else its permissions say.
TEST_F(SetWallpaperTest, AnExistingDataFolderOfOursIsUsedAsItIs) {
  struct Case {
    fs::perms perms;
    bool used;
  } cases[] = {
      {fs::perms::owner_all, true},
      {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
           fs::perms::others_read | fs::perms::others_exec,
       true},                                                // 0755, as a desktop makes it
      {fs::perms::owner_all | fs::perms::group_all, false},  // 0770
      {fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec, false},  // 0703
  };
  // Each round builds the folder afresh and removes it at the end, so a bitmap from an accepted
  // round cannot satisfy the file check of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.perms));
    fs::create_directories(data);
    // Set explicitly, because the mode given by create_directories depends on the umask.
    fs::permissions(data, c.perms);
    fake.shown.clear();
    // One flag drives three checks: a used folder gets the file and no message, a refused one gets
    // a message and no file.
    EXPECT_EQ(SetAsWallpaper(source), c.used);
    EXPECT_EQ(fs::exists(data + "/Glanc.bmp"), c.used);
    EXPECT_EQ(fake.shown.empty(), c.used);
    // Its permissions are the user's: nothing is changed.
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, c.perms);
    fs::remove_all(data);
  }
  // A link in its place is not followed.
  fs::create_directories(root + "/elsewhere");
  // The target is an ordinary folder, so the refusal comes from the link itself, and nothing may
  // be written through it.
  fs::create_directory_symlink(root + "/elsewhere", data);
  EXPECT_FALSE(SetAsWallpaper(source));
  EXPECT_FALSE(fs::exists(root + "/elsewhere/Glanc.bmp"));
}

TEST_F(SetWallpaperTest, ADesktopThatRefusesOrIsUnknownGetsThePartsMessage) {
  // A nonzero exit code from the desktop's program makes the whole call fail.
  exitCode = 1;
  EXPECT_FALSE(SetAsWallpaper(source));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Error exporting file");
  EXPECT_EQ(fake.shown[0].caption, "Wallpaper");

  exitCode = 0;
  runs.clear();
  setenv("XDG_CURRENT_DESKTOP", "SomethingElse", 1);
  // Detection can fall back to this variable, so it is removed to make the desktop truly unknown.
  // With exitCode back at 0, only that can cause the failure.
  unsetenv("DESKTOP_SESSION");
  EXPECT_FALSE(SetAsWallpaper(source));
  EXPECT_TRUE(runs.empty());
  // The list was not cleared, so this is the second message in total.
  EXPECT_EQ(fake.shown.size(), 2u);
}

TEST_F(SetWallpaperTest, XfceIsAskedForItsMonitorsFirst) {
  setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
  // This runner also answers the listing query through out. Only the last-image line of the two
  // may become a set command, giving two runs in all.
  WallpaperRunner() = [this](const QString& program, const QStringList& args, QString* out) {
    runs.push_back(program + " " + args.join(' '));
    if (out) *out = "/backdrop/screen0/monitor0/workspace0/last-image\n/other\n";
    return 0;
  };
  EXPECT_TRUE(SetAsWallpaper(source));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], "xfconf-query -c xfce4-desktop -l");
  // Only the start is compared, since the file path after -s changes with the temporary folder.
  EXPECT_TRUE(
      runs[1].startsWith("xfconf-query -c xfce4-desktop -p "
                         "/backdrop/screen0/monitor0/workspace0/last-image -s "));
}

}  // namespace
}  // namespace glanc
