// The GUI's side of the archive workspace: the workspace as the picture list's archive
// levels, the password dialog, the extraction windows and the "Extract archive file"
// command, which asks for the destination with the folder chooser.
#pragma once

#include <QPointer>
#include <QWidget>

#include "settings/command_owners.h"
#include "archive/archive_level.h"
#include "archive/gui/extraction_window.h"
#include "archive/gui/password_dialog.h"

namespace glanc {

struct PictureList;

// Made once on the main thread when the main window exists; while it lives the workspace
// and the list reach the archive GUI through it. It owns "Extract archive file".
class ArchiveGui final : public CommandHandler {
 public:
  ArchiveGui(QWidget* mainWindow, PictureList& list);
  ~ArchiveGui() override;
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;
  ArchiveGui(const ArchiveGui&) = delete;
  ArchiveGui& operator=(const ArchiveGui&) = delete;

 private:
  QPointer<QWidget> owner_;
  PictureList& list_;
  WorkspaceLevels levels_;
  MemberPasswordAsker passwords_;
  ExtractionWindows extractions_;
};

}  // namespace glanc
