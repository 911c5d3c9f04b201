// The folder list of a duplicate search: how typed folders are normalised and listed, and
// which listed folders a search with sub-folders leaves out because another one holds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glanc {

// text as an absolute path: relative to base when it does not start with '/', "." and ".."
// resolved by their text, repeated and trailing '/' removed ("/" stays). "" for an empty text.
// Links are not resolved: two spellings of one folder are told apart by device and inode
// during the scan.
std::string NormalizeFolder(std::string_view text, std::string_view base);

// True when folder is inner itself or holds it, compared by whole path parts: "/pics" holds
// "/pics/sub" but not "/pics2". Both are normalised.
bool FolderHolds(std::string_view folder, std::string_view inner);

enum class AddFolderResult {
  kAdded,
  kEmpty,          // "Please enter directory name!"
  kAlreadyListed,  // the normalised text is listed already: nothing changes
};

// Appends text normalised against base, unless it is empty or already listed.
AddFolderResult AddSearchFolder(std::vector<std::string>& folders, std::string_view text,
                                std::string_view base);

// For a search with sub-folders: removes every folder that another listed one holds, so
// each is scanned once (of two equal entries the first stays). True when one went.
bool DropNestedFolders(std::vector<std::string>& folders);

}  // namespace glanc
