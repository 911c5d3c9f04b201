/*
 * Reads and writes the favourites list as lines split by a tab. Loading empties the list and
 * refills it from the file, while saving builds the whole text anew from the list. Saving and the
 * two problem checks share one test for the characters that would break a line's structure.
 */
#include "settings/favorites.h"

#include <unistd.h>

#include <cerrno>

#include "base/path.h"
#include "base/text.h"
#include "base/text_file.h"
#include "platform/paths.h"

namespace glanc {
namespace {

constexpr const char* kFavoritesFileName = "glanc.fav";
// A line of ours is at most a name, a tab, a path and CR LF; a longer one is damage and
// its pieces are not favourites.
constexpr size_t kLineCapacity = kMaxFavoriteName + kMaxFavoritePath + 64;

bool Splits(std::string_view text) {
  return text.find_first_of("\t\r\n") != std::string_view::npos;
}

}  // namespace

std::string FavoritesFilePath() {
  return JoinPath(SettingsFolder(), kFavoritesFileName);
}

bool LoadFavorites(Options& options) {
  return LoadFavoritesFrom(FavoritesFilePath(), options);
}

bool LoadFavoritesFrom(const std::string& path, Options& options) {
  options.favorites.clear();
  TextFileReader reader(kLineCapacity);
  // errno is read only after access has failed, so it belongs to that call. The list is already
  // empty here, whichever result is returned.
  if (!reader.Open(path)) return access(path.c_str(), F_OK) != 0 && errno == ENOENT;
  bool overlong = false;  // the line being read is the rest of one too long to be ours
  while (auto line = reader.ReadLine()) {
    // The capacity is 49 + 4095 + 64 = 4208, so 4207 bytes or more count as a piece of a longer
    // line. The short end of such a line passes this test, and is skipped because overlong is
    // still set from the piece before it.
    bool piece = line->size() >= kLineCapacity - 1;
    bool skip = overlong || piece;
    overlong = piece;
    if (skip) continue;
    size_t tab = line->find('\t');
    if (tab == std::string_view::npos) continue;
    std::string_view target = line->substr(tab + 1);
    if (target.size() > kMaxFavoritePath) continue;
    auto favorite = std::make_unique<Favorite>();
    favorite->name = CutUtf8(line->substr(0, tab), kMaxFavoriteName);
    favorite->path = target;
    options.favorites.push_back(std::move(favorite));
  }
  return true;
}

bool SaveFavorites(Options& options) {
  return SaveFavoritesTo(FavoritesFilePath(), options);
}

bool SaveFavoritesTo(const std::string& path, Options& options) {
  if (options.favorites.empty()) {
    // A file that is already absent counts as success, since loading a missing file gives the same
    // empty list.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return false;
    options.favoritesChanged = 0;
    return true;
  }
  std::string text;
  for (const auto& favorite : options.favorites) {
    if (Splits(favorite->name) || Splits(favorite->path)) continue;
    text.append(favorite->name).append("\t").append(favorite->path).append("\r\n");
  }
  AtomicFileWriter writer;
  // A failure at any step returns before the flag is cleared, so the list still counts as unsaved.
  if (!writer.Open(path) || !writer.Write(text) || !writer.Commit()) return false;
  options.favoritesChanged = 0;
  return true;
}

std::string_view FavoriteNameProblem(std::string_view name) {
  if (Splits(name)) return kFavoriteLineBreak;
  if (name.size() > kMaxFavoriteName) return kFavoriteNameTooLong;
  return {};
}

std::string_view FavoritePathProblem(std::string_view path) {
  if (Splits(path)) return kFavoriteLineBreak;
  if (path.size() > kMaxFavoritePath) return kFavoritePathTooLong;
  return {};
}

}  // namespace glanc
