// Dialog 194 "Resample".
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/help.h"
#include "process/gui/edit_dialog_frame.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/operation_host.h"
#include "process/resample_kernels.h"
#include "process/resample_session.h"

namespace glanc {

// Fills the widgets from the session, hands the frame callbacks that carry the buttons back to it,
// and returns what Run() reports. The callbacks refer to local variables here, so Run() has to
// finish before the function returns.
bool ShowResampleDialog(ResampleSession& s) {
  EditDialog d(s.dialog.host->owner, "194", "Resample", kHelpResample);
  auto* layout = new QVBoxLayout(&d);
  auto* method = new QComboBox(&d);
  method->setObjectName("method");
  // Added in kernel order, so the index of the combo box is the kernel number that s.method holds.
  for (int i = 0; i < kKernelCount; i++) method->addItem(KernelAt(i).name);
  method->setCurrentIndex(s.method);
  auto* aspect = new QCheckBox("Preserve Aspect Ratio", &d);
  aspect->setObjectName("aspect");
  aspect->setChecked(s.aspect);
  auto* current = new QLabel(QString::fromStdString(s.CurrentSizeText()), &d);
  current->setObjectName("current");
  auto* width = new QLineEdit(QString::fromStdString(s.width), &d);
  width->setObjectName("width");
  auto* height = new QLineEdit(QString::fromStdString(s.height), &d);
  height->setObjectName("height");
  auto* method_row = new QHBoxLayout;
  method_row->addWidget(new QLabel("Method", &d));
  method_row->addWidget(method);
  layout->addLayout(method_row);
  layout->addWidget(aspect);
  layout->addWidget(current);
  auto* size_row = new QHBoxLayout;
  size_row->addWidget(new QLabel("New Size", &d));
  size_row->addWidget(width);
  size_row->addWidget(new QLabel("X", &d));
  size_row->addWidget(height);
  layout->addLayout(size_row);
  // Typing into one field rewrites the other while the aspect ratio is kept.
  QObject::connect(width, &QLineEdit::textEdited, &d, [&](const QString& text) {
    // The check box has no handler of its own, so its state is fetched at each edit, before the
    // session works out the other side.
    s.aspect = aspect->isChecked();
    s.EditWidth(text.toStdString());
    // Keeps height silent while its text is replaced. The handlers cannot set each other off in
    // any case, as textEdited comes from typing and not from setText.
    QSignalBlocker hold(height);
    height->setText(QString::fromStdString(s.height));
  });
  QObject::connect(height, &QLineEdit::textEdited, &d, [&](const QString& text) {
    s.aspect = aspect->isChecked();
    s.EditHeight(text.toStdString());
    QSignalBlocker hold(width);
    width->setText(QString::fromStdString(s.width));
  });
  // Copies every widget into the session. Apply and OK call it first so that they work on what the
  // dialog shows.
  auto read = [&] {
    s.method = method->currentIndex();
    s.aspect = aspect->isChecked();
    s.width = width->text().toStdString();
    s.height = height->text().toStdString();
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
  d.refresh = [&] {
    TakeFocus(s.dialog.focus, SessionFocus::kWidth, width);
    TakeFocus(s.dialog.focus, SessionFocus::kHeight, height);
  };
  d.AddButtons(layout, &s.dialog);
  const bool confirmed = d.Run();
  // Runs after a cancel too, so the session holds the last contents of the widgets when
  // ShowSessionDialog closes it, whichever way the dialog ended.
  read();
  return confirmed;
}

}  // namespace glanc
