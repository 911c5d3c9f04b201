// The explorer list in the main window: thumbnails made by the workers for what is in view,
// Enter and Backspace, sorting by a column, rename and delete in place.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "browse/gui/navigation_controls.h"
#include "shell_fixture.h"
#include "support/command_line.h"
#include "tools/gui/directory_tree.h"
#include "tools/gui/explorer_list.h"
#include "tools/thumbnail_cache.h"
#include "ui/combo_field.h"
#include "ui/list_control.h"
#include "ui/popup_model.h"
#include "ui/toolbar.h"

namespace glanc {
namespace {

// Both events are delivered before this returns, so what the widget does directly can be checked
// at once. Commands it posts, and folders loaded in the background, still need ProcessUntil.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &up);
}

// Drives a whole shell in explorer mode over a temporary picture folder. The two pointers are
// borrowed from the shell and stay null until Open, or the test itself, fills them in. Options
// that shape the list, such as its style and sort order, are set before the shell is built.
class ExplorerTest : public ShellFixture {
 protected:
  ExplorerList* explorer = nullptr;
  ListControl* list = nullptr;

  // Returns void because the ASSERT macros need that, so the explorer and its list are handed over
  // through the members.
  void Open(const std::string& folder) {
    Shell& shell = Build(ViewMode::Explorer, folder);
    window->show();
    explorer = shell.explorer();
    list = explorer->control();
    // A loader that is not running could also be one that has not started yet, so the folder path
    // and a filled list are required as well.
    ASSERT_TRUE(ProcessUntil([&] {
      return !FolderLoaderRunning() && ThePictureList().folderPath == folder &&
             list->itemCount() > 0;
    }));
  }
  // Finds a row by the text in column 0 and gives -1 when there is none. Sorting, renaming and
  // deleting move rows, so tests look a row up again instead of keeping its index.
  int Row(const std::string& name) {
    for (int row = 0; row < list->itemCount(); row++)
      if (explorer->RowText(row, 0) == name) return row;
    return -1;
  }
  // Adds a row to the selection, as the tests use it after SelectOnly. The release carries
  // Qt::NoButton as its held buttons, because the left button is already up by then.
  void CtrlClick(int row) {
    QPointF at(list->ItemRect(row).center());
    QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(list, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(list, &release);
  }
  // Names in the order shown, with the ".." row included, so expected lists begin with it.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int row = 0; row < list->itemCount(); row++) names.push_back(explorer->RowText(row, 0));
    return names;
  }
  // Requires something to be in view: before the list has been laid out, 0 made of 0 in view would
  // pass as finished.
  bool AllThumbnailsInView() {
    int32_t inView = 0;
    int32_t made = explorer->ThumbnailsInView(&inView);
    return inView > 0 && made == inView;
  }
  // A left click on the name of a row of the directory tree (right of its expand button).
  void ClickTreeRow(DirectoryTree* tree, int row) {
    // Ten pixels in from the right edge keeps the click off the expand button whatever the row's
    // depth. Only a press is sent, since the tree already chooses on the press.
    QPointF at(tree->RowRect(row).right() - 10, tree->RowRect(row).center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, tree->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree, &press);
  }
  // Searches only the rows the tree shows now and returns the first match, or -1. Tests also use
  // the -1 to prove that a node has gone.
  int TreeRow(DirectoryTree* tree, const std::string& name) {
    for (int r = 0; r < tree->rowCount(); r++)
      if (tree->RowNode(r)->name == name) return r;
    return -1;
  }
};

TEST_F(ExplorerTest, ThumbnailsOfTheVisiblePicturesArriveAndStayOnTheSecondVisit) {
  // Each picture has its own width, 200 to 259, so a size shown in a row can be traced to one
  // file: p03.png must read 203 wide. The green and red values stay within 0 to 255, as 4 * 59 is
  // 236.
  for (int i = 0; i < 60; i++) {
    char name[32];
    std::snprintf(name, sizeof name, "p%02d.png", i);
    pictures.Picture(name, 200 + i, 150, qRgb(4 * i, 255 - 4 * i, 128));
  }
  TheOptions().explorerListStyle = -1;  // Thumbnails
  Open(pictures.root());
  ASSERT_EQ(list->geometry().layout, kListThumbnails);
  int32_t inView = 0;
  // The lambda writes inView on every pass, so after the wait it holds the count that the cache is
  // compared with below.
  ASSERT_TRUE(ProcessUntil([&] {
    int32_t made = explorer->ThumbnailsInView(&inView);
    return inView > 0 && made == inView;
  }));
  EXPECT_GE(explorer->maker().Threads(), 1);
  // The entry learnt the picture's size from the load.
  EXPECT_EQ(explorer->RowText(Row("p03.png"), 1), "203x150x24");
  // The desktop's cache holds them now: a fresh list finds them without decoding.
  std::filesystem::path normal = std::filesystem::path(cacheHome.path()) / "thumbnails/normal";
  ASSERT_TRUE(std::filesystem::is_directory(normal));
  // At least as many files as pictures in view, not exactly as many: thumbnails beyond the view
  // may have been made too.
  EXPECT_GE(std::distance(std::filesystem::directory_iterator(normal), {}), inView);

  // Scrolling on: the next pictures in view are made too.
  list->ScrollBy(0, list->geometry().range.y);
  // The count in view is taken again after scrolling, so this waits for the pictures at the end of
  // the list, not for those already made.
  ASSERT_TRUE(ProcessUntil([&] {
    int32_t made = explorer->ThumbnailsInView(&inView);
    return inView > 0 && made == inView;
  }));

  // The folder again: a new scan knows no sizes, the cache tells them with the thumbnails.
  list->ScrollBy(0, -list->geometry().range.y);
  // The list was scrolled back to the top first, so that p03.png is in view again and its
  // thumbnail, which brings the size, gets asked for.
  OpenPath(pictures.root(), false);
  ASSERT_TRUE(ProcessUntil([&] { return !FolderLoaderRunning() && list->itemCount() > 0; }));
  EXPECT_EQ(explorer->RowText(Row("p03.png"), 1), "");
  ASSERT_TRUE(ProcessUntil([&] { return AllThumbnailsInView(); }));
  EXPECT_EQ(explorer->RowText(Row("p03.png"), 1), "203x150x24");
}

TEST_F(ExplorerTest, SelectedPicturesAreTheSelectedRowsThatArePictures) {
  std::filesystem::create_directories(pictures.Path("sub"));
  pictures.Picture("a.png", 40, 30, qRgb(200, 0, 0));
  pictures.Picture("b.png", 40, 30, qRgb(0, 200, 0));
  pictures.Picture("c.png", 40, 30, qRgb(0, 0, 200));
  TheOptions().explorerListStyle = 0;  // Details
  Open(pictures.root());
  // The folder is selected first and the clicks add to it, leaving three rows selected: sub, a.png
  // and c.png. Only b.png is left out.
  list->SelectOnly(Row("sub"), false);
  CtrlClick(Row("a.png"));
  CtrlClick(Row("c.png"));
  std::vector<std::string> names;
  // These are indexes into the current level's pictures, not rows of the list, which also has rows
  // for ".." and folders.
  for (int32_t i : explorer->SelectedPictures())
    names.emplace_back(ThePictureList().currentLevel->pictures[size_t(i)]->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "c.png"}));  // the folder is no picture
  // The rows are not deselected here; a hidden explorer simply reports no selected pictures, so
  // commands cannot act on a selection nobody sees.
  explorer->Show(false);
  EXPECT_TRUE(explorer->SelectedPictures().empty());
}

