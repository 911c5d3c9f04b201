// Deleting the contents of a folder tree.
#pragma once

#include <string>
#include <string_view>

namespace glanc {

// Deletes everything inside the folder at path; the folder itself stays. Symbolic links
// are removed as links, never followed. Refuses (false) "/" and paths of a single
// component such as "/tmp", and anything that is not a real folder. A failure makes the
// result false, but the walk goes on and deletes what it can.
bool DeleteTree(std::string_view path);

// DeleteTree, then removes the folder itself.
bool RemoveTree(std::string_view path);

}  // namespace glanc
