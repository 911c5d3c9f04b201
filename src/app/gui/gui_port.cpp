/*
 * Shows the core's questions and progress as Qt dialogs and hands the user's reply back in the
 * core's own types. The overloads of ToQt convert texts, icons and button sets on the way in, and
 * the switch in Message converts the answer on the way out. The three progress methods share
 * progress_, and they cope with a dialog that is absent. Post is the way back onto the
 * application's thread.
 */
#include "app/gui/gui_port.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <algorithm>
#include <limits>

#include "ui/help_viewer.h"

namespace glanc {
namespace {

// Texts keep the CR LF line ends of the stored messages; Qt wants plain line feeds.
QString ToQt(std::string_view text) {
  // A string_view need not end in a zero byte, so the length goes along.
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return s;
}

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

}  // namespace

MessageAnswer GuiPort::Message(std::string_view text, std::string_view caption,
                               MessageButtons buttons, MessageIcon icon) {
  // Without an active window the parent is null and the box stands alone.
  QMessageBox box(ToQt(icon), ToQt(caption), ToQt(text), ToQt(buttons),
                  QApplication::activeWindow());
  switch (box.exec()) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::Ok:
      return MessageAnswer::Ok;
    // Escape presses the button Qt picks for it, so a lone Ok still answers Ok.
    default:
      return MessageAnswer::Cancel;
  }
}

bool GuiPort::Password(std::string_view prompt, std::string_view caption, std::string& password) {
  bool ok = false;
  QString text = QInputDialog::getText(QApplication::activeWindow(), ToQt(caption), ToQt(prompt),
                                       QLineEdit::Password, QString(), &ok);
  // On Cancel the caller's string stays untouched; an empty password confirmed with OK counts as
  // an answer.
  if (!ok) return false;
  password = text.toStdString();
  return true;
}

void GuiPort::ProgressBegin(std::string_view title) {
  // A dialog left from an earlier run goes first; deleting null does nothing.
  delete progress_.data();
  auto* dialog =
      new QProgressDialog(ToQt(title), QObject::tr("Cancel"), 0, 100, QApplication::activeWindow());
  dialog->setWindowModality(Qt::WindowModal);
  // Work expected to take less than half a second shows no dialog.
  dialog->setMinimumDuration(500);
  progress_ = dialog;
}

bool GuiPort::ProgressStep(int64_t done, int64_t total) {
  QProgressDialog* dialog = progress_;
  // With no dialog nobody can cancel, so the work goes on.
  if (!dialog) return true;
  // The bar counts in int: large totals are scaled to per mille.
  if (total > 0 && total <= std::numeric_limits<int>::max()) {
    dialog->setMaximum(static_cast<int>(total));
    dialog->setValue(static_cast<int>(std::clamp<int64_t>(done, 0, total)));
  } else if (total > 0) {
    dialog->setMaximum(1000);
    // With done 1,500,000,000 of 3,000,000,000 the bar stands at 500 of 1000.
    dialog->setValue(static_cast<int>(std::clamp<int64_t>(done, 0, total) * 1000 / total));
  }
  // A total of zero or less leaves the bar alone but still reports a cancel.
  return !dialog->wasCanceled();
}

void GuiPort::ProgressEnd() {
  delete progress_.data();
}

bool GuiPort::Help(std::string_view topic) {
  return ShowHelp(*this, topic);
}

void GuiPort::Post(std::function<void()> task) {
  // Queued even when called on the application's thread: the task runs from the event loop, after
  // the caller has returned to it.
  QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
}

}  // namespace glanc
