#include "app/main_frame.h"

#include <cstdio>
#include <cstdlib>

#include "browse/recent_lists.h"
#include "settings/options.h"
#include "settings/settings_file.h"

namespace glanc {

MainFrame& TheMainFrame() {
  static MainFrame frame;
  return frame;
}

bool TraceEnabled() {
  const char* v = std::getenv("GLANCERLY_TRACE");
  return v && *v;
}

void TraceLine(std::string_view line) {
  if (!TraceEnabled()) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void OpenPath(MainFrame& frame, std::string_view path) {
  frame.openGeneration.fetch_add(1);
  frame.startPath = path;
  if (TraceEnabled()) TraceLine("open " + frame.startPath);
  if (frame.openHandler) frame.openHandler(frame, frame.startPath);
}

void SetIdleActivity(MainFrame& frame, bool on) {
  if (frame.idleActive == on) return;
  frame.idleActive = on;
  if (frame.idleActivityChanged) frame.idleActivityChanged(on);
}

void PutFolderFirst(RecentList& list, std::string_view folder, int32_t alignment) {
  if (!list.empty() && list.front()->path == folder) return;
  RecordRecent(list, folder).entry->alignment = alignment;
}

bool RunShutdown(MainFrame& frame, const CloseState& state) {
  if (frame.shutdownDone) return true;
  Options& options = TheOptions();
  ShutdownHooks& hooks = frame.shutdown;
  if (frame.viewMode == ViewMode::SlideShow) {
    if (hooks.stopSlideShow) hooks.stopSlideShow();
    return false;
  }
  if (hooks.closeFolderWatch) hooks.closeFolderWatch();

  // Nothing a worker uses may go away before it is joined: results of the old generation
  // are dropped, and stopWorkers returns only when every worker ended.
  frame.openGeneration.fetch_add(1);
  if (hooks.stopWorkers) hooks.stopWorkers();

  if (frame.viewMode == ViewMode::Picture && hooks.disableEditTools) hooks.disableEditTools();
  SetIdleActivity(frame, false);

  bool picture = frame.viewMode == ViewMode::Picture;
  options.startMode = picture ? 2 : 1;
  if (hooks.composeLayout) {
    uint32_t layout = hooks.composeLayout();
    (picture ? options.pictureLayout : options.explorerLayout) = layout;
  }
  if (hooks.storePanes) hooks.storePanes(options);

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
    options.windowLeft = state.normalRect.left;
    options.windowTop = state.normalRect.top;
    options.windowRight = state.normalRect.right;
    options.windowBottom = state.normalRect.bottom;
    options.windowShowState = static_cast<int16_t>(state.showState);
  }

  if (!SaveSettings(frame.recentFolders, frame.recentArchives)) {
    std::fprintf(stderr, "glancerly: cannot write %s\n", SettingsFilePath().c_str());
  }

  if (hooks.destroyPanes) hooks.destroyPanes();
  frame.recentFolders.clear();
  frame.recentArchives.clear();
  frame.shutdownDone = true;
  frame.quit = true;
  return true;
}

}  // namespace glanc
