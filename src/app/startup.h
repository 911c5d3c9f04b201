// The start-up rules of the viewer as plain logic: what the command line means, whether this
// start becomes the first instance, hands its path to the running one or runs on its own,
// and the uninstall mode's messages.
#pragma once

#include <string>
#include <string_view>

#include "app/main_frame.h"
#include "platform/single_instance.h"
#include "settings/recent_entry.h"

namespace glanc {

class Port;

// A start path must be shorter than this (the system's PATH_MAX); a longer one is ignored.
constexpr size_t kMaxStartPathLength = 4096;

constexpr const char* kExeNameMessage =
    "Cannot get executable name. Please move the file to a shorter path location.";
constexpr const char* kCloseFirstMessage = "Please close Glancerly first.";
constexpr const char* kUninstallQuestion = "Uninstall Glancerly?";
constexpr const char* kUninstalledMessage =
    "Glancerly's file types, desktop entry, shortcut and settings were removed.";

struct CommandLine {
  std::string startPath;   // "" when none was given (or it was too long)
  bool uninstall = false;  // "-u" in any letter case
};

// Reads the arguments after the program's own options were taken out: the first argument is
// the path. One that begins with a double quote loses it, and loses a closing quote when one
// is there (a desktop launcher may pass the quoted form through).
CommandLine ParseCommandLine(int argc, const char* const* argv);
CommandLine ParseCommandLineArgument(std::string_view argument);

// path made absolute against folder (the current directory); "." parts and doubled
// separators are removed, ".." is kept (it may cross a symbolic link). "" stays "".
std::string AbsolutePath(std::string_view path, std::string_view folder);
// The current directory; "" when it cannot be read (it was removed).
std::string CurrentFolder();

enum class StartDecision {
  FirstInstance,  // this process holds the lock: it runs the window and listens
  HandOver,       // send the path (or a "raise") to the running instance, then end
  Independent,    // run a window of its own without listening
};

// The single-instance rule: a running instance (the lock held elsewhere) gets the path when
// the option "Use single instance of Glancerly" is on and Shift is not held. Without a
// usable lock the start runs on its own rather than not at all.
StartDecision DecideStart(LockState lock, bool singleInstanceOption, bool shiftHeld);

// The message a hand-over sends for startPath: its absolute form, or "" (bring the running
// window to the front) when there is no path.
std::string HandoverMessage(std::string_view startPath, std::string_view currentFolder);

// Where the uninstall's report shows: the dialog "Uninstall" with the report in a read-only
// field, "OK" and "Open directory" (folder, which holds what was left).
class UninstallReportView {
 public:
  virtual ~UninstallReportView() = default;
  virtual void ShowReport(const std::string& report, const std::string& folder) = 0;
};

// Uninstall mode: with another instance running it asks the user to close it first;
// otherwise it asks for confirmation, and on Yes removes what the program put in the user's
// folders (associations.h) and shows the report in view (through the Port without one), or
// that all went.
void RunUninstallMode(Port& port, LockState lock, UninstallReportView* view = nullptr);

// rect moved onto the screen rectangle: left and top are raised to its origin keeping the
// width and height, then right and bottom are capped at its far edges. A rectangle wholly
// beyond the far edges is first moved back in.
WindowRect ClampToScreen(WindowRect rect, const WindowRect& screen);

// What the window does once it exists.
struct StartPlan {
  ViewMode viewMode = ViewMode::Explorer;
  std::string target;            // the path to open (or to show in the address bar); "" none
  bool recurseNextScan = false;  // the last file of the recent folder lies in a subfolder
  bool showIntro = false;        // draw the quick-start page instead of opening the target
};

// The mode is the one saved at exit (startMode: 1 Explorer, 2 Picture), Picture when the
// intro is shown or a path was given. The target is the path given, else the first recent
// folder, else the pictures folder. A path given on the command line is always opened; the
// intro ("Show intro at startup", generalFlags 0x200) only stands in for reopening the last
// folder.
StartPlan PlanStart(std::string_view startPath, int32_t startMode, uint32_t generalFlags,
                    const RecentList& recentFolders, const std::string& picturesFolder);

}  // namespace glanc
