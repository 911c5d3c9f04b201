// The output folder of a batch run: it must not be a folder the inputs come from (names
// without a pattern would then replace the pictures being read), and it is created when its
// parent exists.
#pragma once

#include <string>
#include <string_view>

namespace glanc {

// True when both paths name one existing folder, by device and inode: a symbolic link or
// a spelling like "./x/.." is seen through. False when either is missing.
bool SameFolder(const std::string& a, const std::string& b);

// Makes sure folder (one trailing "/" ignored) exists as a folder, creating it when its
// parent does. False with message "Cannot create output folder!" otherwise.
bool PrepareOutputFolder(std::string_view folder, std::string* message);

extern const char kSameFolderMessage[];   // "Please select a different directory for output."
extern const char kSameFolderCaption[];   // "Conflict"
extern const char kCannotCreateFolder[];  // "Cannot create output folder!"

}  // namespace glanc
