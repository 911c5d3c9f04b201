// The GUI's side of batch conversion: command "Batch convert" runs dialog 201 (inputs,
// type, naming, folder), 202 (the chain) and, once the output folder exists, 203, which runs
// the conversion.
#pragma once

#include <QPointer>
#include <QWidget>

#include "settings/command_owners.h"

namespace glanc {

class ExplorerPane;
struct Options;
struct PictureList;

class BatchGui final : public CommandHandler {
 public:
  // explorer (may be null) offers the pictures selected there as the first inputs.
  BatchGui(QWidget* mainWindow, Options& options, PictureList& list,
           const ExplorerPane* explorer = nullptr);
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
};

}  // namespace glanc
