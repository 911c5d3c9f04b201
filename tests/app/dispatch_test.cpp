/*
 * Runs commands through the dispatcher with a recorder in every owner slot of the main frame, and
 * checks which owner each command reaches, whether it is kept for repeating, and what happens
 * around it. Enter sets up the mode and conditions, Run dispatches, and the recorder appends each
 * owner and command to calls, which a test clears between runs when it needs to. Where a command
 * must have an effect of its own, such as switching the view or handing over paths, the test first
 * puts its own fake into that slot.
 */
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_fixture.h"
#include "browse/list_entry.h"
#include "browse/recent_lists.h"
#include "settings/command_owners.h"

namespace glanc {
namespace {

using enum CommandOwner;

// The conditions a command is judged by. They reach the dispatcher by three ways: the mode and the
// clipboard through the main frame, edit mode, valid picture and plug-ins through the window's
// facts, and the favourites through the options.
struct Situation {
  ViewMode mode = ViewMode::Picture;
  bool editMode = false;
  bool clipboard = false;
  bool validPicture = false;
  size_t plugins = 0;
  size_t favorites = 0;
};

// One row of the table below. In the rows given, recorded is true only for commands that reach an
// owner in edit mode; view and navigation commands run there too but are not kept for repeating.
struct DispatchCase {
  const char* what;
  Situation situation;
  CommandId command;
  std::optional<CommandOwner> owner;  // none: not handled, no owner reached
  bool recorded;                      // becomes lastCommand
};

// The fixture's recorder returns true for whatever it gets, so a command missing from calls was
// stopped by the dispatcher and not turned down by its owner.
class DispatchTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    RecordOwners();
    TheMainFrame().panes.window = &window;
    // The facts are built from situation at each call, so a later Enter takes effect without
    // installing this again.
    window.facts = [this] {
      CommandFacts f;
      f.editMode = situation.editMode;
      f.validPicture = situation.validPicture;
      // Only the number of operations matters here: with one entry PluginCommand(0) has a target
      // and PluginCommand(1) is past the end.
      f.pluginOperations.assign(situation.plugins, "op");
      return f;
    };
  }

  // Can be called repeatedly in one test: the favourites are cleared before the new ones are
  // added, so rows do not pile up. It leaves calls and lastCommand as they are; a test that runs
  // several situations resets those itself.
  void Enter(const Situation& s) {
    situation = s;
    MainFrame& frame = TheMainFrame();
    frame.viewMode = s.mode;
    frame.clipboardHasBitmap = s.clipboard ? 1 : 0;
    TheOptions().favorites.clear();
    for (size_t i = 0; i < s.favorites; i++)
      TheOptions().favorites.push_back(std::make_unique<Favorite>(Favorite{"/fav", "fav"}));
  }

  // Dispatches at once, before returning, unlike PostCommand, which leaves the work to the port.
  void Run(CommandId command) { RunCommand(MakeCommandParam(command)); }

  Situation situation;
};

// Fields not named in these constants keep the defaults of Situation: no edit mode, empty
// clipboard, no valid picture, no plug-ins and no favourites.
constexpr Situation sSlideShow{.mode = ViewMode::SlideShow};
constexpr Situation sPicture{.mode = ViewMode::Picture};
constexpr Situation sEdit{.mode = ViewMode::Picture, .editMode = true};
constexpr Situation sEditClipboard{.mode = ViewMode::Picture, .editMode = true, .clipboard = true};
constexpr Situation sEditOnePlugin{.mode = ViewMode::Picture, .editMode = true, .plugins = 1};
constexpr Situation sExplorer{.mode = ViewMode::Explorer};
constexpr Situation sValid{.mode = ViewMode::Picture, .validPicture = true};
constexpr Situation sExplorerValid{.mode = ViewMode::Explorer, .validPicture = true};

