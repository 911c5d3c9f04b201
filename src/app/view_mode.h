// The modes of the main pane (the explorer list or the picture view) and the switch between
// them, with full screen: the procedures as plain logic over the frame, the settings and the
// picture list. The window fills the hooks with what it shows and hides.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/command_table.h"
#include "app/main_frame.h"

namespace glanc {

struct ViewModeHooks {
  // The current layout word (panes, view bits, full screen) and applying one.
  std::function<uint32_t()> composeLayout;
  std::function<void(uint32_t word)> applyLayout;
  // The two halves of the main pane.
  std::function<void(bool shown)> showExplorer;
  std::function<void(bool shown)> showView;
  std::function<void()> explorerFocus;
  // The picture view: whether it is in edit mode, the edit-mode tools of the secondary
  // toolbar on or off, its focus, the list generation of the pictures it holds (-1 when it
  // holds none) and a refresh of its status texts.
  std::function<bool()> viewEditMode;
  std::function<void(bool on)> editTools;
  std::function<void()> viewFocus;
  std::function<int32_t()> viewListGeneration;
  std::function<void()> refreshStatus;
  // Whether Ctrl is held now.
  std::function<bool()> ctrlHeld;
};

ViewModeHooks& TheViewModeHooks();

// The owner of "Explorer view" (30013) and "Full screen" (30025), and the navigation's way
// to change the mode.
void InstallViewModes();

// Command 30013, also Esc in Picture mode: Explorer <-> Picture. The layout word of the mode
// left is stored, the one of the mode entered takes its pane bits (the display bits stay).
// Nothing happens in SlideShow mode.
void SwitchViewMode();
// Switches when mode is not the current one (Explorer or Picture only).
void SetViewMode(ViewMode mode);

// Command 30025: the current layout word with full screen toggled is applied.
void ToggleFullScreenLayout();

// The layout word that start-up applies: the picture layout's start/exit copy in Picture
// mode, else the explorer layout; full screen from the display flags.
uint32_t StartLayoutWord(ViewMode mode);

}  // namespace glanc
