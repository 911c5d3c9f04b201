/*
 * Checks the editor behind the favorites dialog: adding, editing, moving between cells, deleting
 * and committing. An editor is built from a list of favorites and an optional folder to add, and
 * works on rows of its own. Edits stay in those rows until Commit puts them into the Options and
 * marks the favorites as changed. The last two tests follow the result outward, to the menu's
 * command numbers and to the limit on how many favorites fit.
 */
#include "app/favorites_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menus.h"
#include "app/program.h"
#include "settings/favorites.h"

namespace glanc {
namespace {

using enum FavoriteColumn;
using enum FavoriteMove;

// The pairs give the name first, while Favorite is filled path first, so the two are swapped here:
// {"Home", "/home"} becomes Favorite{"/home", "Home"}.
PtrList<Favorite> List(std::initializer_list<std::pair<const char*, const char*>> items) {
  PtrList<Favorite> list;
  for (auto [name, path] : items) list.push_back(std::make_unique<Favorite>(Favorite{path, name}));
  return list;
}

std::vector<std::string> Rows(const FavoritesEditor& e) {
  std::vector<std::string> out;
  for (int r = 0; r < e.RowCount(); r++) out.push_back(e.Row(r).name + "|" + e.Row(r).path);
  return out;
}

TEST(FavoritesEditor, AddingAppendsTheFolderWithoutAName) {
  PtrList<Favorite> list = List({{"Home", "/home"}});
  FavoritesEditor organize(list, std::nullopt);
  EXPECT_FALSE(organize.AddedRow());
  FavoritesEditor add(list, "/pics");
  EXPECT_EQ(Rows(add), (std::vector<std::string>{"Home|/home", "|/pics"}));
  EXPECT_EQ(add.AddedRow(), 1);
  // The copy is the dialog's: the favourites stay as they were until OK.
  ASSERT_EQ(add.StoreCell({0, kName}, "Mine"), "");
  EXPECT_EQ(list[0]->name, "Home");
}

TEST(FavoritesEditor, EditsThatCannotBeStoredKeepTheOldText) {
  struct Case {
    FavoriteCell cell;
    std::string text;
    std::string_view message;
    std::string row0;
  };
  // One character over kMaxFavoritePath, counting the slash. Without the slash, substr(1) has
  // exactly the longest length that is still stored.
  const std::string path4096 = "/" + std::string(kMaxFavoritePath, 'p');
  // An empty message does not prove that the text was stored: there is no row 5, so that edit is
  // dropped silently and row 0 stays "A|/a".
  const Case cases[] = {
      {{0, kName}, std::string(49, 'n'), "", std::string(49, 'n') + "|/a"},
      {{0, kName}, std::string(50, 'n'), kFavoriteNameTooLong, "A|/a"},
      {{0, kName}, "", "", "|/a"},
      {{0, kName}, "a\tb", kFavoriteLineBreak, "A|/a"},
      {{0, kDirectory}, "/b", "", "A|/b"},
      {{0, kDirectory}, "/b\r\nX\t/evil", kFavoriteLineBreak, "A|/a"},
      {{0, kDirectory}, path4096, kFavoritePathTooLong, "A|/a"},
      {{0, kDirectory}, path4096.substr(1), "", "A|" + path4096.substr(1)},
      {{5, kName}, "past the end", "", "A|/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 10));
    FavoritesEditor e(List({{"A", "/a"}}), std::nullopt);
    EXPECT_EQ(e.StoreCell(c.cell, c.text), c.message);
    EXPECT_EQ(Rows(e)[0], c.row0);
  }
}

TEST(FavoritesEditor, TheEditFieldMovesLikeTheKeysSay) {
  FavoritesEditor e(List({{"A", "/a"}, {"B", "/b"}, {"C", "/c"}}), std::nullopt);
  struct Case {
    FavoriteCell from;
    FavoriteMove move;
    std::optional<FavoriteCell> to;
  };
  // Next and previous walk the cells in reading order and cross into the neighbouring row; up and
  // down keep the column.
  const Case cases[] = {
      {{0, kName}, kNext, FavoriteCell{0, kDirectory}},
      {{0, kDirectory}, kNext, FavoriteCell{1, kName}},
      {{2, kName}, kNext, FavoriteCell{2, kDirectory}},
      {{2, kDirectory}, kNext, std::nullopt},  // stops after the last row
      {{1, kDirectory}, kPrevious, FavoriteCell{1, kName}},
      {{1, kName}, kPrevious, FavoriteCell{0, kDirectory}},
      {{0, kName}, kPrevious, std::nullopt},  // stops at the first row
      {{1, kDirectory}, kUp, FavoriteCell{0, kDirectory}},
      {{0, kName}, kUp, std::nullopt},
      {{1, kName}, kDown, FavoriteCell{2, kName}},
      {{2, kDirectory}, kDown, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.row << "/" << static_cast<int>(c.from.column)
                                    << " move " << static_cast<int>(c.move));
    EXPECT_EQ(e.Move(c.from, c.move), c.to);
  }
}

TEST(FavoritesEditor, DeleteAndCommit) {
  Program program;
  Options& o = program.options;
  o.favorites = List({{"A", "/a"}, {"B", "/b"}});
  // The rows are A, B and /new at index 2, so deleting row 0 moves the added one to index 1.
  FavoritesEditor e(o.favorites, "/new");
  EXPECT_FALSE(e.DeleteRow(3));
  EXPECT_FALSE(e.DeleteRow(-1));
  ASSERT_TRUE(e.DeleteRow(0));
  EXPECT_EQ(e.AddedRow(), 1);  // the added row moved up with the rest
  ASSERT_EQ(e.StoreCell({1, kName}, "New"), "");
  EXPECT_EQ(o.favoritesChanged, 0);
  e.Commit(o);
  EXPECT_EQ(o.favoritesChanged, 1);
  ASSERT_EQ(o.favorites.size(), 2u);
  EXPECT_EQ(o.favorites[1]->path, "/new");

  // The Favorites menu lists them with commands 3584 + k.
  std::vector<MenuLine> menu = BuildMenu(kMenuFavorite, GatherMenuState());
  // The range 3584 to 4095 has room for 512 favorites; the menu's other lines are filtered out.
  std::vector<std::pair<int, std::string>> items;
  for (const MenuLine& line : menu)
    if (line.kind == MenuLineKind::kCommand && CommandNumber(line.command) >= 3584 &&
        CommandNumber(line.command) <= 4095)
      items.emplace_back(CommandNumber(line.command), line.text);
  EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{{3584, "B"}, {3585, "New"}}));

