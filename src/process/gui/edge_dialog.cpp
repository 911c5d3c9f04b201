// Dialog 198 "Edge detector".
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/help.h"
#include "process/edge_session.h"
#include "process/gui/edit_dialog_frame.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/operation_host.h"

namespace glanc {

bool ShowEdgeDialog(EdgeSession& s) {
  EditDialog d(s.dialog.host->owner, "198", "Edge detector", kHelpEdge);
  auto* layout = new QVBoxLayout(&d);
  auto* form = new QFormLayout;
  auto* method = new QComboBox(&d);
  method->setObjectName("method");
  for (const char* name : EdgeSession::kMethodNames) method->addItem(name);
  method->setCurrentIndex(s.method);
  // Makes a line edit holding the session's text, with the object name it can be found by; the
  // form layout places it later.
  auto field = [&](const std::string& text, const char* name) {
    auto* e = new QLineEdit(QString::fromStdString(text), &d);
    e->setObjectName(name);
    return e;
  };
  auto* radius = field(s.radius, "radius");
  auto* high = field(s.high, "high");
  auto* low = field(s.low, "low");
  form->addRow("Method", method);
  form->addRow("Blur radius", radius);
  form->addRow("High threshold", high);
  form->addRow("Low threshold", low);
  layout->addLayout(form);
  // The three numbers are passed on as typed text, also while their fields are hidden, so
  // switching the method does not lose them.
  auto read = [&] {
    s.method = method->currentIndex();
    s.radius = radius->text().toStdString();
    s.high = high->text().toStdString();
    s.low = low->text().toStdString();
  };
  auto show_fields = [&] {
    const bool canny = s.CannyFieldsShown();
    for (QWidget* w :
         {static_cast<QWidget*>(radius), static_cast<QWidget*>(high), static_cast<QWidget*>(low)}) {
      w->setVisible(canny);
      // addRow made the caption a separate widget, so it has to be hidden along with its field or
      // it would stay behind alone.
      if (QWidget* label = form->labelForField(w)) label->setVisible(canny);
    }
  };
  QObject::connect(method, &QComboBox::currentIndexChanged, &d, [&](int index) {
    // Stored first because CannyFieldsShown answers from the session, not from the combo box.
    s.method = index;
    show_fields();
  });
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
  // The session's focus holds one value, so at most one of these calls acts; a threshold request
  // goes to the high field.
  d.refresh = [&] {
    TakeFocus(s.dialog.focus, SessionFocus::kRadius, radius);
    TakeFocus(s.dialog.focus, SessionFocus::kThreshold, high);
  };
  // The connection was made after the starting index was set, so the first visibility has to be
  // set by hand.
  show_fields();
  d.AddButtons(layout, &s.dialog);
  const bool confirmed = d.Run();
  read();
  return confirmed;
}

}  // namespace glanc
