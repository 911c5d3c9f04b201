/*
 * Shows the report in a modal dialog and returns only when the user has closed it. The dialog
 * lives on the stack and owns its widgets, so nothing outlasts the call except a file manager
 * started from it.
 */
#include "app/gui/uninstall_report.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace glanc {

void UninstallReportDialog::ShowReport(const std::string& report, const std::string& folder) {
  // With no active window the parent is null and the dialog is a top-level window.
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle("Uninstall");
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QPlainTextEdit(QString::fromStdString(report), &dialog);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setMinimumSize(420, 200);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  // ActionRole does not emit accepted, which is why this button leaves the dialog open.
  QPushButton* open = buttons->addButton("Open directory", QDialogButtonBox::ActionRole);
  QObject::connect(open, &QPushButton::clicked, &dialog, [folder] {
    // An argument list, never a command line: the folder reaches xdg-open as it is.
    QProcess::startDetached("xdg-open", {QString::fromStdString(folder)});
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Ok)->setFocus();
  dialog.exec();
}

}  // namespace glanc
