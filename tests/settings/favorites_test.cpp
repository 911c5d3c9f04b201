/*
 * Checks that the favourites list survives a trip to disk and back, and that bad input is skipped,
 * cut or refused as agreed. Each test works on real files in its own temporary folder and a fresh
 * Options, with one record per line as name, tab, path. Results are compared as file bytes or
 * through Pairs. The favoritesChanged mark is followed too: a successful save brings it to 0, a
 * failed one leaves it at 1.
 */
#include "settings/favorites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::WriteFile;

// One string per record in list order, so a single comparison covers count, order and both fields.
std::vector<std::string> Pairs(const Options& o) {
  std::vector<std::string> out;
  for (const auto& f : o.favorites) out.push_back(f->name + "|" + f->path);
  return out;
}

void Add(Options& o, std::string name, std::string path) {
  // Favorite takes its path first and its name second, the reverse of the parameters here; both
  // are strings, so a swap would still compile.
  o.favorites.push_back(std::make_unique<Favorite>(Favorite{std::move(path), std::move(name)}));
}

TEST(Favorites, LoadThenSaveGivesTheSameBytes) {
  test::TempFolder dir("fav");
  // Saving ends lines with CRLF, so the text has to use it as well for the bytes to match.
  const std::string text =
      "Home\t/home/user\r\n"
      "\t/no/name\r\n"
      "Tom & Jerry\t/pics/t&j, 2 (copy)\r\n"
      "Comics\t/mnt/c\xC3\xA9l\xC3\xA8 b\xC3\xA9\r\n";
  WriteFile(dir / "glanc.fav", text);
  Options o;
  ASSERT_TRUE(LoadFavoritesFrom(dir / "glanc.fav", o));
  EXPECT_EQ(o.favorites.size(), 4u);
  o.favoritesChanged = 1;
  ASSERT_TRUE(SaveFavoritesTo(dir / "out.fav", o));
  EXPECT_EQ(ReadFile(dir / "out.fav"), text);
  EXPECT_EQ(o.favoritesChanged, 0);
}

TEST(Favorites, LinesAreReadAsTheFileLaysThemOut) {
  const std::string longName(60, 'n');
  // The leading slash makes this one byte longer than the limit.
  const std::string longPath = "/" + std::string(kMaxFavoritePath, 'p');
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  // In the split character case, 48 letters and a two-byte character make 50 bytes; a cut at 49
  // would keep only \xC3, so the name ends at 48.
  const Case cases[] = {
      {"missing file", "", {}},
      {"a line without a tab is skipped", "junk\r\nA\t/a\r\nmore junk", {"A|/a"}},
      {"two tabs: the path keeps the second", "A\t/a\tb\r\n", {"A|/a\tb"}},
      {"a long name is cut to 49", longName + "\t/x\n", {std::string(49, 'n') + "|/x"}},
      {"a name cut inside a character keeps whole characters",
       std::string(48, 'n') + "\xC3\xA9" + "\t/x\n",
       {std::string(48, 'n') + "|/x"}},
      {"a path too long is dropped, not cut", "Long\t" + longPath + "\r\nB\t/b\r\n", {"B|/b"}},
      {"lone CR and LF end lines", "A\t/a\rB\t/b\nC\t/c", {"A|/a", "B|/b", "C|/c"}},
      {"an empty path stays", "Empty\t\r\n", {"Empty|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder dir("fav");
    // An empty text means that no file is made; loading still succeeds and gives an empty list.
    if (!c.text.empty()) WriteFile(dir / "glanc.fav", c.text);
    Options o;
    // Missing from every expected list, so loading has to replace the records and not append to
    // them.
    Add(o, "stale", "/stale");
    ASSERT_TRUE(LoadFavoritesFrom(dir / "glanc.fav", o));
    EXPECT_EQ(Pairs(o), c.expected);
  }
}

TEST(Favorites, AnEmptyListDeletesTheFile) {
  test::TempFolder dir("fav");
  WriteFile(dir / "glanc.fav", "A\t/a\r\n");
  Options o;
  o.favoritesChanged = 1;
  ASSERT_TRUE(SaveFavoritesTo(dir / "glanc.fav", o));
  EXPECT_FALSE(fs::exists(dir / "glanc.fav"));
  EXPECT_EQ(o.favoritesChanged, 0);
  // Nothing to delete is no failure either.
  EXPECT_TRUE(SaveFavoritesTo(dir / "glanc.fav", o));
}

TEST(Favorites, ARecordThatWouldSplitItsLineIsNotWritten) {
  test::TempFolder dir("fav");
  Options o;
  Add(o, "A", "/a");
  Add(o, "tab\there", "/b");
  // Written as it stands, this path would end its line early and add a second record named X.
  Add(o, "C", "/c\r\nX\t/evil");
  Add(o, "D", "/d");
  ASSERT_TRUE(SaveFavoritesTo(dir / "glanc.fav", o));
  EXPECT_EQ(ReadFile(dir / "glanc.fav"), "A\t/a\r\nD\t/d\r\n");
}

TEST(Favorites, AFailedWriteKeepsWhatIsThere) {
  // A folder in the file's place can be neither replaced nor deleted, also by root.
  test::TempFolder dir("fav");
  fs::create_directories(dir / "glanc.fav/inside");
  Options o;
  Add(o, "New", "/new");
  o.favoritesChanged = 1;
  EXPECT_FALSE(SaveFavoritesTo(dir / "glanc.fav", o));
  EXPECT_EQ(o.favoritesChanged, 1);
  EXPECT_TRUE(fs::exists(dir / "glanc.fav/inside"));
  // The folder is still the only entry, so the failed save left no partial file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  // With no records, saving deletes instead of writing, and that fails too because the folder is
  // not empty.
  o.favorites.clear();
  EXPECT_FALSE(SaveFavoritesTo(dir / "glanc.fav", o));
  EXPECT_EQ(o.favoritesChanged, 1);
  EXPECT_TRUE(fs::exists(dir / "glanc.fav/inside"));
}

TEST(Favorites, TextsThatCannotBeAFavoritesAreNamed) {
  struct Case {
    std::string text;
    std::string_view name;
    std::string_view path;
  };
  // An empty result means the text is usable. The name limit is 49 bytes, so 50 is refused as a
  // name but passes as a path.
  const Case cases[] = {
      {"", "", ""},
      {"ok", "", ""},
      {std::string(49, 'x'), "", ""},
      {std::string(50, 'x'), kFavoriteNameTooLong, ""},
      {std::string(kMaxFavoritePath + 1, 'x'), kFavoriteNameTooLong, kFavoritePathTooLong},
      {"a\tb", kFavoriteLineBreak, kFavoriteLineBreak},
      {"a\rb", kFavoriteLineBreak, kFavoriteLineBreak},
      {"a\nb", kFavoriteLineBreak, kFavoriteLineBreak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 8));
    EXPECT_EQ(FavoriteNameProblem(c.text), c.name);
    EXPECT_EQ(FavoritePathProblem(c.text), c.path);
  }
}

}  // namespace
}  // namespace glanc