  // Every row deleted and OK: the file goes at exit.
  FavoritesEditor all(o.favorites, std::nullopt);
  // DeleteRow(0) returns false once no row is left, which ends the loop.
  while (all.DeleteRow(0)) {
  }
  all.Commit(o);
  EXPECT_TRUE(o.favorites.empty());
  // Still 1 after a second Commit: this is a flag, not a count.
  EXPECT_EQ(o.favoritesChanged, 1);
}

TEST(FavoritesEditor, NoMoreThanTheMenuCanOpen) {
  Options o;
  for (size_t i = 0; i + 1 < kMaxFavorites; i++)
    o.favorites.push_back(std::make_unique<Favorite>(Favorite{"/f" + std::to_string(i), "f"}));
  EXPECT_EQ(AddFavoriteProblem(o), "");  // the 512th
  o.favorites.push_back(std::make_unique<Favorite>(Favorite{"/last", "last"}));
  EXPECT_EQ(AddFavoriteProblem(o), kFavoritesFull);  // the 513th
  // The last index is 511, and 3584 + 511 = 4095. The limit and the command range have to change
  // together.
  EXPECT_EQ(CommandNumber(FavoriteCommand(static_cast<int>(kMaxFavorites) - 1)),
            CommandNumber(kCmdFavoriteLast));
}

}  // namespace
}  // namespace glanc
