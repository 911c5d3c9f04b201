/*
 * Switches between the explorer and the picture view and turns full screen on and off. A switch
 * saves the layout word of the mode being left, changes viewMode, applies a word for the new mode,
 * then shows and fills the new pane. Layout words go to the window pane when there is one and
 * otherwise to the settings, so the state is kept up without a window too. The main frame, the
 * options and the picture list carry the shared state.
 */
#include "app/view_mode.h"

#include <string>

#include "app/folder_loader.h"
#include "app/layout_word.h"
#include "app/navigation.h"
#include "app/navigation_models.h"
#include "browse/picture_list.h"
#include "settings/command_owners.h"
#include "settings/options.h"

namespace glanc {
namespace {

Panes& ThePanes() {
  return TheMainFrame().panes;
}

uint32_t Compose() {
  WindowPane* window = ThePanes().window;
  return window ? window->ComposeLayout() : StoredLayoutWord();
}

void Apply(uint32_t word) {
  if (WindowPane* window = ThePanes().window)
    window->ApplyLayout(word);
  else
    ApplyLayoutToSettings(word);
}

void Changed() {
  if (WindowPane* window = ThePanes().window) window->ModelsChanged();
}

void EnterExplorer() {
  MainFrame& frame = TheMainFrame();
  WindowPane* window = frame.panes.window;
  NavigationModels& models = TheNavigationModels();
  if (frame.introShown) {
    if (window) window->ShowExplorer(true);
    // From the intro, the address text decides what is opened; an empty one leaves the explorer
    // shown with nothing opened here.
    std::string text = models.address.text;
    if (!text.empty()) OpenPath(text, false);
  } else if (!FolderLoaderRunning()) {
    PictureList& list = ThePictureList();
    bool ctrl = window && window->CtrlHeld();
    // An archive of pictures only is shown as its archive row, not opened, in the explorer.
    if (list.browsingArchive && CurrentLevelIsPicturesOnly(list) &&
        (TheOptions().generalFlags & kOptNoArchivesInExplorer) && !ctrl) {
      // Done before the pane is shown and the list controls are refreshed, so that both follow the
      // level change. Holding Ctrl keeps the archive open.
      LeaveArchiveLevel(list, true);
    }
    if (window) window->ShowExplorer(true);
    RefreshListControls();
  } else if (window) {
    window->ShowExplorer(true);
  }
  if (ExplorerPane* explorer = frame.panes.explorer) explorer->Focus();
  models.windowTitle = "Glancerly";
}

void EnterPicture() {
  MainFrame& frame = TheMainFrame();
  WindowPane* window = frame.panes.window;
  ViewPane* view = frame.panes.view;
  if (window) window->ShowView(true);
  if (view && view->InEditMode() && window) window->EditTools(true);
  if (view) view->Focus();
  // While the loader runs the list is left alone and listChanged is not cleared.
  if (!FolderLoaderRunning()) {
    PictureList& list = ThePictureList();
    int32_t viewGeneration = view ? view->ListGeneration() : -1;
    // The view is filled again when the list was marked changed or when the view holds another
    // generation of it; -1 stands in for the generation when there is no view.
    if (frame.listChanged || viewGeneration != list.generation) {
      int32_t count = list.currentLevel->PictureCount();
      if (count == 0) {
        if (view) view->Empty();
      } else {
        // Brings the index into the list: with 5 pictures, -1 becomes 0 and 7 becomes 4.
        int32_t index = list.currentIndex < 0
                            ? 0
                            : (list.currentIndex >= count ? count - 1 : list.currentIndex);
        GoToPicture(0, index, false);
      }
      frame.listChanged = 0;
    } else if (list.currentIndex >= 0) {
      // The view still holds the current picture: the title and the selection follow it.
      PictureShown(list.currentIndex);
    }
  }
  if (view) view->RefreshStatus();
}

}  // namespace

bool ViewModeCommand(CommandId command, uint32_t) {
  switch (command) {
    case kCmdExplorerView:
      if (TheMainFrame().viewMode == ViewMode::SlideShow) return false;
      SwitchViewMode();
      return true;
    case kCmdFullScreen:
      ToggleFullScreenLayout();
      return true;
    default:
      return false;
  }
}

uint32_t StoredLayoutWord() {
  const Options& o = TheOptions();
  uint32_t word =
      TheMainFrame().viewMode == ViewMode::Explorer ? o.explorerLayout : o.pictureLayoutSwitch;
  // The full-screen state comes from displayFlags, not from the saved word. Its bit is ORed in
  // unshifted, so this relies on both constants being the same bit.
  return (word & ~kLayoutFullScreen) | (o.displayFlags & kDisplayFullScreen);
}

void ApplyLayoutToSettings(uint32_t word) {
  uint32_t& flags = TheOptions().displayFlags;
  bool full = (word & kLayoutFullScreen) != 0;
  flags = full ? (flags | kDisplayFullScreen) : (flags & ~kDisplayFullScreen);
  TheMainFrame().fullScreen = full ? 1 : 0;
}

void SwitchViewMode() {
  MainFrame& frame = TheMainFrame();
  Options& options = TheOptions();
  WindowPane* window = frame.panes.window;
  // Taken before viewMode changes: without a window, Compose picks the stored word by the current
  // mode, and the result is saved below as the layout of the mode being left.
  uint32_t current = Compose();
  uint32_t stored;
  if (frame.viewMode == ViewMode::Explorer) {
    options.explorerLayout = current;
    frame.viewMode = ViewMode::Picture;
    stored = options.pictureLayoutSwitch;
    if (window) window->ShowExplorer(false);
  } else if (frame.viewMode == ViewMode::Picture) {
    options.pictureLayoutSwitch = current;
    frame.viewMode = ViewMode::Explorer;
    stored = options.explorerLayout;
    if (window) {
      window->ShowView(false);
      window->EditTools(false);
    }
    frame.listChanged = 0;
  } else {
    return;
  }
  // Both words go in: the one in force until now and the one saved for the new mode. viewMode is
  // already the new one when the result is applied.
  Apply(LayoutForModeEntry(current, stored));
  if (frame.viewMode == ViewMode::Explorer)
    EnterExplorer();
  else
    EnterPicture();
  UpdateNavigationButtons();
  Changed();
}

void SetViewMode(ViewMode mode) {
  ViewMode now = TheMainFrame().viewMode;
  if (mode == now || now == ViewMode::SlideShow) return;
  // With the slide show ruled out on both sides, a mode that differs from the current one is the
  // other of the two, so a plain switch reaches it.
  if (mode != ViewMode::Explorer && mode != ViewMode::Picture) return;
  SwitchViewMode();
}

void ToggleFullScreenLayout() {
  Apply(ToggleFullScreen(Compose()));
  Changed();
}

uint32_t StartLayoutWord(ViewMode mode) {
  const Options& o = TheOptions();
  // Picture mode takes pictureLayout here, while SwitchViewMode saves and restores
  // pictureLayoutSwitch; the explorer uses one field for both.
  uint32_t word = mode == ViewMode::Picture ? o.pictureLayout : o.explorerLayout;
  return (word & ~kLayoutFullScreen) | (o.displayFlags & kDisplayFullScreen);
}

}  // namespace glanc
