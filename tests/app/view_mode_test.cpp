/*
 * Checks how the commands for the Explorer view and for full screen change the window, using a
 * fake window and view that record what they are told. Layout words land in applied, pane calls in
 * steps and picture requests in goTos. The word last applied is also what the window reports at
 * the next command, so a test can edit it to play the user showing or hiding panes. The words
 * saved for each mode are then read back from the options.
 */
#include "app/view_mode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/command_fixture.h"
#include "app/dispatch.h"
#include "app/folder_loader.h"
#include "app/layout_word.h"
#include "app/navigation_models.h"
#include "browse/picture_list.h"
#include "browse/temp_tree.h"

namespace glanc {
namespace {

// The window as the view modes see it: a layout word it composes and records what it is told.
class ViewModeTest : public CommandFixture {
 protected:
  // RunCommand reaches ViewModeCommand through the layout owner set here. The pane pointers and
  // the callbacks refer to this fixture, so they hold only while the test object lives.
  void SetUp() override {
    CommandFixture::SetUp();
    ConnectNavigation();
    TheMainFrame().owners[CommandOwner::kLayout] = &viewModes;
    // The two layout callbacks share one word: what applyLayout sets, composeLayout returns next
    // time. Without that, a second toggle would start from the old word.
    window.composeLayout = [this] { return shown; };
    window.applyLayout = [this](uint32_t word) {
      applied.push_back(word);
      shown = word;
    };
    window.showExplorer = [this](bool on) { steps.push_back(on ? "explorer on" : "explorer off"); };
    window.showView = [this](bool on) { steps.push_back(on ? "view on" : "view off"); };
    window.editTools = [this](bool on) { steps.push_back(on ? "tools on" : "tools off"); };
    // Read at each call, so a test can change the member between two commands.
    view.editMode = [this] { return editMode; };
    view.listGeneration = [this] { return viewGeneration; };
    view.focus = [this] { steps.push_back("view focus"); };
    view.refreshStatus = [this] { steps.push_back("status"); };
    view.goTo = [this](int32_t step, int32_t index) { goTos.push_back({step, index}); };
    view.empty = [this] { steps.push_back("view empty"); };
    Panes& panes = TheMainFrame().panes;
    panes.view = &view;
    panes.window = &window;
  }

  // Loading runs on a worker, so this waits until it has finished or is gone and then runs the
  // posted work here on the test's thread. What opening the folder recorded in goTos and steps is
  // dropped, so the tests see only the effects of their own commands; applied is not cleared.
  void OpenFolder(const std::vector<std::string>& names) {
    for (const std::string& n : names) tree.File(n);
    OpenPath(tree.root(), false);
    while (FolderLoaderRunning() && FolderLoaderState() != WorkerState::kFinished)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fake.RunPosted();
    goTos.clear();
    steps.clear();
  }

  TempTree tree;
  uint32_t shown = 0;
  std::vector<uint32_t> applied;
  std::vector<std::string> steps;
  std::vector<std::pair<int32_t, int32_t>> goTos;
  bool editMode = false;
  int32_t viewGeneration = -1;
  CommandFunction viewModes{ViewModeCommand};
};

TEST_F(ViewModeTest, EachModeKeepsItsPanesAndTheDisplayBitsCarryOver) {
  Options& o = TheOptions();
  MainFrame& frame = TheMainFrame();
  frame.viewMode = ViewMode::Picture;
  o.explorerLayout = 0x4004;       // toolbar and tree
  o.pictureLayoutSwitch = 0xC000;  // toolbar and secondary toolbar
  // In Picture mode: secondary toolbar and picture list, full screen and fit to width.
  shown = 0x8000 | 0x100 | 0x1 | 0x20;

  // The word on screen, 0x8121, is saved for Picture mode. The Explorer word 0x4004 then takes
  // over the display bits 0x1 and 0x20 and is applied as 0x4025, while the pane bits 0x8100 stay
  // behind.
  RunCommand(MakeCommandParam(kCmdExplorerView));
  EXPECT_EQ(frame.viewMode, ViewMode::Explorer);
  EXPECT_EQ(o.pictureLayoutSwitch, 0x8000u | 0x100 | 0x1 | 0x20);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied.back(), 0x4004u | 0x1 | 0x20);
  EXPECT_EQ(TheNavigationModels().windowTitle, "Glancerly");

