/*
 * Lets the user pick a folder through a file dialog by keeping a placeholder name in its name
 * field. ChooseFolder sets the start from FolderChooserStart, runs the dialog and passes the
 * returned path to ChosenFolder, which strips the placeholder again.
 */
#include "ui/choose_folder.h"

#include <QFileDialog>

#include <sys/stat.h>

#include "base/path.h"
#include "base/text.h"

namespace glanc {

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Not the opposite of IsFolder: both are false for a path that does not exist, so ChosenFolder
// returns such a path unchanged.
bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string FolderChooserStart(const std::string& initial) {
  if (initial.empty()) return {};
  std::string path(StripTrailingSeparator(initial));
  if (IsFolder(path)) return path;
  // Only one level up is tried, and the parent itself is not checked for existence.
  auto parent = ParentPart(path);
  return parent ? std::string(*parent) : std::string();
}

std::string ChosenFolder(const std::string& returned) {
  if (EqualsNoCase(NamePart(returned), kSelectDirectoryName) || IsFile(returned)) {
    auto parent = ParentPart(returned);
    return parent ? std::string(*parent) : std::string();
  }
  return returned;
}

std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& initial) {
  QFileDialog dialog(owner, "Directory");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly, false);
  // AnyFile accepts names that do not exist, which the placeholder normally does not.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  std::string start = FolderChooserStart(initial);
  if (!start.empty()) dialog.setDirectory(QString::fromStdString(start));
  dialog.selectFile(kSelectDirectoryName);
  // Every change of folder puts the name back, so Open keeps meaning "this folder".
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                   [&dialog](const QString&) { dialog.selectFile(kSelectDirectoryName); });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return ChosenFolder(files.first().toStdString());
}

}  // namespace glanc
