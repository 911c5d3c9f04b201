/*
 * Shows the current level of the picture list as plain rows and lets the user enter them.
 * ExplorerRows reads names and icons straight from the shared list and stores only a row count, so
 * Refresh must follow a change of the list. While the folder loader runs the list is not touched.
 * The view turns double clicks and Enter into Activate and offers other keys to the common key
 * handler.
 */
#include "app/gui/explorer_stand_in.h"

#include <QKeyEvent>

#include "app/dispatch.h"
#include "app/folder_loader.h"
#include "app/key_handler.h"
#include "app/key_names.h"
#include "app/navigation.h"
#include "browse/gui/navigation_controls.h"
#include "browse/picture_list.h"
#include "ui/key_translation.h"

namespace glanc {

// A flat list: only the invisible root has rows.
int ExplorerRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant ExplorerRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || FolderLoaderRunning()) return {};
  const PictureList& list = ThePictureList();
  int row = index.row();
  bool upRow = list.hasParent && row == 0;
  const ListEntry* entry = upRow ? nullptr : ExplorerEntry(list, row);
  if (!upRow && !entry) return {};
  if (role == Qt::DisplayRole) {
    if (upRow) return QStringLiteral("..");
    return QString::fromUtf8(entry->name.data(), static_cast<qsizetype>(entry->name.size()));
  }
  if (role == Qt::DecorationRole) {
    // Folders come first in a level, then archives, then the rest. With folderCount 2 and
    // ContainerCount 3, level rows 0 and 1 get the folder icon, row 2 the archive icon, and later
    // ones none.
    int levelRow = LevelRowOfExplorerRow(list, row);
    const ListLevel& level = *list.currentLevel;
    if (upRow || (levelRow >= 0 && levelRow < level.folderCount))
      return NavigationControls::FolderIcon();
    if (levelRow >= 0 && levelRow < level.ContainerCount())
      return NavigationControls::ArchiveIcon();
  }
  return {};
}

void ExplorerRows::Reset() {
  beginResetModel();
  rows_ = FolderLoaderRunning() ? 0 : ExplorerRowCount(ThePictureList());
  endResetModel();
}

ExplorerStandIn::ExplorerStandIn(QWidget* parent) : QListView(parent) {
  rows_ = new ExplorerRows(this);
  setModel(rows_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) Activate(index.row());
  });
}

void ExplorerStandIn::Activate(int row) {
  const PictureList& list = ThePictureList();
  if (FolderLoaderRunning()) return;
  if (list.hasParent && row == 0) {
    // Goes through the dispatcher, so the row acts like the "Go up" command from a menu.
    RunCommand(MakeCommandParam(kCmdGoUp));
    return;
  }
  EnterRow(0, LevelRowOfExplorerRow(list, row), false);
}

void ExplorerStandIn::Refresh(int32_t levelRow) {
  rows_->Reset();
  Select(levelRow);
}

void ExplorerStandIn::Select(int32_t levelRow) {
  if (FolderLoaderRunning()) return;
  const PictureList& list = ThePictureList();
  // A ".." row pushes the level down by one: level row 4 is then view row 5.
  int row = levelRow < 0 ? -1 : levelRow + (list.hasParent ? 1 : 0);
  if (row < 0 || row >= rows_->rowCount()) {
    clearSelection();
    return;
  }
  QModelIndex index = rows_->index(row);
  setCurrentIndex(index);
  scrollTo(index);
}

// The count is taken from the list as it stands, so the list has to be emptied before this call.
void ExplorerStandIn::Clear() {
  rows_->Reset();
}

void ExplorerStandIn::keyPressEvent(QKeyEvent* event) {
  KeyEvent key = TranslateKeyEvent(*event, true);
  // The list moves with the arrows and paging keys; Enter enters the row.
  if (key.key == kVkEnter && currentIndex().isValid()) {
    Activate(currentIndex().row());
    return;
  }
  if (IsViewScrollKey(key.key) || key.key == kVkHome || key.key == kVkEnd) {
    QListView::keyPressEvent(event);
    return;
  }
  // The list view gets another key only if the key handler leaves it to default handling.
  if (HandleKey(KeySource::kMainWindow, key) == KeyResult::kDefault)
    QListView::keyPressEvent(event);
}

}  // namespace glanc
