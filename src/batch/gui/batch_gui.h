// The GUI's side of batch conversion: command "Batch convert" runs dialog 201 (inputs,
// type, naming, folder), 202 (the chain) and, once the output folder exists, 203, which runs
// the conversion. For the command's duration the main pane is the picture view in edit
// mode; during 202 the view shows the first input picture.
#pragma once

#include <QPointer>
#include <QWidget>

#include "settings/command_owners.h"

namespace glanc {

class ExplorerPane;
struct Options;
struct PictureList;

// What the command changes in the main window, and puts back when it ends.
class BatchStage {
 public:
  virtual ~BatchStage() = default;
  // The main pane is the explorer (else the picture view); showing one hides the other.
  virtual bool ExplorerShown() const = 0;
  virtual void ShowExplorer(bool shown) = 0;
  virtual bool InEditMode() const = 0;
  virtual void SetEditMode(bool on) = 0;
  // The picture the view holds (shown or on its way), as an index into the current level's
  // pictures; -1 for none. Showing one asks first about unsaved edits, as any move does.
  virtual int32_t ViewedPicture() const = 0;
  virtual void ViewPicture(int32_t index) = 0;
};

class BatchGui final : public CommandHandler {
 public:
  // explorer (may be null) offers the pictures selected there as the first inputs; stage
  // (may be null) is the main window the command changes for its duration.
  BatchGui(QWidget* mainWindow, Options& options, PictureList& list,
           const ExplorerPane* explorer = nullptr, BatchStage* stage = nullptr);
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;
  BatchGui(const BatchGui&) = delete;
  BatchGui& operator=(const BatchGui&) = delete;

  // The command; nothing when the current level holds no picture.
  void Run();

 private:
  QPointer<QWidget> owner_;
  Options& options_;
  PictureList& list_;
  const ExplorerPane* explorer_;
  BatchStage* stage_;
};

}  // namespace glanc
