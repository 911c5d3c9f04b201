/*
 * Shows the favorites in a table and edits them in place with one line edit that is laid over the
 * current cell. The dialog holds only display state: texts, checks, moves and deletions go through
 * the FavoritesEditor it is given, and the table is refilled from there. BeginEdit and EndEdit
 * bracket each edit, and edited_ is set just while a cell is open. EditFavorites runs the dialog
 * and commits the copy after OK; FavoritesGui connects this to the two favorites commands.
 */
#include "app/gui/favorites_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/port.h"
#include "browse/picture_list.h"

namespace glanc {
namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int ColumnNumber(FavoriteColumn column) {
  return static_cast<int>(column);
}

}  // namespace

// Keeps references to the editor and the port, so both must outlive the dialog.
FavoritesDialog::FavoritesDialog(QWidget* parent, FavoritesEditor& editor, Port& port)
    : QDialog(parent), editor_(editor), port_(port) {
  setWindowTitle("Organize favorites");
  table_ = new QTableWidget(this);
  table_->setColumnCount(3);
  table_->setHorizontalHeaderLabels({"", "Name", "Directory"});
  // Column 0 stays unused so that the values of FavoriteColumn, 1 and 2, are the table's column
  // numbers.
  table_->setColumnHidden(0, true);
  table_->setColumnWidth(1, 150);
  table_->setColumnWidth(2, 225);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own cell editors are off, because field_ does the editing and checks the text.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setMinimumSize(400, 220);

  // A child of the viewport, so that the rectangles from visualRect fit it without conversion.
  field_ = new QLineEdit(table_->viewport());
  field_->setObjectName("favoriteCellEdit");
  field_->hide();
  field_->installEventFilter(this);
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == ColumnNumber(FavoriteColumn::kName) ||
        column == ColumnNumber(FavoriteColumn::kDirectory))
      BeginEdit({row, static_cast<FavoriteColumn>(column)});
  });
  // The field stays over its cell when the list scrolls or a column is resized.
  auto place = [this] {
    if (!edited_) return;
    QModelIndex index = table_->model()->index(edited_->row, ColumnNumber(edited_->column));
    field_->setGeometry(table_->visualRect(index));
  };
  connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, place);
  connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, place);
  connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);

  delete_ = new QPushButton("Delete", this);
  // Otherwise Enter would press Delete whenever that button has the focus.
  delete_->setAutoDefault(false);
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Enter in the edit field only ends the edit (the filter below takes it); anywhere else it
  // is OK.
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &FavoritesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FavoritesDialog::reject);

  auto* row = new QHBoxLayout;
  row->addWidget(delete_);
  row->addStretch(1);
  row->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addLayout(row);
  Fill();
}

void FavoritesDialog::Fill() {
  table_->setRowCount(editor_.RowCount());
  for (int r = 0; r < editor_.RowCount(); r++) FillRow(r);
}

void FavoritesDialog::FillRow(int row) {
  for (FavoriteColumn column : {FavoriteColumn::kName, FavoriteColumn::kDirectory}) {
    auto* item = new QTableWidgetItem(Q(editor_.CellText({row, column})));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The table owns the item and deletes the one it replaces, so a row may be filled again after
    // each edit.
    table_->setItem(row, ColumnNumber(column), item);
  }
}

void FavoritesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once; the new row's name is opened only the first time.
  if (addedOpened_) return;
  addedOpened_ = true;
  // "Add to favorites": the new row is shown, selected, and its name is asked for.
  if (auto row = editor_.AddedRow()) {
    table_->scrollToItem(table_->item(*row, ColumnNumber(FavoriteColumn::kName)));
    BeginEdit({*row, FavoriteColumn::kName});
  }
}

bool FavoritesDialog::editing() const {
  return edited_.has_value();
}

void FavoritesDialog::BeginEdit(FavoriteCell cell) {
  // Stores the cell that is still open. If its text is refused, the new cell is not opened.
  if (!EndEdit()) return;
  if (cell.row < 0 || cell.row >= editor_.RowCount()) return;
  edited_ = cell;
  table_->selectRow(cell.row);
  QModelIndex index = table_->model()->index(cell.row, ColumnNumber(cell.column));
  table_->setCurrentIndex(index);
  table_->scrollTo(index);
  // Placed after scrolling, since the scrolling changes where the cell lies.
  field_->setGeometry(table_->visualRect(index));
  field_->setText(Q(editor_.CellText(cell)));
  field_->selectAll();
  field_->show();
  field_->setFocus();
}

