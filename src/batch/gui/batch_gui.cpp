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
#include "image/picture_loader.h"
#include "settings/options.h"

namespace glanc {
namespace {

// For the command's duration the explorer is left for the view, and the view is in edit
// mode; whichever of the two this changed is put back however the command ends.
class StageScope {
 public:
  explicit StageScope(BatchStage* stage) : stage_(stage) {
    if (!stage_) return;
    leftExplorer_ = stage_->ExplorerShown();
    if (leftExplorer_) stage_->ShowExplorer(false);
    enteredEditMode_ = !stage_->InEditMode();
    if (enteredEditMode_) stage_->SetEditMode(true);
  }
  ~StageScope() {
    if (!stage_) return;
    if (enteredEditMode_ && stage_->InEditMode()) stage_->SetEditMode(false);
    if (leftExplorer_) stage_->ShowExplorer(true);
  }
  StageScope(const StageScope&) = delete;
  StageScope& operator=(const StageScope&) = delete;

 private:
  BatchStage* stage_;
  bool leftExplorer_ = false;
  bool enteredEditMode_ = false;
};

// While the chain is chosen the view shows the first input; afterwards the picture it held
// before comes back.
class FirstInputShown {
 public:
  FirstInputShown(BatchStage* stage, int32_t first)
      : stage_(stage), before_(stage ? stage->ViewedPicture() : -1) {
    if (stage_ && first != before_) stage_->ViewPicture(first);
  }
  ~FirstInputShown() {
    if (stage_ && before_ >= 0 && stage_->ViewedPicture() != before_) stage_->ViewPicture(before_);
  }
  FirstInputShown(const FirstInputShown&) = delete;
  FirstInputShown& operator=(const FirstInputShown&) = delete;

 private:
  BatchStage* stage_;
  int32_t before_;
};

}  // namespace

BatchGui::BatchGui(QWidget* mainWindow, Options& options, PictureList& list,
                   const ExplorerPane* explorer, BatchStage* stage)
    : owner_(mainWindow), options_(options), list_(list), explorer_(explorer), stage_(stage) {}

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
  StageScope stage(stage_);
  BatchChoice choice;
  {
    BatchFilesDialog files(owner_, options_, names, selected, list_.folderPath);
    if (!run(files)) return;
    choice = files.choice();
  }
  std::vector<BatchStep> chain;
  {
    FirstInputShown shown(stage_, choice.rows.front());
    // The setups describe the first input: read here, as the workers will read it.
    PictureLoader loader;
    PictureListInputs first(list_, {choice.rows.front()});
    Image* picture =
        first.Load(0, loader) && loader.info.frame_count > 0 ? &loader.info.frames[0] : nullptr;
    BatchFunctionsDialog functions(owner_, options_, picture);
    if (!run(functions)) return;
    chain = functions.chain();
  }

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
  job.chain = std::move(chain);
  job.keepDamaged = true;  // the viewer shows what such a picture still holds; the log says so
  BatchProgressDialog progress(owner_, std::move(job),
                               std::make_unique<PictureListInputs>(list_, choice.rows));
  run(progress);
}

}  // namespace glanc
