// glanc desktop: the program's place on the desktop, as the options dialog and "-u" change
// it: the desktop entry, the default application of the file types, the desktop shortcut,
// and the uninstall.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/associations.h"
#include "app/desktop_entry.h"
#include "base/path.h"
#include "main/cli.h"
#include "platform/paths.h"
#include "platform/xdg_places.h"

namespace glanc::cli {
namespace {

constexpr const char* kUsage =
    "usage: glanc desktop entry EXECUTABLE ICON      print the desktop entry for EXECUTABLE\n"
    "       glanc desktop register                   write the user's entry for this program\n"
    "       glanc desktop associate|dissociate EXT...  make Glancerly the default, or give back\n"
    "       glanc desktop status                     EXT<TAB>TYPE<TAB>yes|no for every type\n"
    "       glanc desktop shortcut on|off            the desktop shortcut\n"
    "       glanc desktop uninstall                  remove what Glancerly put in your folders\n";

// Returns the exit status 1, so a caller can return it at once or keep it and carry on.
int Fail(const std::string& why) {
  std::fprintf(stderr, "glanc desktop: %s\n", why.c_str());
  return 1;
}

// The viewer beside this glanc.
std::string Viewer() {
  // If the program's own folder cannot be found, the path becomes relative to the current folder.
  return JoinPath(ExecutableFolder().value_or("."), "glancerly");
}

}  // namespace

// Each command is matched by its name together with its argument count, so a known name with the
// wrong count falls through to the usage text at the end.
int Desktop(int argc, char** argv) {
  if (argc < 1) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string what = argv[0];
  // Handled before the XDG places are looked up: it only prints text, and so works even where that
  // lookup fails.
  if (what == "entry" && argc == 3) {
    std::fputs(DesktopEntryText(argv[1], argv[2]).c_str(), stdout);
    return 0;
  }
  std::string why;
  const auto xdg = FindXdgPlaces(&why);
  if (!xdg) return Fail(why);
  const DesktopPlaces places = DesktopPlacesFor(*xdg, SettingsFolder());
  if (what == "register" && argc == 1) {
    if (!RegisterDesktopEntry(places, Viewer(), ProgramIcon(Viewer()), &why)) return Fail(why);
    // Sent only after the entry has been written, so that whatever reacts to it finds the new
    // state.
    NotifyAssociationsChanged(places);
    return 0;
  }
  if ((what == "associate" || what == "dissociate") && argc >= 2) {
    const bool on = what == "associate";
    // The entry the defaults name must exist before they name it.
    if (on && !RegisterDesktopEntry(places, Viewer(), ProgramIcon(Viewer()), &why))
      return Fail(why);
    // One extension that fails does not stop the others. Each failure prints its reason, and the
    // status stays 1 even if later extensions succeed.
    int status = 0;
    for (int i = 1; i < argc; i++)
      if (!SetAssociation(places, argv[i], on, &why)) status = Fail(why);
    // One notice covers the whole list, and it is sent after failures too, since some of the
    // changes may have been made.
    NotifyAssociationsChanged(places);
    return status;
  }
  if (what == "status" && argc == 1) {
    for (const AssociationExtension& e : kAssociationExtensions)
      std::printf("%s\t%s\t%s\n", e.extension, e.mimeType,
                  IsAssociated(places, e.extension) ? "yes" : "no");
    return 0;
  }
  if (what == "shortcut" && argc == 2 &&
      (!std::strcmp(argv[1], "on") || !std::strcmp(argv[1], "off"))) {
    const bool on = !std::strcmp(argv[1], "on");
    // Turning the shortcut on registers the entry first and gives up if that fails; turning it off
    // leaves the entry alone.
    if (on && !RegisterDesktopEntry(places, Viewer(), ProgramIcon(Viewer()), &why))
      return Fail(why);
    return SetShortcut(places, on, &why) ? 0 : Fail(why);
  }
  if (what == "uninstall" && argc == 1) {
    // Prints the text that Uninstall returns and exits with 0 whatever it says, so a script must
    // read the output to learn what happened.
    std::fputs(Uninstall(places, ProgramFileNames(places.settings)).c_str(), stdout);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 1;
}

}  // namespace glanc::cli
