// The program's desktop entry (the freedesktop Desktop Entry format): its text, the quoting
// of the Exec key, and the reading of an Exec value back into a command, as a launcher does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

// The desktop-file ID the program is known by in mimeapps.list.
constexpr const char* kDesktopId = "glancerly.desktop";

// One argument as the Exec key must hold it: in double quotes when it has a reserved
// character (with \ before ", `, $ and \), every % doubled, and then escaped as every string
// value of the file is (\\, \n, \t, \r).
std::string QuoteExecArgument(std::string_view argument);

// The Exec value that starts executable with the files: the quoted executable and %F, put
// behind "env" when its path holds a "%" (GLib would not find the program otherwise).
std::string ExecValue(const std::string& executable);

// The entry: Name, GenericName, Comment, Exec (ExecValue), Icon,
// Terminal, Categories=Graphics;Viewer;, and MimeType with every type of the associations'
// list.
std::string DesktopEntryText(const std::string& executable, const std::string& icon);

// The command an Exec value (as it stands in the file) runs for files: the string escapes
// undone, the arguments split and unquoted, %f/%u the first file, %F/%U every file, %%
// a percent sign, the other field codes dropped. None when the value is malformed (an open
// quote, a reserved character outside quotes, an unknown escape).
std::optional<std::vector<std::string>> ParseExec(std::string_view value,
                                                  const std::vector<std::string>& files);

// The value of key in the [Desktop Entry] group of an entry's text; none when absent.
std::optional<std::string> EntryValue(std::string_view text, std::string_view key);

}  // namespace glanc
