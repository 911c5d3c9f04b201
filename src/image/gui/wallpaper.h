// "Set as wallpaper": the shown picture is written as "Glanc.bmp" into the program's data
// folder and handed to the desktop's own wallpaper setting. Each desktop's tool is run with
// an argument list, never through a shell, so no file name can change what runs.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

struct SaveSource;

constexpr const char* kWallpaperFileName = "Glanc.bmp";
constexpr const char* kWallpaperError = "Error exporting file";

struct WallpaperCommand {
  QString program;
  QStringList arguments;
  bool required = true;  // a failure of an optional one (a key older desktops lack) is fine
};

// The desktops whose wallpaper setting is known, by the XDG_CURRENT_DESKTOP names.
enum class Desktop { kUnknown, kGnome, kCinnamon, kMate, kXfce, kKde, kLxqt, kLxde };
// The first known name of a colon-separated XDG_CURRENT_DESKTOP value (then DESKTOP_SESSION).
Desktop DetectDesktop(std::string_view currentDesktop, std::string_view session);

// The commands that make path the wallpaper of desktop. For XFCE they set every listed
// "last-image" property of the xfce4-desktop channel (xfceProperties: the channel's property
// names). Empty when the desktop is unknown or offers nothing to set.
std::vector<WallpaperCommand> WallpaperCommands(Desktop desktop, const QString& path,
                                                const QStringList& xfceProperties);

// The program's data folder: $GLANCERLY_DATA_DIR, else $XDG_DATA_HOME/glancerly, else
// ~/.local/share/glancerly. "" when none can be named.
std::string DataFolder();

// Runs a program with its arguments and waits; its exit code (-1 when it could not be run),
// its standard output in *output when asked. Tests put a recorder in its place.
using ProgramRunner =
    std::function<int(const QString& program, const QStringList& arguments, QString* output)>;
ProgramRunner& WallpaperRunner();

// The command: writes the picture with the "BMP" encoder and sets it; on any failure the
// message "Error exporting file" (caption "Wallpaper"). True when the desktop took it.
bool SetAsWallpaper(const SaveSource& source);

}  // namespace glanc