// Many commands appear in more than one situation, so that both sides of a condition are held.
// kCmdZoomIn, for example, reaches the view in picture and edit mode but no owner in a slide show
// or the explorer, and kCmdSaveAs needs a valid picture and a mode other than the explorer. When a
// condition changes, look for the other rows of the same command.
const DispatchCase kCases[] = {
    // A slide show takes navigation and its own commands only.
    {"slide show steps", sSlideShow, kCmdNextFile, kNavigation, false},
    {"slide show: Space", sSlideShow, kCmdNextFile2, kNavigation, false},
    {"slide show: series", sSlideShow, kCmdNextSeries, kNavigation, false},
    {"slide show: no random jump", sSlideShow, kCmdRandomPage, std::nullopt, false},
    {"slide show: no next archive", sSlideShow, kCmdNextArchive, std::nullopt, false},
    {"slide show: full screen", sSlideShow, kCmdFullScreen, kLayout, false},
    {"slide show: exit", sSlideShow, kCmdExit, kShell, false},
    {"slide show: stop", sSlideShow, kCmdSlideShow, kSlideShow, false},
    {"slide show: align", sSlideShow, kCmdAlignRight, kView, false},
    {"slide show: no options", sSlideShow, kCmdOptions, std::nullopt, false},
    {"slide show: no zoom", sSlideShow, kCmdZoomIn, std::nullopt, false},
    // Picture operations need edit mode.
    {"rotate outside edit mode", sPicture, kCmdRotateLeft, std::nullopt, false},
    {"resample outside edit mode", sPicture, kCmdResample, std::nullopt, false},
    {"undo outside edit mode", sPicture, kCmdUndo, std::nullopt, false},
    {"repeat outside edit mode", sPicture, kCmdRepeatLast, std::nullopt, false},
    {"rotate in edit mode", sEdit, kCmdRotateLeft, kTransforms, true},
    {"negative in edit mode", sEdit, kCmdNegative, kTransforms, true},
    {"edge detection in edit mode", sEdit, kCmdEdgeDetection, kOperations, true},
    {"gray scale in edit mode", sEdit, kCmdGrayScale, kOperations, true},
    {"undo in edit mode", sEdit, kCmdUndo, kUndo, true},
    {"redo in edit mode", sEdit, kCmdRedo, kUndo, true},
    {"select mode is not recorded", sEdit, kCmdSelectMode, kView, false},
    {"stop edit is not recorded", sEdit, kCmdStopEdit, kView, false},
    {"paste left without clipboard", sEdit, kCmdPasteLeft, std::nullopt, false},
    {"paste below with clipboard", sEditClipboard, kCmdPasteBelow, kClipboard, true},
    {"navigation in edit mode", sEdit, kCmdNextFile, kNavigation, false},
    {"zoom in edit mode", sEdit, kCmdZoomIn, kView, false},
    {"plug-in past the end", sEdit, PluginCommand(0), std::nullopt, false},
    {"plug-in that exists", sEditOnePlugin, PluginCommand(0), kOperations, true},
    {"second plug-in of one", sEditOnePlugin, PluginCommand(1), std::nullopt, false},
    // The explorer's own commands.
    {"explorer list style", sExplorer, kCmdListDetails, kExplorer, false},
    {"explorer thumbnail size", sExplorer, kCmdThumbnails160, kExplorer, false},
    {"list style outside the explorer", sPicture, kCmdListDetails, std::nullopt, false},
    {"sort outside the explorer", sPicture, kCmdSortBySize, std::nullopt, false},
    {"no zoom in the explorer", sExplorer, kCmdZoomIn, std::nullopt, false},
    {"no auto scroll in the explorer", sExplorer, kCmdAutoScrollDown, std::nullopt, false},
    {"no continuous pages in the explorer", sExplorer, kCmdContinuousPages, std::nullopt, false},
    {"no save in the explorer", sExplorerValid, kCmdSaveAs, std::nullopt, false},
    {"no print in the explorer", sExplorer, kCmdPrint, std::nullopt, false},
    {"no save as PDF in the explorer", sExplorer, kCmdSaveAsPdf, std::nullopt, false},
    {"next archive in the explorer", sExplorer, kCmdNextArchive, kNavigation, false},
    // General commands and their conditions.
    {"zoom", sPicture, kCmdZoomIn, kView, false},
    {"fit to width", sPicture, kCmdFitWidth, kView, false},
    {"save without a picture", sPicture, kCmdSaveAs, std::nullopt, false},
    {"save with a picture", sValid, kCmdSaveAs, kSave, false},
    {"wallpaper with a picture", sValid, kCmdSetWallpaper, kSave, false},
    {"print", sPicture, kCmdPrint, kPrinting, false},
    {"save as PDF", sPicture, kCmdSaveAsPdf, kPrinting, false},
    {"extract outside an archive", sPicture, kCmdExtractArchive, std::nullopt, false},
    {"batch without pictures", sPicture, kCmdBatchConvert, std::nullopt, false},
    {"pane toggle", sExplorer, kCmdDirectoryTree, kPanes, false},
    {"menu bar toggle", sPicture, kCmdMenuBar, kPanes, false},
    {"picture list pane", sPicture, kCmdPictureList, kNavigation, false},
    {"explorer switch", sPicture, kCmdExplorerView, kLayout, false},
    {"edit image", sPicture, kCmdEditImage, kView, false},
    {"options", sPicture, kCmdOptions, kOptionsDialog, false},
    {"about", sExplorer, kCmdAbout, kOptionsDialog, false},
    {"help", sPicture, kCmdHelpContents, kHelp, false},
    {"favourites dialog", sPicture, kCmdAddFavorite, kFavorites, false},
    {"favourite past the end", sPicture, FavoriteCommand(0), std::nullopt, false},
    {"favourite that exists", Situation{.favorites = 1}, FavoriteCommand(0), kNavigation, false},
    {"second favourite of one", Situation{.favorites = 1}, FavoriteCommand(1), std::nullopt, false},
    {"random jump", sPicture, kCmdRandomPage, kNavigation, false},
    {"export toolbar images", sExplorer, kCmdExportToolbarImages, kToolbarExport, false},
    {"paste without clipboard", sPicture, kCmdPaste, std::nullopt, false},
    {"cut has no action", sEdit, kCmdCut, std::nullopt, false},
    {"unknown command", sPicture, CommandFromNumber(12345), std::nullopt, false},
};

