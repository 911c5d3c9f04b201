// The folder change watch: an inotify watch on one folder (not its subfolders) for names
// created, removed or renamed and for files written.
#pragma once

#include <string>

namespace glanc {

struct FolderWatch {
  int fd = -1;  // the inotify descriptor; -1 when no watch is armed
  int wd = -1;
};

// Arms a watch on folder, closing one armed before. False (no watch) when the folder cannot
// be watched.
bool ArmFolderWatch(FolderWatch& watch, const std::string& folder);

// Reads what happened since the last poll without blocking; the number of change events
// (0 when none or no watch). The watch stays armed.
int PollFolderWatch(FolderWatch& watch);

void CloseFolderWatch(FolderWatch& watch);

}  // namespace glanc
