// The numbered instance folders under the per-user temporary root. Each running instance
// owns one folder, "0" to "998", marked by the file ".lock" inside it, which the owner holds
// with flock until it ends: a lock that can be taken belongs to an instance that no longer
// runs, and its folder may go.
//
// A folder is built under a dot-name, its lock taken, and only then renamed to its number,
// so a numbered folder is never seen without its held lock. Making and sweeping folders
// holds a flock on the root itself, so two instances never race over one number.
#pragma once

#include <string>

namespace glanc {

constexpr int kMaxInstanceFolders = 999;
constexpr const char* kInstanceLockName = ".lock";

enum class InstanceFolderResult {
  Made,
  RootUnusable,  // the root cannot be locked (it went away, or is not a folder)
  NoRoom,        // every number from 0 to 998 is taken
};

// Makes the first free numbered folder under root, which must exist. On success *folder is
// its path and *lockFd the held lock file (the caller closes it to let the folder go).
InstanceFolderResult MakeInstanceFolder(const std::string& root, std::string* folder, int* lockFd);

// Deletes everything in the instance folder except its lock file, which must survive
// (another instance that found no ".lock" would take the folder for a dead one).
void EmptyInstanceFolder(const std::string& folder);

// Removes every numbered folder under root whose lock no running instance holds (or that
// has none), and the leftovers of folders whose building was cut short; anything else in
// the root (the runtime folder) is left alone. Then removes the root when it is empty.
void RemoveUnusedInstanceFolders(const std::string& root);

}  // namespace glanc
