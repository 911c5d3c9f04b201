// Deleting a file that a duplicate search found, and only that file.
#pragma once

#include <string>

#include "tools/duplicate_file.h"

namespace glanc {

// Deletes file.path when it is still the file the search found there (same device and
// inode: never a file that has taken its name since). "" when it is gone, else the reason
// it stays, for the user.
std::string DeleteDuplicateFile(const DuplicateFile& file);

}  // namespace glanc
