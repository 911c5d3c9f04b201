/*
 * Makes the program the default for chosen file types on a freedesktop desktop, and undoes it. An
 * extension leads to a MIME type, whose default is changed in mimeapps.list; the value replaced
 * goes to an owners file, from which switching off restores it. Nothing is held in memory between
 * calls: each one reads the files again. RegisterDesktopEntry has to come before SetShortcut
 * switches a shortcut on, because the shortcut is a copy of the entry. Uninstall runs the same
 * steps backwards and reports what it could not remove.
 */
#include "app/associations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "app/desktop_entry.h"
#include "app/mime_apps.h"
#include "base/atomic_file.h"
#include "base/path.h"
#include "base/text.h"
#include "base/text_file.h"
#include "base/tree.h"
#include "platform/child_process.h"
#include "platform/paths.h"

namespace glanc {

// Defaults belong to the type, not the extension: .JPE and .JPG share image/jpeg, so switching one
// switches both. An entry must begin with a dot, because AssociationType cuts off the first
// character.
const AssociationExtension kAssociationExtensions[30] = {
    {".BMP", "image/bmp"},
    {".EMF", "image/emf"},
    {".ICO", "image/vnd.microsoft.icon"},
    {".GIF", "image/gif"},
    {".IFF", "image/x-ilbm"},
    {".JP2", "image/jp2"},
    {".JPC", "image/x-jp2-codestream"},
    {".JPE", "image/jpeg"},
    {".JPG", "image/jpeg"},
    {".PBM", "image/x-portable-bitmap"},
    {".PGM", "image/x-portable-graymap"},
    {".PPM", "image/x-portable-pixmap"},
    {".PCX", "image/vnd.zbrush.pcx"},
    {".PGX", "image/x-pgx"},
    {".PNG", "image/png"},
    {".PSD", "image/vnd.adobe.photoshop"},
    {".RAS", "image/x-cmu-raster"},  // the desktop's type of *.ras, Sun raster files too
    {".RGB", "image/x-rgb"},
    {".SGI", "image/x-sgi"},
    {".TIF", "image/tiff"},
    {".TGA", "image/x-tga"},
    {".WBMP", "image/vnd.wap.wbmp"},
    {".WMF", "image/wmf"},
    {".ACE", "application/x-ace"},
    {".CAB", "application/vnd.ms-cab-compressed"},
    {".RAR", "application/vnd.rar"},
    {".TAR", "application/x-tar"},
    {".ZIP", "application/zip"},
    {".CBZ", "application/vnd.comicbook+zip"},
    {".CBR", "application/vnd.comicbook-rar"},
};

namespace {

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The whole file; "" when there is none. None when it exists but cannot be read: then it
// must not be taken as empty and written over.
std::optional<std::string> ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a missing file reads as empty; a refused permission, for one, gives none.
  if (fd < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data came; the same read is tried again.
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// Commit is reached only after the whole text was accepted, so a failed write is not put in place
// of the old file.
bool WriteWhole(const std::string& path, std::string_view text) {
  AtomicFileWriter writer;
  return writer.Open(path) && writer.Write(text) && writer.Commit();
}

// Creates a missing folder of the user's (0700, with the missing folders above it, as a new
// home lacks ~/.local/share) and checks that it is the user's own.
bool OwnFolder(const std::string& path, std::string* message) {
  // mkdir makes one level at a time, so missing parents are made first, from the top down. With
  // ~/.local missing, a call for ~/.local/share/applications makes .local, share and applications
  // in turn. The climb stops at the first parent that exists, and that one is not checked for
  // ownership.
  if (const std::optional<std::string_view> parent = ParentPart(path);
      parent && !parent->empty() && !Exists(std::string(*parent)) &&
      !OwnFolder(std::string(*parent), message))
    return false;
  // EEXIST means the folder appeared after the check; the ownership test below then decides.
  if (!Exists(path) && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    if (message) *message = "Cannot create " + path;
    return false;
  }
  if (!IsOwnFolder(path)) {
    if (message) *message = path + " is not a folder of this user's own";
    return false;
  }
  return true;
}

std::string EntryPath(const DesktopPlaces& p) {
  return JoinPath(p.applications, kDesktopId);
}
std::string MimeAppsPath(const DesktopPlaces& p) {
  return JoinPath(p.configHome, "mimeapps.list");
}
std::string OwnersPath(const DesktopPlaces& p) {
  return JoinPath(p.settings, kOwnersFileName);
}
std::string ShortcutPath(const DesktopPlaces& p) {
  return JoinPath(p.desktop, kDesktopId);
}

using Owners = std::map<std::string, std::string>;

// Reads lines of the form type=value, split at the first '='. Lines without '=' or without a type
// are skipped, and a repeated type keeps its last value. An empty value is kept, as it records
// that the type had no default. None means the file could not be read.
std::optional<Owners> ReadOwners(const DesktopPlaces& p) {
  const std::optional<std::string> text = ReadWhole(OwnersPath(p));
  if (!text) return std::nullopt;
  Owners owners;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // The last line may lack its newline; rest then becomes empty and the loop ends.
    rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
    const size_t eq = line.find('=');
    if (eq == line.npos || eq == 0) continue;
    owners[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  }
  return owners;
}

bool WriteOwners(const DesktopPlaces& p, const Owners& owners) {
  // With nothing left to remember the file is deleted, and one that was not there counts as
  // success.
  if (owners.empty()) return ::unlink(OwnersPath(p).c_str()) == 0 || errno == ENOENT;
  std::string text;
  for (const auto& [type, value] : owners) text += type + "=" + value + "\n";
  return WriteWhole(OwnersPath(p), text);
}

// A missing list is parsed as empty text. An unreadable or unparsable one fails here, before a
// caller can write over it. The message may be null.
bool ReadList(const DesktopPlaces& p, MimeAppsList* list, std::string* message) {
  const std::optional<std::string> text = ReadWhole(MimeAppsPath(p));
  std::string why;
  if (!text) {
    if (message) *message = "Cannot read " + MimeAppsPath(p);
    return false;
  }
  if (!ParseMimeApps(*text, list, &why)) {
    if (message) *message = MimeAppsPath(p) + " was left as it is: " + why;
    return false;
  }
  return true;
}

}  // namespace

// Takes the extension with or without its dot, in either case: "jpg" and ".JPG" both give
// image/jpeg. Null when the table has no such extension.
const char* AssociationType(std::string_view extension) {
  if (!extension.empty() && extension[0] == '.') extension.remove_prefix(1);
  for (const AssociationExtension& e : kAssociationExtensions)
    if (EqualsNoCase(std::string_view(e.extension).substr(1), extension)) return e.mimeType;
  return nullptr;
}

DesktopPlaces DesktopPlacesFor(const XdgPlaces& xdg, const std::string& settingsFolder) {
  DesktopPlaces p;
  p.applications = xdg.dataHome + "/applications";
  p.configHome = xdg.configHome;
  p.desktop = xdg.desktop;
  p.settings = settingsFolder;
  p.cache = xdg.cacheHome + "/glancerly";
  // Uninstall compares the settings folder with this path and removes the folder only if they are
  // equal.
  p.madeSettings = xdg.configHome + "/glancerly";
  return p;
}

// For /opt/app/bin/glancerly this looks for
// /opt/app/share/icons/hicolor/scalable/apps/glancerly.svg. Outside a bin folder, or without that
// file, it returns a bare icon name, which desktops look up in the icon theme.
std::string ProgramIcon(const std::string& executable) {
  const std::optional<std::string_view> bin = ParentPart(executable);
  if (bin && NamePart(*bin) == "bin") {
    if (const std::optional<std::string_view> prefix = ParentPart(*bin)) {
      const std::string icon = JoinPath(*prefix, "share/icons/hicolor/scalable/apps/glancerly.svg");
      if (Exists(icon)) return icon;
    }
  }
  return "glancerly";
}

// Writes the entry anew on each call, so calling it again after the program has moved updates the
// path.
bool RegisterDesktopEntry(const DesktopPlaces& places, const std::string& executable,
                          const std::string& icon, std::string* message) {
  if (!OwnFolder(places.applications, message)) return false;
  if (!WriteWhole(EntryPath(places), DesktopEntryText(executable, icon))) {
    if (message) *message = "Cannot write " + EntryPath(places);
    return false;
  }
  return true;
}

bool HasDesktopEntry(const DesktopPlaces& places) {
  return Exists(EntryPath(places));
}

// Both files are read before either is changed, so an unreadable one stops the call with both as
// they were. True also when there was nothing to do.
bool SetAssociation(const DesktopPlaces& places, std::string_view extension, bool on,
                    std::string* message) {
  const char* type = AssociationType(extension);
  if (!type) {
    if (message) *message = "Glancerly does not open " + std::string(extension) + " files";
    return false;
  }
  if (!OwnFolder(places.configHome, message)) return false;
  MimeAppsList list;
  if (!ReadList(places, &list, message)) return false;
  std::optional<Owners> read = ReadOwners(places);
  if (!read) {
    if (message) *message = "Cannot read " + OwnersPath(places);
    return false;
  }
  Owners& owners = *read;
  const std::optional<std::string> current = DefaultFor(list, type);
  // Only the first id in the value counts as the default; being named further down is not enough.
  const bool ours = current && FirstId(*current) == kDesktopId;
  if (on) {
    // Going on would record the present value, with the program in it, over the real previous
    // owner.
    if (ours) return true;  // already: what was remembered stays the previous owner
    // The previous owner as it stood, but never the program itself: a value that named it
    // further down gives it up, so that giving back cannot restore Glancerly.
    const std::string before = current.value_or("");
    const bool namesUs = WithoutId(before, kDesktopId) != WithoutId(before, "");
    // Without an earlier default this stores an empty value, which is not the same as no record:
    // switching off then clears the default.
    owners[type] = namesUs ? WithoutId(before, kDesktopId) : before;
    SetDefault(list, type, std::string(kDesktopId) + ";");
  } else {
    // Another program may have become the default since; its choice stands.
    if (!ours) return true;  // not ours to give back
    // The remembered owner; without one (the user put Glancerly first himself) the others
    // the value names stay. None: the type had no default before.
    const auto remembered = owners.find(type);
    std::string previous = WithoutId(*current, kDesktopId);
    if (remembered != owners.end()) {
      previous = remembered->second;
      owners.erase(remembered);
    }
    // An empty value removes the type's default instead of writing an empty one.
    SetDefault(list, type, previous.empty() ? std::nullopt : std::optional<std::string>(previous));
  }
  // The remembered owner is kept first: a failure later leaves it known.
  if (!WriteOwners(places, owners)) {
    if (message) *message = "Cannot write " + OwnersPath(places);
    return false;
  }
  // A list left saying nothing is one we made: it goes, as it came.
  const bool written = !on && SaysNothing(list)
                           ? ::unlink(MimeAppsPath(places).c_str()) == 0 || errno == ENOENT
                           : WriteWhole(MimeAppsPath(places), MimeAppsText(list));
  if (!written) {
    if (message) *message = "Cannot write " + MimeAppsPath(places);
    return false;
  }
  return true;
}

// A list that cannot be read or parsed answers false, without a reason.
bool IsAssociated(const DesktopPlaces& places, std::string_view extension) {
  const char* type = AssociationType(extension);
  if (!type) return false;
  MimeAppsList list;
  if (!ReadList(places, &list, nullptr)) return false;
  const std::optional<std::string> current = DefaultFor(list, type);
  return current && FirstId(*current) == kDesktopId;
}

// update-desktop-database rebuilds the cache of which entries open which types. It is a courtesy
// to the desktop: without the tool or the folder nothing happens, and its result is not looked at.
void NotifyAssociationsChanged(const DesktopPlaces& places) {
  const char* path = std::getenv("PATH");
  const auto tool = FindProgram("update-desktop-database", path ? path : "/usr/bin:/bin");
  if (!tool || !Exists(places.applications)) return;
  ChildRun run;
  run.argv = {*tool, "-q", places.applications};
  run.timeoutMs = 20000;
  RunChild(run);
}

bool HasShortcut(const DesktopPlaces& places) {
  return !places.desktop.empty() && Exists(ShortcutPath(places));
}

// Switching off succeeds when there is no shortcut. Switching on copies the registered entry and
// fails if there is none.
bool SetShortcut(const DesktopPlaces& places, bool on, std::string* message) {
  if (places.desktop.empty()) {
    if (message) *message = "There is no desktop folder";
    return false;
  }
  const std::string path = ShortcutPath(places);
  if (!on) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    if (message) *message = "Cannot delete " + path;
    return false;
  }
  // ReadWhole gives empty text for a missing file, so without the check first an empty shortcut
  // would be written.
  const std::optional<std::string> entry =
      HasDesktopEntry(places) ? ReadWhole(EntryPath(places)) : std::nullopt;
  if (!entry) {
    if (message) *message = "The desktop entry is missing: " + EntryPath(places);
    return false;
  }
  // The desktop folder is only checked, not created as the other folders are.
  if (!IsOwnFolder(places.desktop)) {
    if (message) *message = places.desktop + " is not a folder of this user's own";
    return false;
  }
  // Some desktops start a .desktop file only when it is executable.
  if (!WriteWhole(path, *entry) || ::chmod(path.c_str(), 0755) != 0) {
    if (message) *message = "Cannot write " + path;
    return false;
  }
  const char* env = std::getenv("PATH");
  if (const auto gio = FindProgram("gio", env ? env : "/usr/bin:/bin")) {
    ChildRun run;
    run.argv = {*gio, "set", path, "metadata::trusted", "true"};
    run.timeoutMs = 10000;
    RunChild(run);  // desktops without the metadata store answer no; the file works anyway
  }
  return true;
}

// Names files only for a portable copy, where the program lies in its own settings folder.
// Uninstall leaves these names out of its list of user files.
std::vector<std::string> ProgramFileNames(const std::string& settingsFolder) {
  if (ExecutableFolder() != settingsFolder) return {};
  return {"glancerly", "glanc", "plugins", "share"};
}

// Goes on after a failure and collects the messages. An empty report means that no failure was
// noted and no user file was found.
std::string Uninstall(const DesktopPlaces& places, const std::vector<std::string>& programFiles) {
  std::string report;
  bool changed = false;
  std::string why;
  for (const AssociationExtension& e : kAssociationExtensions) {
    // Asked before switching off, since afterwards the answer would be false.
    const bool was = IsAssociated(places, e.extension);
    if (!SetAssociation(places, e.extension, false, &why)) {
      report += "Cannot give back the file types: " + why + "\n";
      // The types share the same files, so the first failure ends the loop rather than repeating
      // its message up to 30 times.
      break;
    }
    changed = changed || was;
  }
  auto remove = [&report](const std::string& path, std::string_view name) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
      report += "Cannot delete " + std::string(name) + "\n";
  };
  if (HasDesktopEntry(places)) {
    remove(EntryPath(places), EntryPath(places));
    changed = true;
  }
  if (HasShortcut(places)) remove(ShortcutPath(places), ShortcutPath(places));
  // Runs after the entry is gone, so that the rebuilt cache no longer lists it.
  if (changed) NotifyAssociationsChanged(places);
  // The owners file may go only after the loop above, which reads the previous owners from it.
  for (const char* name : {"glanc.ini", "glanc.fav", "glanc.tip", kOwnersFileName})
    remove(JoinPath(places.settings, name), name);
  if (Exists(places.cache) && !RemoveTree(places.cache))
    report += "Cannot remove " + places.cache + "\n";

  // What is left in the settings folder is the user's (or the program's own files of a
  // portable folder, which stay).
  std::vector<std::string> left;
  // A settings folder that cannot be opened lists nothing.
  if (DIR* dir = ::opendir(places.settings.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      bool own = false;
      for (const std::string& f : programFiles) own = own || f == name;
      if (own) continue;
      struct stat st {};
      // A link to a folder is not followed and is listed like a file.
      const bool folder =
          ::lstat(JoinPath(places.settings, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      left.push_back(folder ? "/" + name : name);
    }
    ::closedir(dir);
  }
  // readdir gives names in no fixed order; sorting makes the report the same each time.
  std::sort(left.begin(), left.end());
  // rmdir refuses a folder that still holds something, so program files passed over above keep it
  // in place.
  if (!left.empty()) {
    report += "User file found:\n";
    for (const std::string& name : left) report += name + "\n";
  } else if (places.settings == places.madeSettings) {
    ::rmdir(places.settings.c_str());
  }
  return report;
}

}  // namespace glanc
