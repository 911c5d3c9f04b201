// Where the program lives and where it keeps its files.
#pragma once

#include <optional>
#include <string>

namespace glanc {

// Full path of the running executable (from /proc/self/exe); none when unavailable.
std::optional<std::string> ExecutablePath();
// Folder of the running executable.
std::optional<std::string> ExecutableFolder();

// Folder of glanc.ini and glanc.fav: $GLANCERLY_CONFIG_DIR when set; else the executable's
// folder when it is writable (a portable install); else $XDG_CONFIG_HOME/glancerly (or
// ~/.config/glancerly; XDG values as platform/xdg_places.h takes them), created on demand.
// Never ends in a separator.
std::string SettingsFolder();

// The folder of the files shipped with the program (help pages, the tips file):
// $GLANCERLY_DATA_DIR when set; else share/glancerly beside the executable (the build tree)
// or in the prefix above it (an installed program), the first that exists. None when there
// is none.
std::optional<std::string> ProgramDataFolder();

// The user's pictures folder (XDG_PICTURES_DIR from user-dirs.dirs, else ~/Pictures when it
// exists); none when there is no such folder.
std::optional<std::string> PicturesFolder();
// The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop when it exists).
std::optional<std::string> DesktopFolder();
// $HOME without a trailing separator ("/" when unset).
std::string HomePath();
// $XDG_CACHE_HOME when it is a clean absolute path, else ~/.cache; not created here.
std::string CacheHome();

// The per-user temporary root, $TMPDIR (or /tmp) + "/brows145-<uid>", created with mode
// 0700. None when it exists but is not a real folder owned by this user with no access
// for others (a link, someone else's folder): the program then keeps no temporary files.
std::optional<std::string> TempRoot();
// The path TempRoot checks and makes, whether or not it is usable (for messages).
std::string TempRootPath();

// The per-user runtime folder for sockets and locks: $XDG_RUNTIME_DIR/glancerly, else the
// temp root's "run" folder; mode 0700, checked like TempRoot.
std::optional<std::string> RuntimeFolder();

// Creates path as a private folder (0700) when missing and checks that it is a real folder
// of this user that nobody else can enter.
bool EnsurePrivateFolder(const std::string& path);
// Creates path as a private folder (0700) when missing; accepts an existing real folder of
// this user that nobody else can write to, whatever its other permissions (a data folder
// made by the desktop is often 0755).
bool EnsureOwnFolder(const std::string& path);

}  // namespace glanc
