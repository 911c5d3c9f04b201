// The folder loader: the worker thread that scans the folder being opened into the picture
// list and then hands the list back to the main thread.
//
// It runs on a Worker. While it runs the list is the loader's: the main thread keeps away
// from it (see FolderLoaderRunning) until the thread has been joined, which the list-ready
// step and StopLoading do. The list's generation is the open's (MainFrame::openGeneration),
// which opens and closes raise; the scan stops on the list's stop flag.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/worker.h"

namespace glanc {

struct PictureList;

// The scan the loader runs: ScanFolder, unless a test puts in a slow one (an empty one puts
// ScanFolder back).
using FolderScan = std::function<bool(PictureList& list, std::string_view folder, bool recursive)>;
void SetFolderScan(FolderScan scan);

// Starts the loader on TheMainFrame() and ThePictureList() for the list's folderPath: the
// stop flag is cleared, and a finished scan of the current open generation posts the
// navigator's list-ready step to the main thread. recursive lists
// the pictures of the subfolders too. A loader still running is stopped and joined first.
void StartFolderLoader(bool recursive);

// Raises openGeneration when asked, sets the stop flag, stops the worker and the view's
// loading, and joins a running loader. The list is the main thread's again when it returns.
void StopLoading(bool raiseGeneration);

// True from the start of a loader until it was joined: the list must not be read or changed.
bool FolderLoaderRunning();
// Starting (the thread has not begun the scan), running (scanning) or finished (the scan
// returned; the thread may not be joined yet). Readable on any thread.
WorkerState FolderLoaderState();

// Joins a loader that has finished or is about to (the list-ready step); nothing when none.
void JoinFolderLoader();

}  // namespace glanc
