/*
 * Works on folder paths as text alone, without touching the disk. Typed text is normalised before
 * it is compared or listed, and the prefix test that finds nested folders relies on that form.
 */
#include "tools/duplicate_folders.h"

namespace glanc {

std::string NormalizeFolder(std::string_view text, std::string_view base) {
  if (text.empty()) return {};
  std::string joined;
  if (text.front() != '/') {
    joined.assign(base);
    joined += '/';
  }
  joined += text;

  // The parts are views into joined, which must stay unchanged until out is built. "../b" against
  // "/a/c" collects a and c, drops c and ends as "/a/b".
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // ".." of the root is the root
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "/";
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out;
}

bool FolderHolds(std::string_view folder, std::string_view inner) {
  if (!inner.starts_with(folder)) return false;
  // "/" already ends in the separator, so the test below would look one character too far.
  if (inner.size() == folder.size() || folder == "/") return true;
  return inner[folder.size()] == '/';
}

AddFolderResult AddSearchFolder(std::vector<std::string>& folders, std::string_view text,
                                std::string_view base) {
  std::string folder = NormalizeFolder(text, base);
  if (folder.empty()) return AddFolderResult::kEmpty;
  for (const std::string& listed : folders)
    if (listed == folder) return AddFolderResult::kAlreadyListed;
  folders.push_back(std::move(folder));
  return AddFolderResult::kAdded;
}

bool DropNestedFolders(std::vector<std::string>& folders) {
  bool dropped = false;
  // From the last to the first, so that of two equal entries the later one goes.
  for (size_t i = folders.size(); i-- > 0;) {
    for (size_t j = 0; j < folders.size(); j++) {
      if (j != i && FolderHolds(folders[j], folders[i])) {
        // Only entries after i shift, and those are tested already; i now names another entry, so
        // the inner loop must end.
        folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(i));
        dropped = true;
        break;
      }
    }
  }
  return dropped;
}

}  // namespace glanc
