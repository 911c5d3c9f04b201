/*
 * Lets the user build an ordered chain of batch steps from the functions on offer. Each list
 * widget mirrors a vector row by row, so the row of a double click serves directly as an index,
 * and code that lengthens or shortens chain_ calls Refill afterwards. Add and SetParameters work
 * on a copy of a step, pass it through Setup and store it only when that returns true, so a
 * cancelled setup leaves the chain as it was.
 */
#include "batch/gui/batch_functions_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/batch_functions.h"
#include "process/operation_runner.h"

namespace glanc {
namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPushButton* Button(QWidget* parent, const char* id, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(id);
  // Push buttons in a QDialog are auto-default unless told otherwise; Enter on a focused one would
  // then press it instead of Proceed.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

BatchFunctionsDialog::BatchFunctionsDialog(QWidget* parent, Options& options, Image* firstInput)
    : QDialog(parent),
      options_(options),
      firstInput_(firstInput),
      available_(AvailableBatchFunctions()) {
  setWindowTitle("Batch convert");
  setObjectName("202");
  resize(520, 420);
  availableList_ = new QListWidget(this);
  availableList_->setObjectName("1105");
  chainList_ = new QListWidget(this);
  chainList_->setObjectName("1007");
  chainList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const BatchStep& step : available_) availableList_->addItem(Q(step.name));

  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel("Available functions\n(double click to add)", this), 0, 0);
  lists->addWidget(new QLabel("Selected functions\n(double click to set parameters)", this), 0, 1);
  lists->addWidget(availableList_, 1, 0);
  lists->addWidget(chainList_, 1, 1);

  QPushButton* removeAll = Button(this, "1100", "Remove all");
  QPushButton* removeSelection = Button(this, "1107", "Remove selection");
  QPushButton* proceed = Button(this, "1104", "Proceed");
  proceed->setDefault(true);
  QPushButton* cancel = Button(this, "2", "Cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(removeAll);
  buttons->addWidget(removeSelection);
  buttons->addStretch();
  buttons->addWidget(proceed);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  connect(availableList_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Add(availableList_->row(item)); });
  connect(chainList_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { SetParameters(chainList_->row(item)); });
  connect(removeAll, &QPushButton::clicked, this, [this] {
    chain_.clear();
    Refill();
  });
  connect(removeSelection, &QPushButton::clicked, this, &BatchFunctionsDialog::RemoveSelection);
  connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool BatchFunctionsDialog::Setup(BatchStep& step) {
  if (!HasSetup(step)) return true;
  // The setup edits a copy, so cancelling leaves the strings of step as they were.
  OperationStrings strings = step.strings;
  if (!SetupOperation(step.operation, &strings, static_cast<QWidget*>(this), firstInput_))
    return false;
  step.strings = strings;
  StoreOperationParameters(options_, step.name, strings);
  return true;
}

void BatchFunctionsDialog::Add(int available) {
  if (available < 0 || available >= static_cast<int>(available_.size())) return;
  BatchStep step = available_[static_cast<size_t>(available)];
  // A step with a transform command skips this lookup; the others begin with the parameters that
  // Setup stores under the same name.
  if (step.transform == kCmdNone) step.strings = GetOperationParameters(options_, step.name);
  if (!Setup(step)) return;
  chain_.push_back(std::move(step));
  Refill();
}

void BatchFunctionsDialog::SetParameters(int link) {
  if (link < 0 || link >= static_cast<int>(chain_.size())) return;
  BatchStep step = chain_[static_cast<size_t>(link)];
  // No Refill is needed: only the strings are replaced, and the list shows names.
  if (Setup(step)) chain_[static_cast<size_t>(link)] = std::move(step);
}

void BatchFunctionsDialog::RemoveSelection() {
  // Runs backwards because the widget keeps its old rows while chain_ shrinks. With rows 1 and 3
  // selected, 3 is erased first and 1 is still in place; going forwards, erasing 1 would move the
  // other step to index 2.
  for (int i = chainList_->count() - 1; i >= 0; i--)
    if (chainList_->item(i)->isSelected()) chain_.erase(chain_.begin() + i);
  Refill();
}

void BatchFunctionsDialog::Refill() {
  chainList_->clear();
  for (const BatchStep& step : chain_) chainList_->addItem(Q(step.name));
}

}  // namespace glanc
