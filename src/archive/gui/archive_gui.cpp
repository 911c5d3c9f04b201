#include "archive/gui/archive_gui.h"

#include <QCoreApplication>

#include "archive/extract_archive.h"
#include "archive/password_prompt.h"
#include "archive/workspace.h"
#include "browse/picture_list.h"
#include "ui/choose_folder.h"

namespace glanc {

ArchiveGui::ArchiveGui(QWidget* mainWindow, PictureList& list)
    : owner_(mainWindow),
      list_(list),
      levels_(TheWorkspace()),
      passwords_(mainWindow),
      extractions_(mainWindow) {
  ArchiveWorkspace& ws = TheWorkspace();
  list.archives = &levels_;
  ws.passwordDialog = &passwords_;
  ws.extractionView = &extractions_;
  // Runs still going when the loop ends are stopped while the application can still take
  // what they post; no question is put to it from then on.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, mainWindow, [] {
    JoinExtractions(TheWorkspace());
    CallOffPasswordPrompts();
  });
}

bool ArchiveGui::HandleCommand(CommandOwner, CommandId, uint32_t) {
  if (!list_.browsingArchive) return false;
  std::optional<std::string> folder = ChooseFolder(owner_, list_.folderPath);
  if (!folder || folder->empty()) return false;
  ExtractArchive(TheWorkspace(), *folder);  // the run reports through its window
  return true;
}

ArchiveGui::~ArchiveGui() {
  // The list and the workspace outlive the window: they are let go of the dialogs here.
  ArchiveWorkspace& ws = TheWorkspace();
  JoinExtractions(ws);
  ws.passwordDialog = nullptr;
  ws.extractionView = nullptr;
  list_.archives = nullptr;
}

}  // namespace glanc