TEST_F(ExplorerTest, EnterOpensBackspaceGoesUpAndDotDotToo) {
  std::filesystem::create_directories(pictures.Path("sub"));
  pictures.Picture("sub/inner.png", 30, 20, qRgb(1, 2, 3));
  pictures.Picture("a.png", 40, 30, qRgb(200, 0, 0));
  pictures.Picture("b.png", 40, 30, qRgb(0, 200, 0));
  TheOptions().explorerListStyle = 0;  // Details
  Open(pictures.root());
  // Four rows are expected, "..", "sub", "a.png" and "b.png", so size - 2 is index 2: the pictures
  // stand after the folder.
  EXPECT_EQ(Names()[Names().size() - 2], "a.png");
  list->SelectOnly(Row("sub"), false);
  SendKey(list, Qt::Key_Return);
  // Opening a folder runs in the background. The count of 2 is ".." and the one picture, so the
  // old folder's four rows cannot satisfy the wait.
  ASSERT_TRUE(ProcessUntil([&] {
    return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.Path("sub") &&
           list->itemCount() == 2;
  }));
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "inner.png"}));
  SendKey(list, Qt::Key_Backspace);
  ASSERT_TRUE(ProcessUntil([&] {
    return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.root() &&
           Row("a.png") >= 0;
  }));
  list->SelectOnly(Row("sub"), false);
  // Into the folder a second time, because Backspace has already left it and the ".." row needs a
  // folder to go up from.
  SendKey(list, Qt::Key_Return);
  ASSERT_TRUE(ProcessUntil([&] {
    return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.Path("sub") &&
           list->itemCount() == 2;
  }));
  // The ".." row goes up as well.
  list->SelectOnly(0, false);
  SendKey(list, Qt::Key_Return);
  ASSERT_TRUE(ProcessUntil([&] {
    return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.root() &&
           Row("b.png") >= 0;
  }));
  // Enter on a picture shows it.
  list->SelectOnly(Row("b.png"), false);
  SendKey(list, Qt::Key_Return);
  ASSERT_TRUE(WaitForPicture("b.png"));
  EXPECT_EQ(TheMainFrame().viewMode, ViewMode::Picture);
}

