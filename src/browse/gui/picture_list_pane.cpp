/*
 * Shows the current level's pictures in a list view whose model holds just a row count and the
 * current row; names are read from the live picture list when the view asks. Sync pushes the
 * shared pane model into the view, and SelectionMoved writes the user's selection back, with
 * syncing_ keeping the two from feeding each other. Keys and right clicks are caught by an event
 * filter before the view handles them.
 */
#include "browse/gui/picture_list_pane.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/folder_loader.h"
#include "app/key_handler.h"
#include "app/key_names.h"
#include "app/navigation.h"
#include "app/navigation_models.h"
#include "browse/picture_list.h"
#include "ui/key_translation.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

constexpr int kColumnWidth = 100;  // a column of the multi-column form
constexpr int kSingleColumnMargin = 20;

PictureListPaneModel& PaneModel() {
  return TheNavigationModels().pane;
}

}  // namespace

// A flat list: a valid parent is a row, and rows have no children.
int PictureRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant PictureRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  int row = index.row();
  if (role == Qt::DisplayRole) {
    // The list belongs to the folder loader while it scans.
    if (FolderLoaderRunning()) return {};
    const ListLevel& level = *ThePictureList().currentLevel;
    // rows_ dates from the last Reset and the level may have fewer pictures by now, so the row is
    // checked against the live list too.
    if (row >= level.PictureCount()) return {};
    const auto& entry = level.pictures[static_cast<size_t>(row)];
    return QString::fromUtf8(entry->name.data(), static_cast<qsizetype>(entry->name.size()));
  }
  if (role == Qt::ForegroundRole && row == current_) return QColor(0, 255, 0);
  return {};
}

// A reset makes the view drop its selection and current index, which is why Sync sets the
// selection after it.
void PictureRows::Reset(int rows, int current) {
  beginResetModel();
  rows_ = rows < 0 ? 0 : rows;
  current_ = current;
  endResetModel();
}

// Repaints just the two rows involved: moving from 4 to 7 signals 4 and 7, and a value of -1 is
// skipped.
void PictureRows::SetCurrent(int current) {
  if (current == current_) return;
  int old = current_;
  current_ = current;
  for (int row : {old, current})
    if (row >= 0 && row < rows_) emit dataChanged(index(row), index(row), {Qt::ForegroundRole});
}

PictureListPane::PictureListPane(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = new QListView(this);
  rows_ = new PictureRows(list_);
  list_->setModel(rows_);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  // Both are filtered because keys arrive at the list itself, but mouse presses at its viewport.
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  layout->addWidget(list_);
  connect(list_, &QListView::activated, this, [](const QModelIndex& index) {
    if (index.isValid()) PaneActivate(index.row());
  });
  // Connected after setModel, which gives the view a new selection model.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { SelectionMoved(); });
}

void PictureListPane::SelectionMoved() {
  if (syncing_) return;
  QModelIndex current = list_->currentIndex();
  PaneModel().selected = current.isValid() ? current.row() : -1;
}

void PictureListPane::ApplyForm() {
  if (singleColumn_) {
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(false);
    // An empty size turns the grid off; resizeEvent then sets the one that fits the pane's width.
    list_->setGridSize(QSize());
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  } else {
    list_->setFlow(QListView::TopToBottom);
    // Wrapping fills a column downwards and then starts the next one to its right, hence the
    // horizontal scrolling.
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    int rowHeight = list_->fontMetrics().height() + 2;
    list_->setGridSize(QSize(kColumnWidth, rowHeight));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  formApplied_ = true;
}

void PictureListPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // One column as wide as the pane less room for its scroll bar.
  if (singleColumn_) {
    int rowHeight = list_->fontMetrics().height() + 2;
    // A pane 200 wide gives a column of 180; at 20 or less the width is held at 1, so the grid
    // size stays valid.
    list_->setGridSize(QSize(std::max(1, width() - kSingleColumnMargin), rowHeight));
  }
}

void PictureListPane::Sync() {
  PictureListPaneModel& pane = PaneModel();
  syncing_ = true;
  if (!formApplied_ || pane.singleColumn != singleColumn_) {
    singleColumn_ = pane.singleColumn;
    ApplyForm();
    // A change of form alone brings no resize from Qt, so one is made up to set the single
    // column's width.
    QResizeEvent resize(size(), size());
    resizeEvent(&resize);
  }
  // With no rows during a scan, the view has nothing to ask the loader's list for.
  int rows = FolderLoaderRunning() ? 0 : pane.rows;
  if (rows != rows_->rowCount())
    rows_->Reset(rows, pane.current);
  else
    rows_->SetCurrent(pane.current);
  if (pane.selected >= 0 && pane.selected < rows) {
    QModelIndex index = rows_->index(pane.selected);
    // This fires currentChanged, which SelectionMoved ignores while syncing_ is set.
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (pane.scrollToSelected) list_->scrollTo(index);
  } else {
    list_->selectionModel()->clearSelection();
  }
  // Cleared even when no row could be selected, so an old request does not scroll the list later.
  pane.scrollToSelected = false;
  syncing_ = false;
}

bool PictureListPane::event(QEvent* e) {
  if (e->type() == UiMessage::Type()) {
    auto* m = static_cast<UiMessage*>(e);
    if (m->message == kMsgCommand && m->id == kPaneOrientationCommand) PaneToggleOrientation();
    // Every UiMessage ends here, whether or not it was the orientation command.
    return true;
  }
  return QWidget::event(e);
}

bool PictureListPane::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::RightButton) {
      // The press came in viewport coordinates, but the signal belongs to the pane, so the point
      // is mapped through global ones. Returning true keeps the press from the view, and the
      // selection stays as it was.
      Q_EMIT customContextMenuRequested(mapFromGlobal(m->globalPosition().toPoint()));
      return true;
    }
    return false;
  }
  if (watched != list_) return false;
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // Brings the model's selected row up to date before HandleKey acts on the key.
  SelectionMoved();
  KeyEvent key = TranslateKeyEvent(*k, e->type() == QEvent::KeyPress);
  switch (HandleKey(KeySource::kPictureListPane, key)) {
    case KeyResult::kToList:
      // Enter has opened the picture already; the list view would only activate it again.
      return key.key == kVkEnter;
    case KeyResult::kConsumed:
      return true;
    case KeyResult::kDefault:
      // False lets the view handle the key itself, as it does for kToList keys other than Enter.
      return false;
  }
  return false;
}

}  // namespace glanc
