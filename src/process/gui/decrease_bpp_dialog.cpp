// Dialog 191 "Decrease BPP".
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/help.h"
#include "process/decrease_bpp_session.h"
#include "process/gui/edit_dialog_frame.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/operation_host.h"

namespace glanc {

// The controls are filled from the session, copied back by read before Apply and OK, and read once
// more after the dialog closes.
bool ShowDecreaseBppDialog(DecreaseBppSession& s) {
  EditDialog d(s.dialog.host->owner, "191", "Decrease BPP", kHelpDecreaseDepth);
  auto* layout = new QVBoxLayout(&d);
  auto* targets = new QButtonGroup(&d);
  for (int i = 0; i < 3; i++) {
    auto* b = new QRadioButton(DecreaseBppSession::kTargetNames[i], &d);
    b->setObjectName(QString("target%1").arg(i));
    b->setEnabled(s.targetEnabled[i]);
    // The loop index serves as button id, so checkedId later gives the target index straight back:
    // the third button yields 2.
    targets->addButton(b, i);
    layout->addWidget(b);
  }
  targets->button(s.target)->setChecked(true);
  auto* method = new QComboBox(&d);
  method->setObjectName("method");
  for (const char* name : DecreaseBppSession::kMethodNames) method->addItem(name);
  // Set before the signal is connected, so the starting choice does not reach the handler; the
  // show_factor call further down sets the first visibility.
  method->setCurrentIndex(s.method);
  auto* method_row = new QHBoxLayout;
  method_row->addWidget(new QLabel("Method", &d));
  method_row->addWidget(method);
  layout->addLayout(method_row);
  auto* factor_label = new QLabel("Sampling factor (1-30)", &d);
  auto* factor = new QLineEdit(QString::fromStdString(s.factor), &d);
  factor->setObjectName("factor");
  layout->addWidget(factor_label);
  layout->addWidget(factor);
  auto* diffusion = new QCheckBox("Use error diffusion", &d);
  diffusion->setObjectName("diffusion");
  diffusion->setChecked(s.diffusion);
  auto* measure = new QCheckBox("Measure error", &d);
  measure->setObjectName("measure");
  measure->setChecked(s.measure);
  auto* error = new QLabel(&d);
  error->setObjectName("error");
  layout->addWidget(diffusion);
  layout->addWidget(measure);
  layout->addWidget(error);
  // The label and the field are hidden together, as the session's current method decides.
  auto show_factor = [&] {
    factor_label->setVisible(s.FactorShown());
    factor->setVisible(s.FactorShown());
  };
  QObject::connect(method, &QComboBox::currentIndexChanged, &d, [&](int index) {
    // FactorShown takes no argument and answers from the session, so the new method has to be
    // stored before show_factor asks. The other controls wait for read.
    s.method = index;
    show_factor();
  });
  auto read = [&] {
    s.target = targets->checkedId();
    s.method = method->currentIndex();
    s.factor = factor->text().toStdString();
    s.diffusion = diffusion->isChecked();
    s.measure = measure->isChecked();
  };
  d.apply = [&] {
    read();
    return s.Apply();
  };
  d.undo = [&] { s.Undo(); };
  d.ok = [&] {
    read();
    return s.Ok();
  };
  d.cancel = [&] { s.Cancel(); };
  // Called after Apply, Undo and OK, and once from AddButtons, so the error text follows the
  // session and the factor field takes the focus when the session names it.
  d.refresh = [&] {
    error->setText(QString::fromStdString(s.errorText));
    TakeFocus(s.dialog.focus, SessionFocus::kFactor, factor);
  };
  show_factor();
  d.AddButtons(layout, &s.dialog);
  const bool confirmed = d.Run();
  // Also reached after Cancel: the session then holds the controls' last state, whatever the
  // result returned.
  read();
  return confirmed;
}

}  // namespace glanc
