// MainFrame: the application object that ties the panes together, the one entry every
// open request ends in, and the shut-down steps run when the main window closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/panes.h"
#include "app/view_links.h"
#include "settings/recent_entry.h"

namespace glanc {

struct Options;

// The mode of the main pane.
enum class ViewMode : int32_t { Explorer = 1, Picture = 2, SlideShow = 3 };

struct WindowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left == right || top == bottom; }
  bool operator==(const WindowRect&) const = default;
};

// The body of every open, the list-ready step of the folder loader and the folder-watch poll
// of the main loop: the navigation. Everything here runs on the main thread.
class Navigator {
 public:
  virtual ~Navigator() = default;
  virtual void Open(const std::string& path) = 0;
  // A scan of generation finished (a stale one is dropped).
  virtual void ListReady(uint32_t generation) = 0;
  // Re-arms the folder change watch; run every 2000 ms.
  virtual void PollFolderWatch() = 0;
};

// The window's timer of the idle step, started and stopped when idleActive changes.
class IdleTimer {
 public:
  virtual ~IdleTimer() = default;
  virtual void IdleActivityChanged(bool on) = 0;
};

// The steps of the shut-down that belong to the window built on the frame; they run in the
// order listed, between the frame's own (see RunShutdown).
class ShutdownSteps {
 public:
  virtual ~ShutdownSteps() = default;
  virtual void CloseFolderWatch() = 0;
  virtual void StopWorkers() = 0;  // tell every worker to stop, then join each one
  // The current layout word (panes and view bits); the panes the word shows are hidden.
  virtual uint32_t ExitLayout() = 0;
  virtual void StorePanes(Options& options) = 0;  // list style, list pane form
  virtual void DestroyPanes() = 0;                // tree, view and explorer, after the save
};

struct MainFrame {
  // What the frame ties together; each null until the window connects it.
  Panes panes;
  CommandOwners owners;
  Navigator* navigator = nullptr;
  IdleTimer* idleTimer = nullptr;
  ShutdownSteps* shutdown = nullptr;

  int32_t fullScreen = 0;
  int32_t lastOpenSupported = 0;
  RecentList recentFolders;   // most recent first; also the address bar's items
  RecentList recentArchives;  // most recent first
  int32_t clipboardHasBitmap = 0;
  int32_t recurseNextScan = 0;
  int32_t folderWatch = -1;
  int32_t dispatching = 0;  // 1 while a command runs
  ViewMode viewMode = ViewMode::Picture;
  // Raised by every open and every cancellation; workers drop a result of an older one.
  std::atomic<uint32_t> openGeneration{1};
  int32_t listChanged = 0;
  int32_t editToolsEnabled = 0;
  int32_t secondaryBarWasVisible = 0;
  int32_t lastCommand = 0;  // repeated by "Repeat last command"
  uint32_t slideShowSavedLayout = 0;
  ViewMode slideShowSavedMode = ViewMode::Picture;
  WindowRect windowedRect;  // the window before full screen
  int32_t introShown = 0;

  // The path from the command line; later the name of the file to select after a scan.
  std::string startPath;
  bool quit = false;
  // On while keyboard scrolling, auto scroll or a slide show needs the idle step.
  bool idleActive = false;
  bool shutdownDone = false;
};

// The process-wide frame: the one the program object owns (app/program.h), or a plain one
// while there is none.
MainFrame& TheMainFrame();
// The program object puts its frame in (null: the plain one again); nothing else does.
void UseMainFrame(MainFrame* frame);

// What a window connects to a frame, for as long as the connection lives: it is made once
// the window's components exist, and everything it connected is taken back when it goes
// (or at Disconnect, when the panes are torn down at exit).
struct Components {
  Panes panes;
  CommandOwners owners;
  Navigator* navigator = nullptr;
  IdleTimer* idleTimer = nullptr;
  ShutdownSteps* shutdown = nullptr;
};

class FrameConnection {
 public:
  FrameConnection(MainFrame& frame, const Components& components);
  ~FrameConnection() { Disconnect(); }
  FrameConnection(const FrameConnection&) = delete;
  FrameConnection& operator=(const FrameConnection&) = delete;
  void Disconnect();

 private:
  MainFrame& frame_;
  ViewLinks viewLinks_;
};

// Every open ends here: the command line at start, a dropped file, a hand-over from a later
// start. Raises openGeneration, records the path as startPath and has the navigator open it.
// With GLANCERLY_TRACE set it writes "open <path>" to stderr: the two-process test watches
// the first instance receive a hand-over that way.
void OpenPath(MainFrame& frame, std::string_view path);

// Turns the idle step on or off (keyboard scroll, auto scroll, slide show).
void SetIdleActivity(MainFrame& frame, bool on);

// What the window knows at close time.
struct CloseState {
  WindowRect normalRect;      // the normal (not maximized) window rectangle
  int32_t showState = 0;      // 0 normal, 1 maximized, 2 minimized
  std::string currentFolder;  // "" when no folder is current
  int32_t alignment = 1;      // the view's alignment, 0 left, 1 center, 2 right
};

// The shut-down procedure. False when the close is refused (a slide show was running and is
// stopped instead). Otherwise the workers are stopped and joined, the modes, layout and
// window placement go into TheOptions(), the current folder to the front of recentFolders,
// the settings file is written and the recent lists are freed. Runs once.
bool RunShutdown(MainFrame& frame, const CloseState& state);

// Puts folder at the front of list unless the first entry is that folder (compared without
// letter case). An entry of it further down moves up, keeping its last file.
void PutFolderFirst(RecentList& list, std::string_view folder, int32_t alignment);

// One line to stderr when GLANCERLY_TRACE is set, for tests that watch a running process.
bool TraceEnabled();
void TraceLine(std::string_view line);

}  // namespace glanc
