/*
 * Routes commands, scrolling keys, idle steps and edit requests to one picture view by storing
 * lambdas in program-wide hook objects. The lambdas hold the bare view pointer and do not own it.
 * The folder loader's stop hook is chained rather than replaced: its earlier value is kept in a
 * static record, called first, and put back on a null view.
 */
#include "view/gui/view_wiring.h"

#include <functional>
#include <utility>

#include "app/command_owners.h"
#include "app/folder_loader.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "process/edit_commands.h"
#include "process/edit_surface.h"
#include "process/gui/qt_clipboard.h"
#include "view/gui/picture_view.h"
#include "view/view_geometry.h"

namespace glanc {
namespace {

// The folder loader's stop hook as it was before the view joined it.
struct SavedStop {
  // Needed beside before, since the earlier hook may itself be empty.
  bool installed = false;
  std::function<void()> before;
};

SavedStop& Saved() {
  static SavedStop saved;
  return saved;
}

}  // namespace

// Installing view A, then B, then null gives the folder loader the hook it had before A: B
// replaces the handlers but leaves the saved hook alone.
void InstallPictureView(PictureView* view) {
  DispatchHooks& dispatch = TheDispatchHooks();
  MainFrame& frame = TheMainFrame();
  FolderLoaderHooks& folder = TheFolderLoaderHooks();
  if (!view) {
    dispatch.Owner(CommandOwner::kView) = nullptr;
    dispatch.viewKeyDown = nullptr;
    dispatch.viewKeyUp = nullptr;
    frame.idleStep = nullptr;
    TheEditSurface() = EditSurface{};
    // Without this test, a null call before any install would overwrite the loader's hook with an
    // empty one.
    if (Saved().installed) folder.stopOtherLoading = std::move(Saved().before);
    Saved() = SavedStop{};
    return;
  }
  dispatch.Owner(CommandOwner::kView) = [view](CommandId command, uint32_t) {
    return view->Command(command);
  };
  dispatch.viewKeyDown = [view](uint32_t key) { view->KeyDown(key); };
  dispatch.viewKeyUp = [view](uint32_t key) { view->KeyUp(key); };
  if (!dispatch.facts) {
    dispatch.facts = [view] {
      CommandFacts facts;
      view->FillFacts(facts);
      FillEditFacts(&facts);
      return facts;
    };
  }
  frame.idleStep = [view] { view->IdleStep(); };

  // Edit mode works on the view's current picture through the edit surface.
  EditSurface& edit = TheEditSurface();
  edit.picture = [view] { return view->core().EditablePicture(); };
  // Returns false without touching the four outputs when there is no selection in the image.
  edit.selection = [view](int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    Corners c;
    if (!SelectionInImage(view->core().state(), &c)) return false;
    *x1 = c.x1;
    *y1 = c.y1;
    *x2 = c.x2;
    *y2 = c.y2;
    return true;
  };
  edit.inEditMode = [view] { return view->core().state().mode == kEditMode; };
  edit.pictureChanged = [view] { view->core().PictureEdited(); };
  edit.enterEditMode = [view] { view->core().EnterEditMode(); };
  edit.pictureReplaced = [view] { view->core().PictureReplaced(); };
  edit.status = [view](std::string_view text) { view->core().SetInfoText(text); };
  edit.dialogOwner = [view]() -> void* { return view->window(); };
  UseQtClipboard(edit);
  InstallEditCommands();
  // The folder loader is about to change the list: the view's thread must not be reading
  // an entry of it then.
  if (!Saved().installed) Saved() = {true, folder.stopOtherLoading};
  // The earlier hook is read from Saved() at each call, so it must stay there while this lambda is
  // installed.
  folder.stopOtherLoading = [view] {
    if (Saved().before) Saved().before();
    view->core().StopLoading(false);
  };
}

}  // namespace glanc
