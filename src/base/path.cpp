/*
 * Splits path texts at one shared backward search for a separator and hands out views into the
 * caller's text, which live no longer than it; only joining builds a new string.
 */
#include "base/path.h"

namespace glanc {

size_t LastSeparator(std::string_view path) {
  // Index 0 is left out, so "/tmp" has no parent and its name is the whole "/tmp".
  for (size_t i = path.size(); i > 1; i--)
    if (IsSeparator(path[i - 1])) return i - 1;
  return std::string_view::npos;
}

std::optional<std::string_view> ParentPart(std::string_view path) {
  size_t sep = LastSeparator(path);
  if (sep == std::string_view::npos) return std::nullopt;
  return path.substr(0, sep);
}

std::string_view NamePart(std::string_view path) {
  size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string_view ExtensionPart(std::string_view path) {
  std::string_view name = NamePart(path);
  size_t dot = name.rfind('.');
  // A name such as ".profile" has no extension, while "a.tar.gz" gives ".gz".
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !IsSeparator(out.back())) out += '/';
  out += name;
  return out;
}

std::string_view StripTrailingSeparator(std::string_view path) {
  if (path.size() > 1 && IsSeparator(path.back())) path.remove_suffix(1);
  return path;
}

}  // namespace glanc
