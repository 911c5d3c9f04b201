/*
 * Turns a Qt file dialog into a folder picker. A placeholder name kept in the name field lets Open
 * return a path inside the folder on show, and ChosenFolder cuts that name off again. An event
 * filter on the name field handles Enter on a typed folder by itself, and its result takes
 * precedence over the dialog's selection.
 */
#include "ui/choose_folder.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <sys/stat.h>

#include <memory>

#include "base/path.h"
#include "base/text.h"

namespace glanc {

namespace {

// stat follows symbolic links, so a link to a folder counts as one. A path that can't be read
// counts as neither folder nor file.
bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// False for a missing path too, which is why ChosenFolder hands back a typed name that does not
// exist yet unchanged.
bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Enter in the name field on the name of an existing folder chooses that folder, instead of
// the dialog only entering it (which left the typed name behind and Open disabled).
class EnterChoosesFolder : public QObject {
 public:
  // Holds references only, so the dialog, the name field and the string must outlive the filter.
  EnterChoosesFolder(QFileDialog& dialog, QLineEdit& name, std::string& chosen)
      : dialog_(dialog), name_(name), chosen_(chosen) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != &name_ || e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const QString typed = name_.text().trimmed();
    if (typed.isEmpty() || typed.compare(kSelectDirectoryName, Qt::CaseInsensitive) == 0)
      return false;
    // An absolute entry stands as typed, a relative one starts at the folder on show: "../c" typed
    // in /a/b gives /a/c.
    const std::string path =
        QDir::cleanPath(dialog_.directory().absoluteFilePath(typed)).toStdString();
    if (!IsFolder(path)) return false;
    chosen_ = path;
    // done() is protected in QFileDialog but public in QDialog, hence the cast; the call is still
    // virtual.
    static_cast<QDialog&>(dialog_).done(QDialog::Accepted);
    return true;
  }

 private:
  QFileDialog& dialog_;
  QLineEdit& name_;
  std::string& chosen_;
};

}  // namespace

std::string FolderChooserStart(const std::string& initial) {
  if (initial.empty()) return {};
  std::string path(StripTrailingSeparator(initial));
  if (IsFolder(path)) return path;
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
  // AnyFile accepts names that don't exist, as the placeholder normally doesn't.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  std::string start = FolderChooserStart(initial);
  if (!start.empty()) dialog.setDirectory(QString::fromStdString(start));
  dialog.selectFile(kSelectDirectoryName);
  // Every change of folder puts the name back, so Open keeps meaning "this folder".
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                   [&dialog](const QString&) { dialog.selectFile(kSelectDirectoryName); });
  std::string typedFolder;
  std::unique_ptr<EnterChoosesFolder> enter;
  if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit")) {
    enter = std::make_unique<EnterChoosesFolder>(dialog, *name, typedFolder);
    name->installEventFilter(enter.get());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (!typedFolder.empty()) return typedFolder;
  QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return ChosenFolder(files.first().toStdString());
}

}  // namespace glanc
