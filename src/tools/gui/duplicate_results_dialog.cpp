/*
 * Compares candidate files on a worker and lists the duplicates, from which the user can open,
 * locate or delete files. The worker never touches the table: found groups are queued to the
 * dialog's thread, gathered in pending_ and moved into the model by ShowRows, on a timer and once
 * more at the end. Ended is queued after the last group and settles whether the dialog stays open
 * with its rows or closes. Rows can be deleted only after the comparison.
 */
#include "tools/gui/duplicate_results_dialog.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "base/port.h"
#include "base/size_text.h"
#include "tools/duplicate_delete.h"

namespace glanc {
namespace {

// The title follows the count of files dealt with this often; rows found join the list
// every kRowsEveryTicks ticks (once a second) while the comparison goes on.
constexpr int kTickMs = 100;
constexpr int kRowsEveryTicks = 10;

// Row backgrounds by group number modulo 4, so that neighbouring groups differ.
const QColor kGroupColours[4] = {QColor(0xFA, 0xFA, 0x5C), QColor(0xFF, 0xFF, 0xFF),
                                 QColor(0xCC, 0xEC, 0xFF), QColor(0xCC, 0xCC, 0xCC)};

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// The listed files: directory, file name and size, coloured by group.
class DuplicateRows : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  std::vector<DuplicateFile> files;

  // Moves the files out of more and leaves it empty, ready to gather again. With 5 files listed
  // and 3 new ones the view is told of rows 5 to 7. The early return matters because an empty
  // batch would announce a range that ends before it starts.
  void Append(std::vector<DuplicateFile>& more) {
    if (more.empty()) return;
    const int first = static_cast<int>(files.size());
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    std::move(more.begin(), more.end(), std::back_inserter(files));
    endInsertRows();
    more.clear();
  }
  // Later rows move up by one, so row numbers above the removed one are out of date afterwards.
  void Remove(int row) {
    beginRemoveRows({}, row, row);
    files.erase(files.begin() + row);
    endRemoveRows();
  }

  // The list is flat: only the invisible root has rows, and a valid parent, which would be a cell,
  // has none.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(files.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
      static const char* const kNames[3] = {"Directory", "File name", "File size"};
      return QString(kNames[section]);
    }
    if (role == Qt::TextAlignmentRole && section == 2)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const DuplicateFile& f = files[static_cast<size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        if (index.column() == 0) return Q(f.Folder());
        if (index.column() == 1) return Q(f.Name());
        return Q(FormatSize(f.size));
      case Qt::BackgroundRole:
        return kGroupColours[f.group % 4];
      // The text colour is fixed along with the backgrounds, so a dark desktop palette cannot put
      // light text on these light rows.
      case Qt::ForegroundRole:
        return QColor(Qt::black);
      case Qt::TextAlignmentRole:
        if (index.column() == 2) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
      default:
        return {};
    }
  }
};

DuplicateResultsDialog::DuplicateResultsDialog(QWidget* owner,
                                               std::vector<DuplicateFile> candidates,
                                               DuplicateActions& actions, FindFn findGroups)
    : QDialog(owner), actions_(actions), input_(std::move(candidates)) {
  setObjectName("212");
  // The dialog frees itself when closed, so whoever keeps a pointer to it must be able to notice
  // that it has gone.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle("Comparing files 0");

  model_ = new DuplicateRows(this);
  table_ = new QTableView(this);
  table_->setObjectName("1105");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setShowGrid(false);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The directory takes what the name and size columns leave of the width.
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->resizeSection(1, 150);
  header->resizeSection(2, 80);
  deleteButton_ = new QPushButton("Delete selected files", this);
  deleteButton_->setObjectName("1107");
  // In a QDialog the Enter key can press an auto-default button. With this off for both buttons,
  // Enter in the table neither deletes files nor cancels.
  deleteButton_->setAutoDefault(false);
  closeButton_ = new QPushButton("Cancel", this);
  closeButton_->setObjectName("2");
  closeButton_->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(deleteButton_);
  buttons->addStretch();
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  resize(640, 400);

  connect(deleteButton_, &QPushButton::clicked, this, &DuplicateResultsDialog::DeleteSelected);
  connect(closeButton_, &QPushButton::clicked, this, &DuplicateResultsDialog::reject);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    actions_.OpenFile(model_->files[static_cast<size_t>(index.row())].path);
  });
  connect(table_, &QTableView::customContextMenuRequested, this, &DuplicateResultsDialog::RowMenu);

  ticker_ = new QTimer(this);
  ticker_->setInterval(kTickMs);
  connect(ticker_, &QTimer::timeout, this, [this] {
    if (!comparing()) return;
    setWindowTitle(QString("Comparing files %1").arg(dealt_.load()));
    if (++ticks_ % kRowsEveryTicks == 0) ShowRows();
  });
  ticker_->start();

  DuplicateCompare compare;
  compare.dealt = &dealt_;
  // Called where the comparison runs, normally the worker thread. The queued call carries the
  // groups to the dialog's thread, the only one that may touch pending_ and the model; Qt drops
  // calls still queued for a dialog that has been destroyed.
  compare.found = [this](std::vector<DuplicateFile>&& groups) {
    QMetaObject::invokeMethod(
        this, [this, groups = std::move(groups)]() mutable { Found(std::move(groups)); },
        Qt::QueuedConnection);
  };
  // Good for one run only, since it moves input_ away. Ended is queued after findGroups returns,
  // also when the comparison was stopped, so a cancelled dialog gets its end as well.
  auto job = [this, findGroups, compare = std::move(compare)](std::stop_token stop, uint32_t) {
    std::vector<DuplicateFile> results;  // handed over through found as they come
    findGroups(std::move(input_), compare, stop, results);
    QMetaObject::invokeMethod(
        this, [this] { Ended(); }, Qt::QueuedConnection);
  };
  // The job is passed without a move because the fallback may still need it. Run here, it blocks
  // the constructor until the comparison is over, but its queued calls, Ended among them, wait for
  // the event loop.
  if (!compare_.Start(job)) job({}, 0);  // no thread to be had: the comparison runs here
}

