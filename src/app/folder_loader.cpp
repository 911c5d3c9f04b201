#include "app/folder_loader.h"

#include <atomic>
#include <string>
#include <system_error>
#include <thread>

#include "app/main_frame.h"
#include "app/port.h"
#include "browse/picture_list.h"

namespace glanc {
namespace {

// Only the main thread starts, stops and joins the loader, so the thread object itself
// needs no guard.
std::thread& LoaderThread() {
  static std::thread thread;
  return thread;
}

FolderScan& Scan() {
  static FolderScan scan;
  return scan;
}

// generation is the one of the open that started the loader, noted on the main thread: one
// noted by the thread itself could already be that of a newer open.
void RunLoader(std::string folder, bool recursive, uint32_t generation, FolderScan scan) {
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  frame.loaderState = 2;
  if (scan)
    scan(list, folder, recursive);
  else
    ScanFolder(list, folder, recursive);
  // A newer open (or a close) raised the generation: nobody waits for this list any more.
  if (frame.openGeneration.load() == generation) {
    PostToMain(ThePort(), [generation] {
      if (Navigator* navigator = TheMainFrame().navigator) navigator->ListReady(generation);
    });
  }
  frame.loaderState = 3;
}

}  // namespace

void SetFolderScan(FolderScan scan) {
  Scan() = std::move(scan);
}

bool FolderLoaderRunning() {
  return LoaderThread().joinable();
}

void JoinFolderLoader() {
  std::thread& thread = LoaderThread();
  if (!thread.joinable()) return;
  thread.join();
}

void StopLoading(bool raiseGeneration) {
  MainFrame& frame = TheMainFrame();
  if (raiseGeneration) frame.openGeneration.fetch_add(1);
  ThePictureList().stopFlag = 1;
  // The view's thread must not be reading an entry of the list the loader is about to change.
  if (ViewPane* view = frame.panes.view) view->StopLoading(false);
  // The scan checks the stop flag between items, so this is short; waiting for it is what
  // keeps the list from being freed under the thread.
  JoinFolderLoader();
}

void StartFolderLoader(bool recursive) {
  if (FolderLoaderRunning()) StopLoading(false);
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  list.stopFlag = 0;
  frame.loaderState = 0;
  uint32_t generation = frame.openGeneration.load();
  try {
    LoaderThread() = std::thread(RunLoader, list.folderPath, recursive, generation, Scan());
  } catch (const std::system_error&) {
    // No thread to be had: the scan runs here instead, and its result is posted all the same.
    RunLoader(list.folderPath, recursive, generation, Scan());
  }
}

}  // namespace glanc