TEST_F(DispatchTest, EachCommandReachesItsOwnerByMode) {
  for (const DispatchCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Enter(c.situation);
    calls.clear();
    // A recorded command would otherwise stay for the next row, and an unrecorded one there would
    // wrongly seem to have been kept.
    TheMainFrame().lastCommand = 0;
    Run(c.command);
    if (c.owner) {
      // Stops the test on a mismatch, because the next two lines index calls[0].
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].first, *c.owner);
      EXPECT_EQ(calls[0].second, c.command);
    } else {
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(TheMainFrame().lastCommand, c.recorded ? CommandNumber(c.command) : 0);
    // The count of running commands has to return to zero for refused commands as well as for
    // handled ones.
    EXPECT_EQ(TheMainFrame().dispatching, 0);
  }
}

// The same command in the same situation reaches the transforms and is recorded when the slot is
// filled, so only the null slot makes the difference here.
TEST_F(DispatchTest, AnEmptyOwnerSlotLeavesTheCommandUnhandled) {
  Enter(sEdit);
  TheMainFrame().owners[kTransforms] = nullptr;
  Run(kCmdRotateLeft);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(TheMainFrame().lastCommand, 0);  // nothing happened, nothing to repeat
}

// The owner is given the original command, not kCmdRepeatLast: one rotation and two repeats arrive
// as three equal calls. If the repeat itself were recorded, the second one would have only itself
// to repeat. Undo counts as a picture command, so it replaces the rotation as the one to repeat.
TEST_F(DispatchTest, RepeatRunsTheLastPictureCommandAgainAndIsNeverRecorded) {
  Enter(sEdit);
  Run(kCmdRotateLeft);
  Run(kCmdRepeatLast);
  Run(kCmdRepeatLast);
  std::vector<std::pair<CommandOwner, CommandId>> rotations(3, {kTransforms, kCmdRotateLeft});
  EXPECT_EQ(calls, rotations);
  EXPECT_EQ(TheMainFrame().lastCommand, CommandNumber(kCmdRotateLeft));

  calls.clear();
  Run(kCmdUndo);
  Run(kCmdRepeatLast);
  std::vector<std::pair<CommandOwner, CommandId>> undos(2, {kUndo, kCmdUndo});
  EXPECT_EQ(calls, undos);
  EXPECT_EQ(TheMainFrame().lastCommand, CommandNumber(kCmdUndo));
}

