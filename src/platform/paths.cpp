/*
 * Works out the program's folders from environment variables, /proc/self/exe and the XDG helpers,
 * afresh on each call. A variable read here that is set but empty counts as unset. Settings
 * folders are made with their parents where needed, while the temporary and runtime folders must
 * also pass EnsurePrivateFolder before their path is handed out.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include "base/path.h"
#include "platform/xdg_places.h"

namespace glanc {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

std::string HomeFolder() {
  return EnvOr("HOME", "/");
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the parents first, by recursion. Their result can be ignored, because the last mkdir fails
// by itself when a parent is missing. EEXIST covers another process making the folder at the same
// moment.
bool MakeFolders(const std::string& path, mode_t mode) {
  if (path.empty() || IsFolder(path)) return !path.empty();
  if (auto parent = ParentPart(path)) MakeFolders(std::string(*parent), mode);
  return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

}  // namespace

std::optional<std::string> ExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink cuts a long target without an error, so a result that fills all 4096 bytes may be
  // incomplete and is refused; 4095 is the longest accepted.
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return std::nullopt;
  buf.resize(static_cast<size_t>(n));
  return buf;
}

std::optional<std::string> ExecutableFolder() {
  auto exe = ExecutablePath();
  if (!exe) return std::nullopt;
  auto parent = ParentPart(*exe);
  if (!parent) return std::string("/");
  return std::string(*parent);
}

// The path is returned whether or not the folder could be made.
std::string SettingsFolder() {
  if (const char* v = std::getenv("GLANCERLY_CONFIG_DIR"); v && *v) {
    std::string dir(StripTrailingSeparator(v));
    MakeFolders(dir, 0755);
    return dir;
  }
  if (auto exe = ExecutableFolder(); exe && ::access(exe->c_str(), W_OK) == 0) return *exe;
  std::string dir = XdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/glancerly";
  MakeFolders(dir, 0755);
  return dir;
}

std::optional<std::string> ProgramDataFolder() {
  // The variable's folder is taken without a check that it exists, unlike the two places tried
  // below.
  if (const char* v = std::getenv("GLANCERLY_DATA_DIR"); v && *v)
    return std::string(StripTrailingSeparator(v));
  auto exe = ExecutableFolder();
  if (!exe) return std::nullopt;
  // Beside the executable (the build tree, a portable folder), then in the prefix above it.
  std::string dir = JoinPath(*exe, "share/glancerly");
  if (IsFolder(dir)) return dir;
  // For an executable in /usr/bin this tries /usr/share/glancerly, after /usr/bin/share/glancerly
  // was not found.
  if (const std::optional<std::string_view> prefix = ParentPart(*exe)) {
    dir = JoinPath(prefix->empty() ? "/" : *prefix, "share/glancerly");
    if (IsFolder(dir)) return dir;
  }
  return std::nullopt;
}

std::optional<std::string> PicturesFolder() {
  return XdgUserFolder("XDG_PICTURES_DIR", "Pictures");
}

std::optional<std::string> DesktopFolder() {
  return XdgUserFolder("XDG_DESKTOP_DIR", "Desktop");
}

std::string HomePath() {
  return std::string(StripTrailingSeparator(HomeFolder()));
}

std::string CacheHome() {
  return XdgBaseFolder("XDG_CACHE_HOME", ".cache");
}

// Makes one level only, so the parent must exist. Creating first and checking afterwards covers
// new and existing folders alike, and lstat does not follow a link, which therefore fails S_ISDIR.
// Mode 0750 leaves 050 under the mask 077 and is refused.
bool EnsurePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool EnsureOwnFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  // The mask 022 looks at write permission alone: 0755 passes, 0775 leaves 020 and is refused.
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

std::string TempRootPath() {
  std::string base(StripTrailingSeparator(EnvOr("TMPDIR", "/tmp")));
  // The user id keeps users of a shared /tmp apart: for uid 1000 without TMPDIR this is
  // /tmp/brows145-1000.
  return base + "/brows145-" + std::to_string(::getuid());
}

std::optional<std::string> TempRoot() {
  std::string root = TempRootPath();
  if (!EnsurePrivateFolder(root)) return std::nullopt;
  return root;
}

std::optional<std::string> RuntimeFolder() {
  if (const char* v = std::getenv("XDG_RUNTIME_DIR"); v && *v && IsFolder(v)) {
    std::string dir = std::string(StripTrailingSeparator(v)) + "/glancerly";
    if (EnsurePrivateFolder(dir)) return dir;
  }
  // Also reached when the XDG folder exists but its subfolder fails the check. TempRoot has to
  // come first, as it makes the parent that "run" needs.
  auto root = TempRoot();
  if (!root) return std::nullopt;
  std::string dir = *root + "/run";
  if (!EnsurePrivateFolder(dir)) return std::nullopt;
  return dir;
}

}  // namespace glanc
