/*
 * Tells whether two picture names belong to one run, and walks a level's picture list forward or
 * back to the first name outside the run of a starting picture. Both walks compare each candidate
 * with the starting name, not with its neighbour, and follow the list's present order, so sorting
 * it again can change the answer.
 */
#include "browse/series.h"

#include "base/text.h"
#include "browse/list_entry.h"

namespace glanc {
namespace {

// The position of the extension's dot, not counting a dot in the first position; npos when
// the name has none.
size_t ExtensionDot(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == 0 ? std::string_view::npos : dot;
}

std::string_view Stem(std::string_view name) {
  size_t dot = ExtensionDot(name);
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view PictureName(const ListLevel& level, int32_t i) {
  return level.pictures[static_cast<size_t>(i)]->name;
}

}  // namespace

bool SameSeries(std::string_view current, std::string_view candidate) {
  // Only the candidate needs an extension, so the test is not symmetric: "p1" accepts "p2.jpg",
  // but "p2.jpg" refuses "p1".
  if (ExtensionDot(candidate) == std::string_view::npos) return false;
  std::string_view s = Stem(current);
  std::string_view t = Stem(candidate);
  size_t common = s.size() < t.size() ? s.size() : t.size();
  for (size_t i = 0; i < common; i++) {
    if (AsciiUpper(s[i]) == AsciiUpper(t[i])) continue;
    if (IsDigit(s[i]) && IsDigit(t[i])) continue;
    return false;
  }
  std::string_view longer = s.size() > t.size() ? s : t;
  // For "p9.jpg" and "p10.jpg" the pairs p/p and 9/1 pass and the leftover "0" is a digit, so they
  // match.
  for (size_t i = common; i < longer.size(); i++)
    if (!IsDigit(longer[i])) return false;
  return true;
}

int32_t NextSeriesIndex(const ListLevel& level, int32_t index) {
  int32_t count = level.PictureCount();
  if (index < 0 || index >= count) return -1;
  std::string_view current = PictureName(level, index);
  for (int32_t i = index + 1; i < count; i++)
    if (!SameSeries(current, PictureName(level, i))) return i;
  return -1;
}

int32_t PreviousSeriesIndex(const ListLevel& level, int32_t index) {
  int32_t count = level.PictureCount();
  if (index < 0 || index >= count) return -1;
  std::string_view current = PictureName(level, index);
  for (int32_t i = index - 1; i >= 0; i--)
    if (!SameSeries(current, PictureName(level, i))) return i;
  return -1;
}

}  // namespace glanc
