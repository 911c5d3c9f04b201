/*
 * Checks how the main frame puts a folder at the head of the recent list, hands a path to its
 * navigator and shuts down. In the shutdown tests the fakes append words to one shared list, so
 * the order of calls across slide show, window, workers and idle timer can be compared as a whole.
 * What was saved is then judged from the options or by reading the files back, which works because
 * the fixture removes both files before each test.
 */
#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/favorites.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "support/fake_panes.h"

namespace glanc {
namespace {

RecentList Recent(std::initializer_list<std::pair<const char*, const char*>> entries) {
  RecentList list;
  for (auto [path, last] : entries) {
    auto e = std::make_unique<RecentEntry>();
    e->path = path;
    e->lastFile = last;
    // Zero here lets a test recognise a nonzero alignment as one the code under test stored.
    e->alignment = 0;
    list.push_back(std::move(e));
  }
  return list;
}

// The alignment is left out of the text, so tests that care about it look at the entry itself.
std::vector<std::string> Paths(const RecentList& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e->path + "|" + e->lastFile);
  return out;
}

TEST(PutFolderFirst, KeepsTheListFreeOfDuplicates) {
  struct Case {
    const char* what;
    const char* folder;
    std::vector<std::string> expected;
  };
  // Each case starts from /pics with a.png, then /old with b.png. A folder already listed keeps
  // its last file, so /old moves up as /old|b.png, while an unknown one enters with an empty last
  // file, as /new|.
  const Case cases[] = {
      {"already first", "/pics", {"/pics|a.png", "/old|b.png"}},
      {"another spelling is another folder", "/PICS", {"/PICS|", "/pics|a.png", "/old|b.png"}},
      {"further down: moves up with its last file", "/old", {"/old|b.png", "/pics|a.png"}},
      {"new", "/new", {"/new|", "/pics|a.png", "/old|b.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecentList list = Recent({{"/pics", "a.png"}, {"/old", "b.png"}});
    PutFolderFirst(list, c.folder, 2);
    EXPECT_EQ(Paths(list), c.expected);
  }
  RecentList empty;
  PutFolderFirst(empty, "/x", 1);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0]->alignment, 1);
}

TEST(OpenPath, RecordsTheRequestAndRunsTheHandler) {
  MainFrame frame;
  std::vector<std::string> opened;
  FakeNavigator navigator;
  navigator.open = [&](const std::string& path) {
    // Checked inside the handler, because the start path has to be set before the navigator runs.
    EXPECT_EQ(frame.startPath, path);
    opened.push_back(path);
  };
  frame.navigator = &navigator;
  uint32_t before = frame.openGeneration.load();
  OpenPath(frame, "/pics/a.png");
  EXPECT_EQ(frame.openGeneration.load(), before + 1);
  EXPECT_EQ(opened, std::vector<std::string>{"/pics/a.png"});
}

class ShutdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    // With the files gone, finding one later proves that the shutdown under test wrote it.
    std::filesystem::remove(SettingsFilePath());
    std::filesystem::remove(FavoritesFilePath());
    frame_.recentFolders = Recent({{"/pics", "a.png"}});
    frame_.recentArchives = Recent({{"/pics/c.cbz", "3"}});
    slideShow_.stop = [this] { steps_.push_back("stop slide show"); };
    window_.editTools = [this](bool on) {
      if (!on) steps_.push_back("edit tools off");
    };
    frame_.panes.slideShow = &slideShow_;
    frame_.panes.window = &window_;
    // One object serves both interfaces, so the shutdown steps and the idle timer land in a single
    // sequence.
    frame_.shutdown = &steps;
    frame_.idleTimer = &steps;
    generationAtClose_ = frame_.openGeneration.load();
  }

  // The window's steps, written down in the order they come.
  struct Steps final : ShutdownSteps, IdleTimer {
    ShutdownTest& test;
    explicit Steps(ShutdownTest& t) : test(t) {}
    void CloseFolderWatch() override { test.steps_.push_back("close watch"); }
    void StopWorkers() override {
      // The generation is raised first, so a worker finishing now is already stale.
      EXPECT_GT(test.frame_.openGeneration.load(), test.generationAtClose_);
      test.steps_.push_back("stop workers");
    }
    uint32_t ExitLayout() override {
      test.steps_.push_back("compose");
      // Differs from 0x4004 and 0xC000, the layouts expected to stay, so a test can see which
      // field received it.
      return 0x4105u;
    }
    void StorePanes(Options&) override { test.steps_.push_back("store panes"); }
    void DestroyPanes() override {
      // The file is written before the panes go.
      EXPECT_TRUE(std::filesystem::exists(SettingsFilePath()));
      test.steps_.push_back("destroy panes");
    }
    void IdleActivityChanged(bool on) override {
      test.steps_.push_back(on ? "idle on" : "idle off");
    }
  };

  MainFrame frame_;
  std::vector<std::string> steps_;
  uint32_t generationAtClose_ = 0;
  FakeSlideShow slideShow_;
  FakeWindow window_;
  Steps steps{*this};
};

