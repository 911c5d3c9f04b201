/*
 * Carries toolkit messages as one Qt event type, delivered before the call returns or through the
 * queue; a null receiver is ignored.
 */
#include "ui/ui_message.h"

#include <QCoreApplication>

namespace glanc {

UiMessage::UiMessage(int kind, int control, int notification, QObject* sender)
    : QEvent(Type()), message(kind), id(control), code(notification), from(sender) {}

QEvent::Type UiMessage::Type() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void SendUiMessage(QObject* to, int message, int id, int code, QObject* from) {
  if (!to) return;
  UiMessage m(message, id, code, from);
  QCoreApplication::sendEvent(to, &m);
}

void PostUiMessage(QObject* to, int message, int id, int code, QObject* from) {
  if (!to) return;
  // Allocated on the heap because postEvent takes ownership and deletes it after delivery.
  QCoreApplication::postEvent(to, new UiMessage(message, id, code, from));
}

}  // namespace glanc