TEST_F(ExplorerTest, HeaderClicksSortAndKeepTheFocusedPictureSelected) {
  // The file sizes have to differ in the order c, a, b for the expected sorts; the picture
  // dimensions are chosen for that, and none of the names gives the same order.
  pictures.Picture("b.png", 400, 300, qRgb(1, 1, 1));  // the largest file
  pictures.Picture("c.png", 20, 20, qRgb(2, 2, 2));
  pictures.Picture("a.png", 100, 30, qRgb(3, 3, 3));
  TheOptions().explorerListStyle = 0;
  TheOptions().sortOrder = kSortByName;
  Open(pictures.root());
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "a.png", "b.png", "c.png"}));
  list->SelectOnly(Row("c.png"), false);
  // A new column changes only the sort key. The order becomes c, a, b, and c.png moves from row 3
  // to row 1.
  explorer->SortByColumn(2);  // Size, ascending as the direction was
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "c.png", "a.png", "b.png"}));
  // SelectedItems gives rows, so the row of c.png is looked up again after each sort. The
  // selection has to follow the picture, not stay at the old index.
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{Row("c.png")});
  EXPECT_TRUE(list->geometry().columns[2].flags & kColumnSortAscending);
  // The same column a second time reverses the direction, which is then kept when the sort goes
  // back to the name.
  explorer->SortByColumn(2);  // again: descending
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "b.png", "a.png", "c.png"}));
  EXPECT_TRUE(list->geometry().columns[2].flags & kColumnSortDescending);
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{Row("c.png")});
  explorer->SortByColumn(0);  // Name keeps the direction
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "c.png", "b.png", "a.png"}));
  explorer->SortByColumn(1);  // Dimension sorts nothing
  // The direction is a bit joined to the sort key, so this one value shows that neither of them
  // was changed by the click on Dimension.
  EXPECT_EQ(TheOptions().sortOrder, kSortByName | kSortDescending);
}

