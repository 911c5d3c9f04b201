/*
 * Lets the user pick a scanner and edit the options of an open one. The options dialog keeps no
 * values of its own: a control writes to the device through SetOption when it is changed, and
 * Rebuild then reads the option list again and makes new controls from it. Accepting the dialog
 * therefore only means to go on, and cancelling does not take back what was set. The device has to
 * outlive the dialog, which holds a reference to it.
 */
#include "scan/gui/scan_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace glanc {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Trailing zeros are dropped: 300.0 gives "300" and 0.5 gives "0.5".
std::string NumberText(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

const char* UnitSuffix(int32_t unit) {
  switch (unit) {
    case 1:
      return " px";
    case 2:
      return " bit";
    case 3:
      return " mm";
    case 4:
      return " dpi";
    case 5:
      return " %";
    case 6:
      return " us";
    default:
      return "";
  }
}

}  // namespace

ScanSourceDialog::ScanSourceDialog(QWidget* owner, const std::vector<ScanDeviceInfo>& devices,
                                   const std::string& current)
    : QDialog(owner), devices_(devices) {
  setWindowTitle("Select source");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Sources:"));
  list_ = new QListWidget;
  for (const ScanDeviceInfo& d : devices_) {
    std::string text = d.vendor + " " + d.model;
    if (!d.type.empty()) text += " (" + d.type + ")";
    list_->addItem(Q(text + " - " + d.name));
  }
  int row = 0;
  // List rows stand in the order of devices_, so Chosen can use a row as an index. If a name
  // occurs twice, the last one is selected.
  for (size_t i = 0; i < devices_.size(); i++)
    if (devices_[i].name == current) row = static_cast<int>(i);
  list_->setCurrentRow(row);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText("Select");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(420, 260);
}

std::string ScanSourceDialog::Chosen() const {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(devices_.size())) return "";
  return devices_[static_cast<size_t>(row)].name;
}

ScanOptionsDialog::ScanOptionsDialog(QWidget* owner, ScanDevice& device)
    : QDialog(owner), device_(device) {
  setWindowTitle("Acquire");
  auto* layout = new QVBoxLayout(this);
  common_ = new QWidget;
  layout->addWidget(common_);
  auto* more = new QPushButton("Advanced");
  more->setCheckable(true);
  layout->addWidget(more, 0, Qt::AlignLeft);
  advanced_ = new QGroupBox("Advanced");
  advanced_->setVisible(false);
  layout->addWidget(advanced_, 1);
  connect(more, &QPushButton::toggled, this, [this](bool on) {
    advanced_->setVisible(on);
    adjustSize();
  });
  status_ = new QLabel;
  status_->setWordWrap(true);
  layout->addWidget(status_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText("Scan");
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Has to come after common_ and advanced_ are made, since it fills both.
  Rebuild();
}

// Finds a control by option name, or null for an option Rebuild left out. The pointer holds only
// until the next Rebuild, which deletes the controls.
QWidget* ScanOptionsDialog::ControlOf(const std::string& name) const {
  for (const auto& [n, w] : controls_)
    if (n == name) return w;
  return nullptr;
}

// The controls are made again after a refusal too, so they go back to showing what the device
// reports. With this dialog as the timer's context, the call is dropped if the dialog is destroyed
// first.
bool ScanOptionsDialog::SetOption(const std::string& name, const std::string& value) {
  std::string why;
  const bool ok = device_.SetOption(name, value, &why);
  status_->setText(ok ? QString() : Q(why));
  // The control that asked may still be in its signal: the controls are made again after.
  QTimer::singleShot(0, this, [this] { Rebuild(); });
  return ok;
}

// Button and bool are decided by type, the rest by constraint; what fits no case gets a text line.
// Each control has its value before its signal is connected, so building it does not write to the
// device.
QWidget* ScanOptionsDialog::MakeControl(const ScanOption& o) {
  const std::string name = o.name;
  QWidget* control = nullptr;
  if (o.type == ScanOptionType::kButton) {
    auto* b = new QPushButton(Q(o.title));
    connect(b, &QPushButton::clicked, this, [this, name] { SetOption(name, ""); });
    control = b;
  } else if (o.type == ScanOptionType::kBool) {
    auto* c = new QCheckBox;
    c->setChecked(o.value == "yes");
    connect(c, &QCheckBox::toggled, this,
            [this, name](bool on) { SetOption(name, on ? "yes" : "no"); });
    control = c;
  } else if (o.constraint == ScanConstraint::kStringList ||
             o.constraint == ScanConstraint::kWordList) {
    auto* c = new QComboBox;
    if (o.constraint == ScanConstraint::kStringList)
      for (const std::string& s : o.strings) c->addItem(Q(s));
    else
      for (double w : o.words) c->addItem(Q(NumberText(w)));
    // Selects the entry with this text; if none matches, the first entry stays selected.
    c->setCurrentText(Q(o.value));
    connect(c, &QComboBox::activated, this,
            [this, name, c](int) { SetOption(name, c->currentText().toStdString()); });
    control = c;
  } else if (o.constraint == ScanConstraint::kRange && o.count == 1) {
    auto* s = new QDoubleSpinBox;
    s->setDecimals(o.type == ScanOptionType::kFixed ? 2 : 0);
    // The range has to be set before the value: a fresh spin box ends near 100 and would cut 300
    // down to that.
    s->setRange(o.min, o.max);
    if (o.quant > 0) s->setSingleStep(o.quant);
    s->setSuffix(UnitSuffix(o.unit));
    s->setValue(std::atof(o.value.c_str()));
    s->setKeyboardTracking(false);
    connect(s, &QDoubleSpinBox::editingFinished, this,
            [this, name, s] { SetOption(name, NumberText(s->value())); });
    control = s;
  } else {
    auto* e = new QLineEdit(Q(o.value));
    e->setReadOnly(o.count > 1);  // arrays are shown, not edited here
    connect(e, &QLineEdit::editingFinished, this,
            [this, name, e] { SetOption(name, e->text().toStdString()); });
    control = e;
  }
  control->setEnabled(o.settable);
  control->setToolTip(Q(o.description));
  control->setObjectName(Q(name));
  return control;
}

void ScanOptionsDialog::Rebuild() {
  controls_.clear();
  // A widget takes only one layout, so the old one has to go before the new form is made. Deleting
  // it leaves the widgets behind, which the loop then removes.
  delete common_->layout();
  // Direct children only: deleting one takes its own children with it, so a deep list would hold
  // pointers already freed.
  for (QWidget* w : common_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  delete advanced_->layout();
  for (QWidget* w : advanced_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  auto* commonForm = new QFormLayout(common_);
  auto* advancedOuter = new QVBoxLayout(advanced_);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* advancedForm = new QFormLayout(inner);
  scroll->setWidget(inner);
  scroll->setMinimumHeight(160);
  advancedOuter->addWidget(scroll);
  for (const ScanOption& o : device_.Options()) {
    // Inactive options get no control at all, while active ones that cannot be set are shown
    // disabled by MakeControl.
    if (o.type == ScanOptionType::kGroup || !o.active || o.name.empty()) continue;
    QWidget* control = MakeControl(o);
    // A button carries its title itself, so its row has no label.
    const QString label = o.type == ScanOptionType::kButton ? QString() : Q(o.title);
    if (IsCommonScanOption(o.name))
      commonForm->addRow(label, control);
    else
      advancedForm->addRow(label, control);
    controls_.emplace_back(o.name, control);
  }
}

}  // namespace glanc
