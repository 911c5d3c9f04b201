// The folder loader: the worker thread that scans the folder being opened into the picture
// list and then hands the list back to the main thread.
//
// While it runs the list is the loader's: the main thread keeps away from it (see
// FolderLoaderRunning) until the thread has been joined, which the list-ready step and
// StopLoading do. The stop flag, the open generation and the loader state are atomic.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace glanc {

struct PictureList;

// The scan the loader runs: ScanFolder, unless a test puts in a slow one (an empty one puts
// ScanFolder back).
using FolderScan = std::function<bool(PictureList& list, std::string_view folder, bool recursive)>;
void SetFolderScan(FolderScan scan);

// Starts the loader on TheMainFrame() and ThePictureList() for the list's folderPath: the
// stop flag is cleared, loaderState goes 0 -> 2 -> 3 on the thread, and a finished scan of
// the current generation posts the navigator's list-ready step to the main thread. recursive lists
// the pictures of the subfolders too. A loader still running is stopped and joined first.
void StartFolderLoader(bool recursive);

// Raises openGeneration when asked, sets the stop flag, stops the view's loading and joins a
// running loader. The list is the main thread's again when it returns.
void StopLoading(bool raiseGeneration);

// True from the start of a loader until it was joined: the list must not be read or changed.
bool FolderLoaderRunning();

// Joins a loader that has finished or is about to (the list-ready step); nothing when none.
void JoinFolderLoader();

}  // namespace glanc