TEST_F(ExplorerTest, F2RenamesInPlaceAndDeleteAsksFirst) {
  pictures.Picture("one.png", 10, 10, qRgb(1, 1, 1));
  pictures.Picture("two.png", 10, 10, qRgb(2, 2, 2));
  pictures.Picture("three.png", 10, 10, qRgb(3, 3, 3));
  TheOptions().explorerListStyle = 0;
  Open(pictures.root());
  list->SelectOnly(Row("one.png"), false);
  // F2 and Delete are sent to the list itself, which has the focus as it would when a user works
  // in it.
  list->setFocus();
  SendKey(list, Qt::Key_F2);
  QLineEdit* box = list->editBox();
  ASSERT_NE(box, nullptr);
  // A name that is there already is refused; the box stays.
  box->setText("two.png");
  SendKey(box, Qt::Key_Return);
  // The same pointer, not merely some box: the refused rename must not close the editor and open
  // another. After a rename that succeeds the box is gone and the pointer must not be used again.
  ASSERT_EQ(list->editBox(), box);
  ASSERT_FALSE(fake.shown.empty());
  EXPECT_EQ(fake.shown.back().text, "Cannot rename to two.png");
  box->setText("uno.png");
  SendKey(box, Qt::Key_Return);
  EXPECT_EQ(list->editBox(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(pictures.Path("uno.png")));
  EXPECT_FALSE(std::filesystem::exists(pictures.Path("one.png")));
  // No wait comes before this: the renamed row is in the list by the time the key event returns.
  EXPECT_GE(Row("uno.png"), 0);

  // Delete on two selected files asks once; Cancel keeps them.
  list->SelectOnly(Row("three.png"), false);
  CtrlClick(Row("two.png"));
  fake.shown.clear();
  // Queued before the key is sent, because the fake answers as soon as the question is shown.
  fake.answers.push_back(MessageAnswer::Cancel);
  SendKey(list, Qt::Key_Delete);  // a shortcut: the command is posted
  ASSERT_TRUE(ProcessUntil([&] { return !fake.shown.empty(); }));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Delete 2 files?");
  EXPECT_TRUE(std::filesystem::exists(pictures.Path("three.png")));
  fake.shown.clear();
  // No answer is queued this time, and the fake's own answer lets the deletion go ahead. Four rows
  // shrink to two, ".." and uno.png.
  SendKey(list, Qt::Key_Delete);
  ASSERT_TRUE(ProcessUntil([&] { return list->itemCount() == 2; }));
  EXPECT_EQ(fake.shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(pictures.Path("three.png")));
  EXPECT_FALSE(std::filesystem::exists(pictures.Path("two.png")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "uno.png"}));
}

// Every sort the menus offer, both ways, over names, sizes and dates that tie: the ties go
// by name, reversed with the direction; the header marks the column of the kind.
TEST_F(ExplorerTest, EverySortBothWaysBreaksTiesByName) {
  const struct {
    const char* name;
    int bytes;
    time_t time;
  } files[] = {
      {"b.png", 10, 3000}, {"a.jpg", 20, 1000}, {"c.gif", 10, 2000},
      {"d.bmp", 20, 2000}, {"e.png", 30, 4000},
  };
  // The files hold plain bytes instead of pictures, which gives exact sizes. The ties are b and c
  // at 10 bytes, a and d at 20, c and d at time 2000, and b and e with the same extension.
  for (const auto& f : files) {
    // The stream is a temporary, so it is closed at the end of this statement. The time must be
    // set after that, or the write could replace it.
    std::ofstream(pictures.Path(f.name)) << std::string(static_cast<size_t>(f.bytes), 'x');
    // The first value is the access time, the second the modification time.
    struct utimbuf times = {f.time, f.time};
    ASSERT_EQ(::utime(pictures.Path(f.name).c_str(), &times), 0);
  }
  TheOptions().explorerListStyle = 0;  // Details: nothing is decoded
  TheOptions().sortOrder = kSortByName;
  Open(pictures.root());
  // A descending list is the exact reverse of the ascending one, ties included. By size, a.jpg and
  // d.bmp both have 20 bytes: ascending gives a then d, descending d then a. The extension has no
  // column of its own, hence -1.
  const struct {
    CommandId kind;
    CommandId direction;
    std::vector<std::string> names;
    int markedColumn;  // -1: none
  } cases[] = {
      {kCmdSortByName, kCmdSortAscending, {"a.jpg", "b.png", "c.gif", "d.bmp", "e.png"}, 0},
      {kCmdSortByName, kCmdSortDescending, {"e.png", "d.bmp", "c.gif", "b.png", "a.jpg"}, 0},
      {kCmdSortBySize, kCmdSortAscending, {"b.png", "c.gif", "a.jpg", "d.bmp", "e.png"}, 2},
      {kCmdSortBySize, kCmdSortDescending, {"e.png", "d.bmp", "a.jpg", "c.gif", "b.png"}, 2},
      {kCmdSortByDate, kCmdSortAscending, {"a.jpg", "c.gif", "d.bmp", "b.png", "e.png"}, 3},
      {kCmdSortByDate, kCmdSortDescending, {"e.png", "b.png", "d.bmp", "c.gif", "a.jpg"}, 3},
      {kCmdSortByExtension, kCmdSortAscending, {"d.bmp", "c.gif", "a.jpg", "b.png", "e.png"}, -1},
      {kCmdSortByExtension, kCmdSortDescending, {"e.png", "b.png", "a.jpg", "c.gif", "d.bmp"}, -1},
  };
  for (const auto& c : cases) {
    // The direction outlives a change of kind, so each case runs both commands instead of relying
    // on what the case before left behind.
    RunCommand(MakeCommandParam(c.kind));
    RunCommand(MakeCommandParam(c.direction));
    std::vector<std::string> expected = c.names;
    // The ".." row is not sorted with the others and stays on top in both directions.
    expected.insert(expected.begin(), "..");
    EXPECT_EQ(Names(), expected) << CommandNumber(c.kind) << " " << CommandNumber(c.direction);
    const bool ascending = c.direction == kCmdSortAscending;
    // All four columns are checked, so a mark left over from the previous sort fails the test as
    // well as a missing one.
    for (int column = 0; column < 4; column++) {
      uint32_t flags = list->geometry().columns[static_cast<size_t>(column)].flags;
      bool marked = (flags & (kColumnSortAscending | kColumnSortDescending)) != 0;
      EXPECT_EQ(marked, column == c.markedColumn) << CommandNumber(c.kind) << " " << column;
      if (column == c.markedColumn) {
        EXPECT_TRUE(flags & (ascending ? kColumnSortAscending : kColumnSortDescending));
      }
    }
  }
}

