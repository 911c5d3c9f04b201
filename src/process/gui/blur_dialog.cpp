// Dialog 199 "Blur/sharpen".
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/help.h"
#include "process/blur_session.h"
#include "process/gui/edit_dialog_frame.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/operation_host.h"

namespace glanc {

bool ShowBlurDialog(BlurSession& s) {
  EditDialog d(s.dialog.host->owner, "199", "Blur/sharpen", kHelpBlur);
  auto* layout = new QVBoxLayout(&d);
  auto* blur = new QRadioButton("Blur", &d);
  blur->setObjectName("blur");
  auto* sharpen = new QRadioButton("Sharpen", &d);
  sharpen->setObjectName("sharpen");
  (s.blur ? blur : sharpen)->setChecked(true);
  auto* radius = new QLineEdit(QString::fromStdString(s.radius), &d);
  radius->setObjectName("radius");
  layout->addWidget(blur);
  layout->addWidget(sharpen);
  layout->addWidget(new QLabel("Radius   (0-10)", &d));
  layout->addWidget(radius);
  // The radius is handed over as typed; nothing here holds it to the range in the label.
  auto read = [&] {
    s.blur = blur->isChecked();
    s.radius = radius->text().toStdString();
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
  // Must be set before AddButtons, which already calls refresh once.
  d.refresh = [&] { TakeFocus(s.dialog.focus, SessionFocus::kRadius, radius); };
  d.AddButtons(layout, &s.dialog);
  const bool confirmed = d.Run();
  // Runs after Cancel too, so the session keeps the last choices either way; the widgets live
  // until d goes out of scope.
  read();
  return confirmed;
}

}  // namespace glanc
