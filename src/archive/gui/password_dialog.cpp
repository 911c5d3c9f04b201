/*
 * Asks for a password in a modal dialog and tells acceptance, cancelling and closing by the box
 * apart. MemberPasswordAsker builds a new dialog for each question; Ask blocks in exec(), and a
 * flag left by closeEvent decides which refusal it returns.
 */
#include "archive/gui/password_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace glanc {

PasswordDialog::PasswordDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("187");
  setWindowTitle("Enter Password");
  setModal(true);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("1029");
  edit_->setEchoMode(QLineEdit::Password);
  // Counts UTF-16 units, while Ask returns UTF-8: 255 letters "é" come back as 510 bytes.
  edit_->setMaxLength(kMaxPasswordLength);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("2");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addLayout(buttons);
}

// Leaves password empty unless the answer is Ok, which can itself carry an empty one.
PasswordAnswer PasswordDialog::Ask(std::string& password) {
  password.clear();
  closedByBox_ = false;
  edit_->clear();
  edit_->setFocus();
  if (exec() == QDialog::Accepted) {
    password = edit_->text().toStdString();
    return PasswordAnswer::Ok;
  }
  return closedByBox_ ? PasswordAnswer::Dismissed : PasswordAnswer::Cancel;
}

void PasswordDialog::closeEvent(QCloseEvent* event) {
  // Escape rejects without a close event; only the caption's box (or the window manager)
  // closes the dialog this way.
  closedByBox_ = true;
  // The base handler rejects the dialog, which ends exec() in Ask.
  QDialog::closeEvent(event);
}

PasswordAnswer MemberPasswordAsker::Ask(std::string_view, std::string& password) {
  // The QPointer turns null once the owner is destroyed.
  QWidget* owner = owner_ ? owner_.data() : QApplication::activeWindow();
  PasswordDialog dialog(owner);
  return dialog.Ask(password);
}

}  // namespace glanc
