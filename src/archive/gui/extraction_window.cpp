/*
 * Shows one progress window per extraction run, driven by the view hooks on the main thread. Begin
 * creates the window and files it in a map under the run's address; Member and Step look it up
 * there, and End removes the entry. A window destroyed early makes the later calls do nothing.
 */
#include "archive/gui/extraction_window.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

#include <map>

#include "ui/progress.h"

namespace glanc {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 100;
constexpr int kButtonWidth = 100;

// Holding the run keeps its address, the map key, from being reused while the entry exists. The
// QPointer turns null when the window is deleted.
struct Shown {
  ExtractionRun job;
  QPointer<ProgressWindow> window;
};

QPointer<QWidget>& Owner() {
  static QPointer<QWidget> owner;
  return owner;
}

std::map<const ExtractionJob*, Shown>& Windows() {
  static std::map<const ExtractionJob*, Shown> windows;
  return windows;
}

ProgressWindow* WindowOf(const ExtractionJob* job) {
  auto it = Windows().find(job);
  return it == Windows().end() ? nullptr : it->second.window.data();
}

void Begin(const ExtractionRun& job, int64_t total) {
  auto* window = new ProgressWindow(Owner(), "Extracting", kDefaultPosition, kDefaultPosition,
                                    kWidth, kHeight);
  QPushButton* cancel = window->AddButton("Cancel", kButtonWidth);
  // A weak reference keeps the button's connection from prolonging the run's life.
  std::weak_ptr<ExtractionJob> weak = job;
  QObject::connect(cancel, &QPushButton::clicked, window, [weak] {
    // Only while the run goes on: afterwards the button reads "Close".
    ExtractionRun run = weak.lock();
    if (run && !run->finished) StopExtraction(*run);
  });
  window->bar()->SetMaximum(total);
  window->ShowWindow(true);
  Windows()[job.get()] = Shown{job, window};
}

void Member(const ExtractionRun& job, std::string_view member) {
  if (ProgressWindow* w = WindowOf(job.get()))
    w->SetProgressText(QString::fromUtf8(member.data(), static_cast<qsizetype>(member.size())));
}

void Step(const ExtractionRun& job, int64_t done, int64_t total) {
  ProgressWindow* w = WindowOf(job.get());
  if (!w) return;
  w->bar()->SetProgress(done);
  w->bar()->SetText(QString("%1/%2").arg(done).arg(total));
}

void End(const ExtractionRun& job, bool) {
  ProgressWindow* w = WindowOf(job.get());
  // Erased even when the window is gone, since the entry holds a share of the run.
  Windows().erase(job.get());
  if (!w) return;
  // A button already pressed means the user is done with the window; otherwise it stays open to
  // show the result.
  if (w->pressedButton() != 0)
    w->CloseWindow();
  else
    w->SetButtonText(1, "Close");
}

}  // namespace

void InstallExtractionWindow(QWidget* owner) {
  Owner() = owner;
  ExtractionViewHooks& hooks = TheExtractionViewHooks();
  hooks.begin = Begin;
  hooks.member = Member;
  hooks.step = Step;
  hooks.end = End;
}

ProgressWindow* ExtractionWindowOf(const ExtractionJob* job) {
  return WindowOf(job);
}

}  // namespace glanc
