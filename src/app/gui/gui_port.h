// The core's Port with Qt: message boxes, the password prompt, a progress dialog and queued
// calls to the main thread.
#pragma once

#include <QPointer>
#include <QProgressDialog>

#include "base/port.h"

namespace glanc {

// Made on the main thread once the application object exists.
class GuiPort : public Port {
 public:
  MessageAnswer Message(std::string_view text, std::string_view caption, MessageButtons buttons,
                        MessageIcon icon) override;
  bool Password(std::string_view prompt, std::string_view caption, std::string& password) override;
  void ProgressBegin(std::string_view title) override;
  bool ProgressStep(int64_t done, int64_t total) override;
  void ProgressEnd() override;
  bool Help(std::string_view topic) override;
  void Post(std::function<void()> task) override;

 private:
  QPointer<QProgressDialog> progress_;  // one at a time, on the main thread
};

}  // namespace glanc