TEST_F(DispatchTest, RepeatWithNothingRecordedDoesNothing) {
  Enter(sEdit);
  Run(kCmdRepeatLast);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(TheMainFrame().lastCommand, 0);
}

// Nine navigation commands run between the flip and the repeat, yet the repeat must still flip.
// This lets a user edit one picture, step to another and repeat the edit there.
TEST_F(DispatchTest, NavigationNeverChangesTheLastCommand) {
  Enter(sEdit);
  Run(kCmdFlipVertical);
  for (CommandId c : {kCmdNextFile, kCmdPreviousFile, kCmdFirstFile, kCmdLastFile, kCmdNextFile2,
                      kCmdNextSeries, kCmdNextArchive, kCmdRandomPage, kCmdGoUp})
    Run(c);
  EXPECT_EQ(TheMainFrame().lastCommand, CommandNumber(kCmdFlipVertical));
  calls.clear();
  Run(kCmdRepeatLast);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second, kCmdFlipVertical);
}

// Paste takes two dispatches here: the layout owner first gets kCmdExplorerView, and the paste
// goes to the clipboard owner once the mode is Picture. The local owner changes viewMode itself
// because the recorder would only note the command.
TEST_F(DispatchTest, PasteInTheExplorerSwitchesToThePictureViewFirst) {
  Enter(Situation{.mode = ViewMode::Explorer, .clipboard = true});
  FakeOwner layout;
  layout.handle = [this](CommandOwner, CommandId command) {
    calls.emplace_back(kLayout, command);
    TheMainFrame().viewMode = ViewMode::Picture;
    return true;
  };
  TheMainFrame().owners[kLayout] = &layout;
  Run(kCmdPaste);
  std::vector<std::pair<CommandOwner, CommandId>> expected = {{kLayout, kCmdExplorerView},
                                                              {kClipboard, kCmdPaste}};
  EXPECT_EQ(calls, expected);
}

// The counterpart of the test above: the layout owner reports the switch as handled but viewMode
// is still Explorer, so the clipboard owner must not be reached. The mode decides, not the owner's
// answer.
TEST_F(DispatchTest, PasteWaitsWhenTheModeDidNotSwitch) {
  Enter(Situation{.mode = ViewMode::Explorer, .clipboard = true});
  Run(kCmdPaste);  // the recording layout owner leaves the mode as it was
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, kLayout);
}

// Starts in the explorer with five pictures, a to e, already in name order, so that a sort shows
// as a change in the string Order gives.
class SortCommandTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    Enter(sExplorer);
    ListLevel& root = ThePictureList().root;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
      root.pictures.push_back(MakePictureEntry(name, name));
    // A counter stands in for chance, giving 7919, 15838, 23757 and so on. It runs on between
    // shuffles, so a second shuffle draws other numbers than the first, yet each run of the test
    // gives the same result.
    ThePictureList().random = [this] { return next++ * 7919; };
  }
  std::string Order() {
    std::string order;
    for (const auto& p : ThePictureList().root.pictures) order += p->name.substr(0, 1);
    return order;
  }
  int next = 1;
};

