// The subsystems that own commands, and what the dispatcher and the menus ask of them.
// Each owner is reached through one CommandHandler in the main frame's table; a subsystem
// not built yet leaves its entry null and its commands are then not handled. The table is
// filled once when the main window is built; tests fill it with recording fakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/command_table.h"

namespace glanc {

enum class CommandOwner : uint8_t {
  kShell,           // Exit: closes the main window
  kNavigation,      // opening, moving between pictures, archives and series, recent folders
  kView,            // zoom, fit, alignment, auto scroll, lock drag, edit mode and its tools
  kPages,           // continuous pages
  kSlideShow,       // start, stop and the slide-show options
  kPrinting,        // print, save as PDF
  kLayout,          // Explorer <-> Picture and full screen
  kPanes,           // showing and hiding the docked panes
  kOperations,      // operations of the registry, built-in and plug-in
  kTransforms,      // negative, channel swaps, flips and rotations
  kUndo,            // undo and redo
  kClipboard,       // copy, paste and paste to a side
  kSave,            // save as, save in previous folder, set as wallpaper
  kScanner,         // select source, acquire
  kExplorer,        // list styles, captions, thumbnail sizes; told after a sort
  kBatch,           // batch convert
  kDuplicates,      // duplicate file search
  kFavorites,       // add, organize and open favourites
  kOptionsDialog,   // options and about
  kHelp,            // help contents
  kArchiveExtract,  // extract the browsed archive
  kToolbarExport,   // "Export toolbar images"
  kOwnerCount,
};

// A subsystem's commands. One handler may own several groups; it is told which one the
// command belongs to.
class CommandHandler {
 public:
  virtual ~CommandHandler() = default;
  // Handles command (wParam as it came: the high word is a combo box's notification code).
  // True when it acted.
  virtual bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) = 0;
};

// An owner that is a plain function (the navigation's, the view modes', the toolbar export).
class CommandFunction final : public CommandHandler {
 public:
  using Function = bool (*)(CommandId command, uint32_t wParam);
  explicit constexpr CommandFunction(Function function) : function_(function) {}
  bool HandleCommand(CommandOwner, CommandId command, uint32_t wParam) override {
    return function_(command, wParam);
  }

 private:
  Function function_;
};

// The handler of each owner; null for a subsystem not built.
struct CommandOwners {
  std::array<CommandHandler*, static_cast<size_t>(CommandOwner::kOwnerCount)> handlers{};
  CommandHandler*& operator[](CommandOwner owner) { return handlers[static_cast<size_t>(owner)]; }
};

// Auto scroll direction of the view.
enum AutoScroll : int32_t { kAutoScrollNone = 0, kAutoScrollDown = 1, kAutoScrollUp = -1 };

// The state of the panes that decides what a command does and how a menu looks. The
// defaults describe a program whose view, undo history and panes are not built yet.
struct CommandFacts {
  bool editMode = false;      // the view is in edit mode
  bool validPicture = false;  // the view shows a current picture that loaded
  int32_t viewIndex = -1;     // the view's current picture
  int32_t zoom = 100;         // percent
  bool fitWidth = false;
  bool fitHeight = false;
  int32_t alignment = 1;   // 0 left, 1 center, 2 right
  int32_t pagesShown = 1;  // pages the view shows at once
  int32_t autoScroll = kAutoScrollNone;
  bool continuous = false;
  bool continuousHorizontal = false;
  bool rightToLeft = false;  // the strip across the window starts at the right
  uint16_t bpp = 0;          // of the current picture
  std::string undoLabel;     // "" when there is nothing to undo
  std::string redoLabel;
  bool menuBarVisible = true;
  bool toolbarVisible = true;
  bool secondaryToolbarVisible = false;
  bool treeVisible = false;
  bool pictureListVisible = false;
  bool helpFileExists = false;
  CommandId explorerStyle = kCmdListThumbnails;  // the explorer list's style command
  std::vector<std::string> pluginOperations;     // names of the plug-in operations, in order
};

// The facts the main window gathers, or the defaults without one.
CommandFacts CurrentFacts();
// Runs the owner's handler of TheMainFrame(); false when it has none.
bool CallOwner(CommandOwner owner, CommandId command, uint32_t wParam = 0);

}  // namespace glanc
