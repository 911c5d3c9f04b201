/*
 * Carries the options page's requests to the free functions of associations.h, looking the user's
 * folders up again for each request. Changes come in rounds: RegisterProgram clears the last
 * failure and writes the entry, SetAssociation then runs per extension, and AssociationsChanged
 * ends the round by telling the first failure. The launcher calls stand outside the rounds and
 * report their own failures at once.
 */
#include "app/desktop_associations.h"

#include <utility>

#include "base/port.h"
#include "platform/paths.h"
#include "platform/xdg_places.h"

namespace glanc {

// Only a reference to the port is kept, so it must outlive this object.
DesktopAssociations::DesktopAssociations(Port& port, std::string executable)
    : port_(port), executable_(std::move(executable)) {}

std::optional<DesktopPlaces> DesktopAssociations::Places() {
  const std::optional<XdgPlaces> xdg = FindXdgPlaces(nullptr);
  if (!xdg) return std::nullopt;
  return DesktopPlacesFor(*xdg, SettingsFolder());
}

void DesktopAssociations::Tell(const std::string& message) {
  ShowMessage(port_, message, "Error", MessageButtons::Ok, MessageIcon::Error);
}

bool DesktopAssociations::IsAssociated(std::string_view extension) {
  const std::optional<DesktopPlaces> places = Places();
  // The glanc:: prefix is needed: unqualified, the name would find this member instead of the free
  // function.
  return places && glanc::IsAssociated(*places, extension);
}

bool DesktopAssociations::RegisterProgram() {
  failure_.clear();
  std::string why;
  const std::optional<XdgPlaces> xdg = FindXdgPlaces(&why);
  registered_ = xdg && RegisterDesktopEntry(DesktopPlacesFor(*xdg, SettingsFolder()), executable_,
                                            ProgramIcon(executable_), &why);
  // Without the entry a default naming it would open nothing: no type is given to it then,
  // though giving types back still works.
  if (!registered_) failure_ = why;
  return registered_;
}

void DesktopAssociations::SetAssociation(std::string_view extension, bool on) {
  // The reason is already in failure_ from RegisterProgram, so nothing is added here.
  if (on && !registered_) return;
  const std::optional<DesktopPlaces> places = Places();
  std::string why;
  if (places && glanc::SetAssociation(*places, extension, on, &why)) return;
  // Later failures are dropped, so a round with many failing types shows one message.
  if (failure_.empty()) failure_ = places ? why : "No home folder";
}

void DesktopAssociations::AssociationsChanged() {
  if (const std::optional<DesktopPlaces> places = Places()) NotifyAssociationsChanged(*places);
  // The next round must call RegisterProgram again before it can switch a type on.
  registered_ = false;
  // The exchange empties failure_ before the message is shown, so the same failure is not told
  // twice.
  if (!failure_.empty()) Tell(std::exchange(failure_, std::string()));
}

bool DesktopAssociations::HasLauncherPlace(Launcher place) {
  if (place != Launcher::kDesktop) return false;
  const std::optional<DesktopPlaces> places = Places();
  return places && !places->desktop.empty();
}

bool DesktopAssociations::HasLauncher(Launcher place) {
  if (place != Launcher::kDesktop) return false;
  const std::optional<DesktopPlaces> places = Places();
  return places && HasShortcut(*places);
}

// Switching off skips writing the entry and only removes the shortcut.
bool DesktopAssociations::SetLauncher(Launcher place, bool on) {
  const std::optional<DesktopPlaces> places = Places();
  if (place != Launcher::kDesktop || !places) return false;
  std::string why;
  // The shortcut is a copy of the entry, which is written first (for this executable).
  const bool done =
      (!on || RegisterDesktopEntry(*places, executable_, ProgramIcon(executable_), &why)) &&
      SetShortcut(*places, on, &why);
  if (!done) Tell(why);
  return done;
}

}  // namespace glanc
