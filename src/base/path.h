// Path texts: parts, joining, extensions. Both '/' and '\\' separate parts, since archive
// members keep their stored separators; a separator in the first position is not
// considered (it is the root, not a split point).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glanc {

constexpr bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Position of the last separator after the first character, npos when none.
size_t LastSeparator(std::string_view path);

// Text before the last separator; none when there is no such separator.
std::optional<std::string_view> ParentPart(std::string_view path);
// Text after the last separator; the whole path when there is none.
std::string_view NamePart(std::string_view path);
// Text from the last '.' of the name on (the name's first character is not examined);
// "" when there is none.
std::string_view ExtensionPart(std::string_view path);

// folder + "/" + name, without doubling a separator already at the end of folder.
std::string JoinPath(std::string_view folder, std::string_view name);
// Removes one trailing separator, never the root's.
std::string_view StripTrailingSeparator(std::string_view path);

}  // namespace glanc
