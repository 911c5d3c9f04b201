/*
 * Runs the two scanner commands: picking a source, and reading pages from it into the edit view.
 * Acquire opens the device, shows its options and calls StartReading, which runs ReadPages on a
 * worker while the interface goes on. Pages, progress and the final outcome come back as queued
 * calls, so TakePage and ReadingEnded run on the interface thread. The two threads share cancel_
 * and the source behind reading_.
 */
#include "scan/gui/scan_gui.h"

#include <QMetaObject>
#include <QProgressDialog>
#include <QWidget>

#include "base/port.h"
#include "process/edit_commands.h"
#include "scan/gui/scan_dialogs.h"
#include "settings/options.h"

namespace glanc {
namespace {

// Hands the worker's pages and progress to the interface thread.
class PostingSink final : public ScanSink {
 public:
  PostingSink(ScanGui* gui, std::function<void(ScannedPage)> page,
              std::function<void(int32_t, int)> progress)
      : gui_(gui), page_(std::move(page)), progress_(std::move(progress)) {}
  void Page(ScannedPage page) override {
    // The shared pointer lets the lambda, whose own captures are const, still move the page out
    // when it runs.
    auto shared = std::make_shared<ScannedPage>(std::move(page));
    QMetaObject::invokeMethod(
        gui_, [f = page_, shared] { f(std::move(*shared)); }, Qt::QueuedConnection);
  }
  // 1500 of 5000 is 30 percent; with no total, 105 MiB shows as 5, as the count starts over every
  // 100 MiB. Calls that change neither page nor percentage queue no event.
  void Progress(int32_t page, int64_t done, int64_t total) override {
    // Only a change of the percentage is posted; unknown totals move by the megabyte.
    const int percent =
        total > 0 ? static_cast<int>(done * 100 / total) : static_cast<int>((done >> 20) % 100);
    if (page == lastPage_ && percent == lastPercent_) return;
    lastPage_ = page;
    lastPercent_ = percent;
    QMetaObject::invokeMethod(
        gui_, [f = progress_, page, percent] { f(page, percent); }, Qt::QueuedConnection);
  }

 private:
  ScanGui* gui_;
  std::function<void(ScannedPage)> page_;
  std::function<void(int32_t, int)> progress_;
  int32_t lastPage_ = -1;
  int lastPercent_ = -1;
};

}  // namespace

ScanGui::ScanGui(QWidget* mainWindow, EditSurface& surface, Options& options)
    : owner_(mainWindow), surface_(surface), options_(options) {
  runDialog = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
  showMessage = [](const std::string& text) {
    ShowMessage(ThePort(), text, "Scanner", MessageButtons::Ok, MessageIcon::Warning);
  };
}

// The order matters: the worker has to be stopped and joined before the device it reads from is
// closed, and SANE is shut down last.
ScanGui::~ScanGui() {
  CancelReading();
  worker_.Join();
  delete progress_.data();
  device_.Close();
  ShutdownSane();
}

bool ScanGui::HandleCommand(CommandOwner, CommandId command, uint32_t) {
  if (command == kCmdSelectSource) {
    SelectSource();
    return true;
  }
  if (command == kCmdAcquire) {
    Acquire();
    return true;
  }
  return false;
}

bool ScanGui::Devices(std::vector<ScanDeviceInfo>* devices) {
  std::string why;
  if (!ListScanDevices(devices, &why)) {
    showMessage(why);
    return false;
  }
  if (devices->empty()) {
    showMessage("No scanner found");
    return false;
  }
  return true;
}

void ScanGui::SelectSource() {
  if (Reading()) return;
  std::vector<ScanDeviceInfo> devices;
  if (!Devices(&devices)) return;
  ScanSourceDialog dialog(owner_, devices, options_.scanDevice);
  if (!runDialog(dialog)) return;
  const std::string chosen = dialog.Chosen();
  if (!chosen.empty()) options_.scanDevice = chosen;
}

void ScanGui::Acquire() {
  if (Reading()) return;
  std::vector<ScanDeviceInfo> devices;
  if (!Devices(&devices)) return;
  // When the remembered device is not in the list, the first one is used; the option itself is
  // left alone.
  std::string name = devices.front().name;
  for (const ScanDeviceInfo& d : devices)
    if (d.name == options_.scanDevice) name = d.name;
  std::string why;
  if (device_.name() != name && !device_.Open(name, &why)) {
    showMessage(why);
    return;
  }
  ScanOptionsDialog dialog(owner_, device_);
  if (!runDialog(dialog)) return;
  StartReading();
}

bool ScanGui::StartReading(int32_t maxPages) {
  if (!device_.IsOpen()) return false;
  if (maxPages <= 0) maxPages = SourceIsFeeder(device_.Options()) ? 10000 : 1;
  return StartReading(device_, maxPages);
}

// The worker uses source until it is joined, so source has to outlive the reading.
bool ScanGui::StartReading(ScanSource& source, int32_t maxPages) {
  if (Reading()) return false;
  // Cleared before the worker starts: left over from a cancelled scan, it would make TakePage drop
  // the new pages and CancelReading do nothing.
  cancel_ = false;
  reading_ = &source;
  auto* progress = new QProgressDialog("Scanning...", "Cancel", 0, 100, owner_);
  progress->setWindowTitle("Acquire");
  progress->setWindowModality(Qt::WindowModal);
  // Otherwise the dialog would close and reset itself on reaching 100, though more pages may
  // follow.
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  progress->setMinimumDuration(0);
  progress->setValue(0);
  connect(progress, &QProgressDialog::canceled, this, [this] { CancelReading(); });
  progress_ = progress;
  auto sink = std::make_shared<PostingSink>(
      this, [this](ScannedPage page) { TakePage(std::move(page)); },
      [this](int32_t page, int percent) {
        if (!progress_) return;
        progress_->setLabelText(QString("Scanning page %1...").arg(page + 1));
        progress_->setValue(percent);
      });
  const bool started = worker_.Start([this, sink, maxPages](std::stop_token, uint32_t) {
    const ScanOutcome outcome = ReadPages(*reading_, maxPages, cancel_, *sink);
    // Posted after ReadPages returns, from the same thread to the same object, so the pages it
    // queued are handled first.
    QMetaObject::invokeMethod(
        this, [this, outcome] { ReadingEnded(outcome); }, Qt::QueuedConnection);
  });
  if (!started) {
    delete progress;
    showMessage("Cannot start the scan");
    return false;
  }
  return true;
}

void ScanGui::CancelReading() {
  if (!Reading() || cancel_) return;
  // Set before the source is cancelled, so a read that wakes up finds it already true.
  cancel_ = true;
  reading_->Cancel();  // a read waiting for the device returns
}

void ScanGui::TakePage(ScannedPage page) {
  // A page that arrives after Cancel was pressed is dropped: Cancel leaves no picture.
  if (cancel_ || page.picture.empty()) return;
  ReplacePicture(surface_, page.picture.get(), "Acquire");
}

void ScanGui::ReadingEnded(const ScanOutcome& outcome) {
  worker_.Join();
  delete progress_.data();
  if (!outcome.cancelled && !outcome.message.empty()) showMessage(outcome.message);
  // Called after a cancelled scan too, once the worker is joined and the progress dialog is gone.
  if (finished) finished(outcome);
}

}  // namespace glanc
