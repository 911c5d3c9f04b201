/*
 * Drives a print job from zero-delay timers. Start opens the device before it builds the window,
 * then queues the first Step; each Step queues the next until the job has no more to do, and
 * Finish reports and schedules the deletion. Cancel only marks the job, so the end still comes
 * through Step.
 */
#include "print/gui/print_run.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace glanc {

PrintRun::PrintRun(QWidget* owner, std::unique_ptr<QPrinter> printer,
                   std::unique_ptr<PrintPictureSource> source, std::vector<PrintItem> items,
                   const PrintJobSettings& settings, int32_t screenDpi)
    : owner_(owner), printer_(std::move(printer)), source_(std::move(source)) {
  device_ = std::make_unique<QtPageDevice>(*printer_, screenDpi);
  // The job refers to the source and the device, and the device to the printer; the members are
  // declared so that the job is destroyed first.
  job_ = std::make_unique<PrintJob>(std::move(items), *source_, *device_, settings);
}

PrintRun::~PrintRun() {
  delete window_;
}

bool PrintRun::Start() {
  if (!device_->Begin()) {
    deleteLater();
    return false;
  }
  // A window of its own: disabling the owner would disable a child window too.
  window_ = new QDialog(nullptr, Qt::Dialog);
  window_->setWindowTitle("Printing");
  window_->setModal(false);
  auto* layout = new QVBoxLayout(window_);
  text_ = new QLabel("Printing...");
  text_->setMinimumWidth(220);
  layout->addWidget(text_);
  cancel_ = new QPushButton("Cancel");
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    job_->Cancel();
    cancel_->setEnabled(false);
  });
  // Closing the window or Escape cancels too.
  connect(window_, &QDialog::rejected, this, [this] { job_->Cancel(); });
  if (owner_) owner_->setEnabled(false);
  window_->setEnabled(true);
  window_->show();
  QTimer::singleShot(0, this, [this] { Step(); });
  return true;
}

void PrintRun::Step() {
  text_->setText(QString("Printing page %1 of %2").arg(job_->Next() + 1).arg(job_->Count()));
  const bool more = job_->Step();
  if (pagePrinted) pagePrinted(job_->PagesPrinted());
  if (more) {
    QTimer::singleShot(0, this, [this] { Step(); });
  } else {
    Finish();
  }
}

void PrintRun::Finish() {
  // The owner is enabled before the window goes, so it can become active again. Hiding does not
  // emit rejected, so this is not taken for a cancel.
  if (owner_) owner_->setEnabled(true);
  window_->hide();
  if (finished) finished(*job_);
  deleteLater();
}

}  // namespace glanc
