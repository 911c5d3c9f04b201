// Mouse and key events sent straight to widgets, the way the window system would deliver
// them, for tests that run without QtTest.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace glanc {

// Delivers the event synchronously, so the widget's handlers have run by the time this returns and
// the event can live on the stack. The global position is derived from the local one through
// mapToGlobal.
inline void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QPointF l(local);
  QPointF g(w->mapToGlobal(local));
  QMouseEvent e(type, l, l, g, button, buttons, mods);
  QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseButtonPress, p, b, b, mods);
}
// Qt reports the buttons still held after the event, hence NoButton here, while Press passes its
// own button as held.
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton, mods);
}
inline void Move(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, held, mods);
}
inline void Click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  Press(w, p, b);
  Release(w, p, b);
}
inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &up);
}
// Deferred deletes are sent explicitly, because processEvents alone may leave objects passed to
// deleteLater alive. Several rounds are run since a handler may post further events while the
// earlier ones are delivered.
inline void Pump(int rounds = 3) {
  for (int i = 0; i < rounds; i++) {
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

}  // namespace glanc