  shown &= ~0x4u;  // the user hid the tree in Explorer mode
  // On the way back 0x4021 is saved for the Explorer, now without the tree, and Picture mode gets
  // its own panes again as 0x8121.
  RunCommand(MakeCommandParam(kCmdExplorerView));
  EXPECT_EQ(frame.viewMode, ViewMode::Picture);
  EXPECT_EQ(o.explorerLayout, 0x4000u | 0x1 | 0x20);
  EXPECT_EQ(applied.back(), 0x8000u | 0x100 | 0x1 | 0x20);
}

// The half being left is hidden before the other is shown. Entering the Explorer also clears
// listChanged, so on the way back the flag stands only for changes made since. The edit tools go
// with the view and return with it when edit mode is on.
TEST_F(ViewModeTest, TheSwitchHidesOneHalfAndShowsTheOther) {
  MainFrame& frame = TheMainFrame();
  frame.viewMode = ViewMode::Picture;
  frame.listChanged = 1;
  RunCommand(MakeCommandParam(kCmdExplorerView));
  EXPECT_EQ(steps, (std::vector<std::string>{"view off", "tools off", "explorer on"}));
  EXPECT_EQ(frame.listChanged, 0);

  steps.clear();
  editMode = true;
  RunCommand(MakeCommandParam(kCmdExplorerView));
  // No pictures: the view is emptied rather than asked for one.
  EXPECT_EQ(steps, (std::vector<std::string>{"explorer off", "view on", "tools on", "view focus",
                                             "view empty", "status"}));
}

// Coming back, the view is asked for a picture only if the list changed meanwhile or the view's
// pictures belong to another list generation. The three rounds try neither reason, then each one
// alone.
TEST_F(ViewModeTest, BackInPictureModeAChangedListShowsTheCurrentPicture) {
  OpenFolder({"a.jpg", "b.jpg", "c.jpg"});
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  frame.viewMode = ViewMode::Explorer;
  list.currentIndex = 2;

  // The view holds the list's pictures and nothing changed: it is left alone, and the
  // title names its picture again instead of keeping the explorer's.
  viewGeneration = list.generation;
  EXPECT_EQ(TheNavigationModels().windowTitle, "Glancerly");
  RunCommand(MakeCommandParam(kCmdExplorerView));
  EXPECT_TRUE(goTos.empty());
  EXPECT_EQ(TheNavigationModels().windowTitle, "c.jpg");

  RunCommand(MakeCommandParam(kCmdExplorerView));
  // Set only after the switch to the Explorer, because that switch clears the flag.
  frame.listChanged = 1;
  RunCommand(MakeCommandParam(kCmdExplorerView));
  ASSERT_EQ(goTos.size(), 1u);
  // Step 0 with index 2 asks for that very picture, not for a move from it.
  EXPECT_EQ(goTos[0], (std::pair<int32_t, int32_t>{0, 2}));
  EXPECT_EQ(frame.listChanged, 0);

  // The view's pictures are of another list generation.
  goTos.clear();
  RunCommand(MakeCommandParam(kCmdExplorerView));
  viewGeneration = list.generation - 1;
  // With three pictures the last index is 2, which is what the view must be asked for.
  list.currentIndex = 7;  // beyond the list: clamped
  RunCommand(MakeCommandParam(kCmdExplorerView));
  ASSERT_EQ(goTos.size(), 1u);
  EXPECT_EQ(goTos[0], (std::pair<int32_t, int32_t>{0, 2}));
}

// While the intro is up, the switch takes its folder from the address bar's text and ends the
// intro. The folder loads on a worker, so the list can be checked only after the wait and the
// posted work.
TEST_F(ViewModeTest, WithTheIntroShownTheExplorerOpensTheAddressBarsFolder) {
  tree.File("x.png");
  MainFrame& frame = TheMainFrame();
  frame.viewMode = ViewMode::Picture;
  frame.introShown = 1;
  TheNavigationModels().address.text = tree.root();
  RunCommand(MakeCommandParam(kCmdExplorerView));
  while (FolderLoaderRunning() && FolderLoaderState() != WorkerState::kFinished)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fake.RunPosted();
  EXPECT_EQ(frame.introShown, 0);
  EXPECT_EQ(ThePictureList().folderPath, tree.root());
  EXPECT_EQ(ThePictureList().root.PictureCount(), 1);
}

// From 0xC040 the first command sets bit 0, giving 0xC041, and the second clears it again, so each
// mode starts from the same word and the other bits never change. A slide show accepts this toggle
// but ignores the Explorer command.
TEST_F(ViewModeTest, FullScreenTogglesBitZeroOfTheComposedWordInEveryMode) {
  MainFrame& frame = TheMainFrame();
  shown = 0xC000 | 0x40;
  for (ViewMode mode : {ViewMode::Picture, ViewMode::Explorer, ViewMode::SlideShow}) {
    frame.viewMode = mode;
    applied.clear();
    RunCommand(MakeCommandParam(kCmdFullScreen));
    RunCommand(MakeCommandParam(kCmdFullScreen));
    EXPECT_EQ(applied, (std::vector<uint32_t>{0xC041, 0xC040}));
  }
  // A slide show takes no mode switch.
  applied.clear();
  RunCommand(MakeCommandParam(kCmdExplorerView));
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(frame.viewMode, ViewMode::SlideShow);
}

// With no window there is no layout word to compose or apply, so the state lives in the frame's
// fullScreen and in the display flag, and both have to change together.
TEST_F(ViewModeTest, WithoutAWindowTheDisplayFlagCarriesFullScreen) {
  TheMainFrame().panes.window = nullptr;
  MainFrame& frame = TheMainFrame();
  frame.viewMode = ViewMode::Picture;
  ToggleFullScreenLayout();
  EXPECT_EQ(frame.fullScreen, 1);
  EXPECT_EQ(TheOptions().displayFlags & kDisplayFullScreen, kDisplayFullScreen);
  ToggleFullScreenLayout();
  EXPECT_EQ(frame.fullScreen, 0);
  EXPECT_EQ(TheOptions().displayFlags & kDisplayFullScreen, 0u);
}

// Bit 0 is decided by the display flag in both directions: 0xC000 with the flag set starts as
// 0xC001, and a saved 0xC001 with the flag clear starts as 0xC000. The single-column flag set
// beside it must not reach the word.
TEST_F(ViewModeTest, StartTakesTheModesWordAndFullScreenFromTheFlags) {
  Options& o = TheOptions();
  o.pictureLayout = 0xC000;
  o.pictureLayoutSwitch = 0x100;  // the mode-switch copy is not the one start-up uses
  o.explorerLayout = 0x4004;
  EXPECT_EQ(StartLayoutWord(ViewMode::Picture), 0xC000u);
  EXPECT_EQ(StartLayoutWord(ViewMode::Explorer), 0x4004u);
  o.displayFlags = kDisplayFullScreen | kDisplaySingleColumnList;
  EXPECT_EQ(StartLayoutWord(ViewMode::Picture), 0xC001u);
  o.pictureLayout = 0xC001;
  o.displayFlags = 0;
  EXPECT_EQ(StartLayoutWord(ViewMode::Picture), 0xC000u);
}

}  // namespace
}  // namespace glanc
