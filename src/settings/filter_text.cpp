#include "settings/filter_text.h"

#include "base/path.h"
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

bool MatchesFilter(std::string_view filter, std::string_view name) {
  std::string_view extension = ExtensionPart(name);
  if (extension.size() < 2) return false;  // no extension, or the dot alone
  std::string_view tail = extension.substr(1);
  if (tail.find(';') != tail.npos) return false;  // would reach across filter items
  // Each item starts after a '.'; the extension matches an item when all its characters
  // match and the item ends there (";" or the end of the filter).
  for (size_t dot = filter.find('.'); dot != filter.npos; dot = filter.find('.', dot + 1)) {
    std::string_view item = filter.substr(dot + 1);
    if (item.size() < tail.size()) break;
    size_t i = 0;
    while (i < tail.size() && AsciiUpper(tail[i]) == AsciiUpper(item[i])) i++;
    if (i == tail.size() && (i == item.size() || item[i] == ';')) return true;
  }
  return false;
}

void AppendFilterExtension(std::string& filter, std::string_view extension) {
  if (!filter.empty() && filter.back() != ';') filter += ';';
  filter += ToUpperAscii(extension);
  filter += ';';
}

}  // namespace glanc
