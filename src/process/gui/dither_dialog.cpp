// Dialog 204 "Dither".
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/help.h"
#include "process/dither_session.h"
#include "process/gui/edit_dialog_frame.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/operation_host.h"

namespace glanc {

// The choice travels as a button id: the session's method checks a button on opening, and read
// turns the checked button back into an index.
bool ShowDitherDialog(DitherSession& s) {
  EditDialog d(s.dialog.host->owner, "204", "Dither", kHelpDither);
  auto* layout = new QVBoxLayout(&d);
  auto* group = new QButtonGroup(&d);
  for (int i = 0; i < 4; i++) {
    auto* b = new QRadioButton(DitherSession::kMethodNames[i], &d);
    b->setObjectName(QString("method%1").arg(i));
    // Explicit ids 0 to 3 match kMethodNames; without them QButtonGroup would assign negative ids.
    group->addButton(b, i);
    layout->addWidget(b);
  }
  group->button(s.method)->setChecked(true);
  auto read = [&] { s.method = group->checkedId(); };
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
  d.AddButtons(layout, &s.dialog);
  const bool confirmed = d.Run();
  // The last choice is kept after Cancel as well as OK.
  read();
  return confirmed;
}

}  // namespace glanc