// The explorer's context menu (a right click on the list): the layouts with the current one
// marked, in Thumbnails the captions and sizes too, and "Explorer view"; a line chosen runs.
TEST_F(ExplorerTest, TheContextMenuOffersTheLayoutsAndRunsTheChosenOne) {
  pictures.Picture("a.png", 40, 30, qRgb(1, 2, 3));
  TheOptions().explorerListStyle = -1;
  // This size matches one of the menu's lines, so "160 x 160" is marked and "Custom" is not.
  TheOptions().thumbnailWidth = TheOptions().thumbnailHeight = 160;
  TheOptions().thumbnailCaptions = kCaptionFileName | kCaptionFileTime;
  Open(pictures.root());
  // One model serves every menu, so its lines are those of the menu opened last and have to be
  // read again after each right click.
  PopupModel& popup = SharedPopupModel();
  // The menu opens some time after the click, so the result says whether it was shown before the
  // wait ran out.
  auto rightClick = [&] {
    QPointF at(list->ItemRect(Row("a.png")).center());
    QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list, &release);
    return ProcessUntil([&] { return popup.shown; });
  };
  // Writes the whole menu as one string: "-" for a separator, brackets around plain text and a
  // star after a marked line. Order, marks and absent lines are then checked in one comparison.
  auto lines = [&] {
    std::string out;
    for (int i = 0; i < popup.Count(); i++) {
      const MenuItem& item = *popup.Item(i);
      if (!out.empty()) out += '|';
      if (item.kind == kItemSeparator)
        out += '-';
      else if (item.kind == kItemText)
        out += "[" + item.text + "]";
      else
        out += ShownText(item) + (item.Has(kItemPressed) ? "*" : "");
    }
    return out;
  };
  // Only lines of kind kItemHeading can be chosen, so a caption such as "Thumbnail size" gives
  // false, as does a text that is not there. The release lands two pixels below the top of the
  // line, inside it.
  auto choose = [&](const std::string& text) {
    for (int i = 0; i < popup.Count(); i++) {
      const MenuItem& item = *popup.Item(i);
      if (item.kind == kItemHeading && ShownText(item) == text) {
        SharedPopupWindow()->bar()->MenuRelease(QPoint(30, item.rect.top + 2));
        return true;
      }
    }
    return false;
  };

  ASSERT_TRUE(rightClick());
  EXPECT_EQ(lines(),
            "Thumbnails*|Details|List|Large icons|Tiles|-|Show filename*|Show file size|"
            "Show file time*|Show image size|[Thumbnail size]|80 x 80|120 x 120|160 x 160*|"
            "Custom|-|Explorer view*");
  ASSERT_TRUE(choose("80 x 80"));
  // The chosen line's command runs later, so the option is waited for. The height needs no wait of
  // its own, as both are set together.
  ASSERT_TRUE(ProcessUntil([&] { return TheOptions().thumbnailWidth == 80; }));
  EXPECT_EQ(TheOptions().thumbnailHeight, 80);
  EXPECT_FALSE(popup.shown);

  ASSERT_TRUE(rightClick());
  ASSERT_TRUE(choose("Details"));
  ASSERT_TRUE(ProcessUntil([&] { return list->geometry().layout == kListDetails; }));
  EXPECT_EQ(TheOptions().explorerListStyle, 0);
  // Outside Thumbnails only the layouts and the mode are offered.
  ASSERT_TRUE(rightClick());
  EXPECT_EQ(lines(), "Thumbnails|Details*|List|Large icons|Tiles|-|Explorer view*");
  ASSERT_TRUE(choose("Explorer view"));
  // "Explorer view" was marked, so choosing it switches the mode off and returns to the picture.
  ASSERT_TRUE(ProcessUntil([&] { return TheMainFrame().viewMode == ViewMode::Picture; }));
}

