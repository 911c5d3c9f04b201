// cmake --install into a prefix of the test's own: what lands where, the installed files as
// the desktop's validators judge them, the plug-ins found below the prefix, and the installed
// glanc associating a type in a private HOME.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/associations.h"
#include "app/desktop_entry.h"
#include "support/command_line.h"
#include "support/private_desktop.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::RunCommand;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One install for the whole suite: the tests only read what it made.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempFolder("install");
    const test::CommandResult r =
        RunCommand(std::string(Quote(GLANC_CMAKE_COMMAND)) + " --install " +
                   Quote(GLANC_BINARY_DIR) + " --prefix " + Quote(prefix()) + " 2>&1");
    installed_ = r.status == 0;
    log_ = r.out;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << log_; }
  // A prefix whose name the Exec line must quote.
  static std::string prefix() { return dir_->path() + "/my prefix"; }

  static inline test::TempFolder* dir_ = nullptr;
  static inline bool installed_ = false;
  static inline std::string log_;
};

TEST_F(Installed, EveryFileWhereTheDesktopLooksForIt) {
  std::vector<std::string> files = {
      "bin/glancerly",
      "bin/glanc",
      "lib/glancerly/plugins/glanc_jpeg2000.so",
      "lib/glancerly/plugins/glanc_effects.so",
      "lib/glancerly/plugins/ui/glanc_jpeg2000_ui.so",
      "lib/glancerly/plugins/ui/glanc_effects_ui.so",
      "share/applications/glancerly.desktop",
      "share/icons/hicolor/scalable/apps/glancerly.svg",
      "share/metainfo/io.github.glancerly.Glancerly.metainfo.xml",
      "share/mime/packages/glancerly.xml",
      "share/glancerly/glanc.tip",
      "share/glancerly/help/index.htm",
      "share/glancerly/help/Option.htm",
  };
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    files.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                    "/apps/glancerly.png");
  for (const std::string& f : files) EXPECT_TRUE(fs::exists(prefix() + "/" + f)) << f;

  // The entry starts the installed viewer, whatever the prefix's name holds.
  const std::string entry = Read(prefix() + "/share/applications/glancerly.desktop");
  const auto exec = EntryValue(entry, "Exec");
  ASSERT_TRUE(exec);
  EXPECT_EQ(ParseExec(*exec, {"/a.png"}),
            (std::vector<std::string>{prefix() + "/bin/glancerly", "/a.png"}));
  if (test::HaveTool("desktop-file-validate")) {
    const test::CommandResult r =
        RunCommand("desktop-file-validate " +
                   Quote(prefix() + "/share/applications/glancerly.desktop") + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
  }
  if (test::HaveTool("appstreamcli")) {
    const test::CommandResult r = RunCommand(
        "appstreamcli validate --no-net " +
        Quote(prefix() + "/share/metainfo/io.github.glancerly.Glancerly.metainfo.xml") + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
  }
}

// Every type of the associations' list is one the desktop can give a file: the shared MIME
// database knows it, or the package we install teaches it (update-mime-database judges it).
TEST_F(Installed, TheDesktopKnowsEveryTypeOfTheList) {
  if (!test::HaveTool("update-mime-database")) GTEST_SKIP() << "no update-mime-database";
  test::TempFolder mime("mime");
  fs::create_directories(mime.path() + "/packages");
  fs::copy_file(prefix() + "/share/mime/packages/glancerly.xml",
                mime.path() + "/packages/glancerly.xml");
  const test::CommandResult r =
      RunCommand("update-mime-database " + Quote(mime.path()) + " 2>/dev/null");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string globs = Read(mime.path() + "/globs2") + Read("/usr/share/mime/globs2");
  for (const AssociationExtension& e : kAssociationExtensions) {
    std::string glob = std::string(":*") + e.extension;
    for (char& c : glob) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(globs.find(std::string(e.mimeType) + glob + "\n"), std::string::npos) << e.extension;
  }
}

TEST_F(Installed, TheInstalledProgramFindsItsPlugins) {
  const test::CommandResult r = RunCommand(Quote(prefix() + "/bin/glanc") + " plugins 2>&1");
  EXPECT_EQ(r.status, 0);
  const std::string plugins = prefix() + "/lib/glancerly/plugins/";
  EXPECT_NE(r.out.find(plugins + "glanc_effects.so\tversion 4\tcodecs: \toperations: Emboss"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(plugins + "glanc_jpeg2000.so\tversion 4\tcodecs: JP2, J2K"),
            std::string::npos)
      << r.out;
}

TEST_F(Installed, AssociatingMakesItTheDefaultXdgMimeReports) {
  if (!test::HaveTool("xdg-mime")) GTEST_SKIP() << "no xdg-mime (xdg-utils)";
  test::PrivateDesktop desktop;
  test::CommandResult r =
      RunCommand(Quote(prefix() + "/bin/glanc") + " desktop associate .jpg .cbz 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  r = RunCommand("env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION xdg-mime query default image/jpeg");
  EXPECT_EQ(r.out, "glancerly.desktop\n");
  // The user's entry starts the installed viewer.
  const auto exec = EntryValue(Read(desktop.entry()), "Exec");
  ASSERT_TRUE(exec);
  EXPECT_EQ(ParseExec(*exec, {}), (std::vector<std::string>{prefix() + "/bin/glancerly"}));
  r = RunCommand(Quote(prefix() + "/bin/glanc") + " desktop status");
  EXPECT_NE(r.out.find(".CBZ\tapplication/vnd.comicbook+zip\tyes\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(".PNG\timage/png\tno\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace glanc
