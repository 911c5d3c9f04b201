/*
 * Holds the process-wide frame, connects a window's components to it, and carries out opening and
 * shutting down. FrameConnection fills the frame's pointers and clears them again; the functions
 * here test those pointers, so they also work on a frame with no window. OpenPath and RunShutdown
 * both raise openGeneration, which makes results still on their way from workers outdated.
 */
#include "app/main_frame.h"

#include <cstdio>
#include <cstdlib>

#include "app/edit_guard.h"
#include "browse/recent_lists.h"
#include "settings/favorites.h"
#include "settings/options.h"
#include "settings/settings_file.h"

namespace glanc {

namespace {

// A function-local static is ready at its first use, whatever order other files' globals are
// initialized in.
MainFrame*& FrameInUse() {
  static MainFrame* frame = nullptr;
  return frame;
}

}  // namespace

MainFrame& TheMainFrame() {
  // This fallback is a single object, so what is written to it remains for later calls made
  // without a program frame.
  static MainFrame plain;
  MainFrame* frame = FrameInUse();
  return frame ? *frame : plain;
}

void UseMainFrame(MainFrame* frame) {
  FrameInUse() = frame;
}

bool TraceEnabled() {
  const char* v = std::getenv("GLANCERLY_TRACE");
  // A variable set to the empty string counts as off.
  return v && *v;
}

void TraceLine(std::string_view line) {
  if (!TraceEnabled()) return;
  // The precision is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

FrameConnection::FrameConnection(MainFrame& frame, const Components& components)
    : frame_(frame), viewLinks_(frame) {
  frame.panes = components.panes;
  // The view receives the address of a member of this connection, so Disconnect must take it back
  // before the connection dies.
  if (frame.panes.view) frame.panes.view->ConnectProgram(&viewLinks_);
  frame.owners = components.owners;
  frame.navigator = components.navigator;
  frame.idleTimer = components.idleTimer;
  frame.shutdown = components.shutdown;
  // An activity already on gets its timer now.
  if (frame.idleActive && frame.idleTimer) frame.idleTimer->IdleActivityChanged(true);
}

void FrameConnection::Disconnect() {
  // Comes before the panes are reset, since the pointer to the view is lost then. A second call,
  // such as the destructor's after an explicit one, finds no view and changes nothing.
  if (frame_.panes.view) frame_.panes.view->ConnectProgram(nullptr);
  frame_.panes = Panes{};
  frame_.owners = CommandOwners{};
  frame_.navigator = nullptr;
  frame_.idleTimer = nullptr;
  frame_.shutdown = nullptr;
}

void OpenPath(MainFrame& frame, std::string_view path) {
  // Raised before the navigator starts, so results of the previous open are already stale when the
  // new one begins.
  frame.openGeneration.fetch_add(1);
  frame.startPath = path;
  if (TraceEnabled()) TraceLine("open " + frame.startPath);
  if (frame.navigator) frame.navigator->Open(frame.startPath);
}

void SetIdleActivity(MainFrame& frame, bool on) {
  if (frame.idleActive == on) return;
  frame.idleActive = on;
  if (frame.idleTimer) frame.idleTimer->IdleActivityChanged(on);
}

void PutFolderFirst(RecentList& list, std::string_view folder, int32_t alignment) {
  if (!list.empty() && list.front()->path == folder) return;
  RecordRecent(list, folder).entry->alignment = alignment;
}

// The refusals come first: unsaved edits that may not be left, or a running slide show, return
// false before anything is stored or torn down. After that the order matters: join the workers,
// collect the state, save, then destroy the panes. A call after completion returns true without
// repeating the work.
bool RunShutdown(MainFrame& frame, const CloseState& state) {
  if (frame.shutdownDone) return true;
  if (!MayLeaveEdits()) return false;
  Options& options = TheOptions();
  ShutdownSteps* steps = frame.shutdown;
  if (frame.viewMode == ViewMode::SlideShow) {
    if (frame.panes.slideShow) frame.panes.slideShow->Stop();
    return false;
  }
  if (steps) steps->CloseFolderWatch();

  // Nothing a worker uses may go away before it is joined: results of the old generation
  // are dropped, and stopWorkers returns only when every worker ended.
  frame.openGeneration.fetch_add(1);
  if (steps) steps->StopWorkers();

  if (frame.viewMode == ViewMode::Picture && frame.panes.window)
    frame.panes.window->EditTools(false);
  SetIdleActivity(frame, false);

  bool picture = frame.viewMode == ViewMode::Picture;
  // A slide show has already returned above, so anything but Picture is stored as 1. The same test
  // picks the layout option to write; the other mode's word is left alone.
  options.startMode = picture ? 2 : 1;
  if (steps) {
    uint32_t layout = steps->ExitLayout();
    (picture ? options.pictureLayout : options.explorerLayout) = layout;
    steps->StorePanes(options);
  }

  if (!state.currentFolder.empty()) {
    PutFolderFirst(frame.recentFolders, state.currentFolder, state.alignment);
  }

  // In full screen the window covers the monitor: the rectangle kept is the one from before
  // full screen (or the loaded one when that is unknown), shown normally.
  if (frame.fullScreen) {
    if (!frame.windowedRect.empty()) {
      options.windowLeft = frame.windowedRect.left;
      options.windowTop = frame.windowedRect.top;
      options.windowRight = frame.windowedRect.right;
      options.windowBottom = frame.windowedRect.bottom;
    }
    options.windowShowState = 0;
  } else {
    // Outside full screen the normal rectangle is stored even for a maximized window, with
    // showState recording the maximized state separately.
    options.windowLeft = state.normalRect.left;
    options.windowTop = state.normalRect.top;
    options.windowRight = state.normalRect.right;
    options.windowBottom = state.normalRect.bottom;
    options.windowShowState = static_cast<int16_t>(state.showState);
  }

  // Must run before the recent lists are cleared below, as it writes them. A failed save is
  // reported but does not stop the shut-down.
  if (!SaveSettings(frame.recentFolders, frame.recentArchives)) {
    std::fprintf(stderr, "glancerly: cannot write %s\n", SettingsFilePath().c_str());
  }
  // A favourites file that cannot be written loses the changes: nothing is there to tell.
  if (options.favoritesChanged && !SaveFavorites(options)) {
    std::fprintf(stderr, "glancerly: cannot write %s\n", FavoritesFilePath().c_str());
  }

  if (steps) steps->DestroyPanes();
  frame.recentFolders.clear();
  frame.recentArchives.clear();
  frame.shutdownDone = true;
  frame.quit = true;
  return true;
}

}  // namespace glanc
