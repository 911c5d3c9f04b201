/*
 * Drives a modal edit dialog through callbacks that its creator fills in. A click runs the
 * matching callback, then Show copies the session's state into the buttons and time label and
 * calls refresh. AddButtons calls Show itself, so refresh and whatever it uses must be ready
 * before that call, and Run comes last.
 */
#include "process/gui/edit_dialog_frame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/help_viewer.h"

namespace glanc {
namespace {

// The wait cursor while a button computes.
struct WaitCursor {
  // Qt stacks override cursors, so each set needs its one restore; the destructor gives it on
  // every way out of the block.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

EditDialog::EditDialog(void* owner, const char* number, const char* title, const char* helpTopic)
    : QDialog(static_cast<QWidget*>(owner)) {
  setObjectName(number);
  setWindowTitle(title);
  setModal(true);
  if (helpTopic) ConnectHelp(this, nullptr, helpTopic);
}

void EditDialog::AddButtons(QBoxLayout* layout, DialogSession* session, bool timed) {
  session_ = session;
  auto* row = new QHBoxLayout;
  if (!session->batch) {
    applyButton = new QPushButton("Apply", this);
    applyButton->setObjectName("apply");
    undoButton = new QPushButton("Undo", this);
    undoButton->setObjectName("undo");
    row->addWidget(applyButton);
    row->addWidget(undoButton);
    connect(applyButton, &QPushButton::clicked, this, [this] {
      {
        // The inner block ends the wait cursor before Show updates the controls.
        WaitCursor wait;
        if (apply) apply();
      }
      Show();
    });
    connect(undoButton, &QPushButton::clicked, this, [this] {
      if (undo) undo();
      Show();
      // Show may just have disabled Undo, which was clicked, so the focus moves to Apply.
      applyButton->setFocus();
    });
  }
  row->addStretch();
  if (timed) {
    timeLabel = new QLabel(this);
    timeLabel->setObjectName("time");
    timeLabel->setMinimumWidth(60);
    row->addWidget(timeLabel);
  }
  okButton = new QPushButton("OK", this);
  okButton->setObjectName("ok");
  cancelButton = new QPushButton("Cancel", this);
  cancelButton->setObjectName("cancel");
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  layout->addLayout(row);
  connect(okButton, &QPushButton::clicked, this, [this] {
    // Stays true when no ok callback is set, so the dialog closes; a callback returning false
    // keeps it open.
    bool done = true;
    {
      WaitCursor wait;
      if (ok) done = ok();
    }
    Show();
    if (done) accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &EditDialog::reject);
  // In a batch there is no Apply button, so OK becomes the default whatever applyDefault says.
  QPushButton* first = session->applyDefault && applyButton ? applyButton : okButton;
  first->setDefault(true);
  first->setAutoDefault(true);
  Show();
}

bool EditDialog::Run() {
  return exec() == QDialog::Accepted;
}

void EditDialog::reject() {
  // The Cancel button, Escape and the close box all end up here, so the session's cancel runs
  // before the dialog closes.
  if (cancel) cancel();
  QDialog::reject();
}

void EditDialog::Show() {
  // Without a session there is nothing to show until AddButtons has run.
  if (!session_) return;
  if (undoButton) undoButton->setEnabled(session_->applied);
  if (timeLabel) timeLabel->setText(QString::fromStdString(session_->timeText));
  if (refresh) refresh();
}

void TakeFocus(SessionFocus focus, SessionFocus wanted, QWidget* control) {
  if (focus == wanted && control) control->setFocus();
}

}  // namespace glanc
