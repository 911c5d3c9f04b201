#include "batch/gui/batch_gui.h"

#include <QPoint>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/panes.h"
#include "base/port.h"
#include "base/ptr_list.h"
#include "batch/gui/batch_files_dialog.h"
#include "batch/gui/batch_functions_dialog.h"
#include "batch/gui/batch_progress_dialog.h"
#include "batch/output_folder.h"
#include "batch/picture_list_inputs.h"
#include "browse/picture_list.h"
#include "settings/options.h"

namespace glanc {

BatchGui::BatchGui(QWidget* mainWindow, Options& options, PictureList& list,
                   const ExplorerPane* explorer)
    : owner_(mainWindow), options_(options), list_(list), explorer_(explorer) {}

bool BatchGui::HandleCommand(CommandOwner, CommandId, uint32_t) {
  Run();
  return true;
}

void BatchGui::Run() {
  if (!list_.currentLevel || list_.currentLevel->pictures.empty()) return;
  std::vector<std::string> names;
  for (const auto& entry : list_.currentLevel->pictures) names.emplace_back(entry->name);
  if (options_.batchFolder.empty()) options_.batchFolder = list_.folderPath;

  // Each step opens where the one before was closed.
  std::optional<QPoint> at;
  auto run = [&at](QDialog& dialog) {
    if (at) dialog.move(*at);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    at = dialog.pos();
    return confirmed;
  };
  // Two or more pictures selected in the explorer are the inputs to start from, in list order.
  std::vector<int32_t> selected =
      explorer_ ? explorer_->SelectedPictures() : std::vector<int32_t>();
  if (selected.size() < 2) selected.clear();
  BatchChoice choice;
  {
    BatchFilesDialog files(owner_, options_, names, selected, list_.folderPath);
    if (!run(files)) return;
    choice = files.choice();
  }
  BatchFunctionsDialog functions(owner_, options_);
  if (!run(functions)) return;

  std::string message;
  if (!PrepareOutputFolder(choice.folder, &message)) {
    ShowMessage(ThePort(), message, choice.folder, MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  BatchJob job;
  job.outputFolder = choice.folder;
  job.pattern = choice.pattern;
  job.overwrite = choice.overwrite;
  job.encoder = choice.encoder;
  job.settings = choice.settings;
  job.chain = functions.chain();
  job.keepDamaged = true;  // the viewer shows what such a picture still holds; the log says so
  BatchProgressDialog progress(owner_, std::move(job),
                               std::make_unique<PictureListInputs>(list_, choice.rows));
  run(progress);
}

}  // namespace glanc
