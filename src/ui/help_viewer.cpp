/*
 * Starts the help page's command as a detached process and reports a failure in a message box, and
 * hooks a dialog's F1 key and optional button to one help topic.
 */
#include "ui/help_viewer.h"

#include <QAbstractButton>
#include <QProcess>
#include <QShortcut>
#include <QStringList>

#include "app/help.h"
#include "base/port.h"

namespace glanc {

bool ShowHelp(Port& port, std::string_view topic) {
  HelpLaunch launch = HelpCommand(topic);
  std::string error = launch.error;
  if (error.empty()) {
    // An argument list, never a command line: the page's path reaches xdg-open as it is.
    QStringList arguments;
    for (size_t i = 1; i < launch.argv.size(); i++)
      arguments << QString::fromStdString(launch.argv[i]);
    // argv[0] is the program and the rest its arguments, so a launch without an error must hold at
    // least one entry.
    if (!QProcess::startDetached(QString::fromStdString(launch.argv[0]), arguments))
      error = kHelpViewerMissing;
  }
  if (error.empty()) return true;
  ShowMessage(port, error, "Error", MessageButtons::Ok, MessageIcon::Error);
  return false;
}

void ConnectHelp(QWidget* dialog, QAbstractButton* button, std::string topic) {
  // The topic is captured by copy because it is used long after ConnectHelp returns.
  auto show = [topic] { OpenHelp(ThePort(), topic); };
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
  f1->setContext(Qt::WindowShortcut);
  QObject::connect(f1, &QShortcut::activated, dialog, show);
  if (button) {
    button->setEnabled(true);
    QObject::connect(button, &QAbstractButton::clicked, dialog, show);
  }
}

}  // namespace glanc
