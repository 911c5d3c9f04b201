// The GUI's side of the duplicate search: command "Search duplicate files" runs dialog 211
// and hands a finished scan to a new dialog 212; the rows of 212 open files in the viewer
// and show folders in the desktop's file manager.
#pragma once

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

#include "settings/command_owners.h"
#include "tools/gui/duplicate_results_dialog.h"

namespace glanc {

struct Options;
struct PictureList;

// Opens with the viewer's navigation; shows folders with xdg-open.
class DesktopDuplicateActions final : public DuplicateActions {
 public:
  void OpenFile(const std::string& path) override;
  void ShowFolder(const std::string& folder) override;
};

// Made once on the main thread when the main window exists; it owns "Search duplicate
// files".
class DuplicateGui final : public CommandHandler {
 public:
  DuplicateGui(QWidget* mainWindow, Options& options, const PictureList& list);
  ~DuplicateGui() override;
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;
  DuplicateGui(const DuplicateGui&) = delete;
  DuplicateGui& operator=(const DuplicateGui&) = delete;

  // The command: dialog 211, then 212 when a scan finished.
  void Search();

 private:
  QPointer<QWidget> owner_;
  Options& options_;
  const PictureList& list_;
  DesktopDuplicateActions actions_;
  std::vector<QPointer<DuplicateResultsDialog>> shown_;
};

}  // namespace glanc
