/*
 * Lets the user choose and order the input pictures and set the output type, naming and folder,
 * then gathers it all in choice_. The state of the two lists is kept in available_ and inputs_,
 * which hold indices into names_; Refill redraws the widgets from them, so row k of a list is
 * element k of its vector. The encoders' settings pages are created up front in pageArea_ and
 * share block_, while ShowType swaps the visible one. NextStep runs its checks first and stays in
 * the dialog at the first that fails.
 */
#include "batch/gui/batch_files_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/help.h"
#include "base/port.h"
#include "batch/batch_naming.h"
#include "batch/output_folder.h"
#include "image/codec_table.h"
#include "image/gui/save_dialog.h"
#include "ui/choose_folder.h"
#include "ui/help_viewer.h"

namespace glanc {
namespace {

QString Q(std::string_view s) {
  // The length is passed because a string_view need not end in a NUL.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPushButton* Button(QWidget* parent, const char* id, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(id);
  // Push buttons in a QDialog are auto-default, so Enter would press the focused one; switched
  // off, Enter is left to the button set as default, "Next step".
  button->setAutoDefault(false);
  return button;
}

QListWidget* List(QWidget* parent, const char* id) {
  auto* list = new QListWidget(parent);
  list->setObjectName(id);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

std::vector<int> SelectedRows(const QListWidget* list) {
  std::vector<int> rows;
  // Going from top to bottom makes the rows ascending, which MoveRows and Move rely on.
  for (int i = 0; i < list->count(); i++)
    if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

// Moves the items at rows (ascending) from one list to the end of the other.
void MoveRows(std::vector<int32_t>& from, std::vector<int32_t>& to, const std::vector<int>& rows) {
  // Copies first, while the row numbers still fit. Erasing then goes from the back so that the
  // remaining numbers stay right: rows {1, 3} of {4, 5, 6, 7} append 5 and 7, then erase 3 and 1,
  // leaving {4, 6}. From the front, 7 would have slid to place 2 before its turn.
  for (int row : rows) to.push_back(from[static_cast<size_t>(row)]);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) from.erase(from.begin() + *it);
}

}  // namespace

BatchFilesDialog::BatchFilesDialog(QWidget* parent, Options& options,
                                   const std::vector<std::string>& names,
                                   const std::vector<int32_t>& inputs, std::string inputFolder)
    : QDialog(parent),
      options_(options),
      names_(names),
      inputs_(inputs),
      inputFolder_(std::move(inputFolder)) {
  setWindowTitle("Batch convert");
  setObjectName("201");
  EnsureCodecTables();
  // Names not yet chosen stay on offer, in the order of names: with four names and inputs {2, 0},
  // available_ becomes {1, 3}.
  for (int32_t i = 0; i < static_cast<int32_t>(names.size()); i++)
    if (std::find(inputs_.begin(), inputs_.end(), i) == inputs_.end()) available_.push_back(i);

  availableList_ = List(this, "1105");
  inputList_ = List(this, "1007");
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel("Select files to be added to input", this), 0, 0);
  lists->addWidget(new QLabel("Input files", this), 0, 2);
  lists->addWidget(availableList_, 1, 0);
  lists->addWidget(inputList_, 1, 2);
  auto* middle = new QVBoxLayout;
  QPushButton* addAll = Button(this, "1099", "Add all");
  QPushButton* addSelection = Button(this, "1106", "Add selection");
  QPushButton* removeAll = Button(this, "1100", "Remove all");
  QPushButton* removeSelection = Button(this, "1107", "Remove selection");
  QPushButton* up = Button(this, "1010", "Up");
  QPushButton* down = Button(this, "1011", "Down");
  for (QPushButton* b : {addAll, addSelection, removeAll, removeSelection, up, down})
    middle->addWidget(b);
  middle->addStretch();
  lists->addLayout(middle, 1, 1);

  type_ = new QComboBox(this);
  type_->setObjectName("1103");
  for (int i = 0; i < EncoderCount(); i++) {
    const CodecEntry* row = EncoderAt(i);
    type_->addItem(Q(row->short_name) + " - " + Q(row->description));
  }
  pattern_ = new QLineEdit(Q(options.batchPattern), this);
  pattern_->setObjectName("1117");
  // One more than allowed, so that an overlong pattern can be typed and gets CheckPattern's
  // message instead of being cut silently. The field counts UTF-16 units but the check counts
  // bytes, so non-ASCII text reaches the limit sooner.
  pattern_->setMaxLength(static_cast<int>(kMaxBatchPattern) + 1);
  original_ = new QRadioButton("Use original filename", this);
  original_->setObjectName("1056");
  usePattern_ = new QRadioButton("Use pattern:", this);
  usePattern_->setObjectName("1116");
  // The toggled signal is not connected yet, so the pattern field is disabled by hand to match.
  original_->setChecked(true);
  pattern_->setEnabled(false);
  overwrite_ = new QCheckBox("Overwrite existing file", this);
  overwrite_->setObjectName("1121");
  folder_ = new QLineEdit(Q(options.batchFolder), this);
  folder_->setObjectName("1101");
  QPushButton* browse = Button(this, "1102", "Browse");

