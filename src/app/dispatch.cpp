/*
 * Turns a command number into a call on the handler that owns it. RunCommand is the entry: it
 * takes the number out of wParam, lets Dispatch lead it through the mode stages and notes it for
 * repeating if the edit stage asked for that. The stages look the number up in constexpr route
 * tables, hold the row's rules against the present state of the frame, the view and the picture
 * list, and end in CallOwner. RunCommand calls can nest, so a shared depth counter tells when the
 * outermost one ends; only then are the paths queued by OpenWhenIdle opened.
 */
#include "app/dispatch.h"

#include <string>
#include <vector>

#include "app/folder_loader.h"
#include "app/main_frame.h"
#include "app/menus.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "browse/recent_lists.h"
#include "settings/command_owners.h"
#include "settings/options.h"

namespace glanc {
namespace {

using enum CommandOwner;

// Conditions of a general command; all given ones must hold.
enum Rule : uint32_t {
  // With no bit set each test in RulesHold is skipped, so the route is open wherever its table is
  // searched.
  kAnyMode = 0,
  kNotExplorer = 0x1,    // Picture mode (the slide show never gets this far)
  kValidPicture = 0x2,   // the view shows a picture that loaded
  kNeedClipboard = 0x4,  // the clipboard offers a bitmap
  kHasPictures = 0x8,    // the current level has pictures
  kArchive = 0x10,       // an archive is being browsed
};

// Sends the numbers first to last, both included, to one owner; a single command has first equal
// to last.
struct CommandRoute {
  uint16_t first;
  uint16_t last;
  CommandOwner owner;
  uint32_t rules;
};

constexpr uint16_t N(CommandId id) {
  return CommandNumber(id);
}
constexpr CommandRoute One(CommandId id, CommandOwner owner, uint32_t rules = kAnyMode) {
  return {N(id), N(id), owner, rules};
}
// Takes in each number between the two ends, so a command added later with a number inside the
// range is routed here without a row of its own.
constexpr CommandRoute Range(CommandId first, CommandId last, CommandOwner owner,
                             uint32_t rules = kAnyMode) {
  return {N(first), N(last), owner, rules};
}

// Commands that work in every mode, also during a slide show.
constexpr CommandRoute kAnyModeRoutes[] = {
    One(kCmdFirstFile, kNavigation),
    One(kCmdPreviousFile, kNavigation),
    One(kCmdNextFile, kNavigation),
    One(kCmdNextFile2, kNavigation),
    One(kCmdLastFile, kNavigation),
    One(kCmdNextSeries, kNavigation),
    One(kCmdPreviousSeries, kNavigation),
    One(kCmdFullScreen, kLayout),
    One(kCmdExit, kShell),
    One(kCmdLockMouseDrag, kView),
    One(kCmdSlideShow, kSlideShow),
    One(kCmdSlideShowOptions, kSlideShow),
};

// The picture commands of edit mode, recorded for "Repeat last command".
constexpr CommandRoute kEditRoutes[] = {
    Range(kCmdPasteLeft, kCmdPasteAbove, kClipboard, kNeedClipboard),  // 30078-30081
    One(kCmdUndo, kUndo),
    One(kCmdRedo, kUndo),
    Range(kCmdResample, kCmdGrayScale, kOperations),  // 30100-30105
    One(kCmdBlurSharpen, kOperations),
    One(kCmdEdgeDetection, kOperations),
    Range(kCmdNegative, kCmdRotateLeft, kTransforms),  // 30108-30117
};

// The explorer's own view commands.
constexpr CommandRoute kExplorerRoutes[] = {
    Range(kCmdListDetails, kCmdListThumbnails, kExplorer),
    Range(kCmdShowFileName, kCmdShowImageSize, kExplorer),
    Range(kCmdThumbnails80, kCmdThumbnailsCustom, kExplorer),
};

// General commands of Explorer and Picture mode.
constexpr CommandRoute kGeneralRoutes[] = {
    One(kCmdMenuBar, kPanes),
    One(kCmdToolbar, kPanes),
    One(kCmdDirectoryTree, kPanes),
    One(kCmdSecondaryToolbar, kPanes),
    One(kCmdOpenFile, kNavigation),
    Range(kCmdAddressBar, kCmdFolderComboEnter, kNavigation),  // 30002-30005
    One(kCmdArchiveCombo, kNavigation),
    One(kCmdExplorerView, kLayout),
    One(kCmdAutoScrollDown, kView, kNotExplorer),
    One(kCmdAutoScrollUp, kView, kNotExplorer),
    One(kCmdFitHeight, kView, kNotExplorer),
    One(kCmdFitWidth, kView, kNotExplorer),
    One(kCmdZoomIn, kView, kNotExplorer),
    One(kCmdZoomOut, kView, kNotExplorer),
    One(kCmdNormalSize, kView, kNotExplorer),
    One(kCmdDeleteFile, kNavigation),
    One(kCmdAbout, kOptionsDialog),
    One(kCmdClearRecent, kNavigation),
    One(kCmdPictureList, kNavigation),
    One(kCmdContinuousPages, kPages, kNotExplorer),
    One(kCmdContinuousPagesHorz, kPages, kNotExplorer),
    One(kCmdRightToLeft, kPages, kNotExplorer),
    One(kCmdHelpContents, kHelp),
    One(kCmdNextArchive, kNavigation),
    One(kCmdPrevArchive, kNavigation),
    One(kCmdAddFavorite, kFavorites),
    One(kCmdOrganizeFavorites, kFavorites),
    One(kCmdOptions, kOptionsDialog),
    One(kCmdExtractArchive, kArchiveExtract, kArchive),
    One(kCmdEditImage, kView),
    One(kCmdSaveAs, kSave, kNotExplorer | kValidPicture),
    One(kCmdSaveInPreviousFolder, kSave, kNotExplorer | kValidPicture),
    One(kCmdSetWallpaper, kSave, kNotExplorer | kValidPicture),
    One(kCmdCopy, kClipboard),
    One(kCmdGoUp, kNavigation),
    One(kCmdPrint, kPrinting, kNotExplorer),
    One(kCmdSaveAsPdf, kPrinting, kNotExplorer),
    One(kCmdBatchConvert, kBatch, kHasPictures),
    One(kCmdSearchDuplicates, kDuplicates),
    One(kCmdAcquire, kScanner),
    One(kCmdSelectSource, kScanner),
    One(kCmdRandomPage, kNavigation),
    One(kCmdExportToolbarImages, kToolbarExport),
};

// Searches from the top and returns the first row that holds the number, so if two rows overlapped
// the earlier would win. The size n is deduced from the array, which keeps the loop right when
// rows are added. A null result means the table does not know the command.
template <size_t n>
const CommandRoute* FindRoute(const CommandRoute (&routes)[n], CommandId command) {
  uint16_t number = CommandNumber(command);
  for (const CommandRoute& route : routes)
    if (number >= route.first && number <= route.last) return &route;
  return nullptr;
}

// Reads the picture list, so the caller must already know that no loader is running; RulesHold
// tests that first.
bool CurrentLevelHasPictures() {
  return !ThePictureList().currentLevel->pictures.empty();
}

// A test can refuse only when its bit is set. For "Save as" the rules are 0x1 | 0x2 = 0x3: it is
// refused in Explorer mode and when the view has no valid picture, while the clipboard and list
// tests are skipped. The loader test has to stay ahead of the two that read the list.
bool RulesHold(uint32_t rules) {
  MainFrame& frame = TheMainFrame();
  if ((rules & kNotExplorer) && frame.viewMode == ViewMode::Explorer) return false;
  if ((rules & kNeedClipboard) && !frame.clipboardHasBitmap) return false;
  // The list is the folder loader's while it scans.
  if ((rules & (kHasPictures | kArchive)) && FolderLoaderRunning()) return false;
  if ((rules & kHasPictures) && !CurrentLevelHasPictures()) return false;
  if ((rules & kArchive) && !ThePictureList().browsingArchive) return false;
  if ((rules & kValidPicture) && !CurrentFacts().validPicture) return false;
  return true;
}

// A broken rule gives the same false as an owner that declines. Once a row has matched, Dispatch
// does not try the later stages, so rules cannot be used to pass a command on to another table.
bool Route(const CommandRoute& route, CommandId command, uint32_t wParam) {
  if (!RulesHold(route.rules)) return false;
  return CallOwner(route.owner, command, wParam);
}

// "Align left/center/right": the view takes the alignment and, when alignment is kept per
// folder, the folder's (or archive's) recent entry remembers it.
bool Align(CommandId command, uint32_t wParam) {
  MainFrame& frame = TheMainFrame();
  if (frame.viewMode == ViewMode::Explorer) return true;
  // Dispatch sends just the three alignment commands here, so what is neither left nor center must
  // be right and gets 2.
  int32_t alignment = command == kCmdAlignLeft ? 0 : (command == kCmdAlignCenter ? 1 : 2);
  CallOwner(kView, command, wParam);
  if ((TheOptions().generalFlags & kOptRememberAlignment) && !FolderLoaderRunning()) {
    if (RecentEntry* entry =
            CurrentRecentEntry(frame.recentFolders, frame.recentArchives, ThePictureList()))
      entry->alignment = alignment;
  }
  // The secondary toolbar shows the alignment now in force pressed.
  if (WindowPane* window = frame.panes.window) window->ModelsChanged();
  // The view's own answer is not passed on; the command counts as handled.
  return true;
}

// The upper end is open: kCmdPluginFirst + kMaxPluginCommands is the first number outside. Whether
// an operation exists behind a number is tested by the caller.
bool IsPluginCommand(CommandId command) {
  uint16_t n = CommandNumber(command);
  return n >= N(kCmdPluginFirst) && n < N(kCmdPluginFirst) + kMaxPluginCommands;
}

// Here the last number belongs to the range, unlike the plug-in test above.
bool IsFavoriteCommand(CommandId command) {
  uint16_t n = CommandNumber(command);
  return n >= N(kCmdFavoriteFirst) && n <= N(kCmdFavoriteLast);
}

// The two directions are compared one by one because their numbers lie apart from those of the
// five orders.
bool IsSortCommand(CommandId command) {
  uint16_t n = CommandNumber(command);
  return (n >= N(kCmdSortByName) && n <= N(kCmdSortRandom)) || command == kCmdSortDescending ||
         command == kCmdSortAscending;
}

// Edit mode: the picture commands. Sets record for those that count for "Repeat last
// command"; *belongs tells whether the command belonged to this stage.
bool DispatchEditMode(CommandId command, uint32_t wParam, bool& record, bool* belongs) {
  *belongs = true;
  // Set ahead of the switch and taken back on the paths that must not be recorded. A picture
  // command that fails may leave it true, since RunCommand also asks whether the command was
  // handled.
  record = true;
  switch (command) {
    case kCmdSelectMode:
    case kCmdDragMode:
    case kCmdStopEdit:
      record = false;
      return CallOwner(kView, command, wParam);
    case kCmdRepeatLast: {
      int32_t last = TheMainFrame().lastCommand;
      // Zero means nothing has been recorded yet. Refusing the repeat command itself keeps
      // Dispatch from calling itself without end.
      if (last == 0 || last == N(kCmdRepeatLast)) return false;
      // The recorded command passes all stages again, so the present mode and rules decide anew.
      // wParam goes along unchanged and its low word still holds the repeat command's number; the
      // owner has to go by the command argument.
      return Dispatch(CommandFromNumber(static_cast<uint16_t>(last)), wParam, record);
    }
    default:
      break;
  }
  if (IsPluginCommand(command)) {
    // Only operations that exist: the table has rows for nine, the plug-ins may bring
    // fewer or more.
    size_t k = CommandNumber(command) - N(kCmdPluginFirst);
    // With three operations loaded k may be 0 to 2; the number kCmdPluginFirst + 3 is a plug-in
    // command but is refused here.
    if (k >= CurrentFacts().pluginOperations.size()) return false;
    return CallOwner(kOperations, command, wParam);
  }
  if (const CommandRoute* route = FindRoute(kEditRoutes, command))
    return Route(*route, command, wParam);
  // Not a picture command: Dispatch goes on to its later stages, and what they handle must not be
  // recorded.
  record = false;
  *belongs = false;
  return false;
}

// Needs more than a route's rules can say, because it may have to change the mode before the
// clipboard's owner is called.
bool Paste(uint32_t wParam) {
  MainFrame& frame = TheMainFrame();
  if (!frame.clipboardHasBitmap) return false;
  if (frame.viewMode == ViewMode::Explorer) {
    // The picture goes into the view, which the explorer hides.
    CallOwner(kLayout, kCmdExplorerView, MakeCommandParam(kCmdExplorerView));
    // Whether the switch worked is read from the mode, not from the owner's answer. If the
    // explorer is still showing, nothing is pasted.
    if (frame.viewMode == ViewMode::Explorer) return false;
  }
  return CallOwner(kClipboard, kCmdPaste, wParam);
}

bool DispatchGeneral(CommandId command, uint32_t wParam) {
  if (IsFavoriteCommand(command)) {
    size_t k = CommandNumber(command) - N(kCmdFavoriteFirst);
    // The number's distance from kCmdFavoriteFirst is the index into the favorites. With four
    // stored, k may be 0 to 3 and the next number is refused.
    if (k >= TheOptions().favorites.size()) return false;
    return CallOwner(kNavigation, command, wParam);
  }
  switch (command) {
    case kCmdPaste:
      return Paste(wParam);
    case kCmdContextMenu:
      return BuildPopup(kMenuContext);
    default:
      break;
  }
  if (const CommandRoute* route = FindRoute(kGeneralRoutes, command))
    return Route(*route, command, wParam);
  return false;
}

// Filled by OpenWhenIdle and emptied by the outermost RunCommand; the strings are owned here while
// they wait.
std::vector<std::string>& PendingOpens() {
  static std::vector<std::string> pending;
  return pending;
}

// Counts the RunCommand calls now on the stack. It passes 1 when a command is run from inside
// another, for example from the event loop of a dialog.
int& DispatchDepth() {
  static int depth = 0;
  return depth;
}

}  // namespace

// Without a window pane the caller gets default-built facts, so it needs no null test of its own.
CommandFacts CurrentFacts() {
  const WindowPane* window = TheMainFrame().panes.window;
  return window ? window->Facts() : CommandFacts{};
}

// Tests neither mode nor rules; that is up to the caller. False means either that no handler is
// registered for the owner or that the handler declined.
bool CallOwner(CommandOwner owner, CommandId command, uint32_t wParam) {
  CommandHandler* handler = TheMainFrame().owners[owner];
  return handler && handler->HandleCommand(owner, command, wParam);
}

bool ApplySortCommand(CommandId command) {
  Options& options = TheOptions();
  // sortOrder holds the kind and, in the kSortDescending bit, the direction. Both are taken apart
  // so that a command can change one and keep the other: from size descending, "by name" leads to
  // name descending.
  int32_t kind = static_cast<int32_t>(options.sortOrder & ~kSortDescending);
  bool descending = (options.sortOrder & kSortDescending) != 0;
  int32_t newKind = kind;
  bool newDescending = descending;
  switch (command) {
    case kCmdSortByName:
      newKind = kSortByName;
      break;
    case kCmdSortByExtension:
      newKind = kSortByExtension;
      break;
    case kCmdSortBySize:
      newKind = kSortBySize;
      break;
    case kCmdSortByDate:
      newKind = kSortByDate;
      break;
    case kCmdSortRandom:
      newKind = kSortRandom;
      break;
    case kCmdSortDescending:
      newDescending = true;
      break;
    case kCmdSortAscending:
      newDescending = false;
      break;
    default:
      return false;
  }
  if (newKind == kind && newDescending == descending && command != kCmdSortRandom) return true;
  options.sortOrder = static_cast<uint32_t>(newKind) | (newDescending ? kSortDescending : 0);
  // While the loader scans, the list is its own; the finished scan sorts with the option.
  if (!FolderLoaderRunning()) {
    // The explorer is told while the entries still stand in their old order.
    if (ExplorerPane* explorer = TheMainFrame().panes.explorer) explorer->BeforeSort();
    // The last argument is true for ascending, hence the negation.
    Sort(ThePictureList(), newKind, !newDescending);
  }
  // Comes after the sort, so the explorer meets the new order, or just the new option while a scan
  // is running.
  CallOwner(kExplorer, command, MakeCommandParam(command));
  return true;
}

// The order of the stages is the rule of precedence. "Paste left" in Picture mode without edit
// mode skips stages 3 and 4, finds no row in the general table and returns false.
bool Dispatch(CommandId command, uint32_t wParam, bool& record) {
  MainFrame& frame = TheMainFrame();
  record = false;

  // 1. Every mode, the slide show included.
  if (command == kCmdAlignLeft || command == kCmdAlignCenter || command == kCmdAlignRight)
    return Align(command, wParam);
  if (const CommandRoute* route = FindRoute(kAnyModeRoutes, command))
    return Route(*route, command, wParam);

  // 2. A slide show takes nothing else.
  if (frame.viewMode == ViewMode::SlideShow) return false;

  // 3. Edit mode: the picture commands.
  if (frame.viewMode == ViewMode::Picture && CurrentFacts().editMode) {
    bool belongs = false;
    bool handled = DispatchEditMode(command, wParam, record, &belongs);
    // A picture command ends here even when it was refused; only a foreign one goes on.
    if (belongs) return handled;
  }

  // 4. The explorer's view and sort commands.
  if (frame.viewMode == ViewMode::Explorer) {
    if (IsSortCommand(command)) return ApplySortCommand(command);
    if (const CommandRoute* route = FindRoute(kExplorerRoutes, command))
      return Route(*route, command, wParam);
  }

  // 5. General commands.
  return DispatchGeneral(command, wParam);
}

void RunCommand(uint32_t wParam) {
  MainFrame& frame = TheMainFrame();
  int& depth = DispatchDepth();
  // Raised before anything is dispatched, so that a path handed over by the command's own handler
  // is already queued.
  depth++;
  frame.dispatching = 1;
  // The low word is the command and the high word the notification code. For 30078 with code 1,
  // wParam is 65536 + 30078 = 95614, and the mask gives 30078 back.
  CommandId command = CommandFromNumber(static_cast<uint16_t>(wParam & 0xFFFF));
  bool record = false;
  bool handled = Dispatch(command, wParam, record);
  // Only a command that acted is worth repeating.
  if (handled && record && command != kCmdRepeatLast) frame.lastCommand = CommandNumber(command);
  depth--;
  // A nested call leaves here with dispatching still 1, because the outer command has not ended.
  if (depth > 0) return;
  frame.dispatching = 0;
  // Paths handed over while the command ran (a dialog of it may have been open).
  std::vector<std::string> pending;
  // The swap empties the shared queue before the first path is opened. A path queued during the
  // loop then lands in the new queue and cannot disturb the vector being walked.
  pending.swap(PendingOpens());
  for (const std::string& path : pending) OpenPath(frame, path);
}

void PostCommand(CommandId command, uint32_t notify) {
  uint32_t wParam = MakeCommandParam(command, notify);
  // The number is captured by value, as the caller has returned by the time the command runs.
  PostToMain(ThePort(), [wParam] { RunCommand(wParam); });
}

void OpenWhenIdle(std::string_view path) {
  MainFrame& frame = TheMainFrame();
  if (DispatchDepth() > 0) {
    // Stores a string of its own, since the caller's view may be gone when the outer command ends.
    PendingOpens().emplace_back(path);
    return;
  }
  OpenPath(frame, path);
}

}  // namespace glanc
