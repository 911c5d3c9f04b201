/*
 * Turns the filter texts of the settings into the pairs an open dialog offers, and tests names
 * against such patterns. FilterPatterns produces the shared form, such as "*.BMP;*.png;";
 * OpenDialogFilters puts it into pairs, and MakeOpenDialogRequest adds the folder, the initial
 * file and a valid filter choice. CaseInsensitivePatterns and MatchesDialogPatterns read that same
 * form back. No state is kept between calls.
 */
#include "browse/open_dialog.h"

#include "base/path.h"
#include "base/text.h"
#include "browse/picture_list.h"
#include "settings/options.h"

namespace glanc {
namespace {

constexpr size_t kMaxPatternText = 1022;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// '*' matches any run of characters, '?' one character; letters compare without case.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // starP and starN hold the latest '*' and the name position up to which its run currently
  // reaches.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      p++;
      n++;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest '*' swallows one more character and matching resumes after it.
      // "*.gz" on "a.b.gz" fails at 'b' after the first dot, then retries until the second dot
      // fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') p++;
  return p == pattern.size();
}

}  // namespace

std::string FilterPatterns(std::string_view filter) {
  std::string out;
  size_t start = 0;
  while (start < filter.size()) {
    size_t end = filter.find(';', start);
    if (end == std::string_view::npos) end = filter.size();
    std::string_view item = filter.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    std::string pattern;
    for (char c : item) {
      // A second dot gets its own '*': ".tar.gz" becomes "*.tar*.gz".
      if (c == '.') pattern += '*';
      pattern += c;
    }
    pattern += ';';
    // The size counts the closing ';', and the first pattern that does not fit ends the list, even
    // if a shorter one follows.
    if (out.size() + pattern.size() > kMaxPatternText) break;
    out += pattern;
  }
  return out;
}

std::vector<DialogFilter> OpenDialogFilters(std::string_view pictureFilter,
                                            std::string_view archiveFilter,
                                            std::string_view openDialogFilter) {
  std::vector<DialogFilter> filters;
  auto add = [&filters](std::string description, std::string patterns) {
    if (!patterns.empty()) filters.push_back({std::move(description), std::move(patterns)});
  };
  add("Picture files", FilterPatterns(pictureFilter));
  add("Archive files", FilterPatterns(archiveFilter));
  std::string own = FilterPatterns(openDialogFilter);
  std::string described;
  for (char c : own)
    if (c != '*') described += c;
  add(described, own);
  add("All files", "*");
  return filters;
}

OpenDialogRequest MakeOpenDialogRequest(const PictureList& list, int32_t filterIndex) {
  OpenDialogRequest request;
  const Options& o = TheOptions();
  request.folder = list.folderPath;
  request.initialFile = list.folderPath.empty() ? DialogFileName(list)
                                                : JoinPath(list.folderPath, DialogFileName(list));
  request.filters = OpenDialogFilters(o.pictureFilter, o.archiveFilter, o.openDialogFilter);
  int32_t count = static_cast<int32_t>(request.filters.size());
  // The "All files" pair is always there, so 1 is a valid choice even with empty settings; with 3
  // pairs, 0 or 4 becomes 1.
  request.filterIndex = filterIndex >= 1 && filterIndex <= count ? filterIndex : 1;
  return request;
}

std::string CaseInsensitivePatterns(std::string_view patterns) {
  std::string out;
  for (char c : patterns) {
    if (c == ';') {
      out += ' ';
    } else if (IsLetter(c)) {
      out += '[';
      out += AsciiLower(c);
      out += AsciiUpper(c);
      out += ']';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool MatchesDialogPatterns(std::string_view patterns, std::string_view name) {
  size_t start = 0;
  while (start < patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    std::string_view pattern = patterns.substr(start, end - start);
    start = end + 1;
    if (!pattern.empty() && WildcardMatch(pattern, name)) return true;
  }
  return false;
}

}  // namespace glanc
