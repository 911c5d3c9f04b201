/*
 * Turns the command line, the single-instance lock and the saved settings into decisions about how
 * the program starts. A start path is unquoted and length-checked first; HandoverMessage can then
 * make it absolute for a running instance, or PlanStart can choose the view mode and target from
 * it. These functions work from their arguments, apart from CurrentFolder, which asks the system,
 * and RunUninstallMode, which talks to the user and removes files.
 */
#include "app/startup.h"

#include <unistd.h>
#include <algorithm>
#include <climits>

#include "app/associations.h"
#include "base/port.h"
#include "base/text.h"
#include "platform/paths.h"
#include "platform/xdg_places.h"
#include "settings/options.h"

namespace glanc {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  if (argc < 2 || !argv[1]) return {};
  return ParseCommandLineArgument(argv[1]);
}

CommandLine ParseCommandLineArgument(std::string_view argument) {
  CommandLine line;
  if (EqualsNoCase(argument, "-u")) {
    line.uninstall = true;
    return line;
  }
  std::string_view path = argument;
  // A lone quote becomes an empty path: once it is removed, nothing is left for the closing test
  // to match.
  if (path.starts_with('"')) {
    path.remove_prefix(1);
    if (path.ends_with('"')) path.remove_suffix(1);
  }
  if (path.size() < kMaxStartPathLength) line.startPath = path;
  return line;
}

std::string AbsolutePath(std::string_view path, std::string_view folder) {
  if (path.empty()) return {};
  // Without a folder a relative path cannot be resolved, so it is returned as it came, "." parts
  // included.
  if (path.front() != '/' && folder.empty()) return std::string(path);
  std::string joined;
  if (path.front() != '/') {
    joined = folder;
    joined += '/';
  }
  joined += path;
  std::string out;
  size_t pos = 0;
  // Splits at slashes and writes one slash before each kept part, so doubled and trailing slashes
  // vanish: "a/./b//c/" in "/home/u" gives "/home/u/a/b/c".
  while (pos < joined.size()) {
    size_t end = joined.find('/', pos);
    if (end == std::string::npos) end = joined.size();
    std::string_view part(joined.data() + pos, end - pos);
    if (!part.empty() && part != ".") {
      out += '/';
      out += part;
    }
    pos = end + 1;
  }
  return out.empty() ? std::string("/") : out;
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return {};
  return buf;
}

StartDecision DecideStart(LockState lock, bool singleInstanceOption, bool shiftHeld) {
  // Owning the lock decides first; the option and Shift matter only while another process holds
  // it.
  if (lock == LockState::Owned) return StartDecision::FirstInstance;
  if (lock == LockState::HeldElsewhere && singleInstanceOption && !shiftHeld) {
    return StartDecision::HandOver;
  }
  return StartDecision::Independent;
}

std::string HandoverMessage(std::string_view startPath, std::string_view currentFolder) {
  return AbsolutePath(startPath, currentFolder);
}

void RunUninstallMode(Port& port, LockState lock, UninstallReportView* view) {
  if (lock == LockState::HeldElsewhere) {
    ShowMessage(port, kCloseFirstMessage, "Uninstall", MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  if (!AskYesNo(port, kUninstallQuestion, "Confirm")) return;
  std::string why;
  // Resolved after the Yes and before the removal, so a failure here ends the run with nothing
  // deleted.
  const std::optional<XdgPlaces> xdg = FindXdgPlaces(&why);
  if (!xdg) {
    ShowMessage(port, why, "Uninstall", MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  const DesktopPlaces places = DesktopPlacesFor(*xdg, SettingsFolder());
  const std::string report = Uninstall(places, ProgramFileNames(places.settings));
  if (report.empty())
    ShowMessage(port, kUninstalledMessage, "Uninstall", MessageButtons::Ok,
                MessageIcon::Information);
  else if (view)
    view->ShowReport(report, places.settings);
  else
    ShowMessage(port, report, "Uninstall", MessageButtons::Ok, MessageIcon::Information);
}

WindowRect ClampToScreen(WindowRect rect, const WindowRect& screen) {
  // In 64 bits: the rectangle comes from the settings file and may be anything.
  int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  // Both edges move by the same amount, which keeps the width: -100 to 300 on a screen starting at
  // 0 becomes 0 to 400.
  if (left < screen.left) {
    right += screen.left - left;
    left = screen.left;
  }
  if (top < screen.top) {
    bottom += screen.top - top;
    top = screen.top;
  }
  // A window wholly beyond the far edge (a monitor that is gone) comes back onto the screen.
  if (left >= screen.right) {
    // On a screen from 0 to 1920, a window from 2000 to 2800 becomes 1120 to 1920. One wider than
    // the screen starts at the screen's left edge and is cut by the cap below.
    int64_t width = right - left;
    left = std::max<int64_t>(screen.left, screen.right - width);
    right = left + width;
  }
  if (top >= screen.bottom) {
    int64_t height = bottom - top;
    top = std::max<int64_t>(screen.top, screen.bottom - height);
    bottom = top + height;
  }
  right = std::min<int64_t>(right, screen.right);
  bottom = std::min<int64_t>(bottom, screen.bottom);
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
          static_cast<int32_t>(bottom)};
}

StartPlan PlanStart(std::string_view startPath, int32_t startMode, uint32_t generalFlags,
                    const RecentList& recentFolders, const std::string& picturesFolder) {
  StartPlan plan;
  plan.viewMode = startMode == 2 ? ViewMode::Picture : ViewMode::Explorer;
  bool intro = (generalFlags & kOptShowIntro) != 0;
  // Returns before the intro and the recent folders are considered, so showIntro and
  // recurseNextScan stay false.
  if (!startPath.empty()) {
    plan.viewMode = ViewMode::Picture;
    plan.target = startPath;
    return plan;
  }
  if (intro) plan.viewMode = ViewMode::Picture;
  plan.showIntro = intro;
  if (!recentFolders.empty()) {
    const RecentEntry& first = *recentFolders.front();
    plan.target = first.path;
    // Either kind of slash counts: "sub/a.jpg" sets the flag, "a.jpg" does not.
    plan.recurseNextScan = first.lastFile.find_first_of("/\\") != std::string::npos;
  } else {
    plan.target = picturesFolder;
  }
  return plan;
}

}  // namespace glanc
