// A QPrinter as the print job's page device: a CUPS printer, or Qt's own PDF output
// ("Print to file"). The printable area's corner is the painter's origin.
#pragma once

#include <QPainter>
#include <QPrinter>

#include "print/print_job.h"

namespace glanc {

// The metrics of printer in its device pixels; screenDpi is what one picture pixel is at
// "Actual size".
PrinterMetrics MetricsOfPrinter(QPrinter& printer, int32_t screenDpi);

class QtPageDevice final : public PageDevice {
 public:
  QtPageDevice(QPrinter& printer, int32_t screenDpi);
  ~QtPageDevice() override;
  // Starts the document (named "Glancerly"); false when the printer cannot be opened.
  bool Begin();

  PrinterMetrics Metrics() const override { return metrics_; }
  bool GrayscaleToMonochrome() const override;
  bool BeginPage() override;
  bool DrawPicture(const Image& picture, const PicturePlacement& placement) override;
  bool EndPage() override { return painter_.isActive(); }
  bool EndDocument() override;
  void Abort() override;

 private:
  QPrinter& printer_;
  QPainter painter_;
  PrinterMetrics metrics_;
  bool firstPage_ = true;
};

}  // namespace glanc
