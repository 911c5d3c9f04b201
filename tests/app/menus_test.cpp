/*
 * Checks which lines each menu offers in a given state, and which items the bars hold, show,
 * disable and press. Small builders make a MenuState, BuildMenu turns it into lines, and Describe
 * flattens those into one string, so that a whole menu is compared at once with its row in a
 * table. Later tests cover commands and key texts, gathering the state from the live frame, and
 * popup placement, all on the shared fixture. The bar tests need no fixture: they build item
 * vectors locally, apply a state, and rely on the return value to tell whether anything changed.
 */
#include "app/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bars.h"
#include "app/command_fixture.h"
#include "app/dispatch.h"
#include "app/key_names.h"

namespace glanc {
namespace {

// One line per item: the text, "(L)" for the access letter, "!" when disabled, "*" when
// ticked; "-" for a separator, "[text]" for a header.
std::string Describe(const std::vector<MenuLine>& lines) {
  std::string out;
  for (const MenuLine& line : lines) {
    if (!out.empty()) out += '|';
    if (line.kind == MenuLineKind::kSeparator) {
      out += '-';
      // Separators and headers skip the marks below, so a tick or a disabled flag on one of them
      // would not show in the string.
      continue;
    }
    if (line.kind == MenuLineKind::kHeader) {
      out += "[" + line.text + "]";
      continue;
    }
    out += line.text;
    // The marks come in a fixed order, letter, then disabled, then ticked. An enabled, ticked line
    // with the letter T reads Toolbar(T)*, and a disabled one with the letter U reads Undo(U)!.
    if (line.accessLetter) out += std::string("(") + line.accessLetter + ")";
    if (!line.enabled) out += '!';
    if (line.ticked) out += '*';
  }
  return out;
}

// The base of the other states: three pictures in picture mode, but validPicture not raised, so
// Save as and Print are expected to be disabled. Fields not set here keep the defaults of
// MenuState, and a changed default would show up in many rows of the table.
MenuState Picture(int32_t pictures = 3) {
  MenuState s;
  s.mode = ViewMode::Picture;
  s.pictures = pictures;
  return s;
}

// Built on Picture so that the mode is the only difference between the two.
MenuState Explorer(int32_t pictures = 3) {
  MenuState s = Picture(pictures);
  s.mode = ViewMode::Explorer;
  return s;
}

// Takes the state by value and returns the changed copy, so the modifiers can be nested, as in
// Valid(WithArchive(Picture())).
MenuState Valid(MenuState s) {
  s.facts.validPicture = true;
  return s;
}

// Raises validPicture as well, so wrapping the result in Valid would add nothing.
MenuState Editing(MenuState s) {
  s.facts.validPicture = true;
  s.facts.editMode = true;
  return s;
}

// One row of the table: a label for failure messages, the menu kind, the state to build it from,
// and the text Describe must give.
struct MenuCase {
  const char* what;
  int32_t kind;
  MenuState state;
  const char* lines;
};

MenuState WithArchive(MenuState s) {
  s.browsingArchive = true;
  return s;
}

MenuState EditMenuState() {
  MenuState s = Valid(Picture());
  // The three settings below each wake one line: the undo label enables Undo and joins its text,
  // the last command enables Repeat, and the clipboard enables Paste. The row "edit, nothing to
  // repeat" has none of them and expects all three disabled. Redo gets no label here and stays
  // disabled in both.
  s.facts.undoLabel = "Rotate left";
  s.lastCommand = CommandNumber(kCmdRotateLeft);
  s.clipboard = true;
  return s;
}

MenuState ViewMenuState() {
  MenuState s = Picture();
  // Fit to width and Picture List are shown by a tick, unlike the current alignment, which is
  // shown by disabling its line.
  s.facts.fitWidth = true;
  s.facts.pictureListVisible = true;
  return s;
}

// Pages across the window, read right to left.
MenuState ViewMenuAcross() {
  MenuState s = Picture();
  // Both continuous flags are set, yet only the horizontal line is ticked: when the pages run
  // across, the plain Continuous pages line must stay without its tick. The Right to left line
  // appears in this row alone.
  s.facts.continuous = true;
  s.facts.continuousHorizontal = true;
  s.facts.rightToLeft = true;
  return s;
}

MenuState ViewMenuExplorer() {
  MenuState s = Explorer();
  // This zoom must leave no trace, because in explorer mode the view menu has neither zoom nor
  // alignment lines. In picture mode a zoom of 50 would add Normal size.
  s.facts.zoom = 50;
  s.facts.continuous = true;
  s.facts.continuousHorizontal = true;
  s.fullScreen = true;
  return s;
}

MenuState ViewMenuEditing() {
  // With no pictures the zoom lines are disabled although validPicture is set. The view menu goes
  // by the picture count here, while the context menu goes by validPicture: ContextEditing also
  // has no pictures and still expects its zoom lines enabled.
  MenuState s = Editing(Picture(0));
  s.facts.zoom = 50;
  // Two pages would enable auto scroll in picture mode, but edit mode leaves those lines out
  // altogether.
  s.facts.pagesShown = 2;
  // The alignment in force is the disabled line, so 0 turns Align left off and makes Align center
  // available again.
  s.facts.alignment = 0;
  s.facts.secondaryToolbarVisible = true;
  return s;
}

MenuState ScrollingState() {
  MenuState s = Picture();
  // More than one page shown is what makes auto scroll available: ViewMenuAcross is continuous
  // too, but keeps the default page count and expects both lines disabled. The direction set below
  // decides which of the two is ticked.
  s.facts.pagesShown = 2;
  s.facts.autoScroll = kAutoScrollUp;
  s.facts.continuous = true;
  return s;
}

MenuState Favorites() {
  MenuState s = Picture();
  // The ampersand stays single in the line's text; it is doubled only when MarkedMenuText prepares
  // the line for display.
  s.favorites = {"Home", "Tom & Jerry"};
  return s;
}

// The ends of the depth range matter: at 1 bit Decrease BPP is disabled, at 24 bits Increase BPP
// is.
MenuState Bpp(uint16_t bpp) {
  MenuState s = Editing(Picture());
  s.facts.bpp = bpp;
  return s;
}

MenuState Plugins() {
  MenuState s = Editing(Picture());
  // Seven names reach past the separator that follows the fifth, so positions in the menu and
  // operation numbers drift apart by one.
  s.facts.pluginOperations = {"p1", "p2", "p3", "p4", "p5", "p6", "p7"};
  return s;
}

MenuState Thumbnails() {
  MenuState s = Explorer();
  // Two of the four caption bits are set, so exactly Show filename and Show file time are ticked.
  // The caption and size lines belong to the thumbnail style; the row for details expects neither
  // group.
  s.captions = kCaptionFileName | kCaptionFileTime;
  s.thumbnailWidth = s.thumbnailHeight = 160;
  return s;
}

MenuState Style(CommandId style) {
  MenuState s = Explorer();
  s.facts.explorerStyle = style;
  return s;
}

// The sort key and the direction share one word, so By extension must still be found and ticked
// when the descending bit is set beside it.
MenuState Sorted(uint32_t order) {
  MenuState s = Explorer();
  s.sortOrder = order;
  return s;
}

MenuState ContextInArchive() {
  MenuState s = Valid(WithArchive(Picture()));
  // Index 0 of three disables First and Previous. Three archive rows bring in the archive steps,
  // and since only nextArchive is raised, the step back is disabled.
  s.facts.viewIndex = 0;
  s.archiveRangeRows = 3;
  s.nextArchive = true;
  return s;
}

MenuState ContextEditing() {
  // Edit mode drops the navigation and continuous lines from the context menu and puts a clipboard
  // group in their place.
  MenuState s = Editing(Picture(0));
  s.clipboard = true;
  return s;
}

MenuState ContextLast() {
  MenuState s = Picture();
  // The last of three pictures, so Next and Last are disabled. The picture is not marked valid,
  // which disables every zoom line, including the Normal size line that the zoom of 200 brings in.
  s.facts.viewIndex = 2;
  s.facts.zoom = 200;
  s.browsingArchive = true;
  s.archiveRangeRows = 1;  // one archive: no archive steps
  return s;
}

MenuState HelpAvailable() {
  MenuState s = Picture();
  s.facts.helpFileExists = true;
  return s;
}

// The states are built at program start, before any fixture exists, so the builders may not depend
// on what a fixture sets up. Rows for the same kind are best read in pairs, since the difference
// between two strings shows what one flag does. The kind 999 is no menu of its own and must fall
// back to the context menu.
const MenuCase kMenus[] = {
    {"file, no picture", kMenuFile, Picture(),
     "Open file(O)|-|Save as...(S)!|Delete current file(D)|Print(P)!|Save as PDF...(F)!|-|Select "
     "source(O)|"
     "Acquire(Q)|-|Exit(X)"},
    {"file, picture shown", kMenuFile, Valid(Picture()),
     "Open file(O)|-|Save as...(S)|Save in previous folder(A)|Delete current file(D)|Print(P)|Save "
     "as PDF...(F)|-|"
     "Select source(O)|Acquire(Q)|-|Exit(X)"},
    {"file, edit mode in an archive", kMenuFile, Editing(WithArchive(Picture())),
     "Open file(O)|-|Save as...(S)|Save in previous folder(A)|Delete current "
     "file(D)!|Print(P)|Save as PDF...(F)|-|"
     "Select source(O)|Acquire(Q)|-|Exit(X)"},
    {"file, explorer", kMenuFile, Explorer(),
     "Open file(O)|-|Delete current file(D)|-|Select source(O)|Acquire(Q)|-|Exit(X)"},
    {"file, empty folder", kMenuFile, Explorer(0),
     "Open file(O)|-|Delete current file(D)!|-|Select source(O)|Acquire(Q)|-|Exit(X)"},
    {"edit, picture with undo", kMenuEdit, EditMenuState(),
     "Edit image(E)|Undo Rotate left(U)|Redo(R)!|Repeat last command(R)|[Clipboard]|Copy(C)|"
     "Paste(P)"},
    {"edit, nothing to repeat", kMenuEdit, Valid(Picture()),
     "Edit image(E)|Undo(U)!|Redo(R)!|Repeat last command(R)!|[Clipboard]|Copy(C)|Paste(P)!"},
    {"edit, explorer", kMenuEdit, Explorer(), "Edit image(E)!|[Clipboard]|Copy(C)!|Paste(P)!"},
    {"view, picture", kMenuView, ViewMenuState(),
     "Toolbar(T)*|Secondary toolbar|-|Auto scroll down!|Auto scroll up!|[Zoom options]|"
     "Zoom in(Z)|Zoom out(U)|Fit to width(W)*|Fit to height(H)|[Picture alignment]|Align left|"
     "Align center!|Align right|-|Explorer view(E)|Picture List(L)*|Directory tree(E)|"
     "[Display mode]|Continuous pages(C)|Continuous pages horz|Full screen(F)"},
    {"view, auto scroll up over pages", kMenuView, ScrollingState(),
     "Toolbar(T)*|Secondary toolbar|-|Auto scroll down|Auto scroll up*|[Zoom options]|"
     "Zoom in(Z)|Zoom out(U)|Fit to width(W)|Fit to height(H)|[Picture alignment]|Align left|"
     "Align center!|Align right|-|Explorer view(E)|Picture List(L)|Directory tree(E)|"
     "[Display mode]|Continuous pages(C)*|Continuous pages horz|Full screen(F)"},
    {"view, pages across read right to left", kMenuView, ViewMenuAcross(),
     "Toolbar(T)*|Secondary toolbar|-|Auto scroll down!|Auto scroll up!|[Zoom options]|"
     "Zoom in(Z)|Zoom out(U)|Fit to width(W)|Fit to height(H)|[Picture alignment]|Align left|"
     "Align center!|Align right|-|Explorer view(E)|Picture List(L)|Directory tree(E)|"
     "[Display mode]|Continuous pages(C)|Continuous pages horz*|Right to left*|Full screen(F)"},
    {"view, explorer in full screen", kMenuView, ViewMenuExplorer(),
     "Toolbar(T)*|Secondary toolbar|-|Explorer view(E)*|Picture List(L)|Directory tree(E)|"
     "[Display mode]|Continuous pages(C)|Continuous pages horz*|Full screen(F)*"},
    {"view, edit mode without pictures", kMenuView, ViewMenuEditing(),
     "Toolbar(T)*|Secondary toolbar*|[Zoom options]|Zoom in(Z)!|Zoom out(U)!|Normal size!|"
     "Fit to width(W)!|Fit to height(H)!|[Picture alignment]|Align left!|Align center|"
     "Align right|-|Explorer view(E)!|Picture List(L)|Directory tree(E)|[Display mode]|"
     "Continuous pages(C)|Continuous pages horz|Full screen(F)"},
    {"favourites, none", kMenuFavorite, Picture(),
     "Add to favorites(A)|Organize favorites(E)!|[Empty]"},
    {"favourites, two", kMenuFavorite, Favorites(),
     "Add to favorites(A)|Organize favorites(E)|[Favorite items]|Home|Tom & Jerry"},
    {"tools, picture in an archive", kMenuTools, Valid(WithArchive(Picture(2))),
     "Options(O)|-|Slide Show(S)|Slide Show Options|-|Extract archive file|Batch convert|"
     "Set as wallpaper|-|Search duplicate files|Clear recent directories history|-|"
     "Export toolbar images|Random jump to a page"},
    {"tools, one picture", kMenuTools, Picture(1),
     "Options(O)|-|Slide Show(S)|Slide Show Options|-|Extract archive file!|Batch convert|"
     "Set as wallpaper!|-|Search duplicate files|Clear recent directories history|-|"
     "Export toolbar images|Random jump to a page!"},
    {"tools, empty explorer", kMenuTools, Valid(Explorer(0)),
     "Options(O)|-|Slide Show(S)!|Slide Show Options|-|Extract archive file!|Batch convert!|"
     "Set as wallpaper!|-|Search duplicate files|Clear recent directories history|-|"
     "Export toolbar images"},
    {"help without a help file", kMenuHelp, Picture(), "Help contents(C)!|-|About(A)"},
    {"help", kMenuHelp, HelpAvailable(), "Help contents(C)|-|About(A)"},
    {"image", kMenuImage, Editing(Picture()),
     "Flip horizontal(H)|Flip vertical(V)|-|Rotate left(L)|Rotate right(R)|-|Resample|"
     "Blur/sharpen|Edge detection"},
    {"colors, 1 bit", kMenuColors, Bpp(1),
     "Adjust color|Negative(N)|-|Decrease BPP(D)!|Increase BPP(I)|Gray Scale|Dither|[Swap RGB]|"
     "RGB to BGR|RGB to BRG|RGB to GRB|RGB to GBR|RGB to RBG"},
    {"colors, 24 bits", kMenuColors, Bpp(24),
     "Adjust color|Negative(N)|-|Decrease BPP(D)|Increase BPP(I)!|Gray Scale|Dither|[Swap RGB]|"
     "RGB to BGR|RGB to BRG|RGB to GRB|RGB to GBR|RGB to RBG"},
    {"insert without clipboard", kMenuInsert, Editing(Picture()),
     "[Clipboard]|Paste to left!|Paste to right!|Paste above!|Paste below!"},
    {"plug-ins", kMenuPlugins, Plugins(), "p1|p2|p3|p4|p5|-|p6|p7"},
    {"mode, thumbnails", kMenuMode, Thumbnails(),
     "Thumbnails*|Details|List|Large icons|Tiles|-|Show filename*|Show file size|"
     "Show file time*|Show image size|[Thumbnail size]|80 x 80|120 x 120|160 x 160*|Custom"},
    {"mode, details", kMenuMode, Style(kCmdListDetails),
     "Thumbnails|Details*|List|Large icons|Tiles"},
    {"sort", kMenuSort, Sorted(kSortByExtension | kSortDescending),
     "By name|By extension*|By size|By date|Random|[Order]|Ascending|Descending"},
    {"explorer menu", kMenuExplorer, Style(kCmdListList),
     "Thumbnails|Details|List*|Large icons|Tiles|-|Explorer view(E)*"},
    {"context, first picture in an archive", kMenuContext, ContextInArchive(),
     "Open file(O)|[Navigation]|First file!|Previous file!|Next file|Last file|-|"
     "Prev archive(A)!|Next archive(N)|[Zoom options]|Zoom in(Z)|Zoom out(O)|Fit to width(W)|"
     "Fit to height(H)|-|Explorer view(E)|[Display mode]|Continuous pages(C)|"
     "Continuous pages horz|Full screen(F)"},
    {"context, last picture zoomed", 999, ContextLast(),
     "Open file(O)|[Navigation]|First file|Previous file|Next file!|Last file!|[Zoom options]|"
     "Zoom in(Z)!|Zoom out(O)!|Normal size!|Fit to width(W)!|Fit to height(H)!|-|"
     "Explorer view(E)!|[Display mode]|Continuous pages(C)|Continuous pages horz|Full screen(F)"},
    {"context, edit mode", kMenuContext, ContextEditing(),
     "Open file(O)|[Zoom options]|Zoom in(Z)|Zoom out(O)|Fit to width(W)|Fit to height(H)|"
     "[Clipboard]|Copy(C)|Paste(P)|-|Explorer view(E)|[Display mode]|Full screen(F)"},
};

class MenusTest : public CommandFixture {};

TEST_F(MenusTest, EachKindYieldsItsLinesForTheState) {
  // The expectation does not stop the loop, so one run reports every row that differs, each under
  // its label.
  for (const MenuCase& c : kMenus)
    EXPECT_EQ(Describe(BuildMenu(c.kind, c.state)), c.lines) << c.what;
}

TEST_F(MenusTest, LinesCarryTheirCommandsAndCurrentKeys) {
  std::vector<MenuLine> file = BuildMenu(kMenuFile, Picture());
  EXPECT_EQ(file[0].command, kCmdOpenFile);
  EXPECT_EQ(file[0].keyText, "Ctrl+O");
  // The marked text puts an ampersand before the access letter and the key after a tab.
  EXPECT_EQ(MarkedMenuText(file[0]), "&Open file\tCtrl+O");
  ASSERT_TRUE(SetCommandKey(kCmdOpenFile, kVkF1 + 1, kModShift));
  // The menu is built again because a line copies its key text when it is built; file[0] still
  // holds Ctrl+O. One past F1 is F2.
  EXPECT_EQ(BuildMenu(kMenuFile, Picture())[0].keyText, "Shift+F2");

  std::vector<MenuLine> favorites = BuildMenu(kMenuFavorite, Favorites());
  // The first favorite sits at index 3, behind Add, Organize and the header, yet its command
  // counts from zero.
  EXPECT_EQ(favorites[3].command, FavoriteCommand(0));
  EXPECT_EQ(favorites[4].command, FavoriteCommand(1));
  EXPECT_EQ(MarkedMenuText(favorites[4]), "Tom && Jerry");  // marks nothing

  std::vector<MenuLine> plugins = BuildMenu(kMenuPlugins, Plugins());
  // p1 to p5 take indexes 0 to 4 and the separator takes 5, so index 6 is p6, the operation with
  // number 5. The separator must not use up a command.
  EXPECT_EQ(plugins[6].command, PluginCommand(5));
  EXPECT_EQ(plugins[6].text, "p6");

  std::vector<MenuLine> colors = BuildMenu(kMenuColors, Bpp(8));
  EXPECT_EQ(MarkedMenuText(colors[5]), "Gray Scale");  // its letter is not in its text
  EXPECT_EQ(MarkedMenuText(colors[3]), "&Decrease BPP\tCtrl+D");
}

// Each source gets a value that can be recognised afterwards: the frame, the options, the picture
// list and the window's facts. None of them is passed in, so GatherMenuState has to read the live
// objects.
TEST_F(MenusTest, TheStateIsGatheredWhenTheMenuOpens) {
  MainFrame& frame = TheMainFrame();
  frame.viewMode = ViewMode::Explorer;
  frame.clipboardHasBitmap = 1;
  frame.lastCommand = CommandNumber(kCmdUndo);
  TheOptions().sortOrder = kSortBySize | kSortDescending;
  TheOptions().favorites.push_back(std::make_unique<Favorite>(Favorite{"/p", "Pics"}));
  ThePictureList().root.pictures.push_back(MakePictureEntry("a.png", "a.png"));
  TheMainFrame().panes.window = &window;
  // The zoom comes from this callback, so 300 in the result proves that the window was asked.
  window.facts = [] {
    CommandFacts f;
    f.zoom = 300;
    return f;
  };
  MenuState s = GatherMenuState();
  EXPECT_EQ(s.mode, ViewMode::Explorer);
  EXPECT_TRUE(s.clipboard);
  EXPECT_EQ(s.lastCommand, CommandNumber(kCmdUndo));
  EXPECT_EQ(s.sortOrder, kSortBySize | kSortDescending);
  EXPECT_EQ(s.favorites, std::vector<std::string>{"Pics"});
  EXPECT_EQ(s.pictures, 1);
  EXPECT_EQ(s.facts.zoom, 300);
}

TEST_F(MenusTest, PopupsOpenUnderTheirBar) {
  std::vector<PopupRequest> shown;
  TheMainFrame().panes.window = &window;
  window.showPopup = [&shown](const PopupRequest& popup) { shown.push_back(popup); };
  // The order of the kinds counts: the checks below go by position, with File, Help, Mode and Sort
  // first because those four open under the menu bar.
  for (int32_t kind : {kMenuFile, kMenuHelp, kMenuMode, kMenuSort, kMenuImage, kMenuExplorer})
    EXPECT_TRUE(BuildPopup(kind));
  // The context menu comes through the command path instead of BuildPopup, and adds the seventh
  // request.
  RunCommand(MakeCommandParam(kCmdContextMenu));
  ASSERT_EQ(shown.size(), 7u);
  for (int i = 0; i < 4; i++) EXPECT_TRUE(shown[i].underMenuBar) << shown[i].kind;
  for (int i = 4; i < 7; i++) EXPECT_FALSE(shown[i].underMenuBar) << shown[i].kind;
  EXPECT_EQ(shown[6].kind, kMenuContext);
  EXPECT_EQ(shown[6].lines.front().command, kCmdOpenFile);
}

std::string VisibleCommands(const std::vector<BarItem>& items) {
  std::string out;
  for (const BarItem& item : items) {
    if (!item.visible) continue;
    if (!out.empty()) out += ' ';
    // A separator that has a command prints its number and a plain one prints a dash, so a test
    // can see which numbered separator was hidden.
    out += item.kind == BarItemKind::kSeparator
               ? (item.command ? std::to_string(item.command) : "-")
               : std::to_string(item.command);
  }
  return out;
}

// These are the bars as built, before any visibility is applied. The strings therefore also hold
// items that a mode later hides, such as 20003, 20004 and 30035.
TEST(Bars, ContentsInTheirOrder) {
  std::vector<BarItem> menu = MenuBarItems();
  EXPECT_EQ(VisibleCommands(menu), "11 12 13 14 15 16 - 20003 20004 30019");
  EXPECT_EQ(menu[3].text, "Fav&orite");
  EXPECT_EQ(menu.back().text, std::string(39, ' ') + "Ready");
  EXPECT_EQ(menu.back().width, 300);

  std::vector<BarItem> toolbar = ToolbarItems();
  EXPECT_EQ(VisibleCommands(toolbar),
            "30013 30001 - 30002 30003 - 30004 - 30058 30006 30007 30008 30009 30035");
  EXPECT_TRUE(FindBarItem(toolbar, 30002)->editable);
  EXPECT_EQ(FindBarItem(toolbar, 30002)->width, 350);
  EXPECT_EQ(FindBarItem(toolbar, 30004)->listHeight, 230);
  // The page buttons start out disabled and wait for ApplyNavigationButtons to enable them.
  for (uint16_t page : {30006, 30007, 30008, 30009})
    EXPECT_TRUE(FindBarItem(toolbar, page)->disabled);
  EXPECT_EQ(FindBarItem(toolbar, 30035)->picture, 8);
  EXPECT_EQ(FindBarItem(toolbar, 30009)->tooltip, "Go to last page");

  std::vector<BarItem> secondary = SecondaryToolbarItems();
  EXPECT_EQ(VisibleCommands(secondary),
            "30066 30068 30067 - 30063 - 30017 30030 2001 30011 2002 30010 2003 10010 10011 10012 "
            "10013");
  EXPECT_EQ(FindBarItem(secondary, 30063)->listHeight, 210);
  EXPECT_EQ(FindBarItem(secondary, 10012)->text, "I&nsert");
  EXPECT_EQ(FindBarItem(secondary, 30010)->picture, 14);
}

TEST(Bars, VisibilityFollowsModeEditModeAndFullScreen) {
  std::vector<BarItem> menu = MenuBarItems();
  std::vector<BarItem> toolbar = ToolbarItems();
  std::vector<BarItem> secondary = SecondaryToolbarItems();
  // All flags false means picture mode in a window, without editing.
  BarVisibility picture{};
  EXPECT_TRUE(ApplyBarVisibility(menu, picture));
  ApplyBarVisibility(toolbar, picture);
  ApplyBarVisibility(secondary, picture);
  EXPECT_EQ(VisibleCommands(menu), "11 12 13 14 15 16 - 30019");
  EXPECT_EQ(VisibleCommands(toolbar),
            "30013 30001 - 30002 30003 - 30004 - 30058 30006 30007 30008 30009");
  EXPECT_EQ(VisibleCommands(secondary), "30066 30068 30067 - 30063 - 30017");
  // The same flags again change nothing, and the return value says so. The vectors keep their
  // visibility between calls, so the later steps start from what this one left.
  EXPECT_FALSE(ApplyBarVisibility(secondary, picture));

  BarVisibility explorer{.explorerShown = true, .fullScreen = true};
  ApplyBarVisibility(menu, explorer);
  ApplyBarVisibility(toolbar, explorer);
  // The explorer in full screen brings back 20003 and 20004 in the menu bar, and in the toolbar
  // 30035 replaces the four page buttons.
  EXPECT_EQ(VisibleCommands(menu), "11 12 13 14 15 16 - 20003 20004 30019");
  EXPECT_EQ(VisibleCommands(toolbar), "30013 30001 - 30002 30003 - 30004 - 30058 30035");

  BarVisibility editing{.editMode = true};
  ApplyBarVisibility(secondary, editing);
  EXPECT_EQ(VisibleCommands(secondary),
            "30066 30068 30067 - 30063 - 30017 30030 2001 30011 2002 30010 2003 10010 10011 10012");
  // 10013 is still hidden while editing; it needs plug-in operations as well, and only that item
  // is left to change here.
  editing.pluginOperations = true;
  EXPECT_TRUE(ApplyBarVisibility(secondary, editing));
  EXPECT_TRUE(FindBarItem(secondary, 10013)->visible);
}

TEST(Bars, NavigationButtonsTakeTheirStates) {
  std::vector<BarItem> toolbar = ToolbarItems();
  // The state says what is possible while the items store disabled, so each flag is inverted:
  // first is false and 30006 ends up disabled, next is true and 30008 becomes usable.
  NavigationButtonState state{
      .first = false, .previous = false, .next = true, .last = true, .goUp = true};
  EXPECT_TRUE(ApplyNavigationButtons(toolbar, state));
  EXPECT_TRUE(FindBarItem(toolbar, 30006)->disabled);
  EXPECT_FALSE(FindBarItem(toolbar, 30008)->disabled);
  EXPECT_FALSE(FindBarItem(toolbar, 30058)->disabled);
  EXPECT_FALSE(ApplyNavigationButtons(toolbar, state));
}

TEST(Bars, TheActiveAlignmentShowsPressed) {
  std::vector<BarItem> bar = SecondaryToolbarItems();
  // Looks the buttons up at each call, so the marks show the bar as it is then, in the order left,
  // center, right.
  auto pressed = [&] {
    std::string marks;
    for (CommandId c : {kCmdAlignLeft, kCmdAlignCenter, kCmdAlignRight})
      marks += FindBarItem(bar, CommandNumber(c))->pressed ? 'x' : '-';
    return marks;
  };
  EXPECT_TRUE(ApplyAlignmentButtons(bar, 1));
  EXPECT_EQ(pressed(), "-x-");
  EXPECT_FALSE(ApplyAlignmentButtons(bar, 1));
  // Moving from 1 to 0 must release the center button as well as press the left one, or two marks
  // would show.
  EXPECT_TRUE(ApplyAlignmentButtons(bar, 0));
  EXPECT_EQ(pressed(), "x--");
  EXPECT_TRUE(ApplyAlignmentButtons(bar, 2));
  EXPECT_EQ(pressed(), "--x");
}

// The arguments are whether edit mode is being entered, whether the bar is visible now, and a flag
// that remembers whether edit mode put it up. The result is the new visibility, or nullopt to
// leave the bar alone.
TEST(Bars, EditModeShowsTheSecondaryToolbarOnlyForItsDuration) {
  int32_t shown = 0;
  EXPECT_EQ(SecondaryToolbarForEditMode(true, false, &shown), true);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(SecondaryToolbarForEditMode(false, true, &shown), false);
  EXPECT_EQ(shown, 0);
  // A bar the user had on stays on.
  EXPECT_EQ(SecondaryToolbarForEditMode(true, true, &shown), std::nullopt);
  // The flag is 0 because entering found the bar already visible, so leaving must not hide it.
  EXPECT_EQ(SecondaryToolbarForEditMode(false, true, &shown), std::nullopt);
  // One the user hid during edit mode stays hidden.
  SecondaryToolbarForEditMode(true, false, &shown);
  // The flag was 1 from the call above, but the bar is already gone, so there is nothing to hide.
  EXPECT_EQ(SecondaryToolbarForEditMode(false, false, &shown), std::nullopt);
}

}  // namespace
}  // namespace glanc