// The kind sits in the low bits and descending adds 0x100. Sorting by size while descending
// therefore turns 0x101 into 0x104, and ascending then leaves 4. The steps build on each other, so
// their order matters; a step that changes nothing must not reach the explorer.
TEST_F(SortCommandTest, KindAndDirectionAreKeptApartAndStored) {
  struct Step {
    CommandId command;
    uint32_t sortOrder;
    bool explorerTold;
  };
  const Step steps[] = {
      {kCmdSortByName, 1, false},  // already in force
      {kCmdSortDescending, 0x101, true}, {kCmdSortDescending, 0x101, false},
      {kCmdSortBySize, 0x104, true},  // the direction stays
      {kCmdSortAscending, 4, true},      {kCmdSortByDate, 8, true},
      {kCmdSortByDate, 8, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(CommandNumber(step.command));
    calls.clear();
    Run(step.command);
    EXPECT_EQ(TheOptions().sortOrder, step.sortOrder);
    EXPECT_EQ(!calls.empty(), step.explorerTold);
  }
}

TEST_F(SortCommandTest, DescendingReversesTheList) {
  Run(kCmdSortDescending);
  EXPECT_EQ(Order(), "edcba");
}

// Unlike the other kinds, choosing random while it is already in force is not skipped: the list is
// shuffled anew and the explorer is told, although the stored order stays 16.
TEST_F(SortCommandTest, RandomAlwaysReshuffles) {
  Run(kCmdSortRandom);
  std::string first = Order();
  EXPECT_NE(first, "abcde");
  calls.clear();
  Run(kCmdSortRandom);
  EXPECT_EQ(calls.size(), 1u);  // the explorer is told again
  EXPECT_NE(Order(), first);
  EXPECT_EQ(TheOptions().sortOrder, 16u);
}

// The alignment goes into the front entry of the recent folders, so one is recorded first. With
// the flag off the entry keeps its -1; with it on, aligning right stores 2. The view gets the
// command in both cases.
TEST_F(DispatchTest, AlignmentIsRememberedForTheFolderWhenAsked) {
  Enter(sPicture);
  MainFrame& frame = TheMainFrame();
  RecordRecent(frame.recentFolders, "/pics");
  TheOptions().generalFlags &= ~kOptRememberAlignment;
  Run(kCmdAlignLeft);
  EXPECT_EQ(frame.recentFolders.front()->alignment, -1);
  TheOptions().generalFlags |= kOptRememberAlignment;
  Run(kCmdAlignRight);
  EXPECT_EQ(frame.recentFolders.front()->alignment, 2);
  EXPECT_EQ(calls.size(), 2u);  // the view took both
}

// PostCommand only queues a task at the port. Nothing reaches an owner until RunPosted runs it,
// and the 1 it returns shows that a single task was queued.
TEST_F(DispatchTest, ShortcutsArePostedAndRunLater) {
  Enter(sPicture);
  PostCommand(kCmdZoomOut);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(fake.RunPosted(), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second, kCmdZoomOut);
}

// While a command runs, dispatching is above zero and OpenWhenIdle holds the paths back. They are
// opened in the order they came, after the count has dropped to zero but before Run returns. With
// no command running, a path is opened within the call itself.
TEST_F(DispatchTest, APathHandedOverDuringACommandOpensWhenItEnds) {
  Enter(sPicture);
  std::vector<std::string> opened;
  FakeNavigator navigator;
  navigator.open = [&opened](const std::string& path) {
    // Checked inside the callback because the count after Run would not show whether a path was
    // opened too early.
    EXPECT_EQ(TheMainFrame().dispatching, 0);
    opened.push_back(path);
  };
  TheMainFrame().navigator = &navigator;
  FakeOwner options;
  TheMainFrame().owners[kOptionsDialog] = &options;
  options.handle = [&opened](CommandOwner, CommandId) {
    // The dialog is open: a later start hands over two paths.
    EXPECT_EQ(TheMainFrame().dispatching, 1);
    OpenWhenIdle("/first");
    OpenWhenIdle("/second");
    EXPECT_TRUE(opened.empty());
    return true;
  };
  Run(kCmdOptions);
  EXPECT_EQ(opened, (std::vector<std::string>{"/first", "/second"}));
  OpenWhenIdle("/third");  // nothing running: at once
  EXPECT_EQ(opened.back(), "/third");
}

}  // namespace
}  // namespace glanc
