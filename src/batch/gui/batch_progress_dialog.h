// Dialog 203 of "Batch convert": runs the job on a worker while it shows the picture and
// function bars, the log, Pause/Resume, Cancel and "Open output folder". A run that ends
// keeps the dialog open with its summary; a cancelled one closes it.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <string_view>

#include "base/worker.h"
#include "batch/batch_control.h"
#include "batch/batch_job.h"
#include "batch/batch_log.h"

class QPlainTextEdit;
class QPushButton;

namespace glanc {

class ProgressBar;

class BatchProgressDialog final : public QDialog {
  Q_OBJECT

 public:
  BatchProgressDialog(QWidget* parent, BatchJob job, std::unique_ptr<BatchInputs> inputs);
  ~BatchProgressDialog() override;

  // Starts the worker; also done when the dialog is first shown.
  void Start();
  bool Running() const { return running_; }
  QString LogText() const;
  const BatchTotals& totals() const { return totals_; }

  void reject() override;  // Cancel, Escape and closing

 private:
  class Report;
  void Finished(const BatchTotals& totals);
  void AppendLine(const QString& line);
  void showEvent(QShowEvent* event) override;

  BatchJob job_;
  std::unique_ptr<BatchInputs> inputs_;
  std::unique_ptr<Report> report_;
  BatchControl control_;
  BatchTotals totals_;
  bool running_ = false;
  bool started_ = false;
  ProgressBar* pictures_;
  ProgressBar* functions_;
  QPlainTextEdit* log_;
  QPushButton* cancel_;
  QPushButton* pause_;
  Worker worker_;  // last: joined before what the job uses goes
};

}  // namespace glanc