DuplicateResultsDialog::~DuplicateResultsDialog() = default;  // the worker stops and joins

const std::vector<DuplicateFile>& DuplicateResultsDialog::rows() const {
  return model_->files;
}

// Only gathers: adding to the model at each call would make the table update for every small
// batch.
void DuplicateResultsDialog::Found(std::vector<DuplicateFile> groups) {
  std::move(groups.begin(), groups.end(), std::back_inserter(pending_));
}

void DuplicateResultsDialog::ShowRows() {
  model_->Append(pending_);
}

// The job has nothing left to do once it has queued this call, so the join is short.
void DuplicateResultsDialog::Ended() {
  compare_.Join();
  ticker_->stop();
  // Every group was posted before the end, so all of them have arrived by now.
  ShowRows();
  // An empty list closes the dialog, with a message only if the user did not cancel. A cancelled
  // comparison that had already found groups keeps the dialog open with them.
  if (model_->files.empty()) {
    if (!cancelled_)
      ShowMessage(ThePort(), "No duplicate found", "Result", MessageButtons::Ok,
                  MessageIcon::Information);
    close();
    return;
  }
  setWindowTitle(QString("%1 duplicate found").arg(model_->files.size()));
  closeButton_->setText("Close");
}

// Escape and the window's own close button come here too, as QDialog routes both to reject. During
// a comparison the first call only asks the worker to stop, and the dialog stays until Ended runs;
// after that a call closes it.
void DuplicateResultsDialog::reject() {
  cancelled_ = true;
  if (comparing()) {
    compare_.Stop();  // the end of the comparison decides what follows
    return;
  }
  QDialog::reject();  // closes, and the dialog goes
}

void DuplicateResultsDialog::RowMenu(const QPoint& at) {
  QModelIndex index = table_->indexAt(at);
  if (!index.isValid()) return;
  // A copy, because the menu runs its own event loop: the timer may append rows meanwhile, and the
  // list's storage may move.
  std::string folder(model_->files[static_cast<size_t>(index.row())].Folder());
  QMenu menu(this);
  QAction* go = menu.addAction("Go to directory");
  // A menu dismissed without a choice returns null, which never equals go.
  if (menu.exec(table_->viewport()->mapToGlobal(at)) == go) actions_.ShowFolder(folder);
}

void DuplicateResultsDialog::DeleteSelected() {
  if (comparing()) return;  // rows can go once the comparison has ended
  QModelIndexList selected = table_->selectionModel()->selectedRows();
  if (selected.empty()) return;
  const qsizetype count = selected.size();
  std::string question =
      "Delete " + std::to_string(count) + " file" + (count > 1 ? "s" : "") + " ?";
  if (ShowMessage(ThePort(), question, "Confirm", MessageButtons::OkCancel,
                  MessageIcon::Question) != MessageAnswer::Ok)
    return;
  std::vector<int> rows;
  for (const QModelIndex& index : selected) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  std::string stayed;
  // From the bottom up, so that a removal leaves the row numbers still to come valid. With rows 2
  // and 5 chosen, 5 goes first and 2 still names the same file; the other way round the second
  // file would have moved to row 4. Failures are put at the front of the text for the same reason,
  // which brings them back into list order.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const DuplicateFile& file = model_->files[static_cast<size_t>(*row)];
    // An empty reason means the file was deleted. Otherwise its row stays, and file is still valid
    // for the message because nothing was removed in that pass.
    std::string reason = DeleteDuplicateFile(file);
    if (reason.empty())
      model_->Remove(*row);
    else
      stayed.insert(0, file.path + ": " + reason + "\n");
  }
  if (!stayed.empty())
    ShowMessage(ThePort(), "These files could not be deleted and stay in the list:\n" + stayed,
                "Error", MessageButtons::Ok, MessageIcon::Error);
}

}  // namespace glanc
