// Dialog 149 "Organize favorites" on Qt's offscreen platform: the in-place edit field, its
// moves and Enter, refused texts, Delete while a cell is edited, and what OK and Cancel keep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/gui/favorites_dialog.h"
#include "settings/favorites.h"
#include "support/fake_port.h"

namespace glanc {
namespace {

using enum FavoriteColumn;

// Each pair gives the name first, while Favorite takes the path first, so {"Home", "/home"}
// becomes a favorite with path "/home" and name "Home". The rows keep the order of the pairs,
// which the tests rely on when they read a row by its index.
PtrList<Favorite> List(std::initializer_list<std::pair<const char*, const char*>> items) {
  PtrList<Favorite> list;
  for (auto [name, path] : items) list.push_back(std::make_unique<Favorite>(Favorite{path, name}));
  return list;
}

// sendEvent runs the handlers before it returns, so the checks after a Press see its effect
// without an event loop. It doesn't take ownership, which is why the event can live on the stack.
// No release follows the press.
void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
}

TEST(FavoritesDialog, AddingAsksForTheNameOfTheNewRow) {
  FakePort port;
  // The path given as second argument becomes a new row under the listed ones: row 0 is Home and
  // row 1 is the one whose name is asked for.
  FavoritesEditor editor(List({{"Home", "/home"}}), "/pics");
  FavoritesDialog dialog(nullptr, editor, port);
  dialog.show();
  ASSERT_TRUE(dialog.editing());
  EXPECT_EQ(dialog.editedCell(), (FavoriteCell{1, kName}));
  EXPECT_TRUE(dialog.editField()->isVisible());
  EXPECT_EQ(dialog.table()->currentRow(), 1);
  // The hidden column 0 shifts the visible ones: names are in table column 1 and directories in
  // column 2, so item(1, 1) further down is the name in the second row.
  EXPECT_TRUE(dialog.table()->isColumnHidden(0));
  EXPECT_EQ(dialog.table()->horizontalHeaderItem(1)->text(), "Name");
  EXPECT_EQ(dialog.table()->horizontalHeaderItem(2)->text(), "Directory");

  // Tab stores the name and moves on to the directory; Shift+Tab back; Up to the row above.
  dialog.editField()->setText("Pictures");
  Press(dialog.editField(), Qt::Key_Tab);
  EXPECT_EQ(editor.Row(1).name, "Pictures");
  EXPECT_EQ(dialog.editedCell(), (FavoriteCell{1, kDirectory}));
  EXPECT_EQ(dialog.editField()->text(), "/pics");
  // The whole text is selected on arrival, so typing would replace it.
  EXPECT_EQ(dialog.editField()->selectedText(), "/pics");
  // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with Shift.
  Press(dialog.editField(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(dialog.editedCell(), (FavoriteCell{1, kName}));
  Press(dialog.editField(), Qt::Key_Up);
  EXPECT_EQ(dialog.editedCell(), (FavoriteCell{0, kName}));
  EXPECT_EQ(dialog.table()->currentRow(), 0);
  EXPECT_EQ(dialog.table()->item(1, 1)->text(), "Pictures");
  Press(dialog.editField(), Qt::Key_Up);  // nothing above the first row
  EXPECT_EQ(dialog.editedCell(), (FavoriteCell{0, kName}));

  // Enter ends the edit and nothing more; the next Enter is OK.
  dialog.editField()->setText("House");
  // The key goes to the field here but to the table below, since the field is no longer being
  // edited by then.
  Press(dialog.editField(), Qt::Key_Return);
  EXPECT_FALSE(dialog.editing());
  EXPECT_EQ(editor.Row(0).name, "House");
  EXPECT_TRUE(dialog.isVisible());
  Press(dialog.table(), Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(port.shown.empty());
}

TEST(FavoritesDialog, ARefusedEditShowsWhyAndKeepsTheOldText) {
  FakePort port;
  // Without a path to add no row is appended, and the dialog opens with no cell in edit.
  FavoritesEditor editor(List({{"Home", "/home"}}), std::nullopt);
  FavoritesDialog dialog(nullptr, editor, port);
  dialog.show();
  EXPECT_FALSE(dialog.editing());
  struct Case {
    FavoriteCell cell;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {{0, kName}, std::string(60, 'x'), kFavoriteNameTooLong},
      {{0, kName}, "two\tparts", kFavoriteLineBreak},
      {{0, kDirectory}, "/a\nb", kFavoriteLineBreak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Messages pile up in the port, so each case starts from none for the count of one to hold.
    port.shown.clear();
    dialog.BeginEdit(c.cell);
    dialog.editField()->setText(QString::fromStdString(c.text));
    // A refusal returns false but still ends the edit: the typed text is dropped and the row keeps
    // its name and path, so the next case starts from the same row.
    EXPECT_FALSE(dialog.EndEdit());
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].text, c.message);
    EXPECT_EQ(port.shown[0].caption, "Error");
    EXPECT_FALSE(dialog.editing());
    EXPECT_EQ(editor.Row(0).name, "Home");
    EXPECT_EQ(editor.Row(0).path, "/home");
  }
}

// Row 0 goes while its name is being edited, so B moves up from row 1 to row 0. An edit that
// outlived the row would then write "typed for A" into B.
TEST(FavoritesDialog, DeleteEndsTheEditFirst) {
  FakePort port;
  FavoritesEditor editor(List({{"A", "/a"}, {"B", "/b"}, {"C", "/c"}}), std::nullopt);
  FavoritesDialog dialog(nullptr, editor, port);
  dialog.show();
  dialog.BeginEdit({0, kName});
  dialog.editField()->setText("typed for A");
  dialog.deleteButton()->click();
  EXPECT_FALSE(dialog.editing());
  // The count is asserted before the rows are read, and the table is compared as well, since it
  // holds its own copy of the texts.
  ASSERT_EQ(editor.RowCount(), 2);
  // The text typed for the deleted row did not land on the row that took its place.
  EXPECT_EQ(editor.Row(0).name, "B");
  EXPECT_EQ(dialog.table()->rowCount(), 2);
  EXPECT_EQ(dialog.table()->item(0, 1)->text(), "B");
}

TEST(FavoritesDialog, OkKeepsTheCopyAndCancelDropsIt) {
  FakePort port;
  Options o;
  o.favorites = List({{"A", "/a"}});
  // Cancel runs first and leaves the list at one entry, so the OK round starts from the same state
  // and ends with two.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    // EditFavorites blocks until its dialog closes, so the timer is queued beforehand and fires
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [ok] {
      auto* dialog = dynamic_cast<FavoritesDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      dialog->editField()->setText("Added");  // still being edited when the dialog ends
      if (ok) {
        // Accepting with the field still open stores its text first, which is how "Added" reaches
        // the new row.
        dialog->accept();
      } else {
        dialog->reject();  // Escape drops the edit first,
        dialog->reject();  // then closes
      }
    });
    EXPECT_EQ(EditFavorites(nullptr, o, "/new", port), ok);
    ASSERT_EQ(o.favorites.size(), ok ? 2u : 1u);
    EXPECT_EQ(o.favoritesChanged, ok ? 1 : 0);
  }
  EXPECT_EQ(o.favorites[1]->name, "Added");
  EXPECT_EQ(o.favorites[1]->path, "/new");
}

// No timer is queued to close a dialog here, so the call has to come back by itself, with the
// message and the list untouched.
TEST(FavoritesDialog, AFullListTakesNoMore) {
  FakePort port;
  Options o;
  for (size_t i = 0; i < kMaxFavorites; i++)
    o.favorites.push_back(std::make_unique<Favorite>(Favorite{"/f", "f"}));
  EXPECT_FALSE(EditFavorites(nullptr, o, "/one/more", port));
  ASSERT_EQ(port.shown.size(), 1u);
  EXPECT_EQ(port.shown[0].text, kFavoritesFull);
  EXPECT_EQ(o.favorites.size(), kMaxFavorites);
  EXPECT_EQ(o.favoritesChanged, 0);
}

}  // namespace
}  // namespace glanc
