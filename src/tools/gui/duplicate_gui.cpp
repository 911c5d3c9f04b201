#include "tools/gui/duplicate_gui.h"

#include <QProcess>

#include "app/navigation.h"
#include "browse/picture_list.h"
#include "tools/gui/duplicate_search_dialog.h"

namespace glanc {

void DesktopDuplicateActions::OpenFile(const std::string& path) {
  OpenPath(path, false);
}

void DesktopDuplicateActions::ShowFolder(const std::string& folder) {
  // An argument list, never a command line: any folder name reaches xdg-open as it is.
  QProcess::startDetached("xdg-open", {QString::fromStdString(folder)});
}

DuplicateGui::DuplicateGui(QWidget* mainWindow, Options& options, const PictureList& list)
    : owner_(mainWindow), options_(options), list_(list) {}

bool DuplicateGui::HandleCommand(CommandOwner, CommandId, uint32_t) {
  Search();
  return true;
}

DuplicateGui::~DuplicateGui() {
  // Result dialogs still open reach the actions here: they go first, their comparisons
  // stopped and joined.
  for (QPointer<DuplicateResultsDialog>& dialog : shown_) delete dialog.data();
}

void DuplicateGui::Search() {
  DuplicateSearchDialog search(owner_, list_.folderPath, options_);
  if (search.exec() != QDialog::Accepted) return;
  std::erase_if(shown_, [](const QPointer<DuplicateResultsDialog>& d) { return d.isNull(); });
  auto* results = new DuplicateResultsDialog(owner_, search.TakeCandidates(), actions_);
  shown_.emplace_back(results);
  results->show();
}

}  // namespace glanc
