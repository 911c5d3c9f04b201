// One print run: the pictures of a range, one a page, each loaded when its page comes,
// placed by the layout and drawn on a page device (a printer, a PDF file). The job is
// stepped one page at a time by its caller, so a window can stay responsive and cancel it
// between pages; the command line runs it to the end at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "image/plugins/glanc_plugin.h"
#include "print/print_layout.h"

namespace glanc {

// A picture of the range, copied when the job starts: a change of folder or a file
// deleted meanwhile cannot reach into the picture list's entries.
struct PrintItem {
  std::string path;  // the file, or the member's path inside the browsed archive
  std::string name;  // what the job's report calls it
  int32_t row = -1;  // the picture's row when it came from an archive level
};

class PrintPictureSource {
 public:
  virtual ~PrintPictureSource() = default;
  // Loads item into picture (empty on entry); false with the reason.
  virtual bool Load(const PrintItem& item, Image* picture, std::string* why) = 0;
};

// A document of pages in printer dots.
class PageDevice {
 public:
  virtual ~PageDevice() = default;
  virtual PrinterMetrics Metrics() const = 0;
  // The user prints in grayscale to a device that has one colour only.
  virtual bool GrayscaleToMonochrome() const { return false; }
  virtual bool BeginPage() = 0;
  // Draws rows [0, sourceHeight) and columns [0, sourceWidth) of picture, counted from its
  // top-left corner, stretched over the placement's rectangle.
  virtual bool DrawPicture(const Image& picture, const PicturePlacement& placement) = 0;
  virtual bool EndPage() = 0;
  // Ends the document; after Abort what was printed is dropped where the device can.
  virtual bool EndDocument() = 0;
  virtual void Abort() = 0;
};

struct PrintJobSettings {
  PrintLayout layout;
  int16_t ditherOption = 0;  // the stored "Dither method for printing B/W" (0 none)
};

class PrintJob {
 public:
  PrintJob(std::vector<PrintItem> items, PrintPictureSource& source, PageDevice& device,
           const PrintJobSettings& settings);
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Prints the next picture (or reports it and goes on when it does not load); when the
  // range is through, a page failed or the job was cancelled, ends the document. False
  // once the job is over.
  bool Step();
  // Runs the steps to the end.
  void Run();
  // From any thread: the page being printed is the last one.
  void Cancel() { cancelled_ = true; }

  bool Over() const { return over_; }
  bool Cancelled() const { return cancelled_; }
  bool Failed() const { return failed_; }
  int32_t PagesPrinted() const { return pages_; }
  int32_t Next() const { return static_cast<int32_t>(next_); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The pictures that were skipped, one line each ("NAME: WHY"), and a failed page.
  const std::string& Report() const { return report_; }

 private:
  void End();

  std::vector<PrintItem> items_;
  PrintPictureSource& source_;
  PageDevice& device_;
  PrintJobSettings settings_;
  size_t next_ = 0;
  int32_t pages_ = 0;
  bool over_ = false;
  bool failed_ = false;
  std::atomic<bool> cancelled_{false};
  std::string report_;
};

// Copies the top-left width x height pixels of picture into out as 0x00RRGGBB words, rows
// from the top, stride words apart (what Cairo's RGB24 and Qt's RGB32 hold).
void CopyPixelsXrgb(const Image& picture, int32_t width, int32_t height, uint32_t* out,
                    size_t stride);

}  // namespace glanc
