// Dialog 192 "Increase BPP": a depth to widen to, OK and Cancel.
#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "process/gui/edit_dialogs_gui.h"
#include "process/increase_bpp_session.h"
#include "process/operation_host.h"

namespace glanc {

// The session must have been opened first, since its choice, enabled flags and host fill the
// widgets. The widgets are children of the dialog on the stack and go with it on return.
bool ShowIncreaseBppDialog(IncreaseBppSession& s) {
  QDialog d(static_cast<QWidget*>(s.dialog.host->owner));
  d.setObjectName("192");
  d.setWindowTitle("Increase BPP");
  auto* layout = new QVBoxLayout(&d);
  auto* group = new QButtonGroup(&d);
  for (int i = 0; i < 3; i++) {
    auto* b = new QRadioButton(IncreaseBppSession::kNames[i], &d);
    b->setObjectName(QString("depth%1").arg(i));
    b->setEnabled(s.enabled[i]);
    // The button id is the index into kNames, enabled and kDepths, so the checked id can be stored
    // as the choice unchanged.
    group->addButton(b, i);
    layout->addWidget(b);
  }
  group->button(s.choice)->setChecked(true);
  auto* ok = new QPushButton("OK", &d);
  ok->setObjectName("ok");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", &d);
  cancel->setObjectName("cancel");
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  const bool confirmed = d.exec() == QDialog::Accepted;
  // The choice is copied back after Cancel too. The id is -1 when no button is checked, and then
  // the old choice stays.
  if (group->checkedId() >= 0) s.choice = group->checkedId();
  return confirmed;
}

}  // namespace glanc
