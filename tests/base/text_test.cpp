/*
 * Checks the small text, path, size and date helpers by feeding them literal inputs and comparing
 * exact results. The tests share no state, so their order does not matter. Dates are built as
 * local time through LocalTime, so the expected strings hold in whatever time zone the machine
 * uses.
 */
#include "base/text.h"
#include "base/path.h"
#include "base/size_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace glanc {
namespace {

TEST(Text, CompareNoCaseFoldsAsciiOnly) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0}, {"abc", "abd", -1}, {"ab", "abc", -1},
      {"", "", 0},       {"Z", "a", 1},      {"\xe9", "\xc9", 1},  // bytes above 127 are not folded
      {"a", "\x80", -1},                                           // and compare as unsigned
  };
  for (const Case& c : cases) {
    int r = CompareNoCase(c.a, c.b);
    // Reduces the result to -1, 0 or 1, because a comparison promises a sign and not a size: 32
    // becomes 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.sign == 0);
  }
}

TEST(Text, ParseIntRejectsJunkAndOverflow) {
  EXPECT_EQ(ParseInt32("0"), 0);
  EXPECT_EQ(ParseInt32("-1"), -1);
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
  // The two numbers one step outside the 32-bit range must fail rather than wrap, and a sign
  // without digits is no number.
  for (const char* bad : {"", "+1", " 1", "1 ", "2147483648", "-2147483649", "12a", "0x10",
                          "99999999999999999999999", "-"})
    EXPECT_FALSE(ParseInt32(bad).has_value()) << bad;
  EXPECT_EQ(ParseInt64("9223372036854775807"), INT64_MAX);
  EXPECT_FALSE(ParseInt64("9223372036854775808").has_value());
}

TEST(Path, PartsIgnoreASeparatorInFirstPosition) {
  EXPECT_FALSE(ParentPart("/x").has_value());
  EXPECT_FALSE(ParentPart("name").has_value());
  EXPECT_EQ(ParentPart("/a/b/c.jpg"), "/a/b");
  EXPECT_EQ(ParentPart("a\\b.jpg"), "a");
  EXPECT_EQ(NamePart("/a/b/c.jpg"), "c.jpg");
  EXPECT_EQ(NamePart("/x"), "/x");
  EXPECT_EQ(NamePart("sub\\deep\\n.png"), "n.png");
  EXPECT_EQ(ExtensionPart(".jpg"), "");
  EXPECT_EQ(ExtensionPart("a.tar.gz"), ".gz");
  EXPECT_EQ(ExtensionPart("dir.d/file"), "");
  EXPECT_EQ(ExtensionPart("x."), ".");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(StripTrailingSeparator("/a/"), "/a");
  // The root keeps its separator, as stripping it would leave an empty path.
  EXPECT_EQ(StripTrailingSeparator("/"), "/");
}

TEST(SizeText, Table) {
  struct Case {
    uint64_t n;
    const char* text;
  } cases[] = {
      {0, "0 byte"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048575, "1023.99 KB"},
      {1048576, "1.00 MB"},
      {4294967295u, "4095.99 MB"},
      {5ull << 30, "5120.00 MB"},  // sizes past 4 GiB are not cut to 32 bits
  };
  // 1048575 / 1024 is 1023.999, shown as 1023.99: the decimals are cut, not rounded, so it does
  // not read 1024.00 KB.
  for (const Case& c : cases) EXPECT_EQ(FormatSize(c.n), c.text) << c.n;
}

FileTime LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // -1 lets mktime work out daylight saving for the date; 0 would put summer times an hour off
  // where it applies.
  tm.tm_isdst = -1;
  return static_cast<FileTime>(std::mktime(&tm)) * 1000000000;
}

TEST(SizeText, DateUsesTwelveHourClock) {
  EXPECT_EQ(FormatDate(LocalTime(2004, 3, 5, 0, 7)), "3/5/2004 12:07 AM");
  // Hour 13 becomes 1, padded with a space to two places; hours 0 and 12 both show as 12.
  EXPECT_EQ(FormatDate(LocalTime(2004, 3, 5, 13, 30)), "3/5/2004  1:30 PM");
  EXPECT_EQ(FormatDate(LocalTime(2004, 3, 5, 12, 0)), "3/5/2004 12:00 PM");
  EXPECT_EQ(FormatDate(LocalTime(1999, 12, 31, 23, 59)), "12/31/1999 11:59 PM");
}

}  // namespace
}  // namespace glanc
