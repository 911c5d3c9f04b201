// The folder chooser: the file dialog titled "Directory" whose name field reads "Select
// directory", so that pressing Open in a folder chooses that folder.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace glanc {

inline constexpr const char* kSelectDirectoryName = "Select directory";

// Where the dialog starts: the initial path without one trailing separator, or its parent
// when that is not an existing folder; "" for none.
std::string FolderChooserStart(const std::string& initial);
// The folder for what the dialog returned: the parent when the name is "Select directory"
// (any case) or an existing file, else the returned path itself (a folder typed in).
std::string ChosenFolder(const std::string& returned);

// Runs the dialog; none when cancelled.
std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& initial);

}  // namespace glanc
