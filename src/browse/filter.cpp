#include "browse/filter.h"

#include "base/text.h"

namespace glanc {

std::string NormalizeFilter(std::string_view text, FilterCase fold) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '*') continue;
    out += fold == FilterCase::Upper ? AsciiUpper(c) : AsciiLower(c);
  }
  return out;
}

bool MatchesFilter(std::string_view, std::string_view) { return false; }

void AppendFilterExtension(std::string& filter, std::string_view extension) {
  if (!filter.empty() && filter.back() != ';') filter += ';';
  filter += ToUpperAscii(extension);
  filter += ';';
}

}  // namespace glanc
