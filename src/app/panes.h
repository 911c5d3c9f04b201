// The panes as the controller sees them. The navigation, the view modes, the dispatcher and
// the shut-down put each question to one small interface here; the GUI implements them and
// its ConnectComponents hands them to the main frame once. A pane that is not built is null
// and the controller does without it; tests put in fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/command_owners.h"

namespace glanc {

class ViewProgram;
struct Image;
struct OpenDialogRequest;
struct PictureEntry;
struct PopupRequest;

// The picture view.
class ViewPane {
 public:
  virtual ~ViewPane() = default;
  // Moves the view: step != 0 by step, else to index. The view calls PictureShown when the
  // picture is displayed.
  virtual void GoTo(int32_t step, int32_t index) = 0;
  virtual void Empty() = 0;  // no pictures, nothing shown
  // An information or error panel instead of a picture.
  virtual void ShowPanel(std::string_view title, std::string_view text) = 0;
  virtual void DropPictures() = 0;  // the current level changed
  virtual void SetAlignment(int32_t alignment) = 0;
  virtual void Focus() = 0;
  // Continuous pages: the page in view becomes the current picture.
  virtual void SettlePage() = 0;
  virtual bool InEditMode() const = 0;
  // The list generation of the pictures it holds; -1 when it holds none.
  virtual int32_t ListGeneration() const = 0;
  virtual void RefreshStatus() = 0;
  // The scrolling keys (key down and key up), outside Explorer mode.
  virtual void KeyDown(uint32_t key) = 0;
  virtual void KeyUp(uint32_t key) = 0;
  // One step of keyboard scrolling, auto scroll or the slide show, every "Timer interval"
  // while the frame's idleActive is on.
  virtual void IdleStep() = 0;
  // Stops loading pictures (the folder loader is about to change the list); wait ends the
  // loading thread too.
  virtual void StopLoading(bool wait) = 0;
  // The program the view reports to and asks (null: none); the frame's connection sets it.
  virtual void ConnectProgram(ViewProgram* /*program*/) {}
};

// The explorer list; rows are rows of the current level, -1 for none.
class ExplorerPane {
 public:
  virtual ~ExplorerPane() = default;
  virtual void Select(int32_t row) = 0;
  virtual void Refresh(int32_t row) = 0;
  virtual void Clear() = 0;
  virtual void Focus() = 0;
  virtual bool HasFocus() const = 0;
  // "Delete file" on the selected rows; false when the list cannot delete.
  virtual bool DeleteSelection() = 0;
  // The pictures are about to be sorted: the list notes what it must keep selected.
  virtual void BeforeSort() {}
  // While the explorer is shown: the selected pictures, as indices into the current level's
  // pictures, in list order. Empty otherwise.
  virtual std::vector<int32_t> SelectedPictures() const { return {}; }
  // "Create thumbnail while viewing": picture index of the current level (its entry, to be
  // compared only) was decoded by the view; its thumbnail is made from it.
  virtual void StoreViewedThumbnail(int32_t /*picture*/, const PictureEntry* /*entry*/,
                                    std::shared_ptr<const Image> /*image*/) {}
};

// The slide show, while the main pane is in SlideShow mode.
class SlideShowPane {
 public:
  virtual ~SlideShowPane() = default;
  virtual void Stop() = 0;
  virtual void GoTo(int32_t step, int32_t index) = 0;
  // Holds the picture shown (its delay starts again when the show goes on).
  virtual void TogglePause() = 0;
};

// A level open below the browsed folder: an archive, a folder inside one, an archive inside
// an archive.
struct OpenLevel {
  std::string name;
  bool archive = false;
};

// The directory tree pane.
class TreePane {
 public:
  virtual ~TreePane() = default;
  virtual void Select(std::string_view folder) = 0;
  // The levels open below the browsed folder, outermost first (none: the folder itself is
  // browsed); the tree shows them below it.
  virtual void ShowLevels(std::string_view /*folder*/, const std::vector<OpenLevel>& /*levels*/) {}
};

// The main window: its bars and docked panes, the layout word, its dialogs and the
// keyboard's state.
class WindowPane {
 public:
  virtual ~WindowPane() = default;
  virtual void Beep() = 0;
  virtual bool CtrlHeld() const = 0;  // asked on the main thread only
  // The models of navigation_models.h changed: the controls are drawn again.
  virtual void ModelsChanged() = 0;
  // The current layout word (panes, view bits, full screen) and applying one.
  virtual uint32_t ComposeLayout() const = 0;
  virtual void ApplyLayout(uint32_t word) = 0;
  // The two halves of the main pane, shown or hidden by a mode change.
  virtual void ShowExplorer(bool shown) = 0;
  virtual void ShowView(bool shown) = 0;
  // The edit-mode tools of the secondary toolbar on or off.
  virtual void EditTools(bool on) = 0;
  virtual bool TreeVisible() const = 0;
  // Shows or hides the picture list pane; returns whether it is shown now.
  virtual bool TogglePictureListPane() = 0;
  // The open-file dialog: the chosen path (and *filterIndex the filter chosen), or none.
  virtual std::optional<std::string> OpenDialog(const OpenDialogRequest& request,
                                                int32_t* filterIndex) = 0;
  // The state of the panes that decides what a command does and how a menu looks.
  virtual CommandFacts Facts() const = 0;
  // Shows a built popup menu; the window draws it and posts the chosen command.
  virtual void ShowPopup(const PopupRequest& popup) = 0;
};

// The panes the main frame reaches; each null until it is built.
struct Panes {
  ViewPane* view = nullptr;
  ExplorerPane* explorer = nullptr;
  SlideShowPane* slideShow = nullptr;
  TreePane* tree = nullptr;
  WindowPane* window = nullptr;
};

}  // namespace glanc
