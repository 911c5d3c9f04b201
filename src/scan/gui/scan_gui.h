// "Select source" and "Acquire" over SANE. Acquire opens the chosen device, shows its
// options, then reads on a worker thread with a progress window whose Cancel stops the
// device; each page comes back to the interface thread and becomes the picture in edit
// mode as a paste does, one undo step each. SANE ends when this goes (at shut-down).
#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "settings/command_owners.h"
#include "base/worker.h"
#include "scan/scan_device.h"
#include "scan/scan_reader.h"

class QDialog;
class QWidget;

namespace glanc {

class EditSurface;
struct Options;

class ScanGui final : public QObject, public CommandHandler {
 public:
  ScanGui(QWidget* mainWindow, EditSurface& surface, Options& options);
  ~ScanGui() override;
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;

  void SelectSource();
  void Acquire();
  // After the options dialog: reads from the open device on the worker. maxPages 0: one
  // page, or every page of a document feeder.
  bool StartReading(int32_t maxPages = 0);
  // The same from another source (tests).
  bool StartReading(ScanSource& source, int32_t maxPages);
  bool Reading() const { return worker_.Running(); }
  void CancelReading();

  ScanDevice& device() { return device_; }
  QProgressDialog* progress() const { return progress_; }
  // Tests replace how dialogs and messages run (true: OK).
  std::function<bool(QDialog&)> runDialog;
  std::function<void(const std::string& text)> showMessage;
  // After a run: its outcome.
  std::function<void(const ScanOutcome&)> finished;

 private:
  bool Devices(std::vector<ScanDeviceInfo>* devices);
  void TakePage(ScannedPage page);
  void ReadingEnded(const ScanOutcome& outcome);

  QPointer<QWidget> owner_;
  EditSurface& surface_;
  Options& options_;
  ScanDevice device_;
  Worker worker_;
  std::atomic<bool> cancel_{false};
  ScanSource* reading_ = nullptr;  // the source the worker reads
  QPointer<QProgressDialog> progress_;
};

}  // namespace glanc