  auto* form = new QGridLayout;
  form->addWidget(new QLabel("Save as type", this), 0, 0);
  form->addWidget(type_, 0, 1, 1, 2);
  form->addWidget(original_, 1, 0);
  form->addWidget(usePattern_, 2, 0);
  form->addWidget(pattern_, 2, 1, 1, 2);
  form->addWidget(overwrite_, 3, 0, 1, 3);
  form->addWidget(new QLabel("Output Directory", this), 4, 0);
  form->addWidget(folder_, 4, 1);
  form->addWidget(browse, 4, 2);

  pageArea_ = new QWidget(this);
  pageArea_->setFixedSize(kPageAreaWidth, kPageAreaHeight);
  // Each page is created from a block filled with its own encoder's strings, so the fill must come
  // right before CreatePage. Encoders without a page are passed over.
  for (int i = 0; i < EncoderCount(); i++) {
    CodecEntry* row = EncoderAt(i);
    if (!row->CreatePage) continue;
    FillSettingsBlock(block_, row->short_name);
    row->page = row->CreatePage(pageArea_, block_);
  }

  auto* buttons = new QHBoxLayout;
  QPushButton* next = Button(this, "1104", "Next step");
  next->setDefault(true);
  QPushButton* cancel = Button(this, "2", "Cancel");
  QPushButton* help = Button(this, "13", "?");
  ConnectHelp(this, help, kHelpBatch);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(next);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(form);
  layout->addWidget(pageArea_);
  layout->addLayout(buttons);

  connect(addAll, &QPushButton::clicked, this, &BatchFilesDialog::AddAll);
  connect(addSelection, &QPushButton::clicked, this, &BatchFilesDialog::AddSelection);
  connect(removeAll, &QPushButton::clicked, this, &BatchFilesDialog::RemoveAll);
  connect(removeSelection, &QPushButton::clicked, this, &BatchFilesDialog::RemoveSelection);
  connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(down, &QPushButton::clicked, this, [this] { Move(1); });
  connect(availableList_, &QListWidget::itemDoubleClicked, this, &BatchFilesDialog::AddSelection);
  connect(inputList_, &QListWidget::itemDoubleClicked, this, &BatchFilesDialog::RemoveSelection);
  connect(usePattern_, &QRadioButton::toggled, pattern_, &QLineEdit::setEnabled);
  connect(browse, &QPushButton::clicked, this, [this] {
    // When no folder is chosen, field and options stay as they are. A chosen one goes into the
    // options at once, even if the dialog is cancelled later.
    if (auto chosen = ChooseFolder(this, folder_->text().toStdString())) {
      folder_->setText(Q(*chosen));
      options_.batchFolder = *chosen;
    }
  });
  // Index 2 is stored as 3, and -1, nothing selected, as 0. Being connected after the items were
  // added, this does not overwrite the saved type while the box fills.
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int index) {
    options_.batchSaveType = static_cast<int16_t>(index + 1);
    ShowType(index);
  });
  connect(next, &QPushButton::clicked, this, &BatchFilesDialog::NextStep);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The settings keep the type 1-based; 0 (or one past the table) selects none.
  const int saved = options.batchSaveType - 1;
  type_->setCurrentIndex(saved >= 0 && saved < EncoderCount() ? saved : -1);
  // Filling the box already made index 0 current, so setting 0 again emits no signal and the page
  // would stay hidden. In the other cases the handler has run and this call returns early.
  ShowType(type_->currentIndex());
  Refill();
}

BatchFilesDialog::~BatchFilesDialog() {
  // The page pointers sit in the encoder table, not in the dialog. This runs while pageArea_ still
  // exists, as the base class deletes child widgets only after this body.
  DestroyEncoderPages();
}

void BatchFilesDialog::Refill() {
  auto fill = [this](QListWidget* list, const std::vector<int32_t>& rows) {
    // Clearing also drops the selection; Move has to restore it afterwards.
    list->clear();
    for (int32_t row : rows) list->addItem(Q(names_[static_cast<size_t>(row)]));
  };
  fill(availableList_, available_);
  fill(inputList_, inputs_);
}

void BatchFilesDialog::AddAll() {
  // Additions go behind the inputs already there, whose order is kept, since choice_.rows takes
  // over this order.
  inputs_.insert(inputs_.end(), available_.begin(), available_.end());
  available_.clear();
  Refill();
}

void BatchFilesDialog::AddSelection() {
  MoveRows(available_, inputs_, SelectedRows(availableList_));
  Refill();
}

