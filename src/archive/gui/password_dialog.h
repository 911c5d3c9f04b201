// The "Enter Password" dialog of archive members (dialog 187): a masked edit field (1029),
// OK (1) and Cancel (2). Cancel and Escape tell the archive to ask no more; the caption's
// close box only leaves this member.
#pragma once

#include <QDialog>

#include <string>
#include <string_view>

#include "archive/archive_reader.h"

class QLineEdit;

namespace glanc {

// Longest password the field takes. ZIP passwords have no length of their own, so the
// field is not held to the 30 characters of old.
inline constexpr int kMaxPasswordLength = 255;

class PasswordDialog : public QDialog {
 public:
  explicit PasswordDialog(QWidget* owner);
  // Runs the dialog modally.
  PasswordAnswer Ask(std::string& password);
  QLineEdit* edit() const { return edit_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLineEdit* edit_;
  bool closedByBox_ = false;
};

// The dialog over the main window (see SetPasswordDialogOwner); main thread only.
PasswordAnswer AskMemberPassword(std::string_view member, std::string& password);
void SetPasswordDialogOwner(QWidget* owner);

}  // namespace glanc
