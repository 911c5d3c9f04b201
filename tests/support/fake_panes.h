// Panes and frame components for tests of the controller: each call runs the test's
// function when it has one. Without one a call does nothing (and answers false, -1 for a
// generation, the default facts); the window's layout and picture-list-pane calls then do
// what the controller does without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_frame.h"
#include "app/menus.h"
#include "app/navigation_models.h"
#include "app/panes.h"
#include "app/view_mode.h"
#include "settings/command_owners.h"

namespace glanc {

// Each override tests its hook before the call, because calling an empty std::function throws
// std::bad_function_call. A test therefore sets just the hooks it wants to watch.
struct FakeView final : ViewPane {
  std::function<void(int32_t step, int32_t index)> goTo;
  std::function<void()> empty;
  // Both texts are views, so a hook that records them should copy them into strings and not keep
  // the views after the call.
  std::function<void(std::string_view title, std::string_view text)> panel;
  std::function<void()> dropPictures;
  std::function<void(int32_t alignment)> setAlignment;
  std::function<void()> focus;
  std::function<void()> settlePage;
  std::function<bool()> editMode;
  std::function<int32_t()> listGeneration;
  std::function<void()> refreshStatus;
  std::function<void(uint32_t key)> keyDown;
  std::function<void(uint32_t key)> keyUp;
  std::function<void()> idleStep;
  std::function<void(bool wait)> stopLoading;

  void GoTo(int32_t step, int32_t index) override {
    if (goTo) goTo(step, index);
  }
  void Empty() override {
    if (empty) empty();
  }
  void ShowPanel(std::string_view title, std::string_view text) override {
    if (panel) panel(title, text);
  }
  void DropPictures() override {
    if (dropPictures) dropPictures();
  }
  void SetAlignment(int32_t alignment) override {
    if (setAlignment) setAlignment(alignment);
  }
  void Focus() override {
    if (focus) focus();
  }
  void SettlePage() override {
    if (settlePage) settlePage();
  }
  // The hooks of const methods can still change the test's own variables, as the call operator of
  // std::function is const.
  bool InEditMode() const override { return editMode && editMode(); }
  // Needs a conditional where the bool answers use &&, which would turn any generation into 0 or
  // 1.
  int32_t ListGeneration() const override { return listGeneration ? listGeneration() : -1; }
  void RefreshStatus() override {
    if (refreshStatus) refreshStatus();
  }
  void KeyDown(uint32_t key) override {
    if (keyDown) keyDown(key);
  }
  void KeyUp(uint32_t key) override {
    if (keyUp) keyUp(key);
  }
  void IdleStep() override {
    if (idleStep) idleStep();
  }
  void StopLoading(bool wait) override {
    if (stopLoading) stopLoading(wait);
  }
};

struct FakeExplorer final : ExplorerPane {
  std::function<void(int32_t row)> select;
  std::function<void(int32_t row)> refresh;
  std::function<void()> clear;
  std::function<void()> focus;
  std::function<bool()> hasFocus;
  std::function<void()> deleteSelection;  // without it the explorer cannot delete
  std::vector<int32_t> selected;          // the pictures SelectedPictures gives

