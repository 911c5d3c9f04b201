#include "archive/gui/extraction_window.h"

#include <QPushButton>
#include <QString>

#include "ui/progress.h"

namespace glanc {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 100;
constexpr int kButtonWidth = 100;

}  // namespace

ProgressWindow* ExtractionWindows::WindowOf(const ExtractionJob* job) const {
  auto it = windows_.find(job);
  return it == windows_.end() ? nullptr : it->second.window.data();
}

void ExtractionWindows::Begin(const ExtractionRun& job, int64_t total) {
  auto* window =
      new ProgressWindow(owner_, "Extracting", kDefaultPosition, kDefaultPosition, kWidth, kHeight);
  QPushButton* cancel = window->AddButton("Cancel", kButtonWidth);
  std::weak_ptr<ExtractionJob> weak = job;
  QObject::connect(cancel, &QPushButton::clicked, window, [weak] {
    // Only while the run goes on: afterwards the button reads "Close".
    ExtractionRun run = weak.lock();
    if (run && !run->Finished()) StopExtraction(*run);
  });
  window->bar()->SetMaximum(total);
  window->ShowWindow(true);
  windows_[job.get()] = Shown{job, window};
}

void ExtractionWindows::Member(const ExtractionRun& job, std::string_view member) {
  if (ProgressWindow* w = WindowOf(job.get()))
    w->SetProgressText(QString::fromUtf8(member.data(), static_cast<qsizetype>(member.size())));
}

void ExtractionWindows::Step(const ExtractionRun& job, int64_t done, int64_t total) {
  ProgressWindow* w = WindowOf(job.get());
  if (!w) return;
  w->bar()->SetProgress(done);
  w->bar()->SetText(QString("%1/%2").arg(done).arg(total));
}

// A run that wrote every member, or was cancelled, closes its window by itself; one that had
// to pass members over keeps it open, saying so, until Close.
void ExtractionWindows::End(const ExtractionRun& job, bool) {
  ProgressWindow* w = WindowOf(job.get());
  windows_.erase(job.get());
  if (!w) return;
  const int64_t passed = job->passed.load();
  if (w->pressedButton() != 0 || passed == 0) {
    w->CloseWindow();
    return;
  }
  w->SetProgressText(
      QString(passed == 1 ? "%1 member could not be written" : "%1 members could not be written")
          .arg(passed));
  w->SetButtonText(1, "Close");
}

}  // namespace glanc
