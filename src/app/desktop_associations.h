// The "File ext" page's desktop: the associations, the program's desktop entry and the
// desktop shortcut of associations.h in the user's XDG folders, failures told through the
// Port. Linux has no "Send To" menu, so that place is never offered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/associations.h"
#include "app/options_pages.h"

namespace glanc {

class Port;

class DesktopAssociations final : public FileAssociations {
 public:
  // executable: the viewer the desktop entry starts.
  DesktopAssociations(Port& port, std::string executable);

  bool IsAssociated(std::string_view extension) override;
  void SetAssociation(std::string_view extension, bool on) override;
  bool RegisterProgram() override;
  void AssociationsChanged() override;
  bool HasLauncherPlace(Launcher place) override;
  bool HasLauncher(Launcher place) override;
  bool SetLauncher(Launcher place, bool on) override;

 private:
  // The user's folders, found anew each time (none without a usable HOME).
  std::optional<DesktopPlaces> Places();
  void Tell(const std::string& message);

  Port& port_;
  std::string executable_;
  bool registered_ = false;  // the entry the defaults name was written in this round
  std::string failure_;      // the first failed change of the round, told once at its end
};

}  // namespace glanc