  void Select(int32_t row) override {
    if (select) select(row);
  }
  void Refresh(int32_t row) override {
    if (refresh) refresh(row);
  }
  void Clear() override {
    if (clear) clear();
  }
  void Focus() override {
    if (focus) focus();
  }
  bool HasFocus() const override { return hasFocus && hasFocus(); }
  // The hook returns nothing, so setting it is what makes the explorer able to delete: the answer
  // is then true, whatever the hook did.
  bool DeleteSelection() override {
    if (!deleteSelection) return false;
    deleteSelection();
    return true;
  }
  // Gives a copy, so a later change to selected does not alter a list that the caller already
  // holds.
  std::vector<int32_t> SelectedPictures() const override { return selected; }
};

// Three calls fall back on program state when their hook is empty: ComposeLayout, ApplyLayout and
// TogglePictureListPane. Setting the hook replaces the fallback completely, so a hook for
// ApplyLayout that should still update the settings has to call ApplyLayoutToSettings itself.
struct FakeWindow final : WindowPane {
  std::function<void()> beep;
  std::function<bool()> ctrlHeld;
  std::function<void()> changed;
  std::function<uint32_t()> composeLayout;
  std::function<void(uint32_t word)> applyLayout;
  std::function<void(bool shown)> showExplorer;
  std::function<void(bool shown)> showView;
  std::function<void(bool on)> editTools;
  std::function<bool()> treeVisible;
  std::function<bool()> togglePictureListPane;
  // The hook gets the caller's filterIndex pointer and may write through it. Without a hook the
  // index keeps its value and no path is returned.
  std::function<std::optional<std::string>(const OpenDialogRequest& request, int32_t* filterIndex)>
      openDialog;
  std::function<CommandFacts()> facts;
  std::function<void(const PopupRequest& popup)> showPopup;

  void Beep() override {
    if (beep) beep();
  }
  bool CtrlHeld() const override { return ctrlHeld && ctrlHeld(); }
  void ModelsChanged() override {
    if (changed) changed();
  }
  uint32_t ComposeLayout() const override {
    return composeLayout ? composeLayout() : StoredLayoutWord();
  }
  void ApplyLayout(uint32_t word) override {
    if (applyLayout)
      applyLayout(word);
    else
      ApplyLayoutToSettings(word);
  }
  void ShowExplorer(bool shown) override {
    if (showExplorer) showExplorer(shown);
  }
  void ShowView(bool shown) override {
    if (showView) showView(shown);
  }
  void EditTools(bool on) override {
    if (editTools) editTools(on);
  }
  bool TreeVisible() const override { return treeVisible && treeVisible(); }
  bool TogglePictureListPane() override {
    // Answers the opposite of the current visibility but stores nothing. Two calls in a row give
    // the same answer unless pane.visible is changed in between.
    return togglePictureListPane ? togglePictureListPane() : !TheNavigationModels().pane.visible;
  }
  std::optional<std::string> OpenDialog(const OpenDialogRequest& request,
                                        int32_t* filterIndex) override {
    return openDialog ? openDialog(request, filterIndex) : std::nullopt;
  }
  CommandFacts Facts() const override { return facts ? facts() : CommandFacts{}; }
  void ShowPopup(const PopupRequest& popup) override {
    if (showPopup) showPopup(popup);
  }
};

struct FakeSlideShow final : SlideShowPane {
  std::function<void()> stop;
  std::function<void(int32_t step, int32_t index)> goTo;

  void Stop() override {
    if (stop) stop();
  }
  void GoTo(int32_t step, int32_t index) override {
    if (goTo) goTo(step, index);
  }
  // Only counts the calls and keeps no paused state, so a test sees how often the pause was
  // switched, not whether the show is paused now.
  void TogglePause() override { pauses++; }
  int pauses = 0;
};

// A command owner: handle answers whether it acted.
struct FakeOwner final : CommandHandler {
  // The owner is passed on, so one object can stand for several owners and the hook can still tell
  // them apart. The third argument of HandleCommand is dropped and cannot be seen by a test.
  std::function<bool(CommandOwner owner, CommandId command)> handle;
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t) override {
    return handle && handle(owner, command);
  }
};

// Opening a path here starts no scan, and ListReady is not called as a result. A test that needs
// the list to become ready has to bring that about itself, for example from its open hook.
struct FakeNavigator final : Navigator {
  std::function<void(const std::string& path)> open;
  std::function<void(uint32_t generation)> listReady;
  std::function<void()> poll;

  void Open(const std::string& path) override {
    if (open) open(path);
  }
  void ListReady(uint32_t generation) override {
    if (listReady) listReady(generation);
  }
  void PollFolderWatch() override {
    if (poll) poll();
  }
};

}  // namespace glanc
