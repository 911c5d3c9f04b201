// The peer tools that judge our archive readers: what bsdtar and unzip list in an archive.
#pragma once

#include <string>
#include <vector>

namespace glanc::test {

// "SIZE PATH" of the regular files bsdtar -tv lists, sorted; false when bsdtar fails.
bool BsdtarListing(const std::string& archive, std::vector<std::string>* out);
// "SIZE PATH" of the files unzip -l lists, sorted; false when unzip fails.
bool UnzipListing(const std::string& archive, std::vector<std::string>* out);

}  // namespace glanc::test
