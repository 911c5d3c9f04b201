// The password dialog's three answers and the extraction window through a run, on Qt's
// offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <condition_variable>
#include <mutex>

#include "archive/extract_archive.h"
#include "archive/gui/extraction_window.h"
#include "archive/gui/password_dialog.h"
#include "ui/progress.h"

namespace glanc {
namespace {

// Runs action on the dialog once its loop runs.
PasswordAnswer AskWith(void (*action)(PasswordDialog& dialog), std::string& password) {
  PasswordDialog dialog(nullptr);
  // A zero timer waits in the queue until an event loop turns, so it must be set before Ask blocks
  // in its own. With the dialog as context, the call is dropped if the dialog dies first.
  QTimer::singleShot(0, &dialog, [&dialog, action] { action(dialog); });
  return dialog.Ask(password);
}

// Looks through all descendants by objectName and gives null when none matches; the cases click
// the result directly, so "1" and "2" must remain the buttons' object names.
QPushButton* Button(QWidget& w, const char* id) {
  return w.findChild<QPushButton*>(id);
}

TEST(PasswordDialog, AnswersByHowItIsLeft) {
  struct Case {
    const char* what;
    void (*action)(PasswordDialog& dialog);
    PasswordAnswer answer;
    const char* password;
  } cases[] = {
      {"OK",
       [](PasswordDialog& d) {
         d.edit()->setText("secret");
         Button(d, "1")->click();
       },
       PasswordAnswer::Ok, "secret"},
      {"Cancel button",
       [](PasswordDialog& d) {
         d.edit()->setText("typed");
         Button(d, "2")->click();
       },
       PasswordAnswer::Cancel, ""},
      {"Escape",
       [](PasswordDialog& d) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&d, &key);
       },
       PasswordAnswer::Cancel, ""},
      {"close box", [](PasswordDialog& d) { d.close(); }, PasswordAnswer::Dismissed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts non-empty so that the cases without an OK prove Ask overwrites it: neither "stale"
    // nor the text typed before Cancel is left for the caller.
    std::string password = "stale";
    EXPECT_EQ(AskWith(c.action, password), c.answer);
    EXPECT_EQ(password, c.password);
  }
}

TEST(PasswordDialog, IsTheMaskedDialog187) {
  PasswordDialog dialog(nullptr);
  EXPECT_EQ(dialog.objectName(), "187");
  EXPECT_EQ(dialog.windowTitle(), "Enter Password");
  QLineEdit* edit = dialog.findChild<QLineEdit*>("1029");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_GT(edit->maxLength(), 30) << "long ZIP passwords must fit";
}

class ExtractionWindowTest : public testing::Test {
 protected:
  void SetUp() override { owner.resize(640, 480); }
  static void Settle() {
    // processEvents alone leaves objects given to deleteLater alive while no event loop runs; this
    // pass destroys them, so a QPointer to such a window turns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  // A run whose worker goes on until it is told to stop, as one writing a long member would.
  static ExtractionRun RunningJob() {
    auto job = std::make_shared<ExtractionJob>();
    job->worker.Start([](std::stop_token stop, uint32_t) {
      std::mutex mutex;
      std::condition_variable_any wake;
      std::unique_lock<std::mutex> lock(mutex);
      // The predicate is never true and nobody notifies, so a stop request is the one thing that
      // ends the wait.
      wake.wait(lock, stop, [] { return false; });
    });
    return job;
  }
  // Declared before v, which takes its address: members are destroyed in reverse order, so owner
  // outlives v.
  QWidget owner;
  ExtractionWindows v{&owner};
  ExtractionRun job = RunningJob();
};

TEST_F(ExtractionWindowTest, ARunThatWroteEverythingClosesItsWindow) {
  v.Begin(job, 2);
  QPointer<ProgressWindow> w = v.WindowOf(job.get());
  ASSERT_TRUE(w);
  v.Step(job, 2, 2);
  // The fixture's worker writes nothing, so the test sets the totals itself. Here 2 of 2 lets End
  // close the window; in the next test written = 1 and passed = 1 keep it open.
  job->written = 2;
  v.End(job, false);
  Settle();
  EXPECT_FALSE(w);
  EXPECT_FALSE(job->StopAsked());
}

TEST_F(ExtractionWindowTest, ShowsTheRunAndOffersCloseAtTheEndWhenMembersFailed) {
  v.Begin(job, 2);
  QPointer<ProgressWindow> w = v.WindowOf(job.get());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->size(), QSize(300, 100));
  EXPECT_EQ(w->progressText(), "Extracting");
  EXPECT_EQ(w->ButtonText(1), "Cancel");
  v.Member(job, "a/x.jpg");
  EXPECT_EQ(w->progressText(), "a/x.jpg");
  v.Step(job, 1, 2);
  EXPECT_EQ(w->bar()->text(), "1/2");
  EXPECT_EQ(w->bar()->position(), 1);
  job->written = 1;
  job->passed = 1;
  v.End(job, false);
  // Button 1 has changed its role: the click below just closes the window, whereas during a run
  // the same button asks the worker to stop.
  EXPECT_EQ(w->ButtonText(1), "Close");
  EXPECT_EQ(w->progressText(), "1 member could not be written");
  EXPECT_FALSE(job->StopAsked());
  w->button(1)->click();
  Settle();
  EXPECT_FALSE(w) << "Close closes the window";
}

TEST_F(ExtractionWindowTest, CancelStopsTheRunAndTheWindowClosesByItself) {
  v.Begin(job, 3);
  QPointer<ProgressWindow> w = v.WindowOf(job.get());
  ASSERT_TRUE(w);
  w->button(1)->click();
  EXPECT_TRUE(job->StopAsked());
  Settle();
  EXPECT_TRUE(w) << "the window stays until the run has ended";
  // Without the join, Finished would race the worker, which still has to wake from its wait.
  job->worker.Join();
  EXPECT_TRUE(job->Finished());
  v.End(job, true);
  Settle();
  EXPECT_FALSE(w);
}

}  // namespace
}  // namespace glanc
