// A PDF file as a page device, written through Cairo: what "glanc print-pdf" writes. The
// page has no unprintable margin; one dot is 1/dpi inch and the pictures are embedded with
// their own pixels, so nothing is lost to a screen resolution. The document goes to the
// target only on Commit: a run that fails or is cut short leaves an existing file as it was.
#pragma once

#include <memory>
#include <string>

#include "base/atomic_file.h"
#include "print/print_job.h"

namespace glanc {

enum class PaperSize { kA4, kLetter };

// The paper in dots at dpi (A4 210 x 297 mm, Letter 8.5 x 11 inch, portrait).
PrinterMetrics PaperMetrics(PaperSize paper, int32_t dpi);

class PdfPageDevice final : public PageDevice {
 public:
  PdfPageDevice(std::string path, const PrinterMetrics& metrics);
  ~PdfPageDevice() override;
  // False with the reason when the file cannot be written.
  bool Open(std::string* why);
  // After EndDocument succeeded: puts the document at the path. False with the reason (and
  // the path untouched) when anything failed. Without it nothing is written there.
  bool Commit(std::string* why);

  PrinterMetrics Metrics() const override { return metrics_; }
  bool BeginPage() override;
  bool DrawPicture(const Image& picture, const PicturePlacement& placement) override;
  bool EndPage() override;
  bool EndDocument() override;
  void Abort() override;

 private:
  struct Cairo;
  std::string path_;
  AtomicFileWriter file_;
  bool finished_ = false;  // EndDocument succeeded
  PrinterMetrics metrics_;
  std::unique_ptr<Cairo> cairo_;
};

}  // namespace glanc
