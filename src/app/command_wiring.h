// Puts the core's own command owners in their slots: the navigation and "Export toolbar
// images". The GUI fills the slots of the panes it builds.
#pragma once

namespace glanc {

void InstallCoreCommands();

}  // namespace glanc
