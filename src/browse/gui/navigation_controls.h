// The combo boxes of the toolbars drawn from the navigation models: the address bar (the
// current folder, its list the recent folders), the folder combo (the folder level's rows
// with folder and archive icons) and the archive combo of the secondary toolbar. What the
// user picks in them is put back into the models before the navigation's command runs.
#pragma once

#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

#include "app/navigation_models.h"

class QWidget;

namespace glanc {

class ComboField;

class NavigationControls {
 public:
  // The address bar and folder combo go into toolbar, the archive combo into secondary; the
  // bars place them (Toolbar::AddWindow).
  NavigationControls(QWidget* toolbar, QWidget* secondary);

  ComboField* address() const { return address_; }
  ComboField* folders() const { return folders_; }
  ComboField* archives() const { return archives_; }
  // The combo of a command (30002, 30004 or 30063) as the bar embeds it; null for others.
  QWidget* ComboWindow(int command) const;

  // Draws what the models say now. The address bar is rewritten only when its text, its
  // list or a focus request changed, so a path being typed is not lost to a redraw.
  void Sync();

  // A combo sent WM_COMMAND with code (kNotifyRowChosen for a chosen row): the row goes to
  // the models. Enter in a combo (1126): the address bar's typed text goes to the models.
  void TakeChoice(int comboId, int code);
  void TakeEnter(int comboId);

  // Row icons (the program's own pictures): a folder and an archive.
  static const QPixmap& FolderIcon();
  static const QPixmap& ArchiveIcon();

 private:
  static void AddressRow(void* data, int row, std::string* text, const QPixmap** icon);
  static void FolderRow(void* data, int row, std::string* text, const QPixmap** icon);
  static void ArchiveRow(void* data, int row, std::string* text, const QPixmap** icon);
  static void LevelRow(int level, int row, std::string* text, const QPixmap** icon);
  void SyncCombo(ComboField* combo, const ComboBoxModel& model);

  ComboField* address_;
  ComboField* folders_;
  ComboField* archives_;
  // The address bar's rows as last drawn: its list keeps these while it is open.
  std::vector<std::string> addressItems_;
  std::string addressText_;
  int32_t focusRequests_ = 0;
  bool addressDrawn_ = false;
  ComboBoxModel drawnFolders_;
  ComboBoxModel drawnArchives_;
};

}  // namespace glanc
