// What the real-window tests (on an X server of their own, tests/support/run_on_xvfb.sh) do
// to the screen: let the event loop run for a while, and send input through xdotool.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

namespace glanc::test {

// Runs the event loop for ms milliseconds, so the window manager and the server catch up.
inline void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

// Runs xdotool with args; true when it ended well within ten seconds.
inline bool XdoTool(const QStringList& args) {
  QProcess p;
  p.start("xdotool", args);
  return p.waitForFinished(10000) && p.exitCode() == 0;
}

}  // namespace glanc::test
