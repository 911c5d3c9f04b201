/*
 * While it exists, an application-wide filter activates modal dialogs as they show and their
 * owner's window as they hide, unless WindowManagerRuns() is true. The QApplication must outlive
 * it.
 */
#include "ui/dialog_focus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include "ui/window_manager.h"

namespace glanc {

DialogFocus::DialogFocus() {
  qApp->installEventFilter(this);
}

DialogFocus::~DialogFocus() {
  qApp->removeEventFilter(this);
}

bool DialogFocus::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Spontaneous events come from the window system, not from the program's show or hide calls.
  if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous()) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow() || !dialog->isModal() || WindowManagerRuns()) return false;
  if (type == QEvent::Show) {
    dialog->activateWindow();
  } else if (QWidget* owner = dialog->parentWidget()) {
    QWidget* back = owner->window();
    if (back->isVisible() && !back->isMinimized()) back->activateWindow();
  }
  return false;
}

}  // namespace glanc
