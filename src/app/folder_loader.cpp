#include "app/folder_loader.h"

#include <string>

#include "app/main_frame.h"
#include "base/port.h"
#include "base/worker.h"
#include "browse/picture_list.h"

namespace glanc {
namespace {

// Only the main thread starts, stops and joins the loader.
Worker& LoaderWorker() {
  static Worker worker;
  return worker;
}

FolderScan& Scan() {
  static FolderScan scan;
  return scan;
}

// generation is the one of the open that started the loader, noted on the main thread: one
// noted by the thread itself could already be that of a newer open. The scan stops on the
// list's own stop flag, which StopLoading raises with the worker's stop.
void RunLoader(const std::string& folder, bool recursive, uint32_t generation,
               const FolderScan& scan) {
  PictureList& list = ThePictureList();
  if (scan)
    scan(list, folder, recursive);
  else
    ScanFolder(list, folder, recursive);
  // A newer open (or a close) raised the generation: nobody waits for this list any more.
  if (TheMainFrame().openGeneration.load() == generation) {
    PostToMain(ThePort(), [generation] {
      if (Navigator* navigator = TheMainFrame().navigator) navigator->ListReady(generation);
    });
  }
}

}  // namespace

void SetFolderScan(FolderScan scan) {
  Scan() = std::move(scan);
}

bool FolderLoaderRunning() {
  return LoaderWorker().Running();
}

WorkerState FolderLoaderState() {
  return LoaderWorker().State();
}

void JoinFolderLoader() {
  LoaderWorker().Join();
}

void StopLoading(bool raiseGeneration) {
  MainFrame& frame = TheMainFrame();
  if (raiseGeneration) frame.openGeneration.fetch_add(1);
  ThePictureList().stopFlag = 1;
  LoaderWorker().Stop();
  // The view's thread must not be reading an entry of the list the loader is about to change.
  if (ViewPane* view = frame.panes.view) view->StopLoading(false);
  // The scan checks the stop flag between items, so this is short; waiting for it is what
  // keeps the list from being freed under the thread.
  JoinFolderLoader();
}

void StartFolderLoader(bool recursive) {
  if (FolderLoaderRunning()) StopLoading(false);
  PictureList& list = ThePictureList();
  list.stopFlag = 0;
  const uint32_t generation = TheMainFrame().openGeneration.load();
  const std::string folder = list.folderPath;
  const FolderScan scan = Scan();
  if (!LoaderWorker().Start([folder, recursive, generation, scan](std::stop_token, uint32_t) {
        RunLoader(folder, recursive, generation, scan);
      })) {
    // No thread to be had: the scan runs here instead, and its result is posted all the same.
    RunLoader(folder, recursive, generation, scan);
  }
}

}  // namespace glanc
