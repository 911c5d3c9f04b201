// The scanner's dialogs: the device list of "Select source", and the options of the open
// device before a scan (mode, resolution, source, scan area first; the rest under
// "Advanced"), each edited by a control that fits its SANE constraint.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "scan/scan_device.h"

class QGroupBox;
class QLabel;
class QListWidget;

namespace glanc {

class ScanSourceDialog final : public QDialog {
 public:
  // current is selected when it is in the list (else the first device).
  ScanSourceDialog(QWidget* owner, const std::vector<ScanDeviceInfo>& devices,
                   const std::string& current);
  // The device chosen ("" when none).
  std::string Chosen() const;
  QListWidget* list() const { return list_; }

 private:
  std::vector<ScanDeviceInfo> devices_;
  QListWidget* list_ = nullptr;
};

class ScanOptionsDialog final : public QDialog {
 public:
  ScanOptionsDialog(QWidget* owner, ScanDevice& device);
  // Sets an option as its control does and shows the options again (a mode change may
  // change what else there is). False with the device's reason in the status line.
  bool SetOption(const std::string& name, const std::string& value);
  QWidget* ControlOf(const std::string& name) const;
  QLabel* statusLabel() const { return status_; }
  QGroupBox* advancedBox() const { return advanced_; }

 private:
  void Rebuild();
  QWidget* MakeControl(const ScanOption& option);

  ScanDevice& device_;
  QWidget* common_ = nullptr;
  QGroupBox* advanced_ = nullptr;
  QLabel* status_ = nullptr;
  std::vector<std::pair<std::string, QWidget*>> controls_;
};

}  // namespace glanc
