// Dialog 202 of "Batch convert": the chain of functions run on every picture. A double
// click adds an available function; one with a setup asks for its parameters first, which
// are kept in the settings under its name, and a double click on the chain asks again. The
// setups describe the first input picture (its size, a preview).
#pragma once

#include <QDialog>

#include <vector>

#include "batch/batch_job.h"
#include "settings/options.h"

class QListWidget;

namespace glanc {

class BatchFunctionsDialog final : public QDialog {
  Q_OBJECT

 public:
  // firstInput (may be null) stays the caller's and lives as long as the dialog.
  BatchFunctionsDialog(QWidget* parent, Options& options, Image* firstInput = nullptr);

  const std::vector<BatchStep>& chain() const { return chain_; }

 private:
  void Add(int available);
  void SetParameters(int link);
  void RemoveSelection();
  void Refill();
  // Runs the setup of step on its strings; false when the user cancelled.
  bool Setup(BatchStep& step);

  Options& options_;
  Image* firstInput_;
  std::vector<BatchStep> available_;
  std::vector<BatchStep> chain_;
  QListWidget* availableList_;
  QListWidget* chainList_;
};

}  // namespace glanc
