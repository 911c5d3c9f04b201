/*
 * Saves the picture as a BMP under a fixed name in the program's data folder and has the desktop's
 * own tool set it as the background. SetAsWallpaper leads: it finds the folder, writes the file,
 * detects the desktop from the environment, gets the commands from WallpaperCommands and runs them
 * through WallpaperRunner. The file has to be written before the commands run, as they pass on
 * only its path or URI. WallpaperCommands itself runs nothing; the Xfce property list it needs is
 * fetched beforehand.
 */
#include "image/gui/wallpaper.h"

#include <QDir>
#include <QProcess>
#include <QUrl>

#include <cstdlib>

#include "base/path.h"
#include "base/port.h"
#include "base/text.h"
#include "image/codec_table.h"
#include "image/gui/save_dialog.h"
#include "image/save.h"
#include "platform/paths.h"

namespace glanc {
namespace {

// Applies to the start and to the finish separately, so one program can hold the caller for about
// 20 seconds before it is killed.
constexpr int kRunTimeoutMs = 10000;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Gives the exit code, or -1 when the program does not start, runs too long or crashes. Program
// and arguments go to QProcess separately, without a shell, so a path with spaces stays one
// argument.
int RunProgram(const QString& program, const QStringList& arguments, QString* output) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  if (!output) process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(kRunTimeoutMs)) return -1;
  if (!process.waitForFinished(kRunTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  if (output) *output = QString::fromLocal8Bit(process.readAllStandardOutput());
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

struct DesktopName {
  const char* name;
  Desktop desktop;
};

const DesktopName kDesktopNames[] = {
    {"GNOME", Desktop::kGnome},       {"Unity", Desktop::kGnome},
    {"Budgie", Desktop::kGnome},      {"Pantheon", Desktop::kGnome},
    {"ubuntu", Desktop::kGnome},      {"X-Cinnamon", Desktop::kCinnamon},
    {"Cinnamon", Desktop::kCinnamon}, {"MATE", Desktop::kMate},
    {"XFCE", Desktop::kXfce},         {"KDE", Desktop::kKde},
    {"plasma", Desktop::kKde},        {"LXQt", Desktop::kLxqt},
    {"LXDE", Desktop::kLxde},
};

Desktop KnownName(std::string_view name) {
  for (const DesktopName& d : kDesktopNames)
    if (EqualsNoCase(name, d.name)) return d.desktop;
  return Desktop::kUnknown;
}

void Fail() {
  ShowMessage(ThePort(), kWallpaperError, "Wallpaper", MessageButtons::Ok, MessageIcon::Error);
}

WallpaperCommand Gsettings(const char* schema, const char* key, const QString& value,
                           bool required = true) {
  return {"gsettings", {"set", schema, key, value}, required};
}

}  // namespace

Desktop DetectDesktop(std::string_view currentDesktop, std::string_view session) {
  size_t start = 0;
  // For "Foo:XFCE" the parts are "Foo", unknown, and "XFCE", a match. After the last part start is
  // size + 1, which ends the loop; session counts only when no part is known.
  while (start <= currentDesktop.size()) {
    size_t end = currentDesktop.find(':', start);
    if (end == std::string_view::npos) end = currentDesktop.size();
    Desktop d = KnownName(currentDesktop.substr(start, end - start));
    if (d != Desktop::kUnknown) return d;
    start = end + 1;
  }
  return KnownName(session);
}

std::vector<WallpaperCommand> WallpaperCommands(Desktop desktop, const QString& path,
                                                const QStringList& xfceProperties) {
  // Percent-encoded for the keys that take a URI, so a space in the path becomes %20. The other
  // tools get the plain path.
  QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
  switch (desktop) {
    case Desktop::kGnome:
      // The dark-style key exists from GNOME 42 on; older ones refuse it.
      return {Gsettings("org.gnome.desktop.background", "picture-uri", uri),
              Gsettings("org.gnome.desktop.background", "picture-uri-dark", uri, false)};
    case Desktop::kCinnamon:
      return {Gsettings("org.cinnamon.desktop.background", "picture-uri", uri)};
    case Desktop::kMate:
      return {Gsettings("org.mate.background", "picture-filename", path)};
    case Desktop::kXfce: {
      std::vector<WallpaperCommand> commands;
      for (const QString& property : xfceProperties) {
        QString p = property.trimmed();
        // Of the listed properties only the image paths are set, one command each; with none left
        // the result is empty and SetAsWallpaper reports failure.
        if (!p.startsWith('/') || !p.endsWith("/last-image")) continue;
        commands.push_back({"xfconf-query", {"-c", "xfce4-desktop", "-p", p, "-s", path}, true});
      }
      return commands;
    }
    case Desktop::kKde:
      return {{"plasma-apply-wallpaperimage", {path}, true}};
    case Desktop::kLxqt:
      return {{"pcmanfm-qt", {"--set-wallpaper", path}, true}};
    case Desktop::kLxde:
      return {{"pcmanfm", {"--set-wallpaper", path}, true}};
    case Desktop::kUnknown:
      break;
  }
  return {};
}

std::string DataFolder() {
  std::string dir = Env("GLANCERLY_DATA_DIR");
  if (!dir.empty()) return dir;
  std::string xdg = Env("XDG_DATA_HOME");
  // A relative path is passed over in favour of HOME; with no absolute HOME either, the empty
  // result makes SetAsWallpaper fail.
  if (!xdg.empty() && xdg.front() == '/') return JoinPath(xdg, "glancerly");
  std::string home = Env("HOME");
  if (home.empty() || home.front() != '/') return {};
  return JoinPath(home, ".local/share/glancerly");
}

// Returned by reference so that assigning to it swaps the program runner for later calls.
ProgramRunner& WallpaperRunner() {
  static ProgramRunner runner = RunProgram;
  return runner;
}

bool SetAsWallpaper(const SaveSource& source) {
  if (!source.image || !source.image->dib) return false;
  std::string folder = DataFolder();
  int encoder = FindEncoder("BMP");
  if (folder.empty() || encoder < 0) {
    Fail();
    return false;
  }
  // The parents as the user's other folders are; the program's own folder private when it is
  // made here, and taken as it is when it is ours and nobody else can write to it.
  if (auto parent = ParentPart(folder)) QDir().mkpath(QString::fromStdString(std::string(*parent)));
  if (!EnsureOwnFolder(folder)) {
    Fail();
    return false;
  }
  std::string path = JoinPath(folder, kWallpaperFileName);
  SaveContext context;
  context.info.width = source.image->width;
  context.info.height = source.image->height;
  context.info.file_bpp = source.image->bpp;
  context.info.frames = const_cast<Image*>(source.image);
  context.info.frame_count = 1;
  if (!SaveImage(encoder, &context, path)) {
    Fail();
    return false;
  }

  ProgramRunner& run = WallpaperRunner();
  Desktop desktop = DetectDesktop(Env("XDG_CURRENT_DESKTOP"), Env("DESKTOP_SESSION"));
  QStringList properties;
  if (desktop == Desktop::kXfce) {
    QString listed;
    if (run("xfconf-query", {"-c", "xfce4-desktop", "-l"}, &listed) == 0)
      properties = listed.split('\n', Qt::SkipEmptyParts);
  }
  std::vector<WallpaperCommand> commands =
      WallpaperCommands(desktop, QString::fromStdString(path), properties);
  bool ok = !commands.empty();
  // run stands before required in the condition, so optional commands run too, and the rest still
  // run after a failure. On an older GNOME picture-uri gives 0, picture-uri-dark fails, and ok
  // stays true.
  for (const WallpaperCommand& c : commands)
    if (run(c.program, c.arguments, nullptr) != 0 && c.required) ok = false;
  if (!ok) Fail();
  return ok;
}

}  // namespace glanc
