#include "app/view_mode.h"

#include <string>

#include "app/command_owners.h"
#include "app/folder_loader.h"
#include "app/layout_word.h"
#include "app/navigation.h"
#include "app/navigation_models.h"
#include "browse/picture_list.h"
#include "settings/options.h"

namespace glanc {
namespace {

ViewModeHooks& Hooks() {
  return TheViewModeHooks();
}

uint32_t Compose() {
  if (Hooks().composeLayout) return Hooks().composeLayout();
  // Without a window the stored word of the mode stands for it.
  const Options& o = TheOptions();
  uint32_t word =
      TheMainFrame().viewMode == ViewMode::Explorer ? o.explorerLayout : o.pictureLayoutSwitch;
  return (word & ~kLayoutFullScreen) | (o.displayFlags & kDisplayFullScreen);
}

void Apply(uint32_t word) {
  if (Hooks().applyLayout) {
    Hooks().applyLayout(word);
    return;
  }
  uint32_t& flags = TheOptions().displayFlags;
  bool full = (word & kLayoutFullScreen) != 0;
  flags = full ? (flags | kDisplayFullScreen) : (flags & ~kDisplayFullScreen);
  TheMainFrame().fullScreen = full ? 1 : 0;
}

void Changed() {
  if (TheNavigationHooks().changed) TheNavigationHooks().changed();
}

void EnterExplorer() {
  MainFrame& frame = TheMainFrame();
  ViewModeHooks& hooks = Hooks();
  NavigationModels& models = TheNavigationModels();
  if (frame.introShown) {
    if (hooks.showExplorer) hooks.showExplorer(true);
    std::string text = models.address.text;
    if (!text.empty()) OpenPath(text, false);
  } else if (!FolderLoaderRunning()) {
    PictureList& list = ThePictureList();
    bool ctrl = hooks.ctrlHeld && hooks.ctrlHeld();
    // An archive of pictures only is shown as its archive row, not opened, in the explorer.
    if (list.browsingArchive && CurrentLevelIsPicturesOnly(list) &&
        (TheOptions().generalFlags & kOptNoArchivesInExplorer) && !ctrl) {
      LeaveArchiveLevel(list, true);
    }
    if (hooks.showExplorer) hooks.showExplorer(true);
    RefreshListControls();
  } else if (hooks.showExplorer) {
    hooks.showExplorer(true);
  }
  if (hooks.explorerFocus) hooks.explorerFocus();
  models.windowTitle = "Glancerly";
}

void EnterPicture() {
  MainFrame& frame = TheMainFrame();
  ViewModeHooks& hooks = Hooks();
  if (hooks.showView) hooks.showView(true);
  if (hooks.viewEditMode && hooks.viewEditMode() && hooks.editTools) hooks.editTools(true);
  if (hooks.viewFocus) hooks.viewFocus();
  if (!FolderLoaderRunning()) {
    PictureList& list = ThePictureList();
    int32_t viewGeneration = hooks.viewListGeneration ? hooks.viewListGeneration() : -1;
    if (frame.listChanged || viewGeneration != list.generation) {
      int32_t count = list.currentLevel->PictureCount();
      if (count == 0) {
        if (TheNavigationHooks().viewEmpty) TheNavigationHooks().viewEmpty();
      } else {
        int32_t index = list.currentIndex < 0
                            ? 0
                            : (list.currentIndex >= count ? count - 1 : list.currentIndex);
        GoToPicture(0, index, false);
      }
      frame.listChanged = 0;
    }
  }
  if (hooks.refreshStatus) hooks.refreshStatus();
}

bool LayoutCommand(CommandId command, uint32_t) {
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

}  // namespace

ViewModeHooks& TheViewModeHooks() {
  static ViewModeHooks hooks;
  return hooks;
}

void InstallViewModes() {
  TheDispatchHooks().Owner(CommandOwner::kLayout) = LayoutCommand;
  TheNavigationHooks().setMode = SetViewMode;
}

void SwitchViewMode() {
  MainFrame& frame = TheMainFrame();
  Options& options = TheOptions();
  ViewModeHooks& hooks = Hooks();
  uint32_t current = Compose();
  uint32_t stored;
  if (frame.viewMode == ViewMode::Explorer) {
    options.explorerLayout = current;
    frame.viewMode = ViewMode::Picture;
    stored = options.pictureLayoutSwitch;
    if (hooks.showExplorer) hooks.showExplorer(false);
  } else if (frame.viewMode == ViewMode::Picture) {
    options.pictureLayoutSwitch = current;
    frame.viewMode = ViewMode::Explorer;
    stored = options.explorerLayout;
    if (hooks.showView) hooks.showView(false);
    if (hooks.editTools) hooks.editTools(false);
    frame.listChanged = 0;
  } else {
    return;
  }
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
  if (mode != ViewMode::Explorer && mode != ViewMode::Picture) return;
  SwitchViewMode();
}

void ToggleFullScreenLayout() {
  Apply(ToggleFullScreen(Compose()));
  Changed();
}

uint32_t StartLayoutWord(ViewMode mode) {
  const Options& o = TheOptions();
  uint32_t word = mode == ViewMode::Picture ? o.pictureLayout : o.explorerLayout;
  return (word & ~kLayoutFullScreen) | (o.displayFlags & kDisplayFullScreen);
}

}  // namespace glanc