// Stopping the show is the whole effect of a refused close: nothing is saved, the recent list
// survives, and shutdownDone stays false so that a later close is not taken for a repeat.
TEST_F(ShutdownTest, ASlideShowRefusesTheClose) {
  frame_.viewMode = ViewMode::SlideShow;
  EXPECT_FALSE(RunShutdown(frame_, {}));
  EXPECT_EQ(steps_, std::vector<std::string>{"stop slide show"});
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));
  EXPECT_EQ(frame_.recentFolders.size(), 1u);
  EXPECT_FALSE(frame_.shutdownDone);
}

TEST_F(ShutdownTest, RunsTheStepsInOrderAndSavesWhatItStored) {
  frame_.viewMode = ViewMode::Picture;
  // Turned on first so that the shutdown has activity to switch off; the clear below drops the
  // entry this call writes itself.
  SetIdleActivity(frame_, true);
  steps_.clear();
  CloseState state;
  state.normalRect = {10, 20, 810, 620};
  state.showState = 1;
  state.currentFolder = "/work";
  state.alignment = 2;
  ASSERT_TRUE(RunShutdown(frame_, state));
  EXPECT_EQ(steps_,
            (std::vector<std::string>{"close watch", "stop workers", "edit tools off", "idle off",
                                      "compose", "store panes", "destroy panes"}));
  EXPECT_TRUE(frame_.recentFolders.empty());
  EXPECT_TRUE(frame_.recentArchives.empty());
  EXPECT_TRUE(frame_.quit);

  // Read back what was written.
  CreateOptions();
  RecentList folders, archives;
  ASSERT_TRUE(LoadSettings(folders, archives));
  const Options& o = TheOptions();
  EXPECT_EQ(o.startMode, 2);
  EXPECT_EQ(o.pictureLayout, 0x4105u);
  // Only the layout of the mode being closed takes the composed word; the other keeps its value.
  EXPECT_EQ(o.explorerLayout, 0x4004u);
  EXPECT_EQ((std::array{o.windowLeft, o.windowTop, o.windowRight, o.windowBottom}),
            (std::array{10, 20, 810, 620}));
  EXPECT_EQ(o.windowShowState, 1);
  EXPECT_EQ(Paths(folders), (std::vector<std::string>{"/work|", "/pics|a.png"}));
  EXPECT_EQ(folders[0]->alignment, 2);
  EXPECT_EQ(Paths(archives), std::vector<std::string>{"/pics/c.cbz|3"});

  // Once only: a second run changes nothing.
  steps_.clear();
  EXPECT_TRUE(RunShutdown(frame_, state));
  EXPECT_TRUE(steps_.empty());
}

TEST_F(ShutdownTest, ExplorerModeStoresTheExplorerLayout) {
  frame_.viewMode = ViewMode::Explorer;
  ASSERT_TRUE(RunShutdown(frame_, {}));
  EXPECT_EQ(std::count(steps_.begin(), steps_.end(), "edit tools off"), 0);
  EXPECT_EQ(TheOptions().startMode, 1);
  EXPECT_EQ(TheOptions().explorerLayout, 0x4105u);
  EXPECT_EQ(TheOptions().pictureLayout, 0xC000u);
}

// In full screen the normal rectangle is the monitor's, so the windowed one, 100,100 to 900,700,
// is saved instead, and the show state 1 passed in is stored as 0.
TEST_F(ShutdownTest, FullScreenKeepsTheWindowedRectangle) {
  frame_.fullScreen = 1;
  frame_.windowedRect = {100, 100, 900, 700};
  CloseState state;
  state.normalRect = {0, 0, 1920, 1080};  // the monitor
  state.showState = 1;
  ASSERT_TRUE(RunShutdown(frame_, state));
  const Options& o = TheOptions();
  EXPECT_EQ((std::array{o.windowLeft, o.windowTop, o.windowRight, o.windowBottom}),
            (std::array{100, 100, 900, 700}));
  EXPECT_EQ(o.windowShowState, 0);
}

TEST_F(ShutdownTest, WithoutAWindowItStillSaves) {
  FrameConnection(frame_, Components{}).Disconnect();
  ASSERT_TRUE(RunShutdown(frame_, {}));
  EXPECT_TRUE(std::filesystem::exists(SettingsFilePath()));
}

TEST_F(ShutdownTest, WritesTheFavoritesOnlyWhenTheyChanged) {
  // Added without raising favoritesChanged, so the first shutdown must not write the favorites
  // file.
  TheOptions().favorites.push_back(std::make_unique<Favorite>(Favorite{"/pics", "Pictures"}));
  ASSERT_TRUE(RunShutdown(frame_, {}));
  EXPECT_FALSE(std::filesystem::exists(FavoritesFilePath()));

  // A second frame is needed because frame_ has finished its shutdown and would do nothing when
  // run again.
  MainFrame again;
  TheOptions().favoritesChanged = 1;
  ASSERT_TRUE(RunShutdown(again, {}));
  EXPECT_EQ(TheOptions().favoritesChanged, 0);
  // Loading into separate options keeps the list still in memory from satisfying the check.
  Options read;
  ASSERT_TRUE(LoadFavoritesFrom(FavoritesFilePath(), read));
  ASSERT_EQ(read.favorites.size(), 1u);
  EXPECT_EQ(read.favorites[0]->path, "/pics");
}

}  // namespace
}  // namespace glanc
