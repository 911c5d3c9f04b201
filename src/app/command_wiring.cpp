/*
 * Registers the toolbar export as a handler that fetches the port only when the command runs, then
 * rebuilds the shortcut map.
 */
#include "app/command_wiring.h"

#include "app/command_owners.h"
#include "app/navigation.h"
#include "app/port.h"
#include "app/shortcut_map.h"
#include "app/toolbar_strips.h"

namespace glanc {

void InstallCoreCommands() {
  InstallNavigation();
  TheDispatchHooks().Owner(CommandOwner::kToolbarExport) = [](CommandId, uint32_t) {
    return ExportToolbarImages(ThePort());
  };
  RebuildShortcutMap();
}

}  // namespace glanc
