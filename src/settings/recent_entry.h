// A recent folder or archive, with the picture last viewed there and its alignment.
#pragma once

#include <string>

#include "base/ptr_list.h"

namespace glanc {

struct RecentEntry {
  std::string path;      // the folder, or the archive's full path
  std::string lastFile;  // picture last viewed there (an archive: its member number); "" none
  int alignment = -1;    // 0 left, 1 center, 2 right; -1 not yet recorded
};

using RecentList = PtrList<RecentEntry>;

}  // namespace glanc
