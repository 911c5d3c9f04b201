// The "Organize favorites" dialog without its window: the working copy the user edits in
// place, how the edited cell moves, what an edit may hold, Delete, and what OK keeps.
// "Add to favorites" is the same dialog with the current folder appended as a new row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/options.h"

namespace glanc {

// The list's columns: the first is hidden, then "Name" and "Directory".
enum class FavoriteColumn : int { kName = 1, kDirectory = 2 };

struct FavoriteCell {
  int row = 0;
  FavoriteColumn column = FavoriteColumn::kName;
  bool operator==(const FavoriteCell&) const = default;
};

// The keys that move the edit field: Tab, Shift+Tab, Up and Down.
enum class FavoriteMove { kNext, kPrevious, kUp, kDown };

// Why the list cannot take one more favourite ("" when it can).
std::string_view AddFavoriteProblem(const Options& options);

class FavoritesEditor {
 public:
  // A copy of favorites; with a folder a row of that path and an empty name is appended.
  FavoritesEditor(const PtrList<Favorite>& favorites, std::optional<std::string_view> folder);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const Favorite& Row(int row) const { return *rows_[static_cast<size_t>(row)]; }
  std::string CellText(FavoriteCell cell) const;
  // The row whose name opens for editing as the dialog shows (the appended one); none.
  std::optional<int> AddedRow() const { return added_; }

  // An edit that ended: the text goes into the cell unless it is too long or would split
  // the favourites file's line; then the old text stays and the message is returned
  // (caption "Error").
  std::string_view StoreCell(FavoriteCell cell, std::string_view text);
  // Where the edit field goes from cell; none past the first or last row.
  std::optional<FavoriteCell> Move(FavoriteCell cell, FavoriteMove move) const;
  // "Delete": removes the row; false for a row that is not there.
  bool DeleteRow(int row);

  // OK: the copy becomes the favourites and the file is written at exit.
  void Commit(Options& options);

 private:
  PtrList<Favorite> rows_;
  std::optional<int> added_;
};

}  // namespace glanc
