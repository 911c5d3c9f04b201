// The uninstall's report on the screen: the dialog "Uninstall".
#pragma once

#include "app/startup.h"

namespace glanc {

class UninstallReportDialog final : public UninstallReportView {
 public:
  // The report read-only, "OK", and "Open directory", which shows folder in the desktop's
  // file manager (xdg-open) and leaves the dialog open.
  void ShowReport(const std::string& report, const std::string& folder) override;
};

}  // namespace glanc
