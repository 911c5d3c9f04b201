// Opening and navigation: a path becomes a scanned folder and a current picture, and the
// navigation commands move through the picture list (pictures, series, archives, levels).
// Everything here runs on the main thread; the folder scan runs on the folder loader.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_table.h"
#include "app/main_frame.h"
#include "browse/open_dialog.h"

namespace glanc {

struct PictureList;

// The panes the navigation drives. Every slot is optional: a pane not built leaves it
// empty and the navigation does without it.
struct NavigationHooks {
  // The picture view. goTo moves it (step != 0 by step, else to index) and it calls
  // PictureShown when the picture is displayed. Without it the navigation moves at once:
  // a step past either end beeps and does nothing, an index is clamped.
  std::function<void(int32_t step, int32_t index)> viewGoTo;
  std::function<void()> viewEmpty;  // no pictures, nothing shown
  // An information or error panel instead of a picture.
  std::function<void(std::string_view title, std::string_view text)> viewPanel;
  std::function<void()> viewDropPictures;  // the current level changed
  std::function<void(int32_t alignment)> viewSetAlignment;
  std::function<void()> viewFocus;
  std::function<void()> viewSettlePage;  // continuous pages: the page in view becomes current
  std::function<void()> beep;
  // The slide show.
  std::function<void()> stopSlideShow;
  std::function<void(int32_t step, int32_t index)> slideShowGoTo;
  // The explorer list; rows are rows of the current level, -1 for none.
  std::function<void(int32_t row)> explorerSelect;
  std::function<void(int32_t row)> explorerRefresh;
  std::function<void()> explorerClear;
  std::function<void()> explorerFocus;
  std::function<bool()> explorerHasFocus;
  std::function<void()> explorerDeleteSelection;
  // Switches the main pane to mode (Explorer <-> Picture).
  std::function<void(ViewMode mode)> setMode;
  // The directory tree pane.
  std::function<bool()> treeVisible;
  std::function<void(std::string_view folder)> treeSelect;
  // Shows or hides the picture list pane; returns whether it is shown now.
  std::function<bool()> togglePictureListPane;
  // The open-file dialog: the chosen path (and *filterIndex the filter chosen), or none.
  std::function<std::optional<std::string>(const OpenDialogRequest& request, int32_t* filterIndex)>
      openDialog;
  // Identifies a file by its content; the format's short name, "" when none reads it.
  std::function<std::string(const std::string& path)> identify;
  // Whether Ctrl is held now; asked on the main thread only.
  std::function<bool()> ctrlHeld;
  // The models of navigation_models.h changed.
  std::function<void()> changed;
};

NavigationHooks& TheNavigationHooks();

// Sets the navigation up as the owner of its commands, the body of every open, the
// list-ready step of the folder loader and the folder-watch poll of the main loop.
void InstallNavigation();
// Back to the starting state: no folder, empty models, no watch, loader joined.
void ResetNavigation();

// Opens a file or a folder. fromTree: the directory tree asked, so it is not told to select
// the folder again.
void OpenPath(std::string_view path, bool fromTree);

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
