/*
 * Checks how help topics turn into a command that opens a page, and that the pages in the source
 * tree are complete. The first test builds a small help folder under a temporary data directory
 * and compares the launch for good and bad topics. The second reads the real pages from the source
 * tree and follows their links, so it needs no DataFolder.
 */
#include "app/help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

// GLANCERLY_DATA_DIR pointed at a folder of the test's own while it lives.
class DataFolder {
 public:
  DataFolder() {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* v = std::getenv("GLANCERLY_DATA_DIR")) before_ = v;
    setenv("GLANCERLY_DATA_DIR", dir_.path().c_str(), 1);
  }
  // Runs before dir_ is destroyed, so the variable stops naming the folder first.
  ~DataFolder() {
    if (before_.empty())
      unsetenv("GLANCERLY_DATA_DIR");
    else
      setenv("GLANCERLY_DATA_DIR", before_.c_str(), 1);
  }
  std::string operator/(std::string_view name) const { return dir_ / name; }

 private:
  test::TempFolder dir_{"data"};
  std::string before_;
};

TEST(Help, PagesAreFoundInTheHelpFolderOnly) {
  DataFolder data;
  EXPECT_FALSE(HelpAvailable());
  EXPECT_EQ(HelpCommand(kHelpBatch).error, kHelpFileMissing);

  fs::create_directories(data / "help");
  std::ofstream(data / "help/Batch.htm") << "<p>batch</p>";
  std::ofstream(data / "help/index.htm") << "<p>index</p>";
  // Really exists one level above help, so "../secret.htm" must be refused for leaving the folder,
  // not for being absent.
  std::ofstream(data / "secret.htm") << "<p>not help</p>";
  EXPECT_TRUE(HelpAvailable());
  struct Case {
    std::string_view topic;
    std::string page;  // "" when refused
  };
  const Case cases[] = {
      {kHelpBatch, "help/Batch.htm"},
      {"", "help/index.htm"},
      {kHelpDuplicates, ""},  // not shipped here
      {"../secret.htm", ""},
      {"/etc/passwd", ""},
      {".htm", ""},
      {"Batch.htm --new-window", ""},
      {"index.html", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    HelpLaunch launch = HelpCommand(c.topic);
    if (c.page.empty()) {
      EXPECT_EQ(launch.error, kHelpFileMissing);
      EXPECT_TRUE(launch.argv.empty());
    } else {
      EXPECT_EQ(launch.error, "");
      EXPECT_EQ(launch.argv, (std::vector<std::string>{"xdg-open", data / c.page}));
    }
  }
}

TEST(Help, EveryTopicHasAShippedPage) {
  for (const char* topic :
       {kHelpOptions, kHelpBatch, kHelpDuplicates, kHelpAdjustColor, kHelpDecreaseDepth,
        kHelpDither, kHelpBlur, kHelpEdge, kHelpResample, kHelpSlideShow, kHelpIndex}) {
    SCOPED_TRACE(topic);
    std::string page = std::string(GLANC_SOURCE_DIR "/share/glancerly/help/") + topic;
    // ASSERT ends the test here, as a missing page leaves no text to search.
    ASSERT_TRUE(fs::is_regular_file(page));
    std::ifstream in(page);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<title>"), std::string::npos);
    // Every link leads to a page that is there.
    for (size_t at = text.find("href=\""); at != std::string::npos;
         at = text.find("href=\"", at + 1)) {
      // Skips the six characters of href=" and stops before the closing quote: with at 10 and that
      // quote at 25, it takes 9 characters from 16.
      std::string target = text.substr(at + 6, text.find('"', at + 6) - at - 6);
      // Targets count as plain file names within help, so a web address or "#" fragment would
      // fail.
      EXPECT_TRUE(fs::is_regular_file(GLANC_SOURCE_DIR "/share/glancerly/help/" + target))
          << target;
    }
  }
}

}  // namespace
}  // namespace glanc