// "Create thumbnail while viewing": a picture the view shows gets its thumbnail in the
// explorer's slots and in the shared cache, with the picture's size recorded.
TEST_F(ExplorerTest, APictureViewedMakesItsThumbnailWithTheOption) {
  pictures.Picture("a.png", 300, 200, qRgb(0, 160, 0));
  pictures.Picture("b.png", 30, 20, qRgb(0, 0, 160));
  // Joined to the other flags, so the rest of the general options stay as the fixture set them.
  TheOptions().generalFlags |= kOptThumbnailWhileViewing;
  TheOptions().explorerListStyle = -1;
  Shell& shell = Build(ViewMode::Picture, pictures.root());
  window->show();
  ASSERT_TRUE(WaitForPicture("a.png"));
  // Open is not used because the shell starts in picture mode, so the members are filled in here.
  explorer = shell.explorer();
  list = explorer->control();
  // The last argument is false for a file in the shared cache. The archive test passes true to get
  // the path in the program's own part.
  std::string cached = CachedThumbnailPath(cacheHome.path(), FileUri(pictures.Path("a.png")),
                                           CacheSize::kNormal, false);
  // The file on disk and the slot in memory are two separate results, so both are waited for.
  ASSERT_TRUE(ProcessUntil(
      [&] { return std::filesystem::exists(cached) && explorer->thumbnailSlots().Filled() >= 1; }));
  const ListLevel& level = *ThePictureList().currentLevel;
  EXPECT_NE(explorer->thumbnailSlots().Find(0, level.pictures[0].get()), nullptr);
  // Needs an outside program, so this part is left out where it is not installed. The recorded
  // size is the picture's, the other that of the thumbnail: 300 wide becomes 128, and 200 * 128 /
  // 300 gives 85.
  if (test::HaveTool("identify")) {
    test::CommandResult r = test::RunCommand(
        "identify -format '%[Thumb::Image::Width]x%[Thumb::Image::Height] %w %h' " +
        test::Quote(cached) + " 2>/dev/null");
    EXPECT_EQ(r.out, "300x200 128 85");
  }
  // In the explorer it is there at once.
  RunCommand(MakeCommandParam(kCmdExplorerView));
  ASSERT_EQ(TheMainFrame().viewMode, ViewMode::Explorer);
  // Checked without a wait: the size was already learnt while the picture was viewed, before the
  // explorer was shown.
  EXPECT_EQ(explorer->RowText(Row("a.png"), 1), "300x200x24");
}