void BatchFilesDialog::RemoveAll() {
  // Removed names go to the end of the available ones, not back to their earlier places.
  available_.insert(available_.end(), inputs_.begin(), inputs_.end());
  inputs_.clear();
  Refill();
}

void BatchFilesDialog::RemoveSelection() {
  MoveRows(inputs_, available_, SelectedRows(inputList_));
  Refill();
}

// Every selected input one place up (-1) or down (1); nothing when a selected one is
// already at that end.
void BatchFilesDialog::Move(int direction) {
  const std::vector<int> selected = SelectedRows(inputList_);
  if (selected.empty()) return;
  const int count = static_cast<int>(inputs_.size());
  // The rows are ascending, so the first and last tell whether any is at the edge. One blocked row
  // stops the whole move, which keeps the selected rows' spacing.
  if ((direction < 0 && selected.front() == 0) || (direction > 0 && selected.back() == count - 1))
    return;
  // The marks are swapped along with the inputs, so they tell which rows to select again after
  // Refill.
  std::vector<char> marked(inputs_.size(), 0);
  for (int row : selected) marked[static_cast<size_t>(row)] = 1;
  if (direction < 0) {
    // Upwards the topmost row goes first: rows {1, 2} of a, b, c, d give b, a, c, d and then b, c,
    // a, d.
    for (int row : selected) {
      std::swap(inputs_[size_t(row)], inputs_[size_t(row - 1)]);
      std::swap(marked[size_t(row)], marked[size_t(row - 1)]);
    }
  } else {
    // Downwards the lowest goes first: rows {1, 2} of a, b, c, d give a, b, d, c and then a, d, b,
    // c. From the top, b would be swapped with c and then carried along a second place.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      std::swap(inputs_[size_t(*it)], inputs_[size_t(*it + 1)]);
      std::swap(marked[size_t(*it)], marked[size_t(*it + 1)]);
    }
  }
  Refill();
  for (int i = 0; i < count; i++) inputList_->item(i)->setSelected(marked[size_t(i)] != 0);
}

void BatchFilesDialog::ShowType(int index) {
  const CodecEntry* row = EncoderAt(index);
  QWidget* page = row ? static_cast<QWidget*>(row->page) : nullptr;
  // Also covers a change between two encoders that both have no page.
  if (page == shownPage_) return;
  if (shownPage_) shownPage_->hide();
  shownPage_ = page;
  if (shownPage_) {
    shownPage_->setGeometry(0, 0, kPageAreaWidth, kPageAreaHeight);
    shownPage_->show();
  }
}

void BatchFilesDialog::NextStep() {
  Port& port = ThePort();
  const int encoder = type_->currentIndex();
  CodecEntry* row = EncoderAt(encoder);
  // Index -1, nothing selected, ends here.
  if (!row) {
    ShowMessage(port, "Please select a save file type", "Error", MessageButtons::Ok,
                MessageIcon::Error);
    type_->setFocus();
    return;
  }
  if (inputs_.empty()) {
    ShowMessage(port, "Empty input list", "Error", MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  const std::string pattern = pattern_->text().toStdString();
  // The pattern is checked only when it will be used; with original names an unfit one does not
  // hold the user up.
  if (usePattern_->isChecked()) {
    const PatternProblem problem = CheckPattern(pattern);
    if (problem != PatternProblem::kNone) {
      ShowMessage(port, PatternMessage(problem), "Error", MessageButtons::Ok, MessageIcon::Error);
      pattern_->setFocus();
      return;
    }
  }
  const std::string folder = folder_->text().toStdString();
  // The last check. Nothing has been written to choice_ before it, so a refused step leaves the
  // earlier choice whole.
  if (SameFolder(folder, inputFolder_)) {
    ShowMessage(port, kSameFolderMessage, kSameFolderCaption, MessageButtons::Ok,
                MessageIcon::Warning);
    folder_->setFocus();
    return;
  }
  // Remembered even when original names are used, so it may be one without "#"; only the length is
  // tested here, because the check above may have been skipped.
  if (pattern.size() <= kMaxBatchPattern) options_.batchPattern = pattern;
  options_.batchFolder = folder;
  choice_.rows = inputs_;
  choice_.encoder = encoder;
  // An empty pattern makes the run keep each picture's own name.
  choice_.pattern = usePattern_->isChecked() ? pattern : std::string();
  choice_.overwrite = overwrite_->isChecked();
  choice_.folder = folder;
  // The block holds the last page's start strings: the chosen row's go in first, so a page
  // that writes fewer than three keeps its own in the others.
  FillSettingsBlock(block_, row->short_name);
  // The page has to write to the block before the strings are read back; they then go both to this
  // run's choice and to the options under the encoder's short name.
  CommitEncoderPage(row->page);
  choice_.settings = SettingsBlockStrings(block_);
  StoreEncoderSettings(options_, row->short_name, choice_.settings);
  accept();
}

}  // namespace glanc
