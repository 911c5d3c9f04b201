// The subsystems that own commands, and what the dispatcher and the menus ask of them.
// Each owner is reached through one handler slot; a subsystem not built yet leaves its slot
// empty and its commands are then not handled. The slots and the facts hook are set once
// when the main window is built; tests fill them with recording fakes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/command_table.h"

namespace glanc {

enum class CommandOwner : uint8_t {
  kShell,           // Exit: closes the main window
  kNavigation,      // opening, moving between pictures, archives and series, recent folders
  kView,            // zoom, fit, alignment, auto scroll, lock drag, edit mode and its tools
  kPages,           // continuous pages
  kSlideShow,       // start, stop and the slide-show options
  kPrinting,        //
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

// Handles command (wParam as it came: the high word is a combo box's notification code).
// True when it acted.
using OwnerHandler = std::function<bool(CommandId command, uint32_t wParam)>;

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
  uint16_t bpp = 0;       // of the current picture
  std::string undoLabel;  // "" when there is nothing to undo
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

struct PopupRequest;

struct DispatchHooks {
  std::array<OwnerHandler, static_cast<size_t>(CommandOwner::kOwnerCount)> owners;
  std::function<CommandFacts()> facts;  // empty: the defaults above
  // Shows a built popup menu; the GUI draws it and posts the chosen command.
  std::function<void(const PopupRequest& popup)> showPopup;
  // The scrolling keys of the view (key down and key up), outside Explorer mode.
  std::function<void(uint32_t key)> viewKeyDown;
  std::function<void(uint32_t key)> viewKeyUp;

  OwnerHandler& Owner(CommandOwner owner) { return owners[static_cast<size_t>(owner)]; }
};

DispatchHooks& TheDispatchHooks();
// The facts from the hook, or the defaults.
CommandFacts CurrentFacts();
// Runs the owner's handler; false when the slot is empty.
bool CallOwner(CommandOwner owner, CommandId command, uint32_t wParam = 0);

}  // namespace glanc
