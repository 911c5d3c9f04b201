// What the edit dialogs' widgets share: the dialog window, whose Escape and close box act as
// Cancel and whose F1 shows its help page, and the row of Apply, Undo, OK and Cancel with the
// time label, driven by the session's Apply/Undo/OK/Cancel. The sessions do the work; these
// only show it.
#pragma once

#include <QDialog>

#include <functional>

#include "process/dialog_session.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace glanc {

class EditDialog : public QDialog {
 public:
  // owner is the host's owner (a QWidget*, may be null); number becomes the object name;
  // F1 shows the help page helpTopic when one is given.
  EditDialog(void* owner, const char* number, const char* title, const char* helpTopic = nullptr);

  // What the buttons do. apply and ok report whether they worked; ok closing the dialog.
  std::function<bool()> apply;
  std::function<void()> undo;
  std::function<bool()> ok;
  std::function<void()> cancel;
  // Called after every button so the controls show the session again.
  std::function<void()> refresh;

  // Adds the button row (and the time label unless timed is false) under layout and ties it
  // to session. The default button follows the session's applyDefault.
  void AddButtons(QBoxLayout* layout, DialogSession* session, bool timed = true);
  // Runs the dialog; true when it closed with OK.
  bool Run();

  QPushButton* applyButton = nullptr;
  QPushButton* undoButton = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QLabel* timeLabel = nullptr;

 protected:
  void reject() override;

 private:
  void Show();
  DialogSession* session_ = nullptr;
};

// Gives a control the focus the session asked for, when it names one.
void TakeFocus(SessionFocus focus, SessionFocus wanted, QWidget* control);

}  // namespace glanc
