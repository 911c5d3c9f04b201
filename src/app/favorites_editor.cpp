/*
 * Keeps a working copy of the favorites that can be edited and thrown away without touching the
 * options. Cells are read, checked and stored by row and column, Move works out the next cell, and
 * Commit alone writes the rows back.
 */
#include "app/favorites_editor.h"

#include "settings/favorites.h"

namespace glanc {

std::string_view AddFavoriteProblem(const Options& options) {
  return options.favorites.size() >= kMaxFavorites ? kFavoritesFull : std::string_view();
}

FavoritesEditor::FavoritesEditor(const PtrList<Favorite>& favorites,
                                 std::optional<std::string_view> folder) {
  // Each entry is copied, not shared, so dropping the editor undoes all edits.
  for (const auto& favorite : favorites) rows_.push_back(std::make_unique<Favorite>(*favorite));
  if (folder) {
    rows_.push_back(std::make_unique<Favorite>(Favorite{std::string(*folder), ""}));
    added_ = RowCount() - 1;
  }
}

std::string FavoritesEditor::CellText(FavoriteCell cell) const {
  if (cell.row < 0 || cell.row >= RowCount()) return {};
  const Favorite& f = Row(cell.row);
  return cell.column == FavoriteColumn::kName ? f.name : f.path;
}

std::string_view FavoritesEditor::StoreCell(FavoriteCell cell, std::string_view text) {
  // A row that is not there gives the same empty answer as success, but nothing is stored.
  if (cell.row < 0 || cell.row >= RowCount()) return {};
  bool name = cell.column == FavoriteColumn::kName;
  std::string_view problem = name ? FavoriteNameProblem(text) : FavoritePathProblem(text);
  if (!problem.empty()) return problem;
  Favorite& f = *rows_[static_cast<size_t>(cell.row)];
  (name ? f.name : f.path) = text;
  return {};
}

// Runs through the cells in reading order without wrapping: kNext from the directory of row 2
// leads to the name of row 3. kUp and kDown keep the column.
std::optional<FavoriteCell> FavoritesEditor::Move(FavoriteCell cell, FavoriteMove move) const {
  bool name = cell.column == FavoriteColumn::kName;
  FavoriteCell to = cell;
  switch (move) {
    case FavoriteMove::kNext:
      if (name) {
        to.column = FavoriteColumn::kDirectory;
      } else {
        to = {cell.row + 1, FavoriteColumn::kName};
      }
      break;
    case FavoriteMove::kPrevious:
      if (name) {
        to = {cell.row - 1, FavoriteColumn::kDirectory};
      } else {
        to.column = FavoriteColumn::kName;
      }
      break;
    case FavoriteMove::kUp:
      to.row--;
      break;
    case FavoriteMove::kDown:
      to.row++;
      break;
  }
  if (to.row < 0 || to.row >= RowCount()) return std::nullopt;
  return to;
}

bool FavoritesEditor::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return false;
  rows_.erase(rows_.begin() + row);
  if (added_ && *added_ == row) added_.reset();
  // Keeps the index on the same entry: with added row 5, deleting row 2 makes it 4.
  if (added_ && *added_ > row) --*added_;
  return true;
}

void FavoritesEditor::Commit(Options& options) {
  options.favorites.clear();
  // Copies again, so the editor keeps its rows.
  for (const auto& row : rows_) options.favorites.push_back(std::make_unique<Favorite>(*row));
  options.favoritesChanged = 1;
}

}  // namespace glanc
