// The progress window of "Extract archive file": 300 x 100 pixels centred on the main
// window, the bar with "%d/%d", the member being written ("Extracting" at first) and one
// button. Cancel stops the run after the member being written and the window then closes
// by itself; a run that ends on its own turns the button into "Close".
#pragma once

#include <QPointer>
#include <QWidget>

#include <map>

#include "archive/extract_archive.h"

namespace glanc {

class ProgressWindow;

// One window per run, owned by owner.
class ExtractionWindows final : public ExtractionView {
 public:
  explicit ExtractionWindows(QWidget* owner) : owner_(owner) {}

  void Begin(const ExtractionRun& job, int64_t total) override;
  void Member(const ExtractionRun& job, std::string_view member) override;
  void Step(const ExtractionRun& job, int64_t done, int64_t total) override;
  void End(const ExtractionRun& job, bool stopped) override;

  // The window of a run that is still going; null when none (tests).
  ProgressWindow* WindowOf(const ExtractionJob* job) const;

 private:
  struct Shown {
    ExtractionRun job;
    QPointer<ProgressWindow> window;
  };
  QPointer<QWidget> owner_;
  std::map<const ExtractionJob*, Shown> windows_;
};

}  // namespace glanc
