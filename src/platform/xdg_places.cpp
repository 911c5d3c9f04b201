/*
 * Works out the user's base folders and desktop folder from the environment and user-dirs.dirs.
 * Values are trimmed of trailing slashes first, because the clean-path check refuses them, and a
 * value that fails the check gives way to a default below the home folder. FindXdgPlaces ties the
 * helpers together and gives no places at all without a usable HOME.
 */
#include "platform/xdg_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/path.h"
#include "base/text_file.h"

namespace glanc {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Home() {
  std::string home = WithoutTrailingSeparators(Env("HOME"));
  return home.empty() ? std::string("/") : home;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool IsCleanAbsolutePath(std::string_view path) {
  // The loop below runs once more after a final slash and finds an empty part, so "/a/" is refused
  // while "/a" passes; callers trim before they ask.
  if (path.empty() || path[0] != '/') return false;
  if (path == "/") return true;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == path.npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string XdgBaseFolder(const char* name, const char* fallback) {
  std::string value = WithoutTrailingSeparators(Env(name));
  return IsCleanAbsolutePath(value) ? value : JoinPath(Home(), fallback);
}

std::optional<std::string> XdgUserFolder(std::string_view key, const char* fallbackName) {
  const std::string home = Home();
  TextFileReader reader(1024);
  if (reader.Open(XdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs")) {
    while (auto pair = reader.ReadPair()) {
      // A matching line whose folder is unusable does not end the search: a later line with the
      // same key still gets its chance before the fallback.
      if (pair->first != key) continue;
      std::string_view v = pair->second;
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      std::string dir(v);
      // With home "/home/u", "$HOME/Desktop" becomes "/home/u/Desktop", and "$HOME/" is trimmed to
      // "/home/u" below.
      if (dir.starts_with("$HOME")) dir = home + dir.substr(5);
      dir = WithoutTrailingSeparators(dir);
      if (IsCleanAbsolutePath(dir) && IsFolder(dir)) return dir;
    }
  }
  std::string fallback = JoinPath(home, fallbackName);
  if (IsCleanAbsolutePath(fallback) && IsFolder(fallback)) return fallback;
  return std::nullopt;
}

bool IsOwnFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<XdgPlaces> FindXdgPlaces(std::string* why) {
  XdgPlaces p;
  // Read with Env rather than Home(), which would turn an unset HOME into "/" and hide that it is
  // missing.
  p.home = WithoutTrailingSeparators(Env("HOME"));
  if (!IsCleanAbsolutePath(p.home) || p.home == "/" || !IsFolder(p.home)) {
    if (why) *why = "No home folder (HOME is not an absolute path of a folder)";
    return std::nullopt;
  }
  p.dataHome = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
  p.configHome = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
  p.cacheHome = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
  // The desktop folder set to $HOME is how user-dirs.dirs says there is none.
  p.desktop = XdgUserFolder("XDG_DESKTOP_DIR", "Desktop").value_or("");
  if (p.desktop == p.home) p.desktop.clear();
  return p;
}

}  // namespace glanc
