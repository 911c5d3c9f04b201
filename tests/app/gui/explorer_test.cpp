// The explorer list in the main window: thumbnails made by the workers for what is in view,
// Enter and Backspace, sorting by a column, rename and delete in place.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "browse/gui/navigation_controls.h"
#include "shell_fixture.h"
#include "tools/gui/directory_tree.h"
#include "tools/gui/explorer_list.h"
#include "ui/combo_field.h"
#include "ui/list_control.h"

namespace glanc {
namespace {

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &up);
}

class ExplorerTest : public ShellFixture {
 protected:
  ExplorerList* explorer = nullptr;
  ListControl* list = nullptr;

  void Open(const std::string& folder) {
    Shell& shell = Build(ViewMode::Explorer, folder);
    window->show();
    explorer = shell.explorer();
    list = explorer->control();
    ASSERT_TRUE(ProcessUntil([&] {
      return !FolderLoaderRunning() && ThePictureList().folderPath == folder &&
             list->itemCount() > 0;
    }));
  }
  int Row(const std::string& name) {
    for (int row = 0; row < list->itemCount(); row++)
      if (explorer->RowText(row, 0) == name) return row;
    return -1;
  }
  void CtrlClick(int row) {
    QPointF at(list->ItemRect(row).center());
    QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(list, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(list, &release);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int row = 0; row < list->itemCount(); row++) names.push_back(explorer->RowText(row, 0));
    return names;
  }
};

TEST_F(ExplorerTest, ThumbnailsOfTheVisiblePicturesArriveAndStayOnTheSecondVisit) {
  for (int i = 0; i < 60; i++) {
    char name[32];
    std::snprintf(name, sizeof name, "p%02d.png", i);
    pictures.Picture(name, 200 + i, 150, qRgb(4 * i, 255 - 4 * i, 128));
  }
  TheOptions().explorerListStyle = -1;  // Thumbnails
  Open(pictures.root());
  ASSERT_EQ(list->geometry().layout, kListThumbnails);
  int32_t inView = 0;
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
  EXPECT_GE(std::distance(std::filesystem::directory_iterator(normal), {}), inView);

  // Scrolling on: the next pictures in view are made too.
  list->ScrollBy(0, list->geometry().range.y);
  ASSERT_TRUE(ProcessUntil([&] {
    int32_t made = explorer->ThumbnailsInView(&inView);
    return inView > 0 && made == inView;
  }));
}

TEST_F(ExplorerTest, SelectedPicturesAreTheSelectedRowsThatArePictures) {
  std::filesystem::create_directories(pictures.Path("sub"));
  pictures.Picture("a.png", 40, 30, qRgb(200, 0, 0));
  pictures.Picture("b.png", 40, 30, qRgb(0, 200, 0));
  pictures.Picture("c.png", 40, 30, qRgb(0, 0, 200));
  TheOptions().explorerListStyle = 0;  // Details
  Open(pictures.root());
  list->SelectOnly(Row("sub"), false);
  CtrlClick(Row("a.png"));
  CtrlClick(Row("c.png"));
  std::vector<std::string> names;
  for (int32_t i : explorer->SelectedPictures())
    names.emplace_back(ThePictureList().currentLevel->pictures[size_t(i)]->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "c.png"}));  // the folder is no picture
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
  EXPECT_EQ(Names()[Names().size() - 2], "a.png");
  list->SelectOnly(Row("sub"), false);
  SendKey(list, Qt::Key_Return);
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
  pictures.Picture("b.png", 400, 300, qRgb(1, 1, 1));  // the largest file
  pictures.Picture("c.png", 20, 20, qRgb(2, 2, 2));
  pictures.Picture("a.png", 100, 30, qRgb(3, 3, 3));
  TheOptions().explorerListStyle = 0;
  TheOptions().sortOrder = kSortByName;
  Open(pictures.root());
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "a.png", "b.png", "c.png"}));
  list->SelectOnly(Row("c.png"), false);
  explorer->SortByColumn(2);  // Size, ascending as the direction was
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "c.png", "a.png", "b.png"}));
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{Row("c.png")});
  EXPECT_TRUE(list->geometry().columns[2].flags & kColumnSortAscending);
  explorer->SortByColumn(2);  // again: descending
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "b.png", "a.png", "c.png"}));
  EXPECT_TRUE(list->geometry().columns[2].flags & kColumnSortDescending);
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{Row("c.png")});
  explorer->SortByColumn(0);  // Name keeps the direction
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "c.png", "b.png", "a.png"}));
  explorer->SortByColumn(1);  // Dimension sorts nothing
  EXPECT_EQ(TheOptions().sortOrder, kSortByName | kSortDescending);
}

