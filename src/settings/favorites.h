// The favourites: the named folders of the Favorites menu, kept in glanc.fav beside
// glanc.ini, one "name TAB path CR LF" line each, in the user's order.
#pragma once

#include <string>
#include <string_view>

#include "settings/options.h"

namespace glanc {

// Longest name and path a favourite may have (bytes, without a terminator). A longer name
// read from the file is cut; a longer path is dropped with its line, since a cut path names
// another folder.
constexpr size_t kMaxFavoriteName = 49;
constexpr size_t kMaxFavoritePath = kMaxSettingPath;
// The Favorites menu gives favourite k the command 3584 + k, up to 4095: no more than these
// can be opened, so no more can be added.
constexpr size_t kMaxFavorites = 512;

// The user's texts when a favourite cannot take a text (caption "Error"), and when the list
// is full.
constexpr const char* kFavoriteNameTooLong = "Location can't be more than 49 chars!";
constexpr const char* kFavoritePathTooLong = "Location can't be more than 4095 chars!";
constexpr const char* kFavoriteLineBreak =
    "A favorite's name or location can't hold a tab or a line break!";
constexpr const char* kFavoritesFull =
    "There are 512 favorites already, the most the Favorites menu can hold.\n"
    "Delete one in \"Organize favorites\" first.";

// Full path of the favourites file: SettingsFolder() + "/glanc.fav".
std::string FavoritesFilePath();

// Fills options.favorites from the file (emptied first). Every line that holds a tab is a
// favourite: the name before the first tab (cut to kMaxFavoriteName), the path after it;
// lines without a tab are skipped. A missing file gives an empty list; false only when
// the file exists and cannot be read.
bool LoadFavorites(Options& options);
bool LoadFavoritesFrom(const std::string& path, Options& options);

// With at least one favourite the file is written anew in list order through a temporary
// file; with none an existing file is deleted. favoritesChanged is cleared when that
// succeeded. A favourite whose name or path could not be read back (a tab or a line end) is
// left out.
bool SaveFavorites(Options& options);
bool SaveFavoritesTo(const std::string& path, Options& options);

// Why a name or path cannot be a favourite's; "" when it can.
std::string_view FavoriteNameProblem(std::string_view name);
std::string_view FavoritePathProblem(std::string_view path);

}  // namespace glanc
