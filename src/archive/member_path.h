// The safety check every member path passes before it touches the disk. Member paths keep
// their stored separators; '/' and '\' both separate here, whatever the archive's origin.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

// The components of a member's target below a base folder, in order; none when the path
// would leave the base or names nothing: a ".." component, an absolute path (a separator
// first), a drive prefix ("C:", "C:\"), a NUL byte, or no component at all. Empty and "."
// components drop out.
std::optional<std::vector<std::string_view>> SafeMemberParts(std::string_view path);

inline bool IsSafeMemberPath(std::string_view path) {
  return SafeMemberParts(path).has_value();
}

// The path names the base folder itself: only "." and empty components ("./", "."), as
// tools that archive "." store it. Harmless for a folder entry, which then has nothing to
// make.
bool IsBaseFolderPath(std::string_view path);

// base, "/" and the safe components joined with "/"; none when the path is not safe. The
// join is textual: nothing on disk is looked at.
std::optional<std::string> MemberTargetPath(std::string_view base, std::string_view path);

}  // namespace glanc
