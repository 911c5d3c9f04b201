// The modes of the main pane (the explorer list or the picture view) and the switch between
// them, with full screen: the procedures as plain logic over the frame, the settings and the
// picture list. What is shown and hidden goes to the frame's panes.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/main_frame.h"
#include "settings/command_table.h"

namespace glanc {

// The owner of "Explorer view" (30013) and "Full screen" (30025).
bool ViewModeCommand(CommandId command, uint32_t wParam);

// Command 30013, also Esc in Picture mode: Explorer <-> Picture. The layout word of the mode
// left is stored, the one of the mode entered takes its pane bits (the display bits stay).
// Nothing happens in SlideShow mode.
void SwitchViewMode();
// Switches when mode is not the current one (Explorer or Picture only).
void SetViewMode(ViewMode mode);

// Command 30025: the current layout word with full screen toggled is applied.
void ToggleFullScreenLayout();

// Without a window: the stored word of the current mode stands for the composed one, and an
// applied word only sets the full-screen flags.
uint32_t StoredLayoutWord();
void ApplyLayoutToSettings(uint32_t word);

// The layout word that start-up applies: the picture layout's start/exit copy in Picture
// mode, else the explorer layout; full screen from the display flags.
uint32_t StartLayoutWord(ViewMode mode);

}  // namespace glanc
