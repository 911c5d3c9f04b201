/*
 * Moves between folders, archives and pictures, and keeps the models behind the window's controls
 * in step with the picture list. OpenPathFrom clears the list and starts the folder loader,
 * ListReady later sorts what was found and chooses a row, EnterRow opens a row, and PictureShown
 * records the picture on display as the current one. While the loader runs the list belongs to it,
 * so the loader is tested for or stopped before rows are used. Each open raises openGeneration, by
 * which ListReady tells the report of an older scan. Panes may be null, and the work is then done
 * without them.
 */
#include "app/navigation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/dispatch.h"
#include "app/edit_guard.h"
#include "app/folder_loader.h"
#include "app/navigation_models.h"
#include "app/startup.h"
#include "app/view_mode.h"
#include "base/path.h"
#include "base/port.h"
#include "base/text.h"
#include "browse/filter.h"
#include "browse/picture_list.h"
#include "browse/recent_lists.h"
#include "browse/series.h"
#include "image/picture_loader.h"
#include "platform/folder_watch.h"
#include "settings/command_owners.h"
#include "settings/options.h"

namespace glanc {
namespace {

// Longest path that can be opened (the system's PATH_MAX less the terminator).
constexpr size_t kMaxOpenPath = 4095;

Panes& ThePanes() {
  return TheMainFrame().panes;
}
// Null means that the plain models inside TheNavigationModels are used. Returned by reference so
// that UseNavigationModels can set it.
NavigationModels*& ModelsInUse() {
  static NavigationModels* models = nullptr;
  return models;
}

NavigationModels& Models() {
  return TheNavigationModels();
}

// One watch serves the whole navigation: OpenPathFrom closes it, and ListReady arms it for the new
// folder.
FolderWatch& Watch() {
  static FolderWatch watch;
  return watch;
}

// The picture the navigation itself last showed when no view is built; -1 after the view's
// pictures were dropped.
int32_t& ShownWithoutView() {
  static int32_t shown = -1;
  return shown;
}

// The file of the running open, opened from outside the window (command line, drop, a later
// start), is shown in the picture view even when the open began in Explorer mode.
bool& ShowOpenedFile() {
  static bool show = false;
  return show;
}

// The filter last chosen in the open dialog, kept from one dialog to the next. It counts from 1,
// and OpenDialog ignores smaller values.
int32_t& DialogFilterIndex() {
  static int32_t index = 1;
  return index;
}

// Tells the window to read the models again, so it belongs after the last change to them.
void Changed() {
  if (WindowPane* window = ThePanes().window) window->ModelsChanged();
}

bool RememberAlignment() {
  return (TheOptions().generalFlags & kOptRememberAlignment) != 0;
}

bool CtrlHeld() {
  return ThePanes().window && ThePanes().window->CtrlHeld();
}

void Message(std::string_view text, std::string_view caption) {
  ShowMessage(ThePort(), text, caption, MessageButtons::Ok, MessageIcon::Error);
}

// A count and not a flag, so that each request changes the model even if an earlier one is still
// unhandled.
void FocusAddressBar() {
  Models().address.focusRequests++;
}

// Rebuilds the whole drop-down from the recent folders and must follow each change to them, or the
// two lists drift apart.
void RefreshAddressItems() {
  AddressBarModel& address = Models().address;
  address.items.clear();
  for (const auto& entry : TheMainFrame().recentFolders) address.items.push_back(entry->path);
}

void ViewEmpty() {
  ShownWithoutView() = -1;
  if (ViewPane* view = ThePanes().view) view->Empty();
}

void ViewDropPictures() {
  // Forgets the index, because the same number may soon mean another picture; MoveWithoutView
  // would otherwise take it as already shown and do nothing.
  ShownWithoutView() = -1;
  if (ViewPane* view = ThePanes().view) view->DropPictures();
}

void ViewFocus() {
  if (ViewPane* view = ThePanes().view) view->Focus();
}

// The alignment of a folder's or archive's entry goes to the view, with the option on.
void ApplyEntryAlignment(const RecentEntry& entry) {
  // The valid alignments are 0 to 2; any other value in an entry leaves the current alignment as
  // it is.
  if (!RememberAlignment() || entry.alignment < 0 || entry.alignment > 2) return;
  TheOptions().alignment = static_cast<int16_t>(entry.alignment);
  if (ViewPane* view = ThePanes().view) view->SetAlignment(entry.alignment);
}

// The format's short name when a codec reads the file by its content, else "".
std::string IdentifyFile(const std::string& path) {
  PictureLoader loader;
  loader.identify_only = 1;
  if (!loader.LoadFile(path)) return {};
  return std::string(loader.info.message);
}

bool IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as a folder; a path that cannot be
  // read does not.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The number of archive levels between the current level and the folder.
int OpenArchiveLevels(const PictureList& list) {
  int count = 0;
  // Walks outward through the parents. Folders inside an archive are levels too but are not
  // counted, so the result grows with nested archives only.
  for (const ListLevel* l = list.currentLevel; l; l = l->parent)
    if (l->isArchive) count++;
  return count;
}

ComboBoxModel& ComboOf(int32_t level) {
  return level == kArchiveComboLevel ? Models().archiveCombo : Models().folderCombo;
}

void PaneSelect(int32_t row, bool scroll) {
  PictureListPaneModel& pane = Models().pane;
  // A hidden pane is not kept up to date; TogglePane fills it when it appears.
  if (!pane.visible) return;
  const PictureList& list = ThePictureList();
  pane.rows = list.currentLevel->PictureCount();
  pane.selected = row >= 0 && row < pane.rows ? row : -1;
  pane.current = list.currentIndex;
  pane.scrollToSelected = scroll;
}

// The view's move, done here when there is no view: a step past either end beeps, an index
// is clamped, and the picture counts as shown at once.
void MoveWithoutView(int32_t step, int32_t index) {
  const PictureList& list = ThePictureList();
  int32_t count = list.currentLevel->PictureCount();
  if (count == 0) return;
  int32_t target;
  if (step != 0) {
    // With no current picture the step starts from 0, so a step of 1 goes to index 1.
    int32_t from = list.currentIndex < 0 ? 0 : list.currentIndex;
    target = from + step;
    if (target < 0 || target >= count) {
      if (WindowPane* window = ThePanes().window) window->Beep();
      return;
    }
  } else {
    target = index < 0 ? 0 : (index >= count ? count - 1 : index);
    // Applies to a jump by index only. After ViewEmpty or ViewDropPictures the shown index is -1,
    // so the jump goes through.
    if (target == ShownWithoutView()) return;
  }
  ShownWithoutView() = target;
  PictureShown(target);
}

// Records an archive entered from the folder's row: it goes to the front of the recent
// archives, and when it was there before, the picture last viewed in it becomes current.
void RecordArchive(std::string_view name, bool levelGiven) {
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  RecentRecord record =
      RecordRecent(frame.recentArchives, JoinPath(list.folderPath, name), kMaxRecentArchives);
  if (record.found) ApplyEntryAlignment(*record.entry);
  // Must come after ApplyEntryAlignment: with the option on, that call first moves the remembered
  // alignment into the options. The other way round, the remembered value would be overwritten
  // before it was used.
  record.entry->alignment = TheOptions().alignment;
  // For an archive, lastFile holds the member's ID as a number, written by PictureShown. Text that
  // does not parse as a number is passed over.
  if (!record.found) return;
  // From a combo box the member may lie in a folder of the archive; the explorer shows the
  // archive's own level only.
  if (std::optional<int32_t> id = ParseInt32(record.entry->lastFile))
    FindMember(list, *id, levelGiven);
}

void DeleteCurrentFile() {
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  ViewPane* view = ThePanes().view;
  CommandFacts facts = CurrentFacts();
  // In continuous display the view settles its page before currentIndex is read, so the file
  // deleted is the one that is current afterwards.
  if (facts.continuous && view) view->SettlePage();
  ListLevel& level = *list.currentLevel;
  PictureEntry* entry = ItemAt(level.pictures, list.currentIndex);
  if (!entry || !facts.validPicture) return;
  std::string path = JoinPath(list.folderPath, entry->fullName);
  if (ShowMessage(ThePort(), "Delete " + path + "?", "Confirm Delete", MessageButtons::OkCancel,
                  MessageIcon::Question) != MessageAnswer::Ok)
    return;
  // A failed unlink counts as an error only while the file is still there. One that has already
  // gone is treated as deleted, and its row is removed.
  if (unlink(path.c_str()) != 0 && Exists(path)) {
    Message("Unable to delete " + path + "!", "Error");
    return;
  }
  int32_t index = list.currentIndex;
  // Rows hold the containers first and the pictures after them: with 3 containers, picture 2 is
  // row 5.
  RemoveRow(level, level.ContainerCount() + index);
  list.generation++;
  int32_t count = level.PictureCount();
  // The picture that moves into the gap becomes current, or else the new last one. Of five
  // pictures, deleting index 2 keeps 2, deleting index 4 gives 3; deleting the only picture gives
  // -1.
  int32_t next = index < count ? index : count - 1;
  if (next >= 0) {
    SetCurrentPicture(list, next);
  } else {
    // The level may still hold folders or archives, so only the picture position is reset.
    list.currentIndex = -1;
    level.currentIndex = 0;
    level.currentRow = -1;
  }
  frame.listChanged = 1;
  ViewDropPictures();
  RefreshListControls();
  if (next < 0) {
    ViewEmpty();
  } else if (view) {
    view->GoTo(0, next);
  } else {
    ShownWithoutView() = next;
    PictureShown(next);
  }
  Changed();
}

// GoToPicture takes a relative step when step is not 0 and a target index otherwise. The result
// says whether the command was one of these, not whether the picture changed.
bool PictureStep(CommandId command) {
  PictureList& list = ThePictureList();
  int32_t count = list.currentLevel->PictureCount();
  switch (command) {
    case kCmdFirstFile:
      GoToPicture(0, 0, false);
      break;
    case kCmdPreviousFile:
      GoToPicture(-1, 0, false);
      break;
    case kCmdNextFile:
    case kCmdNextFile2:
      GoToPicture(1, 0, false);
      break;
    case kCmdLastFile:
      GoToPicture(0, count - 1, false);
      break;
    default:
      return false;
  }
  return true;
}

bool SeriesStep(bool forward) {
  const PictureList& list = ThePictureList();
  int32_t target = forward ? NextSeriesIndex(*list.currentLevel, list.currentIndex)
                           : PreviousSeriesIndex(*list.currentLevel, list.currentIndex);
  // A negative index means that there is no series in that direction.
  if (target < 0) return false;
  GoToPicture(0, target, false);
  return true;
}

bool RandomJump() {
  PictureList& list = ThePictureList();
  int32_t count = list.currentLevel->PictureCount();
  if (TheMainFrame().viewMode != ViewMode::Picture || count < 2) return false;
  // A generator set on the list takes the place of the general one.
  int r = list.random ? list.random() : NextRandom();
  // The mask keeps 15 bits and drops the sign, so n lies between 0 and count - 1 even for a
  // negative r.
  int32_t n = (r & 0x7FFF) % count;
  // Landing on the current picture moves on by one, wrapping at the end: with five pictures and
  // index 4, a draw of 4 becomes 0. With at least two pictures the jump therefore asks for a
  // different one.
  if (n == list.currentIndex) n = n + 1 < count ? n + 1 : 0;
  GoToPicture(0, n, false);
  return true;
}

bool ArchiveStep(bool forward) {
  ArchiveSteps steps = CurrentArchiveSteps(ThePictureList());
  int32_t row = Models().folderCombo.selected;
  // CurrentArchiveSteps used the same selected row, so when it allows the step, the neighboring
  // row is within its range.
  if (forward ? !steps.next : !steps.prev) return false;
  EnterRow(kFolderComboLevel, forward ? row + 1 : row - 1, false);
  return true;
}

bool GoUp() {
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  // The scan has to end before the list is read below.
  StopLoading(false);
  if (!list.hasParent) return false;
  bool explorer = frame.viewMode == ViewMode::Explorer;
  // Inside an archive one level is left and the folder stays open. When there is no such level to
  // leave, the folder's parent on disk is opened instead.
  if (LeaveArchiveLevel(list, explorer)) {
    frame.listChanged = 1;
    ViewDropPictures();
    RefreshListControls();
    if (!explorer) {
      if (list.currentLevel->pictures.empty())
        ViewEmpty();
      else
        GoToPicture(0, list.currentIndex, true);
    }
    Changed();
    return true;
  }
  std::optional<std::string_view> parent = ParentFolder(list.folderPath);
  if (!parent) return false;
  OpenPath(std::string(*parent), false);
  return true;
}

bool OpenDialog() {
  WindowPane* window = ThePanes().window;
  if (!window) return false;
  OpenDialogRequest request = MakeOpenDialogRequest(ThePictureList(), DialogFilterIndex());
  int32_t chosen = request.filterIndex;
  std::optional<std::string> path = window->OpenDialog(request, &chosen);
  // The filter is remembered even when the dialog gives no path.
  if (chosen >= 1) DialogFilterIndex() = chosen;
  if (path && !path->empty()) OpenPath(*path, false);
  return true;
}

bool TogglePane() {
  PictureListPaneModel& pane = Models().pane;
  WindowPane* window = ThePanes().window;
  // With a window, its answer decides whether the pane is visible; without one, the model's own
  // flag is flipped.
  pane.visible = window ? window->TogglePictureListPane() : !pane.visible;
  if (pane.visible && !FolderLoaderRunning()) PaneSelect(ThePictureList().currentIndex, true);
  Changed();
  return true;
}

bool ClearRecentFolders() {
  // Only the recent folders go; the recent archives and what they remember stay.
  TheMainFrame().recentFolders.clear();
  Models().address.items.clear();
  Models().address.text.clear();
  Changed();
  return true;
}

}  // namespace

NavigationModels& TheNavigationModels() {
  static NavigationModels plain;
  NavigationModels* models = ModelsInUse();
  // Looked up on each call, so a switch through UseNavigationModels takes effect at once. The
  // object passed there is not owned and must outlive its use.
  return models ? *models : plain;
}

void UseNavigationModels(NavigationModels* models) {
  ModelsInUse() = models;
}

// "/a/b" gives "/a", "/a" gives "/", and "/" or a bare name gives none. Apart from the literal
// "/", the result views into path, which must outlive it.
std::optional<std::string_view> ParentFolder(std::string_view path) {
  size_t at = path.rfind('/');
  if (at == std::string_view::npos) return std::nullopt;
  if (at == 0) return path.size() > 1 ? std::optional<std::string_view>("/") : std::nullopt;
  return path.substr(0, at);
}

int PollNavigationWatch() {
  return PollFolderWatch(Watch());
}

void Navigation::Open(const std::string& path) {
  OpenPathFrom(path, false, true);
}

void Navigation::ListReady(uint32_t generation) {
  // The qualification is needed: inside the class the plain name means this method, which would
  // call itself without end.
  glanc::ListReady(generation);
}

void Navigation::PollFolderWatch() {
  PollNavigationWatch();
}

bool Navigation::HandleCommand(CommandOwner, CommandId command, uint32_t wParam) {
  return NavigationCommand(command, wParam);
}

void StartNavigation() {
  Models().pane.singleColumn = (TheOptions().displayFlags & kDisplaySingleColumnList) != 0;
  RefreshAddressItems();
}

void ResetNavigation() {
  StopLoading(true);
  CloseFolderWatch(Watch());
  TheMainFrame().folderWatch = -1;
  // Replaces the contents of the models in use; which object is in use does not change.
  Models() = NavigationModels{};
  ShownWithoutView() = -1;
  ShowOpenedFile() = false;
  DialogFilterIndex() = 1;
}

void OpenPath(std::string_view requested, bool fromTree) {
  OpenPathFrom(requested, fromTree, false);
}

void OpenPathFrom(std::string_view requested, bool fromTree, bool fromOutside) {
  // Asked before anything is touched, so a refusal leaves the folder, the list and a running scan
  // as they were.
  if (!MayLeaveEdits()) return;
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  Panes& panes = frame.panes;
  NavigationModels& models = Models();

  frame.introShown = 0;
  ShowOpenedFile() = false;
  CloseFolderWatch(Watch());
  frame.folderWatch = -1;
  if (frame.viewMode == ViewMode::SlideShow && panes.slideShow) panes.slideShow->Stop();
  // Raised before the old loader is stopped, so a report of that scan still on its way no longer
  // matches and ListReady drops it.
  frame.openGeneration.fetch_add(1);
  StopLoading(false);

  // Copied before any change: NavigationCommand passes the text of the address bar itself, and
  // that text is rewritten below.
  std::string path(requested);
  if (path.empty() || path.size() > kMaxOpenPath) {
    ShowMessage(ThePort(), "Invalid file name length!", CutUtf8(path, 259), MessageButtons::Ok,
                MessageIcon::Error);
    FocusAddressBar();
    Changed();
    return;
  }
  // A bare or relative name is taken from the current folder.
  if (path[0] != '/') path = AbsolutePath(path, CurrentFolder());
  // One trailing separator goes; the root keeps its own, and a doubled one stays.
  if (path.size() > 1 && path.back() == '/' && path[path.size() - 2] != '/') path.pop_back();

  std::string folder;
  std::string name;
  bool supported = true;
  if (IsFolder(path)) {
    folder = path;
  } else if (!Exists(path)) {
    std::optional<std::string_view> cut = ParentFolder(path);
    std::string text = "File/folder " + path + " not found";
    // Points to the parent when that exists: a missing "/pics/a.png" adds "Found: /pics".
    if (cut && IsFolder(std::string(*cut))) text += "\nFound: " + std::string(*cut);
    Message(text, "Error");
    // The missing path leaves the recent folders, so the address bar stops offering it, but the
    // text below keeps it there for correction.
    RemoveRecent(frame.recentFolders, path);
    RefreshAddressItems();
    models.address.text = path;
    FocusAddressBar();
    Changed();
    return;
  } else {
    folder = std::string(ParentFolder(path).value_or("/"));
    name = std::string(NamePart(path));
    if (!IsPicture(name) && !IsArchive(name)) {
      supported = false;
      // The extension is unknown, so the content decides. The question comes only if a codec reads
      // the file and the extension has more than its dot. Without a yes, the folder is still
      // opened and the file is reported as unsupported.
      std::string format = IdentifyFile(path);
      std::string_view extension = ExtensionPart(name);
      if (!format.empty() && extension.size() > 1) {
        std::string question =
            "This file is recognized as " + format + ".\nAdd it to the filter list?";
        if (ShowMessage(ThePort(), question, "New file type", MessageButtons::OkCancel,
                        MessageIcon::Question) == MessageAnswer::Ok) {
          AddPictureExtension(extension);
          supported = true;
        }
      }
    }
  }

  // A file of the folder already listed is only selected.
  if (!name.empty() && folder == list.folderPath) {
    // A match is entered at once, without a new scan and with the list kept.
    RowMatch match = FindInFolderLevel(list, name);
    if (match.found) {
      EnterRow(kFolderComboLevel, match.row, false);
      return;
    }
  }

  RecentRecord record = RecordRecent(frame.recentFolders, folder);
  if (record.found) ApplyEntryAlignment(*record.entry);
  // Stored after the entry's old alignment was applied, for the same reason as in RecordArchive.
  record.entry->alignment = TheOptions().alignment;
  std::string lastFile = record.entry->lastFile;

  RefreshAddressItems();
  models.address.text = folder;
  // Resets both combo boxes, so the "Loading..." text has to be set after it.
  ClearForOpen();
  frame.lastOpenSupported = supported ? 1 : 0;
  // Comes after ClearForOpen, which empties the view and would otherwise take this panel's place.
  if (!supported && panes.view) panes.view->ShowPanel("Not a supported file type!", path);

  list.folderPath = folder;
  if (!fromTree && panes.window && panes.window->TreeVisible() && panes.tree)
    panes.tree->Select(folder);
  // The name ListReady looks for: the file asked for, or for a folder the file last viewed in it.
  frame.startPath = !name.empty() ? name : lastFile;
  ShowOpenedFile() = fromOutside && !name.empty();

  models.folderCombo.text = "Loading...";
  Changed();
  bool recursive = frame.recurseNextScan || CtrlHeld();
  // The request holds for one scan. Holding Ctrl asks for the same without the flag.
  frame.recurseNextScan = 0;
  // Started last, because from here on the list is the loader's.
  StartFolderLoader(recursive);
}

void ListReady(uint32_t generation) {
  MainFrame& frame = TheMainFrame();
  // A newer open is under way; its own loader will report.
  if (generation != frame.openGeneration.load()) return;
  // The loader has to be joined before the list is sorted and read here.
  JoinFolderLoader();
  PictureList& list = ThePictureList();
  NavigationModels& models = Models();
  ExplorerPane* explorer = frame.panes.explorer;

  uint32_t order = TheOptions().sortOrder;
  // The option holds the kind and the direction in one value; they are split into a bare kind and
  // an ascending flag.
  Sort(list, static_cast<int32_t>(order & ~kSortDescending), (order & kSortDescending) == 0);
  models.folderCombo.text.clear();
  RefreshListControls();
  // After a stopped scan the rows found so far are shown, but no row is entered and the folder is
  // not watched.
  if (list.stopFlag) {
    Changed();
    return;
  }
  if (ArmFolderWatch(Watch(), list.folderPath)) frame.folderWatch = Watch().fd;

  bool inExplorer = frame.viewMode == ViewMode::Explorer;
  if (SupportedRowCount(list, kFolderComboLevel) == 0) {
    models.folderCombo.text = "No supported file found";
    // The front entry is this folder, put there when the open began; a folder without supported
    // files is not kept as recent.
    if (!frame.recentFolders.empty()) frame.recentFolders.erase(frame.recentFolders.begin());
    RefreshAddressItems();
    models.address.text = list.folderPath;
    if (inExplorer) {
      if (!(explorer && explorer->HasFocus())) FocusAddressBar();
      if (explorer) explorer->Select(0);
    } else {
      FocusAddressBar();
    }
    Changed();
    return;
  }

  RowMatch match = FindInFolderLevel(list, frame.startPath);
  // The file asked for may not be listed, for example when its type is unsupported. The folder's
  // last viewed file is tried next, unless it is the same name.
  if (!match.found && !frame.recentFolders.empty()) {
    const std::string& last = frame.recentFolders.front()->lastFile;
    if (!EqualsNoCase(last, frame.startPath)) match = FindInFolderLevel(list, last);
  }
  bool showInView = !inExplorer || (ShowOpenedFile() && match.found);
  // Cleared once used, so it does not affect a later open.
  ShowOpenedFile() = false;
  if (!showInView) {
    // The opened file becomes the current picture: the folder combo shows it and leaving
    // the explorer shows it.
    if (match.found) {
      SetCurrentRow(list, kFolderComboLevel, match.row);
      // A negative picture index means that the row is a folder or an archive, which has no
      // picture to make current.
      if (match.pictureIndex >= 0) SetCurrentPicture(list, match.pictureIndex);
      RefreshListControls();
    }
    // The list takes the keys again: after an open from the address bar the next shortcut
    // letter would otherwise be typed into the path.
    if (explorer) {
      explorer->Select(match.found ? match.row : -1);
      explorer->Focus();
    }
  } else {
    // Without a match, the first row after the folders is entered: with 2 folders that is row 2,
    // an archive or a picture. EnterRow checks the range itself.
    EnterRow(kFolderComboLevel, match.found ? match.row : list.folderLevel->folderCount, true);
    // EnterRow has then set the archive combo box, and the text below would be wrong for it.
    if (list.browsingArchive) {
      Changed();
      return;
    }
  }
  models.archiveCombo.text = "Not browsing archive";
  Changed();
}

void GoToPicture(int32_t step, int32_t index, bool leaveExplorer) {
  if (!MayLeaveEdits()) return;
  MainFrame& frame = TheMainFrame();
  Panes& panes = frame.panes;
  if (frame.viewMode == ViewMode::Explorer) {
    // From the explorer only callers that ask to leave it move on; the plain step commands do
    // nothing there.
    if (!leaveExplorer) return;
    SetViewMode(ViewMode::Picture);
    // The change of mode may not have happened, and then the picture must not move behind the
    // explorer.
    if (frame.viewMode == ViewMode::Explorer) return;
  }
  if (frame.viewMode == ViewMode::SlideShow) {
    // The slide show handles the move itself, so neither the view nor MoveWithoutView is used.
    if (panes.slideShow) panes.slideShow->GoTo(step, index);
    return;
  }
  if (FolderLoaderRunning()) return;
  if (panes.view)
    panes.view->GoTo(step, index);
  else
    MoveWithoutView(step, index);
  ViewFocus();
}

void EnterRow(int32_t level, int32_t row, bool keepLoading) {
  if (!MayLeaveEdits()) return;
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  // The list is the loader's while it runs.
  if (FolderLoaderRunning()) {
    // A caller that wants the scan to go on gets nothing done; the others end it and then have the
    // list.
    if (keepLoading) return;
    StopLoading(false);
  }
  // Level 0 stands for the level now open. The fact is kept because level is overwritten next, and
  // whether the explorer gives way to the picture view depends on it.
  bool levelGiven = level != 0;
  if (!levelGiven)
    level = list.currentLevel == list.folderLevel ? kFolderComboLevel : kArchiveComboLevel;
  ComboBoxModel& combo = ComboOf(level);
  // A row outside the level clears the selection instead of opening anything, which also covers -1
  // for no selection.
  if (row < 0 || row >= RowCount(list, level)) {
    combo.selected = -1;
    Changed();
    return;
  }
  RowInfo info = RowText(list, level, row);
  if (info.name.empty()) return;
  std::string name(info.name);  // the rows may change below
  bool isFolder = info.isFolder;
  bool isArchive = info.isArchive;
  // Read before SelectRow may change the levels. A folder at the root lies on disk and needs a
  // scan of its own; one inside an archive is entered as a level by SelectRow.
  bool atRoot = list.folderLevel == &list.root;
  if (level == kFolderComboLevel && isFolder && atRoot) {
    OpenPath(JoinPath(list.folderPath, name), false);
    return;
  }

  SetCurrentRow(list, level, row);
  combo.selected = row;
  if (!keepLoading) StopLoading(false);

  ListLevel* before = list.currentLevel;
  bool changed = false;
  if (!SelectRow(list, level, row, &changed)) {
    // The picture view shows the error on a page of its own; in the other modes it comes as a
    // message, and the controls are brought back in line with the list.
    if (frame.viewMode == ViewMode::Picture) {
      ViewEmpty();
      if (ViewPane* view = ThePanes().view) view->ShowPanel("Error", list.errorText);
      // The error page shows no picture: the title does not keep the one shown before.
      Models().windowTitle = "Glancerly";
      Models().pictureTitle.clear();
    } else {
      if (!list.errorText.empty()) Message(list.errorText, "Error");
      RefreshListControls();
    }
    Changed();
    return;
  }
  if (level == kFolderComboLevel && atRoot) {
    // The name may be that of an archive, so opening the folder again leads back into it.
    if (!frame.recentFolders.empty()) SetLastFile(frame.recentFolders.front().get(), name);
    if (isArchive) RecordArchive(name, levelGiven);
  }

  // Decides whether the explorer gives way. A combo box choice or a plain picture does it. A
  // container chosen in the explorer does not, except an archive holding only pictures with the
  // option on and Ctrl not held.
  bool show = levelGiven || (!isFolder && !isArchive) ||
              (isArchive && CurrentLevelIsPicturesOnly(list) &&
               (TheOptions().generalFlags & kOptNoArchivesInExplorer) && !CtrlHeld());
  // Pictures held by the view belong to the old level once the level or its contents change.
  if (changed || list.currentLevel != before) {
    frame.listChanged = 1;
    ViewDropPictures();
  }
  bool hasPictures = !list.currentLevel->pictures.empty();
  if (frame.viewMode == ViewMode::Explorer && (!show || !hasPictures)) {
    RefreshListControls();
    if (ExplorerPane* explorer = ThePanes().explorer) explorer->Focus();
    Changed();
    return;
  }
  ViewFocus();
  if (!hasPictures)
    ViewEmpty();
  else
    GoToPicture(0, list.currentIndex, true);
  RefreshListControls();
  Changed();
}

void PictureShown(int32_t i) {
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  NavigationModels& models = Models();
  // A late report from the view must not touch the list while the loader fills it.
  if (FolderLoaderRunning()) return;
  CurrentPictureInfo info = CurrentPicture(list, i);
  if (info.entry) {
    ComboOf(info.comboLevel).selected = info.row;
    models.pictureTitle = std::string(info.entry->name);
    SetCurrentPicture(list, i);
    // Inside an archive the folder's entry is left alone, so it keeps the archive's name that
    // EnterRow stored.
    if (!list.browsingArchive && !frame.recentFolders.empty())
      SetLastFile(frame.recentFolders.front().get(), info.entry->name);
    // The front entry is the outermost archive. With a second archive open inside it, the member
    // ID would belong to the inner one, so nothing is stored.
    if (OpenArchiveLevels(list) == 1 && !frame.recentArchives.empty())
      frame.recentArchives.front()->lastFile = IntText(info.entry->memberId);
    PaneSelect(i, true);
  }
  // Without a picture at this index, the title falls back to the program's name.
  models.windowTitle = info.entry ? std::string(info.entry->name) : "Glancerly";
  UpdateNavigationButtons();
  Changed();
}

void RefreshListControls() {
  if (FolderLoaderRunning()) return;
  const PictureList& list = ThePictureList();
  NavigationModels& models = Models();
  models.buttons.goUp = list.hasParent != 0;
  if (ExplorerPane* explorer = ThePanes().explorer)
    explorer->Refresh(list.currentLevel->currentRow);
  if (TreePane* tree = ThePanes().tree) tree->ShowLevels(list.folderPath, OpenLevelsOf(list));
  auto fill = [&list](ComboBoxModel& combo, int32_t level) {
    combo.rows = RowCount(list, level);
    int32_t row = GetCurrentRow(list, level);
    // A current row outside the level becomes -1, so the combo box does not point past its rows.
    combo.selected = row >= 0 && row < combo.rows ? row : -1;
  };
  fill(models.folderCombo, kFolderComboLevel);
  // Removes texts such as "Loading..." once there are rows; with none, the text stays as the
  // message.
  if (models.folderCombo.rows > 0) models.folderCombo.text.clear();
  fill(models.archiveCombo, kArchiveComboLevel);
  if (!list.archiveLevel)
    models.archiveCombo.text = "Not browsing archive";
  else
    models.archiveCombo.text = models.archiveCombo.rows > 0 ? "" : "No supported file";
  PaneSelect(list.currentIndex, false);
  UpdateNavigationButtons();
}

std::vector<OpenLevel> OpenLevelsOf(const PictureList& list) {
  std::vector<OpenLevel> levels;
  for (const ListLevel* level = list.currentLevel; level && level != &list.root;
       level = level->parent) {
    // A level without an owner entry has no name to show, so the walk ends there.
    if (!level->ownerEntry) break;
    levels.push_back({std::string(level->ownerEntry->name), level->isArchive != 0});
  }
  // The walk went from the inside out, but the tree takes the outermost level first: a folder "x"
  // inside "a.zip" gives "a.zip", then "x".
  std::reverse(levels.begin(), levels.end());
  return levels;
}

void LeaveLevels(int count) {
  // Ends at the root even when count is larger, since GoUp would there open the parent folder on
  // disk.
  for (int i = 0; i < count && ThePictureList().currentLevel != &ThePictureList().root; i++)
    if (!GoUp()) break;
}

void UpdateNavigationButtons() {
  // In the explorer the buttons keep the state they had in the picture view.
  if (TheMainFrame().viewMode == ViewMode::Explorer || FolderLoaderRunning()) return;
  const PictureList& list = ThePictureList();
  NavigationButtonState& buttons = Models().buttons;
  int32_t count = list.currentLevel->PictureCount();
  if (count > 0) {
    int32_t index = list.currentIndex;
    // With five pictures, index 0 enables next and last only. An index of -1 disables all four.
    buttons.first = buttons.previous = index > 0;
    buttons.next = buttons.last = index >= 0 && index < count - 1;
    Models().statusCleared = false;
  } else {
    buttons.first = buttons.previous = buttons.next = buttons.last = false;
    Models().statusCleared = true;
  }
}

void ClearForOpen() {
  NavigationModels& models = Models();
  models.folderCombo = ComboBoxModel{};
  models.archiveCombo = ComboBoxModel{};
  // The loader must be stopped by now, as it is in OpenPathFrom, because the list is emptied here.
  Clear(ThePictureList());
  ViewEmpty();
  if (ExplorerPane* explorer = ThePanes().explorer) explorer->Clear();
  models.pane.rows = 0;
  models.pane.selected = -1;
  models.pane.current = -1;
}

bool NavigationCommand(CommandId command, uint32_t wParam) {
  MainFrame& frame = TheMainFrame();
  PictureList& list = ThePictureList();
  NavigationModels& models = Models();
  ViewMode mode = frame.viewMode;
  uint16_t number = CommandNumber(command);
  if (number >= CommandNumber(kCmdFavoriteFirst) && number <= CommandNumber(kCmdFavoriteLast)) {
    // The number's distance from the first favorite command is the position in the options, the
    // same order in which the menu lists them; a position without a favorite gives false.
    const Favorite* favorite =
        ItemAt(TheOptions().favorites, number - CommandNumber(kCmdFavoriteFirst));
    if (!favorite) return false;
    OpenPath(favorite->path, false);
    return true;
  }
  // The combo boxes report more than the end of a selection; only this notification opens
  // something.
  bool selEndOk = NotifyCode(wParam) == kComboSelEndOk;
  switch (command) {
    case kCmdOpenFile:
      return OpenDialog();
    case kCmdAddressBar:
      // Choosing the folder already open does nothing, while kCmdOpenLocation below opens it
      // again.
      if (!selEndOk || models.address.text == list.folderPath) return false;
      OpenPath(models.address.text, false);
      return true;
    case kCmdOpenLocation:
      OpenPath(models.address.text, false);
      return true;
    case kCmdFolderCombo:
      if (!selEndOk || models.folderCombo.rows == 0) return false;
      EnterRow(kFolderComboLevel, models.folderCombo.selected, false);
      return true;
    case kCmdFolderComboEnter:
      // Enter while a folder is being read stops the scan; what was listed stays.
      if (FolderLoaderRunning()) {
        // Only asks the loader to stop and does not wait. Its report then reaches ListReady, which
        // shows what was found.
        if (FolderLoaderState() == WorkerState::kRunning) list.stopFlag = 1;
        return true;
      }
      EnterRow(kFolderComboLevel, models.folderCombo.selected, false);
      return true;
    case kCmdArchiveCombo:
      if (!selEndOk || models.archiveCombo.rows == 0) return false;
      EnterRow(kArchiveComboLevel, models.archiveCombo.selected, false);
      return true;
    case kCmdClearRecent:
      return ClearRecentFolders();
    case kCmdPictureList:
      return TogglePane();
    case kCmdGoUp:
      return GoUp();
    default:
      break;
  }
  // Everything below reads the list.
  if (FolderLoaderRunning()) return false;
  switch (command) {
    case kCmdFirstFile:
    case kCmdPreviousFile:
    case kCmdNextFile:
    case kCmdNextFile2:
    case kCmdLastFile:
      if (mode == ViewMode::Explorer) return false;
      return PictureStep(command);
    case kCmdNextSeries:
    case kCmdPreviousSeries:
      if (mode == ViewMode::Explorer) return false;
      return SeriesStep(command == kCmdNextSeries);
    case kCmdRandomPage:
      return RandomJump();
    case kCmdNextArchive:
    case kCmdPrevArchive:
      if (mode == ViewMode::SlideShow) return false;
      return ArchiveStep(command == kCmdNextArchive);
    case kCmdDeleteFile:
      if (mode == ViewMode::Explorer) {
        // In the explorer the pane deletes its own selection, which may differ from the current
        // picture.
        return ThePanes().explorer && ThePanes().explorer->DeleteSelection();
      }
      // DeleteCurrentFile joins the folder and the entry's name to a path on disk, which an
      // archive member does not have.
      if (mode != ViewMode::Picture || list.browsingArchive) return false;
      DeleteCurrentFile();
      return true;
    default:
      return false;
  }
}

void SetAddressText(std::string_view text) {
  Models().address.text = text;
}

void SetComboSelection(int32_t level, int32_t row) {
  // Changes the model only. The row is opened when the combo box command arrives and reads this
  // selection.
  ComboOf(level).selected = row;
}

void PaneActivate(int32_t row) {
  // Passes true for leaveExplorer, so activating a row switches from the explorer to the picture
  // view.
  GoToPicture(0, row, true);
}

void PaneOpenSelected() {
  int32_t row = Models().pane.selected;
  if (row >= 0) PaneActivate(row);
}

const char* PaneOrientationItem() {
  // Names the layout that PaneToggleOrientation would switch to, not the one in use.
  return Models().pane.singleColumn ? "Horizontal scroll" : "Vertical scroll";
}

void PaneToggleOrientation() {
  PictureListPaneModel& pane = Models().pane;
  pane.singleColumn = !pane.singleColumn;
  uint32_t& flags = TheOptions().displayFlags;
  // Kept in the options as well, where StartNavigation reads it back.
  flags =
      pane.singleColumn ? (flags | kDisplaySingleColumnList) : (flags & ~kDisplaySingleColumnList);
  Changed();
}

ArchiveSteps CurrentArchiveSteps(const PictureList& list) {
  ArchiveSteps steps;
  const ListLevel& level = *list.folderLevel;
  // In a folder the archives follow the subfolders: with 2 folders and 3 archives the range is
  // rows 2 to 4. Row 2 allows only next, row 4 only previous.
  steps.first = list.browsingArchive ? 0 : level.folderCount;
  steps.last = level.ContainerCount() - 1;
  steps.rows = steps.last >= steps.first ? steps.last - steps.first + 1 : 0;
  // With fewer than two rows there is nowhere to step, so next and prev are not worked out.
  if (steps.rows < 2) return steps;
  int32_t r = Models().folderCombo.selected;
  // A selection of -1 means that no row is selected, which allows neither direction.
  steps.next = r != -1 && r < steps.last;
  steps.prev = r > steps.first && r <= steps.last;
  return steps;
}

}  // namespace glanc