// Archives opened in the explorer become nodes of the tree below their folder, an archive
// inside one a node below it; their members' thumbnails go into our part of the cache, those
// of the inner archive too; choosing a node above goes back up to it.
TEST_F(ExplorerTest, OpenArchivesAreTreeNodesAndNestedMembersAreCached) {
  if (!test::HaveTool("zip")) GTEST_SKIP() << "zip needed";
  pictures.Picture("in1.png", 60, 40, qRgb(200, 0, 0));
  pictures.Picture("top.png", 60, 40, qRgb(0, 200, 0));
  // The order matters: inner.zip must exist before it is packed into outer.zip. The loose files
  // are removed at the end, so in1.png and top.png can only come from inside the archives.
  ASSERT_TRUE(test::RunTool("cd " + test::Quote(pictures.root()) +
                            " && zip -q inner.zip in1.png && zip -q outer.zip inner.zip top.png"
                            " && rm in1.png inner.zip top.png"));
  TheOptions().explorerListStyle = -1;
  Open(pictures.root());
  DirectoryTree* tree = window->shell()->tree();
  ASSERT_TRUE(ProcessUntil([&] { return tree->selected() != nullptr; }));
  PictureList& model = ThePictureList();

  list->SelectOnly(Row("outer.zip"), false);
  SendKey(list, Qt::Key_Return);
  // The root level is the folder itself, so any other current level means an archive is open. A
  // row above 0 rules out both the ".." row and the -1 of a missing name.
  ASSERT_TRUE(
      ProcessUntil([&] { return model.currentLevel != &model.root && Row("inner.zip") > 0; }));
  ASSERT_NE(tree->selected(), nullptr);
  EXPECT_EQ(tree->selected()->name, "outer.zip");
  EXPECT_EQ(tree->selected()->kind, FolderKind::kArchive);
  EXPECT_EQ(tree->selected()->parent->path, pictures.root());
  // Finished before going deeper, because the thumbnail of top.png is looked for in the cache
  // further down and this level is about to be left.
  ASSERT_TRUE(ProcessUntil([&] { return AllThumbnailsInView(); }));

  list->SelectOnly(Row("inner.zip"), false);
  SendKey(list, Qt::Key_Return);
  ASSERT_TRUE(ProcessUntil([&] { return Row("in1.png") > 0; }));
  ASSERT_NE(tree->selected(), nullptr);
  EXPECT_EQ(tree->selected()->name, "inner.zip");
  // The depth counts archives inside each other: outer.zip is the first, inner.zip the second.
  EXPECT_EQ(tree->selected()->archiveDepth, 2);
  EXPECT_EQ(tree->selected()->parent->name, "outer.zip");
  ASSERT_TRUE(ProcessUntil([&] { return AllThumbnailsInView(); }));
  std::string outer = pictures.Path("outer.zip");
  // The nested address names the outer file, then the archives passed on the way, then the member,
  // so equal names in different archives do not share a thumbnail.
  for (const std::string& uri :
       {MemberUri(outer, "top.png"), NestedMemberUri(outer, {"inner.zip"}, "in1.png")})
    EXPECT_TRUE(std::filesystem::exists(
        CachedThumbnailPath(cacheHome.path(), uri, CacheSize::kNormal, true)))
        << uri;

  // The outer archive's node: one level up.
  ClickTreeRow(tree, TreeRow(tree, "outer.zip"));
  ASSERT_TRUE(ProcessUntil([&] { return Row("inner.zip") > 0; }));
  EXPECT_EQ(tree->selected()->name, "outer.zip");
  // Leaving the inner archive also takes its node out of the tree; only archives that are open
  // have one.
  EXPECT_EQ(TreeRow(tree, "inner.zip"), -1);
  // The folder's node: out of the archives.
  int folderRow = -1;
  // Found by path, because the temporary folder's name is not fixed.
  for (int r = 0; r < tree->rowCount(); r++)
    if (tree->RowNode(r)->path == pictures.root()) folderRow = r;
  ASSERT_GE(folderRow, 0);
  ClickTreeRow(tree, folderRow);
  ASSERT_TRUE(ProcessUntil([&] { return model.currentLevel == &model.root; }));
  EXPECT_EQ(tree->selected()->path, pictures.root());
  EXPECT_EQ(TreeRow(tree, "outer.zip"), -1);
  // The archive has lost its node in the tree but is still a file in the folder's list.
  EXPECT_GE(Row("outer.zip"), 0);
}

// Both limits are allowed, so 50 and 500 pass while 49 and 501 do not. A text that is no number
// gets its own message, while -60 is a number and fails on the range. The long text is cut to
// "0000012", which is 12 and so too small.
TEST(ExplorerThumbnailSize, TheCustomSizeIsChecked) {
  const struct {
    const char* width;
    const char* height;
    const char* problem;
  } cases[] = {
      {"120", "90", ""},
      {"50", "500", ""},
      {"49", "100", "Width and height should be between 50-500"},
      {"100", "501", "Width and height should be between 50-500"},
      {"", "100", "Please enter valid number"},
      {"100", "abc", "Please enter valid number"},
      {"-60", "100", "Width and height should be between 50-500"},
      {"00000120", "100", "Width and height should be between 50-500"},  // 7 characters: 12
  };
  for (const auto& c : cases) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(ExplorerList::CheckThumbnailSize(c.width, c.height, &w, &h), c.problem)
        << c.width << " x " << c.height;
  }
}

