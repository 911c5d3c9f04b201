// A user's folders of their own for one test: HOME, the XDG data, config and cache folders,
// a desktop folder named in user-dirs.dirs and the settings folder, all below a temporary
// folder, set in the environment while the object lives and put back after.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace glanc::test {

class PrivateDesktop {
 public:
  PrivateDesktop() {
    for (const char* d : {"/home", "/home/.local", "/home/.local/share", "/home/.config",
                          "/home/.cache", "/home/Desktop", "/settings"})
      ::mkdir((root.path() + d).c_str(), 0700);
    Set("HOME", home());
    Set("XDG_DATA_HOME", home() + "/.local/share");
    Set("XDG_CONFIG_HOME", home() + "/.config");
    Set("XDG_CACHE_HOME", home() + "/.cache");
    Set("XDG_DATA_DIRS", root.path() + "/nowhere");  // no system entries interfere
    Set("XDG_CONFIG_DIRS", root.path() + "/nowhere");
    Set("GLANCERLY_CONFIG_DIR", settings());
    if (FILE* f = std::fopen((home() + "/.config/user-dirs.dirs").c_str(), "w")) {
      std::fputs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", f);
      std::fclose(f);
    }
  }
  ~PrivateDesktop() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  std::string home() const { return root.path() + "/home"; }
  std::string settings() const { return root.path() + "/settings"; }
  std::string mimeapps() const { return home() + "/.config/mimeapps.list"; }
  std::string entry() const { return home() + "/.local/share/applications/glancerly.desktop"; }
  std::string shortcut() const { return home() + "/Desktop/glancerly.desktop"; }

  void Set(const std::string& name, const std::string& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  TempFolder root{"desktop"};

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace glanc::test
