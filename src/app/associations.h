// File associations, the desktop shortcut and the uninstall, on the freedesktop
// specifications: the program's desktop entry in $XDG_DATA_HOME/applications, the default
// application of each MIME type in $XDG_CONFIG_HOME/mimeapps.list, the previous default of
// each type remembered in a file of ours beside glanc.ini so that switching off gives it back,
// and a copy of the entry in the desktop folder as the shortcut.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xdg_places.h"

namespace glanc {

// The fixed list: the 23 extensions of the default picture filter, then the 7 of the default
// archive filter, each with the MIME type the desktop knows it by. Extensions of one type
// (.jpg and .jpe) are associated together.
struct AssociationExtension {
  const char* extension;
  const char* mimeType;
};
extern const AssociationExtension kAssociationExtensions[30];
// The type of an extension of the list (".jpg" or "jpg", any case); null when not on it.
const char* AssociationType(std::string_view extension);

// The remembered previous defaults, "type=value" a line.
constexpr const char* kOwnersFileName = "glanc.owners";

struct DesktopPlaces {
  std::string applications;  // where the desktop entry goes
  std::string configHome;    // the folder of mimeapps.list
  std::string desktop;       // the desktop folder; empty when there is none
  std::string settings;      // the folder of glanc.ini and of the owners file
  std::string cache;         // the program's own cache folder ($XDG_CACHE_HOME/glancerly)
  std::string madeSettings;  // $XDG_CONFIG_HOME/glancerly: a settings folder we made
};
DesktopPlaces DesktopPlacesFor(const XdgPlaces& xdg, const std::string& settingsFolder);

// The icon an entry for executable names: the scalable icon installed with it under a prefix
// (prefix/share/icons/hicolor/scalable/apps/glancerly.svg), by its full path, so that it shows
// whatever the prefix is; else the icon's name, "glancerly".
std::string ProgramIcon(const std::string& executable);

// Writes the desktop entry for executable (the icon by name, or a path). False with the
// reason when the folder is not the user's own or the file cannot be written.
bool RegisterDesktopEntry(const DesktopPlaces& places, const std::string& executable,
                          const std::string& icon, std::string* message);
bool HasDesktopEntry(const DesktopPlaces& places);

// Associates (on) or gives back (off) one extension: on makes the program the default of its
// type and remembers the default before, unless that was the program itself; off, only
// while the program is the default, puts the remembered default back (with none remembered,
// the other applications the value names; the entry goes when that leaves nothing, and the
// file when it then says nothing). Every other line of mimeapps.list stays; a file that does
// not read is left alone and the reason given. False with the reason when nothing could be
// changed.
bool SetAssociation(const DesktopPlaces& places, std::string_view extension, bool on,
                    std::string* message);
// Whether the program is the default of the extension's type.
bool IsAssociated(const DesktopPlaces& places, std::string_view extension);
// Runs update-desktop-database on the applications folder when it is installed.
void NotifyAssociationsChanged(const DesktopPlaces& places);

// The shortcut: a copy of the desktop entry in the desktop folder, executable, marked
// trusted through gio where gio is installed (desktops that ask before launching it).
bool HasShortcut(const DesktopPlaces& places);
bool SetShortcut(const DesktopPlaces& places, bool on, std::string* message);

// Removes what the program put in the user's folders: the associations (the previous
// defaults back), the desktop entry, the shortcut, the settings files (glanc.ini, glanc.fav,
// glanc.tip, the owners file), its cache folder, and the settings folder when it made it and
// it is empty. Never the program's own files. The report names what could not be removed
// ("Cannot delete NAME") and, after "User file found:", everything else still in the
// settings folder, one line each (a folder as "/" and its name); empty when all went.
std::string Uninstall(const DesktopPlaces& places, const std::vector<std::string>& programFiles);
// The program's own files in settingsFolder, which are neither removed nor reported: in a
// portable install (the settings beside the executable) the executables, the plug-ins and
// the data folder; none elsewhere.
std::vector<std::string> ProgramFileNames(const std::string& settingsFolder);

}  // namespace glanc
