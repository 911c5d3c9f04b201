/*
 * Edits a list of folders and runs the candidate scan on a worker while the window stays
 * responsive. folders_ is the master copy, and each change to it ends in ShowFolders, which
 * rebuilds the list widget so that row numbers and vector indexes agree. Proceed saves the check
 * boxes, disables the controls and gives the worker its own copy of the scan settings. The worker
 * fills candidates_ and an atomic counter that a timer polls, then queues one call to ScanEnded.
 * That call joins the worker before the main thread touches candidates_ again.
 */
#include "tools/gui/duplicate_search_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/help.h"
#include "base/port.h"
#include "settings/filter_text.h"
#include "settings/options.h"
#include "tools/duplicate_folders.h"
#include "tools/duplicate_scan.h"
#include "ui/choose_folder.h"
#include "ui/help_viewer.h"

namespace glanc {
namespace {

// The title counts the files found this often while a scan runs.
constexpr int kCountEveryMs = 100;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press the
// focused one; switched off here, Enter goes to Proceed. The id becomes the object name by which
// SetEditing finds its exceptions.
QPushButton* MakeButton(QWidget* parent, const char* id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(id);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

DuplicateSearchDialog::DuplicateSearchDialog(QWidget* owner, const std::string& browsedFolder,
                                             Options& options, CollectFn collect)
    : QDialog(owner), options_(options), collect_(collect), base_(browsedFolder) {
  setObjectName("211");
  title_ = "Search for duplicate files";
  setWindowTitle(title_);
  setModal(true);

  list_ = new QListWidget(this);
  list_->setObjectName("1105");
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("1101");
  QPushButton* add = MakeButton(this, "1106", "Add");
  QPushButton* browse = MakeButton(this, "1102", "Browse");
  QPushButton* proceed = MakeButton(this, "1104", "Proceed");
  proceed->setDefault(true);
  QPushButton* cancel = MakeButton(this, "2", "Cancel");
  QPushButton* help = MakeButton(this, "13", "Help");
  ConnectHelp(this, help, kHelpDuplicates);
  QPushButton* removeSelected = MakeButton(this, "1107", "Remove selection");
  QPushButton* removeAll = MakeButton(this, "1100", "Remove all");
  subfolders_ = new QCheckBox("Include sub-directories", this);
  subfolders_->setObjectName("1126");
  picturesOnly_ = new QCheckBox("Picture files only", this);
  picturesOnly_->setObjectName("1127");
  subfolders_->setChecked(options.generalFlags & kOptDuplicateSubfolders);
  picturesOnly_->setChecked(options.generalFlags & kOptDuplicatePicturesOnly);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Search directories", this));
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(list_, 1);
  auto* listButtons = new QVBoxLayout;
  listButtons->addWidget(removeSelected);
  listButtons->addWidget(removeAll);
  listButtons->addStretch();
  listRow->addLayout(listButtons);
  layout->addLayout(listRow);
  layout->addWidget(new QLabel("New directory", this));
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(edit_, 1);
  editRow->addWidget(add);
  editRow->addWidget(browse);
  layout->addLayout(editRow);
  layout->addWidget(subfolders_);
  layout->addWidget(picturesOnly_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(proceed);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(460, 340);

  counter_ = new QTimer(this);
  counter_->setInterval(kCountEveryMs);
  connect(counter_, &QTimer::timeout, this, &DuplicateSearchDialog::ShowCount);
  connect(add, &QPushButton::clicked, this, [this] { AddFolder(edit_->text()); });
  connect(browse, &QPushButton::clicked, this, &DuplicateSearchDialog::Browse);
  connect(proceed, &QPushButton::clicked, this, &DuplicateSearchDialog::Proceed);
  connect(cancel, &QPushButton::clicked, this, &DuplicateSearchDialog::reject);
  connect(removeSelected, &QPushButton::clicked, this, &DuplicateSearchDialog::RemoveSelected);
  connect(removeAll, &QPushButton::clicked, this, &DuplicateSearchDialog::RemoveAll);
  // The first press of a plain double click has already selected the item, so removing the
  // selection removes it.
  connect(list_, &QListWidget::itemDoubleClicked, this, &DuplicateSearchDialog::RemoveSelected);

  if (!browsedFolder.empty()) AddSearchFolder(folders_, browsedFolder, base_);
  ShowFolders();
}

DuplicateSearchDialog::~DuplicateSearchDialog() = default;  // the worker stops and joins

// Only an empty name is reported. After any other result the list is simply rebuilt from folders_,
// whether or not it grew.
void DuplicateSearchDialog::AddFolder(const QString& text) {
  if (AddSearchFolder(folders_, text.toStdString(), base_) == AddFolderResult::kEmpty) {
    ShowMessage(ThePort(), "Please enter directory name!", "Error", MessageButtons::Ok,
                MessageIcon::Error);
    edit_->setFocus();
    return;
  }
  ShowFolders();
}

// The chooser opens at the typed folder, or at base_ when the field is empty. A cancelled choice
// changes nothing; a chosen folder takes the same way in as a typed one.
void DuplicateSearchDialog::Browse() {
  std::string start = edit_->text().isEmpty() ? base_ : edit_->text().toStdString();
  std::optional<std::string> folder = ChooseFolder(this, start);
  if (!folder || folder->empty()) return;
  edit_->setText(Q(*folder));
  AddFolder(edit_->text());
}

void DuplicateSearchDialog::RemoveSelected() {
  // Runs from the last row up because erasing shifts the later indexes. With rows 1 and 3
  // selected, 3 goes first and index 1 still fits. The widget itself is not touched until
  // ShowFolders.
  for (int row = list_->count(); row-- > 0;)
    if (list_->item(row)->isSelected()) folders_.erase(folders_.begin() + row);
  ShowFolders();
}

void DuplicateSearchDialog::RemoveAll() {
  folders_.clear();
  ShowFolders();
}

void DuplicateSearchDialog::ShowFolders() {
  list_->clear();
  for (const std::string& folder : folders_) list_->addItem(Q(folder));
}

void DuplicateSearchDialog::SetEditing(bool editing) {
  for (QWidget* control : findChildren<QWidget*>())
    if (qobject_cast<QPushButton*>(control) || qobject_cast<QLineEdit*>(control) ||
        qobject_cast<QListWidget*>(control) || qobject_cast<QCheckBox*>(control))
      control->setEnabled(editing && control->objectName() != "13");
  // The loop disables Cancel along with the rest when a scan starts, yet Cancel is the button that
  // stops the scan.
  findChild<QPushButton*>("2")->setEnabled(true);
}

void DuplicateSearchDialog::Proceed() {
  // A second scan would write to candidates_ while the first still fills it.
  if (scanning()) return;
  if (folders_.empty()) {
    ShowMessage(ThePort(), "Empty input list", "Error", MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  auto keep = [&](uint32_t bit, bool on) {
    options_.generalFlags = on ? options_.generalFlags | bit : options_.generalFlags & ~bit;
  };
  keep(kOptDuplicateSubfolders, subfolders_->isChecked());
  keep(kOptDuplicatePicturesOnly, picturesOnly_->isChecked());
  SetEditing(false);
  candidates_.clear();
  DuplicateScan scan;
  scan.subfolders = subfolders_->isChecked();
  // The call works on folders_ itself, so the widget is rebuilt when it returns true, and the scan
  // takes its copy only afterwards.
  if (scan.subfolders && DropNestedFolders(folders_)) ShowFolders();
  scan.folders = folders_;
  // The picture filter is read here, on the main thread, and the scan keeps its copy.
  if (picturesOnly_->isChecked())
    scan.acceptName = [filter = options_.pictureFilter](std::string_view name) {
      return MatchesFilter(filter, name);
    };
  // Reset before the worker starts, or the title could show the count of an earlier scan.
  filesSeen_ = 0;
  counter_->start();
  // A call queued to the dialog is dropped when the dialog has gone meanwhile.
  auto job = [this, scan = std::move(scan)](std::stop_token stop, uint32_t) {
    bool finished = collect_(scan, stop, candidates_, &filesSeen_);
    QMetaObject::invokeMethod(
        this, [this, finished] { ScanEnded(finished); }, Qt::QueuedConnection);
  };
  // Start gets job as an lvalue, so it can still be called here. The empty stop token never asks
  // for a stop, so this run cannot be cancelled and blocks the window; ScanEnded still arrives
  // through the event queue, after Proceed has returned.
  if (!scan_.Start(job)) job({}, 0);  // no thread to be had: the scan runs here
}

// Below 16 files the title stays as it was: 15 changes nothing, 16 gives "Found 16 files".
void DuplicateSearchDialog::ShowCount() {
  uint64_t seen = filesSeen_.load();
  if (seen >= 16) setWindowTitle(QString("Found %1 files").arg(seen));
}

void DuplicateSearchDialog::ScanEnded(bool finished) {
  // The call was queued from inside the job, so the thread may still be on its way out. After the
  // join candidates_ belongs to the main thread.
  scan_.Join();
  counter_->stop();
  if (finished) {
    accept();
    return;
  }
  // A stopped scan leaves a partial list, which must not be taken for a result.
  candidates_.clear();
  setWindowTitle(title_);
  SetEditing(true);
}

void DuplicateSearchDialog::reject() {
  if (scanning()) {
    scan_.Stop();  // the dialog stays; the scan's end enables it again
    return;
  }
  QDialog::reject();
}

}  // namespace glanc