// The tree beside the explorer: the user's namespace at the top, following a folder typed in
// the address bar, and opening the folder chosen in it.
TEST_F(ExplorerTest, TheTreeFollowsTheAddressBarAndOpensWhatIsChosen) {
  std::filesystem::create_directories(pictures.Path("one/two"));
  pictures.Picture("one/two/deep.png", 20, 20, qRgb(9, 9, 9));
  pictures.Picture("top.png", 20, 20, qRgb(9, 9, 9));
  TheOptions().explorerListStyle = 0;
  Open(pictures.root());
  DirectoryTree* tree = window->shell()->tree();
  // The explorer mode shows the tree pane; the rest of the test depends on it.
  ASSERT_TRUE(window->shell()->Panes().tree);
  ASSERT_TRUE(ProcessUntil([&] { return tree->selected() != nullptr; }));
  std::vector<std::string> tops;
  for (const auto& root : tree->model().roots()) tops.push_back(root->name);
  // Only the first entry's place is fixed; "/" may stand anywhere among the top items.
  EXPECT_EQ(tops.front(), "Home");
  EXPECT_NE(std::find(tops.begin(), tops.end(), "/"), tops.end());
  EXPECT_EQ(tree->selected()->path, pictures.root());

  // A folder typed in the address bar: the tree expands down to it.
  ComboField* address = window->shell()->controls()->address();
  address->FocusField();
  address->editBox()->setText(QString::fromStdString(pictures.Path("one/two")));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Sent to the edit box inside the combo field, since that is the widget that takes the typed
  // text and the Enter key.
  QCoreApplication::sendEvent(address->editBox(), &enter);
  ASSERT_TRUE(ProcessUntil([&] {
    return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.Path("one/two");
  }));
  ASSERT_NE(tree->selected(), nullptr);
  EXPECT_EQ(tree->selected()->path, pictures.Path("one/two"));
  ASSERT_TRUE(ProcessUntil([&] { return tree->Tested(); }));

  // A click on the row of "one" opens it.
  int row = -1;
  for (int r = 0; r < tree->rowCount(); r++)
    if (tree->RowNode(r)->path == pictures.Path("one")) row = r;
  // Stops here when the row is missing, since -1 must not reach RowRect below.
  ASSERT_GE(row, 0);
  // On the name, right of the expand button.
  QPointF at(tree->RowRect(row).right() - 10, tree->RowRect(row).center().y());
  QMouseEvent press(QEvent::MouseButtonPress, at, tree->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree, &press);
  ASSERT_TRUE(ProcessUntil([&] {
    return !FolderLoaderRunning() && ThePictureList().folderPath == pictures.Path("one");
  }));
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "two"}));

  // Refresh makes the tree again and keeps the folder selected.
  uint32_t before = tree->model().generation();
  tree->Refresh();
  // A higher generation shows that the nodes were really made again. Nodes held from before the
  // refresh are not to be used, so the selection is fetched anew and compared by path.
  EXPECT_GT(tree->model().generation(), before);
  ASSERT_NE(tree->selected(), nullptr);
  EXPECT_EQ(tree->selected()->path, pictures.Path("one"));

  // A volume mounted: its top item shows up, the selection stays. Unmounted while a folder
  // in it is selected: the item goes, and the selection with it.
  test::TempFolder stick("volume");
  std::filesystem::create_directories(stick / "photos");
  // A top item with this path only counts when its kind is kVolume; any other kind gives false,
  // like a missing item.
  auto stickShown = [&] {
    for (const auto& root : tree->model().roots())
      if (root->path == stick.path()) return root->kind == FolderKind::kVolume;
    return false;
  };
  // Takes the full list of mounted volumes, not a change to it: the empty list below means that
  // none is left.
  tree->UpdateVolumes({stick.path()});
  ASSERT_TRUE(stickShown());
  EXPECT_EQ(tree->selected()->path, pictures.Path("one"));
  tree->Select(stick / "photos");
  ASSERT_NE(tree->selected(), nullptr);
  EXPECT_EQ(tree->selected()->path, stick / "photos");
  tree->UpdateVolumes({});
  EXPECT_FALSE(stickShown());
  // The selection becomes null instead of moving to another folder, so callers have to test it
  // before use.
  EXPECT_EQ(tree->selected(), nullptr);
  EXPECT_EQ(TreeRow(tree, "photos"), -1);
}

}  // namespace
}  // namespace glanc
