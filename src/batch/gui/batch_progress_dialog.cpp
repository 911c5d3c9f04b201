/*
 * Runs a batch job on a worker thread and shows its progress in the dialog. RunBatch calls the
 * Report methods on the worker; each packs its values into a task that Post queues to the dialog's
 * own thread, where the widgets may be touched. In the other direction the buttons act on the run
 * only through control_, which both threads share. The run's totals are posted last and reach
 * Finished, which either closes the dialog or turns Cancel into Close.
 */
#include "batch/gui/batch_progress_dialog.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/batch_run.h"
#include "ui/progress.h"

namespace glanc {
namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPushButton* Button(QWidget* parent, const char* id, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(id);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The worker's reports, handed to the dialog on the main thread.
class BatchProgressDialog::Report final : public BatchProgress {
 public:
  explicit Report(BatchProgressDialog* dialog) : dialog_(dialog) {}

  void Line(std::string_view line) override {
    // The text is copied into a QString here, since the view may no longer be valid when the
    // queued task runs.
    Post([line = Q(line)](BatchProgressDialog* d) { d->AppendLine(line); });
  }
  void PictureStarted(size_t number, size_t count, std::string_view name) override {
    Post([number, count, name = Q(name)](BatchProgressDialog* d) {
      d->pictures_->SetMaximum(static_cast<long long>(count));
      d->pictures_->SetProgress(static_cast<long long>(number));
      d->pictures_->SetText(QString("%1/%2").arg(number).arg(count));
      // The function bar starts again from zero for each picture, with the chain length as its
      // full range.
      d->functions_->SetMaximum(static_cast<long long>(d->job_.chain.size()));
      d->functions_->SetProgress(0);
      d->functions_->SetText(QString());
      d->setWindowTitle(name);
    });
  }
  void FunctionStarted(size_t number, size_t count, std::string_view name) override {
    Post([number, count, name = Q(name)](BatchProgressDialog* d) {
      d->functions_->SetMaximum(static_cast<long long>(count));
      d->functions_->SetProgress(static_cast<long long>(number));
      d->functions_->SetText(name);
    });
  }
  void Saving(std::string_view name) override {
    Post([name = Q(name)](BatchProgressDialog* d) { d->setWindowTitle(name + " ..saving"); });
  }

  // Queues task for the dialog's thread and returns without waiting. Tasks posted from one thread
  // run in the order they were posted, so the final totals arrive after every log line. The
  // QPointer turns a task into a no-op if the dialog has gone by then.
  template <typename Task>
  void Post(Task task) {
    QPointer<BatchProgressDialog> dialog(dialog_);
    QMetaObject::invokeMethod(
        dialog_,
        [dialog, task] {
          if (dialog) task(dialog.data());
        },
        Qt::QueuedConnection);
  }

 private:
  BatchProgressDialog* dialog_;
};

BatchProgressDialog::BatchProgressDialog(QWidget* parent, BatchJob job,
                                         std::unique_ptr<BatchInputs> inputs)
    : QDialog(parent),
      job_(std::move(job)),
      inputs_(std::move(inputs)),
      report_(std::make_unique<Report>(this)) {
  setWindowTitle("Batch convert");
  setObjectName("203");
  resize(480, 320);
  pictures_ = new ProgressBar(this, 1, 0, 0, 100, 20);
  functions_ = new ProgressBar(this, 2, 0, 0, 100, 20);
  functions_->SetBarColor(QColor(0x00, 0xFF, 0x00));
  for (ProgressBar* bar : {pictures_, functions_}) {
    bar->setFixedHeight(20);
    bar->ShowBar(true);
  }
  log_ = new QPlainTextEdit(this);
  log_->setObjectName("1091");
  log_->setReadOnly(true);
  log_->setStyleSheet("QPlainTextEdit { background: white; color: black; }");
  cancel_ = Button(this, "2", "Cancel");
  pause_ = Button(this, "3", "Pause");
  QPushButton* open = Button(this, "4", "Open output folder");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cancel_);
  buttons->addWidget(pause_);
  buttons->addStretch();
  buttons->addWidget(open);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pictures_);
  layout->addWidget(functions_);
  layout->addWidget(log_, 1);
  layout->addLayout(buttons);

  connect(cancel_, &QPushButton::clicked, this, &BatchProgressDialog::reject);
  connect(pause_, &QPushButton::clicked, this, [this] {
    control_.SetPaused(!control_.Paused());
    pause_->setText(control_.Paused() ? "Resume" : "Pause");
  });
  connect(open, &QPushButton::clicked, this, [this] {
    // An argument list, never a command line: the folder reaches xdg-open as it is.
    QProcess::startDetached("xdg-open", {Q(job_.outputFolder)});
  });
}

BatchProgressDialog::~BatchProgressDialog() {
  // Cancelling comes before the join so that the run can end early; otherwise closing could wait
  // for the remaining pictures.
  control_.Cancel();
  worker_.Stop();
  worker_.Join();
}

void BatchProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Start();
}

void BatchProgressDialog::Start() {
  // The dialog can be shown more than once, and Start can be called before the first showing; the
  // job still runs only once.
  if (started_) return;
  started_ = true;
  // Set before the thread exists, so that reject already treats the run as active.
  running_ = true;
  const bool started = worker_.Start([this](std::stop_token, uint32_t) {
    const BatchTotals totals = RunBatch(job_, *inputs_, control_, *report_);
    report_->Post([totals](BatchProgressDialog* d) { d->Finished(totals); });
  });
  if (!started) {
    // No thread to be had: the work runs here, the dialog frozen meanwhile.
    const BatchTotals totals = RunBatch(job_, *inputs_, control_, *report_);
    // Posted rather than called: the log lines of this run are still queued, and Finished has to
    // come after them.
    report_->Post([totals](BatchProgressDialog* d) { d->Finished(totals); });
  }
}

void BatchProgressDialog::Finished(const BatchTotals& totals) {
  // Posting the totals is the last thing the thread does, so this wait is short.
  worker_.Join();
  running_ = false;
  totals_ = totals;
  if (totals.cancelled) {
    QDialog::reject();
    return;
  }
  setWindowTitle("Batch convert");
  // Fills the bar whatever function the last picture stopped at.
  functions_->SetProgress(functions_->maximum());
  functions_->SetText(QString());
  pause_->hide();
  cancel_->setText("Close");
  cancel_->setFocus();
}

// Works in two stages. During a run it only asks for cancellation and the dialog stays open;
// Finished later closes it if the totals say cancelled. Once running_ is false, the same button,
// now labelled Close, closes it at once.
void BatchProgressDialog::reject() {
  // While the worker runs only the request is set; the worker's end closes the dialog.
  if (running_) {
    control_.Cancel();
    return;
  }
  QDialog::reject();
}

void BatchProgressDialog::AppendLine(const QString& line) {
  log_->appendPlainText(line);
}

QString BatchProgressDialog::LogText() const {
  return log_->toPlainText();
}

}  // namespace glanc
