// One file of a duplicate search: a candidate collected by the scan, and later a member of
// a group of files with equal content.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace glanc {

struct DuplicateFile {
  std::string path;  // absolute
  uint64_t size = 0;
  uint64_t device = 0;  // with inode, which file this is, whatever path reached it
  uint64_t inode = 0;
  uint32_t group = 0;  // from 1 once found equal to another file; 0 before

  std::string_view Folder() const {
    size_t slash = path.rfind('/');
    return slash == 0 ? std::string_view("/") : std::string_view(path).substr(0, slash);
  }
  std::string_view Name() const { return std::string_view(path).substr(path.rfind('/') + 1); }
};

}  // namespace glanc
