/*
 * Splits a stored member path into checked components and joins them to a base folder.
 * SafeMemberParts makes the decision and MemberTargetPath builds only from its result.
 * IsBaseFolderPath covers paths such as "./", which SafeMemberParts refuses for having no
 * component, so a caller that accepts them must ask it first.
 */
#include "archive/member_path.h"

#include "base/path.h"
#include "base/text.h"

namespace glanc {

std::optional<std::vector<std::string_view>> SafeMemberParts(std::string_view path) {
  if (path.empty() || IsSeparator(path[0])) return std::nullopt;
  if (path.find('\0') != path.npos) return std::nullopt;
  char first = AsciiUpper(path[0]);
  if (path.size() >= 2 && first >= 'A' && first <= 'Z' && path[1] == ':') return std::nullopt;
  // The parts are views into path, whose characters must outlive them. "a//./b\c" gives "a", "b"
  // and "c", while "a/../b" is refused although it would end inside the base.
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) end++;
    std::string_view part = path.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

bool IsBaseFolderPath(std::string_view path) {
  if (path.empty() || IsSeparator(path[0])) return false;
  for (char c : path)
    if (c != '.' && !IsSeparator(c)) return false;
  // Only single dots between separators: ".." would leave the folder.
  for (size_t i = 0; i + 1 < path.size(); i++)
    if (path[i] == '.' && path[i + 1] == '.') return false;
  return true;
}

std::optional<std::string> MemberTargetPath(std::string_view base, std::string_view path) {
  auto parts = SafeMemberParts(path);
  if (!parts) return std::nullopt;
  std::string out(StripTrailingSeparator(base));
  for (std::string_view part : *parts) {
    out += '/';
    out += part;
  }
  return out;
}

}  // namespace glanc