TEST_F(ExplorerTest, F2RenamesInPlaceAndDeleteAsksFirst) {
  pictures.Picture("one.png", 10, 10, qRgb(1, 1, 1));
  pictures.Picture("two.png", 10, 10, qRgb(2, 2, 2));
  pictures.Picture("three.png", 10, 10, qRgb(3, 3, 3));
  TheOptions().explorerListStyle = 0;
  Open(pictures.root());
  list->SelectOnly(Row("one.png"), false);
  list->setFocus();
  SendKey(list, Qt::Key_F2);
  QLineEdit* box = list->editBox();
  ASSERT_NE(box, nullptr);
  // A name that is there already is refused; the box stays.
  box->setText("two.png");
  SendKey(box, Qt::Key_Return);
  ASSERT_EQ(list->editBox(), box);
  ASSERT_FALSE(fake.shown.empty());
  EXPECT_EQ(fake.shown.back().text, "Cannot rename to two.png");
  box->setText("uno.png");
  SendKey(box, Qt::Key_Return);
  EXPECT_EQ(list->editBox(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(pictures.Path("uno.png")));
  EXPECT_FALSE(std::filesystem::exists(pictures.Path("one.png")));
  EXPECT_GE(Row("uno.png"), 0);

  // Delete on two selected files asks once; Cancel keeps them.
  list->SelectOnly(Row("three.png"), false);
  CtrlClick(Row("two.png"));
  fake.shown.clear();
  fake.answers.push_back(MessageAnswer::Cancel);
  SendKey(list, Qt::Key_Delete);  // a shortcut: the command is posted
  ASSERT_TRUE(ProcessUntil([&] { return !fake.shown.empty(); }));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Delete 2 files?");
  EXPECT_TRUE(std::filesystem::exists(pictures.Path("three.png")));
  fake.shown.clear();
  SendKey(list, Qt::Key_Delete);
  ASSERT_TRUE(ProcessUntil([&] { return list->itemCount() == 2; }));
  EXPECT_EQ(fake.shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(pictures.Path("three.png")));
  EXPECT_FALSE(std::filesystem::exists(pictures.Path("two.png")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "uno.png"}));
}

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
  ASSERT_TRUE(window->shell()->Panes().tree);
  ASSERT_TRUE(ProcessUntil([&] { return tree->selected() != nullptr; }));
  std::vector<std::string> tops;
  for (const auto& root : tree->model().roots()) tops.push_back(root->name);
  EXPECT_EQ(tops.front(), "Home");
  EXPECT_NE(std::find(tops.begin(), tops.end(), "/"), tops.end());
  EXPECT_EQ(tree->selected()->path, pictures.root());

  // A folder typed in the address bar: the tree expands down to it.
  ComboField* address = window->shell()->controls()->address();
  address->FocusField();
  address->editBox()->setText(QString::fromStdString(pictures.Path("one/two")));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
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
  EXPECT_GT(tree->model().generation(), before);
  ASSERT_NE(tree->selected(), nullptr);
  EXPECT_EQ(tree->selected()->path, pictures.Path("one"));
}

}  // namespace
}  // namespace glanc
