#include "browse/filter.h"

#include <gtest/gtest.h>

#include "settings/options.h"

namespace glanc {
namespace {

TEST(Filter, MatchesExtensionItemsOnly) {
  struct Case {
    const char* filter;
    const char* name;
    bool match;
  } cases[] = {
      {".JPG;.PNG;", "a.jpg", true},
      {".JPG;.PNG;", "a.JPG", true},
      {".JPG;.PNG;", "a.Png", true},
      {".JPG;.PNG", "a.png", true},  // last item without ';'
      {".JPG;", "a.jpeg", false},    // extension longer than the item
      {".JPEG;", "a.jpg", false},    // item longer than the extension
      {".JPG;", "a.jp", false},
      {".JPG;", "x.", false},    // the dot alone
      {".JPG;", ".jpg", false},  // a dot in the first position is no extension
      {".JPG;", "jpg", false},   // no dot at all
      {".JPG;", "", false},
      {"", "a.jpg", false},        // an empty filter matches nothing
      {".JPG;", "a.b.jpg", true},  // the last dot counts
      {".JPG;", "a.jpg.txt", false},
      {".JPG;", "..jpg", true},        // the last dot is not the first character
      {".JPG;", "sub.d/file", false},  // a dot in a folder part is not an extension
      {".JPG;", "sub/.jpg", false},    // a dot first in the file part neither
      {".JPG;", "sub/p.jpg", true},
      {".TAR.GZ;", "x.gz", true},          // items are read from every dot
      {".JPG;.PNG;", "a.jpg;.png", true},  // the last dot's extension is .png
      {".JPG;PNG;", "a.jpg;png", false},   // an extension never spans items
      {".CBZ;", "x.CBZ", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFilter(c.filter, c.name), c.match) << c.filter << " / " << c.name;
}

TEST(Filter, OptionsFiltersDecidePicturesAndArchives) {
  CreateOptions();
  EXPECT_TRUE(IsPicture("photo.JPG"));
  EXPECT_TRUE(IsPicture("scan.tif"));
  EXPECT_FALSE(IsPicture("scan.tiff"));
  EXPECT_FALSE(IsPicture("x.CBZ"));
  EXPECT_TRUE(IsArchive("x.CBZ"));
  EXPECT_TRUE(IsArchive("book.cbr"));
  EXPECT_FALSE(IsArchive("photo.jpg"));

  AddPictureExtension(".tiff");
  EXPECT_TRUE(IsPicture("scan.tiff"));
  EXPECT_TRUE(TheOptions().pictureFilter.ends_with(".WMF;.TIFF;")) << TheOptions().pictureFilter;

  TheOptions().pictureFilter.clear();  // never set: nothing is a picture
  EXPECT_FALSE(IsPicture("photo.jpg"));
  AddPictureExtension(".webp");
  EXPECT_EQ(TheOptions().pictureFilter, ".WEBP;");
  CreateOptions();
}

TEST(Filter, StoredFormDropsSpacesAndAsterisks) {
  EXPECT_EQ(NormalizeFilter("*.jpg; *.png", FilterCase::Upper), ".JPG;.PNG");
  EXPECT_EQ(NormalizeFilter("*.ZIP; *.Rar;", FilterCase::Lower), ".zip;.rar;");
  std::string filter = ".JPG";
  AppendFilterExtension(filter, ".png");
  EXPECT_EQ(filter, ".JPG;.PNG;");
}

}  // namespace
}  // namespace glanc
