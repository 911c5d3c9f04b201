// The layer order of src/: which folder may include which. Every folder of src/ has a rank
// in one table; a file includes headers of its own rank and of lower ranks only, and no Qt
// header outside the GUI folders.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glanc::layers {

// One rank of the order: the folders (relative to src/) that share it. A folder of a rank
// may include its own rank's folders and every lower rank's.
using Rank = std::vector<std::string_view>;

// An include that is known to point upward and waits to be turned around: file (relative to
// src/) may include header (as spelled in the #include).
struct KnownUpwardInclude {
  std::string_view file;
  std::string_view header;
};

struct LayerRules {
  std::span<const Rank> order;  // lowest first
  std::span<const KnownUpwardInclude> known;
  // Where Qt headers may appear: folders and single files, relative to src/; a "*" part
  // stands for any one folder name ("*/gui").
  std::span<const std::string_view> qtPlaces;
};

// The rules of this program's tree.
const LayerRules& ProgramLayerRules();

// Every breach of rules under the folder src, one text a breach ("file:line: reason"), in
// file order: an include of a higher or sideways rank, a Qt header outside its places, a
// folder that has no rank, and a known upward include that is no longer there (so the
// list only shrinks).
std::vector<std::string> LayerBreaches(const std::filesystem::path& src, const LayerRules& rules);

}  // namespace glanc::layers
