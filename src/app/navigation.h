// Opening and navigation: a path becomes a scanned folder and a current picture, and the
// navigation commands move through the picture list (pictures, series, archives, levels).
// Everything here runs on the main thread; the folder scan runs on the folder loader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_frame.h"
#include "app/panes.h"
#include "browse/open_dialog.h"
#include "settings/command_owners.h"
#include "settings/command_table.h"

namespace glanc {

struct PictureList;

// The navigation as the frame's Navigator (the body of every open, the list-ready step of
// the folder loader, the folder-watch poll of the main loop) and the owner of its commands.
// It drives the panes of TheMainFrame().panes.
class Navigation final : public Navigator, public CommandHandler {
 public:
  void Open(const std::string& path) override;
  void ListReady(uint32_t generation) override;
  void PollFolderWatch() override;
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;
};

// The picture list pane's form and the address bar's items from the settings and the recent
// folders, once the navigation is connected.
void StartNavigation();
// Back to the starting state: no folder, empty models, no watch, loader joined.
void ResetNavigation();

// Opens a file or a folder. fromTree: the directory tree asked, so it is not told to select
// the folder again.
void OpenPath(std::string_view path, bool fromTree);
// The same for an open from outside the window (the frame's navigator: the command line, a
// drop, a later start): a file opened in Explorer mode is shown in the picture view.
void OpenPathFrom(std::string_view path, bool fromTree, bool fromOutside);

// The list-ready step of a finished scan of generation; a stale one is dropped.
void ListReady(uint32_t generation);

// Moves to a picture: step != 0 by step, else to index. In Explorer mode nothing happens
// unless leaveExplorer, which switches to Picture mode first; a slide show goes there
// itself.
void GoToPicture(int32_t step, int32_t index, bool leaveExplorer);

// Acts on a row of the folder combo (level 1), the archive combo (2) or, for level 0, the
// explorer's level. keepLoading: the row comes from the list-ready step.
void EnterRow(int32_t level, int32_t row, bool keepLoading);

// The view displayed picture i of the current level.
void PictureShown(int32_t i);

void RefreshListControls();
void UpdateNavigationButtons();
// The levels open below the browsed folder down to the current one, outermost first.
std::vector<OpenLevel> OpenLevelsOf(const PictureList& list);
// Goes up count levels of archives (for the directory tree).
void LeaveLevels(int count);
void ClearForOpen();

// One of the navigation commands (opening, moving, archives, series, recent folders,
// favourites, the picture list pane); true when it acted.
bool NavigationCommand(CommandId command, uint32_t wParam);

// What the widgets report: the address bar's text as edited, and a combo's selected row.
void SetAddressText(std::string_view text);
void SetComboSelection(int32_t level, int32_t row);

// The picture list pane: Enter on the selected row or a double click shows that picture;
// the context item switches between one column and several.
void PaneActivate(int32_t row);
void PaneOpenSelected();
const char* PaneOrientationItem();  // "Horizontal scroll" or "Vertical scroll"
void PaneToggleOrientation();

// The archive rows "Prev archive" and "Next archive" move over, and whether each can move
// from the folder combo's selected row.
struct ArchiveSteps {
  int32_t first = 0;
  int32_t last = -1;
  int32_t rows = 0;
  bool prev = false;
  bool next = false;
};
ArchiveSteps CurrentArchiveSteps(const PictureList& list);

// The folder of a path and the name in it: "/" for "/x", none for a path without a
// separator.
std::optional<std::string_view> ParentFolder(std::string_view path);

// Armed after every scan, polled by the main loop; the number of changes seen.
int PollNavigationWatch();

}  // namespace glanc