bool FavoritesDialog::EndEdit() {
  // Hiding the field or showing the message takes the focus away, which can lead back here;
  // ending_ stops that second round. With no open cell there is nothing to refuse, so the answer
  // is true.
  if (!edited_ || ending_) return true;
  ending_ = true;
  FavoriteCell cell = *edited_;
  edited_.reset();
  field_->hide();
  std::string text = field_->text().toStdString();
  std::string_view problem = editor_.StoreCell(cell, text);
  if (!problem.empty())
    ShowMessage(port_, problem, "Error", MessageButtons::Ok, MessageIcon::Error);
  // Reads the row back from the editor, so a refused text gives way to the old one.
  FillRow(cell.row);
  table_->setFocus();
  ending_ = false;
  return problem.empty();
}

void FavoritesDialog::MoveEdit(FavoriteMove move) {
  if (!edited_) return;
  std::optional<FavoriteCell> to = editor_.Move(*edited_, move);
  // Past either end of the list the current cell simply stays open.
  if (!to) return;
  BeginEdit(*to);
}

void FavoritesDialog::DeleteSelected() {
  // A cell being edited is ended first, so that its text cannot land on the row that moves
  // into its place.
  EndEdit();
  QList<QTableWidgetItem*> selected = table_->selectedItems();
  // Stays -1 when nothing is selected, and the editor then refuses the deletion.
  int row = -1;
  for (QTableWidgetItem* item : selected)
    if (row < 0 || item->row() < row) row = item->row();
  if (!editor_.DeleteRow(row)) return;
  // Removed only after the editor has dropped its row, so both keep the same numbering.
  table_->removeRow(row);
}

void FavoritesDialog::accept() {
  // A refused text keeps the dialog open, so OK cannot pass over the error.
  if (!EndEdit()) return;
  QDialog::accept();
}

void FavoritesDialog::reject() {
  // Escape while a cell is edited drops that edit only.
  if (edited_) {
    edited_.reset();
    field_->hide();
    table_->setFocus();
    return;
  }
  QDialog::reject();
}

// Watches the edit field. A handled key returns true and goes no further, so Enter does not reach
// the OK button and Tab does not move the focus to another control.
bool FavoritesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::FocusOut && edited_ && !ending_) {
      // Leaving by a click elsewhere ends the edit once the click is delivered; a click on
      // another cell then opens that one.
      QTimer::singleShot(0, this, [this] { EndEdit(); });
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          EndEdit();
          return true;
        case Qt::Key_Tab:
          MoveEdit((key->modifiers() & Qt::ShiftModifier) ? FavoriteMove::kPrevious
                                                          : FavoriteMove::kNext);
          return true;
        // Qt usually reports Shift+Tab as this key of its own; the modifier test above covers the
        // other form.
        case Qt::Key_Backtab:
          MoveEdit(FavoriteMove::kPrevious);
          return true;
        case Qt::Key_Up:
          MoveEdit(FavoriteMove::kUp);
          return true;
        case Qt::Key_Down:
          MoveEdit(FavoriteMove::kDown);
          return true;
        default:
          break;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool EditFavorites(QWidget* owner, Options& options, std::optional<std::string_view> folder,
                   Port& port) {
  // A full list stops only the adding; organizing it is still possible, as that is how room is
  // made.
  if (folder) {
    std::string_view full = AddFavoriteProblem(options);
    if (!full.empty()) {
      ShowMessage(port, full, "Error", MessageButtons::Ok, MessageIcon::Error);
      return false;
    }
  }
  FavoritesEditor editor(options.favorites, folder);
  FavoritesDialog dialog(owner, editor, port);
  // Leaving without OK drops the editor with its copy, and the options stay as they were.
  if (dialog.exec() != QDialog::Accepted) return false;
  editor.Commit(options);
  return true;
}

FavoritesGui::FavoritesGui(QWidget* mainWindow, Options& options, const PictureList& list,
                           Port& port)
    : owner_(mainWindow), options_(options), list_(list), port_(port) {}

bool FavoritesGui::HandleCommand(CommandOwner, CommandId command, uint32_t) {
  // Only a view of the list's own string, which is enough because the editor copies it before the
  // dialog opens.
  std::optional<std::string_view> folder;
  if (command == kCmdAddFavorite) {
    // With nothing browsed there is no folder to add: the dialog only organizes.
    if (!list_.folderPath.empty()) folder = list_.folderPath;
  } else if (command != kCmdOrganizeFavorites) {
    return false;
  }
  EditFavorites(owner_, options_, folder, port_);
  // Handled even if the user cancels; the outcome of the dialog is not reported.
  return true;
}

}  // namespace glanc
