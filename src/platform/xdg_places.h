// The user's own folders of the freedesktop specifications, for what the program reads and
// writes there (its desktop entry, the default applications, the desktop shortcut, the
// thumbnail cache, the settings folder). Values from the environment are taken only when they
// are absolute paths without empty, "." or ".." parts, as the base-directory specification
// asks; otherwise the defaults below $HOME apply.
#pragma once

#include <optional>
#include <string>

namespace glanc {

struct XdgPlaces {
  std::string home;        // $HOME
  std::string dataHome;    // $XDG_DATA_HOME, else $HOME/.local/share
  std::string configHome;  // $XDG_CONFIG_HOME, else $HOME/.config
  std::string cacheHome;   // $XDG_CACHE_HOME, else $HOME/.cache
  // XDG_DESKTOP_DIR of user-dirs.dirs, else $HOME/Desktop; empty when that folder does not
  // exist or is $HOME itself (the way to say there is no desktop folder).
  std::string desktop;
};

// None, with the reason, when $HOME is not an absolute path of an existing folder.
std::optional<XdgPlaces> FindXdgPlaces(std::string* why);

// $name (one of the XDG_*_HOME variables) when it is a clean absolute path, without a
// trailing separator; else $HOME + "/" + fallback ("/" stands for an unset HOME).
std::string XdgBaseFolder(const char* name, const char* fallback);

// A folder of user-dirs.dirs (key such as "XDG_DESKTOP_DIR", its value "$HOME/..." or an
// absolute path in quotes) when it is a clean absolute path of an existing folder, else
// $HOME/fallbackName when that exists; none otherwise.
std::optional<std::string> XdgUserFolder(std::string_view key, const char* fallbackName);

// Whether path is absolute and has no empty, "." or ".." part ("/" is).
bool IsCleanAbsolutePath(std::string_view path);

// Whether path is a folder (or a link to one) owned by this user that nobody else may write
// to: a place the program may write its own files into.
bool IsOwnFolder(const std::string& path);

}  // namespace glanc
