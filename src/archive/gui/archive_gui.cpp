#include "archive/gui/archive_gui.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "app/command_owners.h"
#include "archive/archive_level.h"
#include "archive/extract_archive.h"
#include "archive/gui/extraction_window.h"
#include "archive/gui/password_dialog.h"
#include "archive/password_prompt.h"
#include "archive/workspace.h"
#include "browse/picture_list.h"
#include "ui/choose_folder.h"

namespace glanc {

void InstallArchiveGui(QWidget* mainWindow) {
  InstallArchiveHooks(ThePictureList());
  SetPasswordDialogOwner(mainWindow);
  TheArchivePromptHooks().ask = AskMemberPassword;
  InstallExtractionWindow(mainWindow);
  QPointer<QWidget> owner = mainWindow;
  TheDispatchHooks().Owner(CommandOwner::kArchiveExtract) = [owner](CommandId, uint32_t) {
    PictureList& list = ThePictureList();
    if (!list.browsingArchive) return false;
    std::optional<std::string> folder = ChooseFolder(owner, list.folderPath);
    if (!folder || folder->empty()) return false;
    ExtractArchive(TheWorkspace(), *folder);  // the run reports through its window
    return true;
  };
  // Runs still going when the loop ends are stopped while the application can still take
  // what they post; no question is put to it from then on.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
    JoinExtractions(TheWorkspace());
    CallOffPasswordPrompts();
  });
}

}  // namespace glanc
