// The "Enter Password" dialog of archive members (dialog 187): a masked edit field (1029),
// OK (1) and Cancel (2). Cancel and Escape tell the archive to ask no more; the caption's
// close box only leaves this member.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>
#include <string_view>

#include "archive/archive_reader.h"
#include "archive/password_prompt.h"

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

// The archive members' prompt as a PasswordDialog over owner (the active window when owner
// has gone); main thread only.
class MemberPasswordAsker final : public MemberPasswordDialog {
 public:
  explicit MemberPasswordAsker(QWidget* owner) : owner_(owner) {}
  PasswordAnswer Ask(std::string_view member, std::string& password) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace glanc
