#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include "base/path.h"
#include "base/text_file.h"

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

bool MakeFolders(const std::string& path, mode_t mode) {
  if (path.empty() || IsFolder(path)) return !path.empty();
  if (auto parent = ParentPart(path)) MakeFolders(std::string(*parent), mode);
  return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

}  // namespace

std::optional<std::string> ExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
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

std::string SettingsFolder() {
  if (const char* v = std::getenv("GLANCERLY_CONFIG_DIR"); v && *v) {
    std::string dir(StripTrailingSeparator(v));
    MakeFolders(dir, 0755);
    return dir;
  }
  if (auto exe = ExecutableFolder(); exe && ::access(exe->c_str(), W_OK) == 0) return *exe;
  std::string dir = EnvOr("XDG_CONFIG_HOME", JoinPath(HomeFolder(), ".config")) + "/glancerly";
  MakeFolders(dir, 0755);
  return dir;
}

std::optional<std::string> ProgramDataFolder() {
  if (const char* v = std::getenv("GLANCERLY_DATA_DIR"); v && *v)
    return std::string(StripTrailingSeparator(v));
  auto exe = ExecutableFolder();
  if (!exe) return std::nullopt;
  for (const char* relative : {"share/glancerly", "../share/glancerly"}) {
    std::string dir = JoinPath(*exe, relative);
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
  }
  return std::nullopt;
}

namespace {

// An XDG user folder (key in user-dirs.dirs), else ~/fallbackName when it exists.
std::optional<std::string> UserFolder(std::string_view key, const char* fallbackName) {
  std::string home = HomeFolder();
  std::string config = EnvOr("XDG_CONFIG_HOME", JoinPath(home, ".config"));
  TextFileReader reader(1024);
  if (reader.Open(config + "/user-dirs.dirs")) {
    while (auto pair = reader.ReadPair()) {
      if (pair->first != key) continue;
      std::string_view v = pair->second;
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      std::string dir(v);
      if (dir.starts_with("$HOME")) dir = home + dir.substr(5);
      if (IsFolder(dir)) return std::string(StripTrailingSeparator(dir));
    }
  }
  std::string fallback = JoinPath(home, fallbackName);
  if (IsFolder(fallback)) return fallback;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PicturesFolder() {
  return UserFolder("XDG_PICTURES_DIR", "Pictures");
}

std::optional<std::string> DesktopFolder() {
  return UserFolder("XDG_DESKTOP_DIR", "Desktop");
}

std::string HomePath() {
  return std::string(StripTrailingSeparator(HomeFolder()));
}

std::string CacheHome() {
  return std::string(
      StripTrailingSeparator(EnvOr("XDG_CACHE_HOME", JoinPath(HomeFolder(), ".cache"))));
}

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
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

std::string TempRootPath() {
  std::string base(StripTrailingSeparator(EnvOr("TMPDIR", "/tmp")));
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
  auto root = TempRoot();
  if (!root) return std::nullopt;
  std::string dir = *root + "/run";
  if (!EnsurePrivateFolder(dir)) return std::nullopt;
  return dir;
}

}  // namespace glanc
