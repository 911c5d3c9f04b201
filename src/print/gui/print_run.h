// A print job on a QPrinter with its modeless "Printing" window: the job is stepped one
// page at a time from the event loop, so the window's Cancel is answered between pages;
// the owner window is disabled meanwhile. The run deletes itself when the job is over.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/gui/qt_page_device.h"
#include "print/print_job.h"

class QLabel;
class QPushButton;

namespace glanc {

class PrintRun final : public QObject {
 public:
  // Takes the printer and the source; nothing is printed before Start.
  PrintRun(QWidget* owner, std::unique_ptr<QPrinter> printer,
           std::unique_ptr<PrintPictureSource> source, std::vector<PrintItem> items,
           const PrintJobSettings& settings, int32_t screenDpi);
  ~PrintRun() override;

  // Opens the printer and shows "Printing"; false (and the run deleted) when the printer
  // cannot be opened.
  bool Start();

  QDialog* window() const { return window_; }
  QPushButton* cancelButton() const { return cancel_; }
  const PrintJob& job() const { return *job_; }
  // The printer is Qt's PDF writer (a file), not a print queue.
  bool printerWritesFile() const { return printer_->outputFormat() == QPrinter::PdfFormat; }
  // After each page (pages printed so far), and once at the end with the job's report.
  std::function<void(int32_t pages)> pagePrinted;
  std::function<void(const PrintJob& job)> finished;

 private:
  void Step();
  void Finish();

  QPointer<QWidget> owner_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<PrintPictureSource> source_;
  std::unique_ptr<QtPageDevice> device_;
  std::unique_ptr<PrintJob> job_;
  QDialog* window_ = nullptr;
  QLabel* text_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace glanc
